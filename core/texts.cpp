#include "core/texts.h"
#include "core/kmlfilelink.h"

#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/codepageholds.h"
#include "core/numbertext.h"
#include "core/system.h"

namespace core {
namespace {

// The edition constants: the interface's code page and font character set.
const char kCodePageConstant[] = "codepage=1256";
const char kCharsetConstant[] = "charset=178";

// Stored texts of the text state.
const char kMainDescription[] =  // "Zavrel software for Windows systems"
    "0646063106450020062706410632062706310020005A0061007600720065006C0020064206270628064400200646063506280020062F"
    "06310020063306CC0633062A0645002000570069006E0064006F00770073";
const char kViewerDescription[] =  // "Zavrel software, the radio-propagation path viewer"
    "0646063106450020062706410632062706310020005A0061007600720065006C002006460634062706460020062F06470646062F0647"
    "00200645063306CC0631002006270646062A063406270631002006310627062F06CC064806CC06CC";
const char kSlogan[] =  // "free tool for studying radio-wave propagation and virtual maps"
    "0627062806320627063100200631062706CC06AF062706460020062806310631063306CC002006270646062A063406270631002006270645"
    "06480627062C002006310627062F06CC064806CC06CC002006480020062806310631063306CC0020064606420634064700200645062C0627"
    "063206CC";
const char kNotice[] =  // "all rights reserved for the maker"
    "06A9064406CC06470020062D064206480642002006280631062706CC00200633062706320646062F064700200645062D064106480638"
    "002006270633062A";
const char kDegreeWord[] = "062F0631062C0647";  // "degree"
const char kSouth[] = "062C064606480628";         // "south"
const char kNorth[] = "0634064506270644";         // "north"
const char kEast[] = "063406310642";              // "east"
const char kWest[] = "063A06310628";              // "west"
const char kWorldMap[] = "06460642063406470020062C064706270646";  // "world map"
const char kHelpFile[] =  // "user guide of the radio coverage estimation part.hlp"
    "062F0633062A0648063106270644063906450644002006A9062706310628063106CC00200628062E06340020062A062E064506CC0646"
    "0020067E064806340634002006310627062F06CC064806CC06CC002E0068006C0070";

// Number at the start of a text (0 when it does not begin with one).
int32_t LeadingInt(const char* text) {
  int32_t v = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
  return v;
}

// The conversion descriptors of this thread, opened once for each pair of
// encodings: opening one costs more than converting a short field, and the
// parsers of live input convert several fields a line. A descriptor is used
// by its own thread only and put back into its initial state before use.
class IconvCache {
 public:
  ~IconvCache() {
    for (const Entry& e : entries_) iconv_close(e.cd);
  }
  iconv_t Get(const char* to, const char* from) {
    for (const Entry& e : entries_)
      if (e.to == to && e.from == from) {
        iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
        return e.cd;
      }
    iconv_t cd = iconv_open(to, from);
    if (cd != iconv_t(-1)) entries_.push_back({to, from, cd});
    return cd;
  }

 private:
  struct Entry {
    QByteArray to, from;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

QByteArray Iconv(const char* to, const char* from, const QByteArray& in, size_t unit) {
  if (in.isEmpty()) return {};
  thread_local IconvCache cache;
  iconv_t cd = cache.Get(to, from);
  if (cd == iconv_t(-1)) return {};
  QByteArray out;
  std::vector<char> buf(size_t(in.size()) * 4 + 16);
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
      if (QByteArray(to).startsWith("UTF-16"))
        out.append("?\0", 2);
      else
        out.append('?');
      if (inleft < unit) break;
      inp += unit;
      inleft -= unit;
    }
  }
  return out;
}

// The iconv name of the active code page; 0 (not yet set) means the edition's 1256.
QByteArray CodePageName() {
  const int32_t cp = TextState().CodePage;
  if (cp == 65001) return "UTF-8";
  if (cp == 0) return "CP1256";
  return "CP" + QByteArray::number(cp);
}


// Keeps each character that the code page holds (so Persian letters stay as
// they are); the others become the code page's default character.
QString KeepCodePageCharacters(const QString& units) {
  QString out = units;
  const QByteArray bytes = WideToCodePage(units);
  if (bytes.size() == units.size()) {  // one byte a character: compare in place
    for (qsizetype i = 0; i < out.size(); ++i)
      if (bytes[i] == '?') out[i] = QChar(u'?');
    return out;
  }
  for (QChar& c : out)
    if (c.unicode() >= 0x80 && WideToCodePage(QString(c)) == "?") c = QChar(u'?');
  return out;
}

TextStateRecord& State() {
  static TextStateRecord state;
  return state;
}

}  // namespace

TextStateRecord& TextState() { return State(); }

void ResetTextState() { State() = TextStateRecord(); }

void LoadLanguage() {
  TextStateRecord& s = State();
  if (s.CodePage != 0) return;
  s.CodePage = LeadingInt(kCodePageConstant + 9);
  s.Charset = LeadingInt(kCharsetConstant + 8);
  if (s.CodePage == 936 || s.CodePage == 950) {
    s.SmallFontName = QStringLiteral("Arial");
    s.SmallFontSize = 10;
  } else {
    s.SmallFontName = QStringLiteral("Small Fonts");
    s.SmallFontSize = 7;
  }
  s.LanguageIndex = 0;
  s.UnicodeMode = (SystemAnsiCodePage() != s.CodePage || IsWine()) ? -1 : 0;
  if (s.IsMainProgram) {
    s.ProgramTitle = QStringLiteral("Zavrel");
    s.ProductDescription = ResolveText(kMainDescription);
  } else {
    s.ProgramTitle = QStringLiteral("Du Zova");
    s.ProductDescription = ResolveText(kViewerDescription);
  }
  s.MakerCallSign = QStringLiteral("QX9ZVQ");
  s.ProductSlogan = ResolveText(kSlogan);
  s.NoticeText = ResolveText(kNotice);
  s.DegreeSign = CodePageToWide(QByteArray(1, char(176)));
  s.MicrovoltUnit = CodePageToWide(QByteArray(1, char(181))) + QLatin1Char('V');
  const QString word = ResolveText(kDegreeWord);
  if (word != QLatin1String("Deg")) s.DegreeSign = word;
}

void ResolveProgramWords() {
  TextStateRecord& s = State();
  s.CompassWords = {ResolveText(kSouth), ResolveText(kNorth), ResolveText(kEast), ResolveText(kWest)};
  s.WorldMapName = ResolveText(kWorldMap);
  s.HelpFileName = ResolveText(kHelpFile);
}

namespace {
// The UTF-16 units of a stored hex text, read four digits at a time.
QString StoredUnits(const QString& hex) {
  QString units;
  units.reserve(hex.size() / 4 + 1);
  for (qsizetype i = 0; i < hex.size(); i += 4) {
    const int32_t v = ParseHex(QStringView(hex).mid(i, 4));
    // A value outside the 16-bit range is no character: the piece is skipped.
    if (v < -32768 || v > 65535) continue;
    units.append(QChar(char16_t(v & 0xFFFF)));
  }
  return units;
}
}  // namespace

QString ResolveText(QAnyStringView stored) { return KeepCodePageCharacters(StoredUnits(stored.toString())); }
QString ResolveText(const char* hex) { return ResolveText(QAnyStringView(hex)); }

QString ResolveScreenText(const QString& stored) {
  return IsStoredCaption(stored) ? StoredUnits(stored.mid(2)) : stored;
}

QString StoredCaption(const char* hex) { return QStringLiteral("$!") + QLatin1String(hex); }

bool IsStoredCaption(QStringView text) { return text.size() > 3 && text.startsWith(QLatin1String("$!")); }

QString ResolveCaption(const QString& text) { return IsStoredCaption(text) ? ResolveText(QStringView(text).mid(2)) : text; }

QString EncodeHexText(const QString& text) {
  QString out;
  for (QChar c : text) out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
  return out;
}

namespace {

// The code pages that read bytes below 0x80 as ASCII: the program's own, UTF-8,
// the Windows single-byte pages and the East Asian double-byte ones.
bool AsciiCompatibleCodePage(int32_t cp) {
  return cp == 0 || cp == 65001 || (cp >= 1250 && cp <= 1258) || cp == 874 || cp == 936 || cp == 949 ||
         cp == 950;
}

}  // namespace

bool AllAscii(QByteArrayView bytes) {
  // Eight bytes at a time: route files of hundreds of thousands of points
  // are checked line by line.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < n; ++i)
    if (p[i] & 0x80) return false;
  return true;
}

QString CodePageToWide(const QByteArray& bytes) {
  // Plain ASCII (numbers, most names) needs no conversion: opening the
  // converter costs far more than the text itself.
  if (AsciiCompatibleCodePage(TextState().CodePage) && AllAscii(bytes)) return QString::fromLatin1(bytes);
  const QByteArray utf16 = Iconv("UTF-16LE", CodePageName().constData(), bytes, 1);
  return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray WideToCodePage(const QString& text) {
  const QString fitted = TextState().CodePage == 65001 ? text : BestFit(text);
  const QByteArray utf16(reinterpret_cast<const char*>(fitted.utf16()), fitted.size() * 2);
  return Iconv(CodePageName().constData(), "UTF-16LE", utf16, 2);
}

QByteArray AnsiToWideBytes(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QString WideBytesToAnsi(const QByteArray& bytes) {
  QString units;
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const uint8_t lo = uint8_t(bytes[i]), hi = uint8_t(bytes[i + 1]);
    if (lo == 0) return KeepCodePageCharacters(units);
    units.append(QChar(char16_t(lo | (hi << 8))));
  }
  return QString();  // no terminating unit
}

QByteArray ConvertCodePageToUtf8(const QByteArray& codePageBytes) {
  TextStateRecord& s = State();
  const QString wide = CodePageToWide(codePageBytes);
  const int32_t kept = s.CodePage;
  s.CodePage = 65001;
  const QByteArray out = WideToCodePage(wide);
  s.CodePage = kept;
  return out;
}

QByteArray ConvertUtf8ToCodePage(const QByteArray& utf8) {
  TextStateRecord& s = State();
  const int32_t kept = s.CodePage;
  s.CodePage = 65001;
  const QString wide = CodePageToWide(utf8);
  s.CodePage = kept;
  return WideToCodePage(wide);
}

// The platform's conversion maps a few letters that the code page lacks to
// the closest letter it has; without this every Persian yeh would be lost.
QString BestFit(QString text) {
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if (u == 0x06CC) c = QChar(0x064A);                                // Persian yeh -> Arabic yeh
    else if (u >= 0x06F0 && u <= 0x06F9) c = QChar(u - 0x06F0 + '0');  // Persian digits
    else if (u >= 0x0660 && u <= 0x0669) c = QChar(u - 0x0660 + '0');  // Arabic-Indic digits
  }
  return text;
}

QString ThroughCodePage(const QString& text) { return CodePageToWide(WideToCodePage(text)); }

bool CodePageHolds(const QString& text) {
  if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) return true;
  return WideToCodePage(text).count('?') == text.count(QLatin1Char('?'));
}

bool HasUtf8Mark(QByteArrayView bytes) { return bytes.startsWith(kUtf8Mark); }

bool HasUtf16Mark(QByteArrayView bytes) { return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"); }

MarkedText DecodeMarkedText(const QByteArray& bytes) {
  if (HasUtf16Mark(bytes)) {
    QStringDecoder decode(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return {decode(QByteArrayView(bytes).sliced(2)), true};
  }
  if (HasUtf8Mark(bytes))
    return {QString::fromUtf8(bytes.constData() + kUtf8Mark.size(), bytes.size() - kUtf8Mark.size()), true};
  return {CodePageToWide(bytes), false};
}

QByteArray EncodeMarkedText(const QString& text) {
  const QByteArray codePage = WideToCodePage(text);
  // Code page bytes that begin like a byte-order mark, UTF-8 or UTF-16 (a
  // text that starts with the yeh barree and a right-to-left mark), would
  // read back as such: that text is written marked.
  if (CodePageToWide(codePage) == text && !HasUtf8Mark(codePage) && !HasUtf16Mark(codePage)) return codePage;
  return kUtf8Mark.toByteArray() + text.toUtf8();
}

QByteArray GetUtf8XmlHeader() {
  return kUtf8Mark.toByteArray() + R"(<?xml version="1.0" encoding="UTF-8"?>)";
}

QString KmlFileLink(const QString& path) {
  QString out;
  out.reserve(path.size());
  for (const QChar c : path) {
    switch (c.unicode()) {
      case u'%': out += QStringLiteral("%25"); break;
      case u'#': out += QStringLiteral("%23"); break;
      case u'?': out += QStringLiteral("%3F"); break;
      default: out += c;
    }
  }
  return out;
}

QString EscapeXml(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    switch (c.unicode()) {
      case u'&': out += QStringLiteral("&amp;"); break;
      case u'<': out += QStringLiteral("&lt;"); break;
      case u'>': out += QStringLiteral("&gt;"); break;
      case u'\'': out += QStringLiteral("&apos;"); break;
      case u'"': out += QStringLiteral("&quot;"); break;
      default:
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
          out += c;
          out += text[++i];
        } else if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.isSurrogate() ||
                   c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
          // XML 1.0 cannot carry these at all, not even as character references (names read
          // from fixed-width fields may hold zero bytes): a blank keeps the text's width.
          out += u' ';
        } else {
          out += c;
        }
    }
  }
  return out;
}

QString BlankControlCharacters(QString text) {
  for (QChar& c : text)
    if (c.unicode() < 32) c = QLatin1Char(' ');
  return text;
}

}  // namespace core
