#include "core/csv.h"

#include "core/paths.h"
#include "core/texts.h"

#include <algorithm>

namespace core {
namespace {

// Splits one line (CR and LF already removed) into fields as ReadCsvRecord
// describes; maxFields < 0 means as many as the line holds. Returns the
// number of fields.
int SplitRecord(const QByteArray& line, QList<QByteArray>& fields, int16_t mode, qsizetype maxFields) {
  const bool tabMode = mode == 1;
  const char sep = tabMode ? '\t' : (mode == 5 ? ';' : ',');
  qsizetype index = 0;
  bool inQuotes = false;
  if (maxFields < 0 && fields.isEmpty()) fields.append(QByteArray());
  for (char c : line) {
    if (!tabMode && c == '"') inQuotes = !inQuotes;
    if (c == sep && !inQuotes) {
      ++index;
      if (maxFields < 0 && index >= fields.size()) fields.append(QByteArray());
      continue;
    }
    if (index < fields.size()) fields[index].append(c);
  }
  const qsizetype last = fields.size() - 1;
  if (index > last) index = last;
  if (!tabMode) {
    for (qsizetype i = 0; i <= index; ++i) {
      QByteArray& f = fields[i];
      if (!(f.startsWith('"') && f.endsWith('"'))) continue;
      if (f.size() < 3) {
        f.clear();
        continue;
      }
      // Inside the outer quotes, of each two quotes the first is dropped and
      // the second kept.
      const QByteArray inner = f.mid(1, f.size() - 2);
      QByteArray out;
      bool dropQuote = true;
      for (char ch : inner) {
        if (ch == '"') {
          if (!dropQuote) out.append(ch);
          dropQuote = !dropQuote;
          continue;
        }
        out.append(ch);
      }
      f = out;
    }
  }
  return int(index + 1);
}

QByteArray ReadRecordLine(QIODevice& file) {
  QByteArray line;
  char c;
  while (file.getChar(&c)) {
    if (c == '\n') return line;
    if (c == '\r') continue;
    if (line.size() < kMaxCsvLineBytes) {
      line.append(c);
      continue;
    }
    // Bytes past the bound are read over, not kept, up to and including the
    // line's LF (a megabyte at a time in a file: byte by byte, a list of 2 GB
    // of zeros took a minute).
    bool rest = false;
    ReadBoundedLine(file, 0, &rest);
    return line;
  }
  // The file's last line: an old editor's end-of-file marks after it are
  // no text of it (alone they made a line of one field).
  return WithoutEndOfFileMarks(line);
}

}  // namespace

int16_t ReadCsvRecordBytes(QIODevice& file, QList<QByteArray>& fields, int16_t mode) {
  for (QByteArray& f : fields) f.clear();
  if (fields.isEmpty()) {
    ReadRecordLine(file);
    return 0;
  }
  const QByteArray line = ReadRecordLine(file);
  if (line.isEmpty()) return 0;
  return int16_t(SplitRecord(line, fields, mode, fields.size()));
}

int16_t ReadCsvRecord(QIODevice& file, QStringList& fields, int16_t mode) {
  QList<QByteArray> raw(fields.size());
  const int16_t n = ReadCsvRecordBytes(file, raw, mode);
  for (qsizetype i = 0; i < fields.size(); ++i) fields[i] = CodePageToWide(raw[i]);
  return n;
}

int16_t ReadCsvRecordUtf8(QIODevice& file, QStringList& fields, int16_t mode) {
  QList<QByteArray> raw(fields.size());
  const int16_t n = ReadCsvRecordBytes(file, raw, mode);
  for (qsizetype i = 0; i < fields.size(); ++i) fields[i] = QString::fromUtf8(raw[i]);
  return n;
}

bool SkipUtf8Mark(QIODevice& file) {
  if (file.peek(kUtf8Mark.size()) != kUtf8Mark) return false;
  return file.skip(kUtf8Mark.size()) == kUtf8Mark.size();
}

QByteArray ReadBoundedLine(QIODevice& file, qint64 maxBytes, bool* overlong, qint64 end) {
  // readLine(n) gives at most n - 1 bytes: one past the bound tells an overlong line.
  qint64 n = maxBytes + 2;
  if (end >= 0) n = std::min(n, end - file.pos() + 1);
  const QByteArray bytes = file.readLine(n);
  *overlong = bytes.size() > maxBytes && !bytes.endsWith('\n');
  if (!*overlong) return bytes;
  if (file.isSequential()) {
    // A stream is read over a piece at a time up to the LF. readLine reads
    // nothing when asked for fewer than two bytes, so a bound of 0 asked for
    // pieces of nothing and never ended.
    const auto more = [&] { return end >= 0 ? file.pos() < end : !file.atEnd(); };
    const qint64 piece = std::max<qint64>(maxBytes, 64 * 1024) + 1;
    while (more() && !file.readLine(piece).endsWith('\n')) {
    }
    return bytes;
  }
  // A file or a buffer is read over a megabyte at a time, back to just past
  // the line's LF: a piece of the bound at a time, a line of 2 GB (a file of
  // zeros) took half a minute.
  for (;;) {
    const qint64 at = file.pos();
    const qint64 want = end >= 0 ? std::min(qint64(1) << 20, end - at) : qint64(1) << 20;
    if (want <= 0) break;
    const QByteArray block = file.read(want);
    if (block.isEmpty()) break;
    const qsizetype lf = block.indexOf('\n');
    if (lf >= 0) {
      file.seek(at + lf + 1);
      break;
    }
  }
  return bytes;
}

QStringList ReadCsvRecord(const QString& line, int16_t mode) {
  QString l = line;
  l.remove(QLatin1Char('\r'));
  l.remove(QLatin1Char('\n'));
  if (l.isEmpty()) return {};
  QList<QByteArray> raw;
  const int n = SplitRecord(l.toUtf8(), raw, mode, -1);
  QStringList out;
  for (int i = 0; i < n; ++i) out << QString::fromUtf8(raw[i]);
  return out;
}

QByteArray Utf16AsMarkedUtf8(const QByteArray& bytes) {
  if (!HasUtf16Mark(bytes)) return bytes;
  return kUtf8Mark.toByteArray() + DecodeMarkedText(bytes).text.toUtf8();
}

QIODevice* Utf16AsUtf8Device(QIODevice& file, qint64 limit, QBuffer& converted) {
  if (!HasUtf16Mark(file.peek(2))) return &file;
  QByteArray bytes;
  if (!ReadWholeWithin(file, limit, bytes)) return nullptr;
  converted.close();
  converted.setData(Utf16AsMarkedUtf8(bytes));
  converted.open(QIODevice::ReadOnly);
  return &converted;
}

QByteArray LoneCrLinesAsLf(QByteArray bytes) {
  if (bytes.contains('\r') && !bytes.contains('\n')) bytes.replace('\r', '\n');
  return bytes;
}

QIODevice* LoneCrLinesAsLfDevice(QIODevice& file, qint64 limit, QBuffer& converted) {
  if (file.isSequential()) return &file;
  const qint64 start = file.pos();
  // A file longer than the bound is read as it is, as below once the bound
  // is passed: its size says so without reading (and holding) the bound's
  // bytes of it first (64 MiB of a job file of 2 GB).
  if (file.size() - start > limit) return &file;
  QByteArray bytes;
  bool lf = false, cr = false;
  while (!lf && bytes.size() <= limit) {
    const QByteArray chunk = file.read(64 * 1024);
    if (chunk.isEmpty()) break;
    lf = chunk.contains('\n');
    cr = cr || chunk.contains('\r');
    bytes += chunk;
  }
  if (lf || !cr || bytes.size() > limit || !file.atEnd()) {
    file.seek(start);
    return &file;
  }
  converted.close();
  converted.setData(bytes.replace('\r', '\n'));
  converted.open(QIODevice::ReadOnly);
  return &converted;
}

QByteArray WithoutEndOfFileMarks(const QByteArray& bytes) {
  qsizetype size = bytes.size();
  while (size > 0 && bytes[size - 1] == '\x1a') --size;
  return bytes.left(size);
}

}  // namespace core
