#include "core/texts.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace core {
namespace {

// Reads a hex piece the way the stored texts are read: digits from the start,
// stopping at the first character that is not a hex digit.
uint16_t ParseHexPiece(QStringView piece) {
  uint32_t v = 0;
  for (QChar c : piece) {
    const int d = (c >= u'0' && c <= u'9')   ? c.unicode() - u'0'
                  : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
                  : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                             : -1;
    if (d < 0) break;
    v = v * 16 + uint32_t(d);
  }
  return uint16_t(v);
}

QByteArray Iconv(const char* to, const char* from, const QByteArray& in) {
  if (in.isEmpty()) return {};
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return {};
  QByteArray out;
  std::vector<char> buf(in.size() * 4 + 16);
  char* inp = const_cast<char*>(in.constData());
  size_t inleft = size_t(in.size());
  while (inleft > 0) {
    char* outp = buf.data();
    size_t outleft = buf.size();
    const size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
    out.append(buf.data(), qsizetype(buf.size() - outleft));
    if (r == size_t(-1)) {
      if (errno == E2BIG) continue;
      // A character without a mapping, or a broken sequence: emit the default
      // character and step over one input unit.
      const size_t unit = (QByteArray(from).startsWith("UTF-16")) ? 2 : 1;
      out.append('?');
      if (inleft < unit) break;
      inp += unit;
      inleft -= unit;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

QString ResolveText(QStringView hex) {
  QString out;
  out.reserve(hex.size() / 4 + 1);
  for (qsizetype i = 0; i < hex.size(); i += 4) {
    out.append(QChar(ParseHexPiece(hex.mid(i, 4))));
  }
  return out;
}

QString EncodeHexText(const QString& text) {
  QString out;
  for (QChar c : text) out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
  return out;
}

QString CodePageToWide(const QByteArray& bytes) {
  const QByteArray utf16 = Iconv("UTF-16LE", "CP1256", bytes);
  return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray WideToCodePage(const QString& text) {
  const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return Iconv("CP1256", "UTF-16LE", utf16);
}

QByteArray GetUtf8XmlHeader() {
  return QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

}  // namespace core
