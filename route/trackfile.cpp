#include "route/trackfile.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/tempfiles.h"
#include "core/texts.h"

namespace route {

// Why a track file is refused, after its path.
// "%1 lines, a track file has at least six"
const char kTooFewLines[] =
    "0025003100200633063706310020062F06270631062F061B00200641062706CC064400200631062F067E0627002000280070006C00740029"
    "0020062F0633062A200C06A9064500200634063400200633063706310020062F06270631062F";

namespace {

// "larger than 64 MiB"
const char kLargerThan64MiB[] =
    "06280632063106AF200C062A06310020062706320020003600340020064506AF06270628062706CC062A002006270633062A";

QString Named(const QString& path, const QString& what) {
  return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), what);
}

// The lines of a file: split at LF, CR dropped, code page 1256; a file that
// begins with the UTF-8 byte-order mark is UTF-8 after its mark. An old
// editor's end-of-file marks after the last line are no line, and a file with
// CRs and no LF at all (an old Mac editor's) has its CRs as line ends.
QStringList Lines(const QByteArray& file) {
  const QByteArray bytes = core::LoneCrLinesAsLf(core::WithoutEndOfFileMarks(file));
  QStringList lines;
  const bool marked = core::HasUtf8Mark(bytes);
  qsizetype start = marked ? core::kUtf8Mark.size() : 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    QByteArray line = bytes.mid(start, end - start);
    line.replace('\r', QByteArray());
    lines << (marked ? QString::fromUtf8(line) : core::CodePageToWide(line));
    start = end + 1;
  }
  return lines;
}

QString Field(const QStringList& fields, int i) { return i < fields.size() ? fields[i] : QString(); }

}  // namespace

bool IsTrackFileHead(const QByteArray& firstLine) {
  const QStringList fields = core::ReadCsvRecord(Lines(firstLine).value(0), 2);
  return !fields.isEmpty() && fields[0].toUpper().startsWith(QLatin1String("OZI"));
}

bool DeclaresFeet(const QString& line) { return line.trimmed().toLower().endsWith(QLatin1String("feet")); }

QString FixNbr(float value) {
  const QString digits = QString::number(std::fabs(double(value)), 'f', 5);
  return value < 0 ? QLatin1Char('-') + digits : digits;
}

bool DecodeTrackFile(const QByteArray& bytes, const QString& path, TrackFileContents* out, QString* error) {
  auto fail = [&](const QString& what) {
    if (error) *error = Named(path, what);
    return false;
  };
  if (bytes.size() > kTrackFileByteLimit) return fail(core::ResolveText(kLargerThan64MiB));
  const QStringList lines = Lines(bytes);
  if (lines.size() < 6) return fail(core::ResolveText(kTooFewLines).arg(lines.size()));

  TrackFileContents c;
  for (int i = 0; i < 6; ++i) c.header[size_t(i)] = lines[i];
  // The unit is line 3's first field, as the route tool and the best-site
  // search read it; the whole line missed a unit line in quotes or padded
  // with commas (a track saved from a spreadsheet).
  c.feet = DeclaresFeet(core::ReadCsvRecord(lines[2], 2).value(0));
  c.declaredCount = core::RoundHalfEven(core::LeadingNumber(lines[5]));
  const QStringList style = core::ReadCsvRecord(lines[4], 2);
  c.lineWidth = core::RoundHalfEven16(core::LeadingNumber(Field(style, 1)));
  c.lineColor = core::RoundHalfEven(core::LeadingNumber(Field(style, 2)));
  c.description = Field(style, 3).trimmed();
  bool dataEnded = false;
  for (int i = 0; i < lines.size(); ++i) {
    const QStringList fields = core::ReadCsvRecord(lines[i], 2);
    if (fields.isEmpty() || lines[i].trimmed().isEmpty()) continue;
    QStringList kept;
    for (int k = 0; k < std::min<qsizetype>(4, fields.size()); ++k) kept << fields[k].trimmed();
    c.editorLines << kept.join(QLatin1Char(','));
    if (i < 6 || dataEnded) continue;
    if (fields[0].trimmed().isEmpty()) {
      dataEnded = true;
      continue;
    }
    TrackPoint p;
    p.latitude = static_cast<float>(core::LeadingNumber(fields[0]));
    p.longitude = static_cast<float>(core::LeadingNumber(Field(fields, 1)));
    p.segmentStart = core::LeadingNumber(Field(fields, 2)) == 1;
    p.altitude = static_cast<float>(core::LeadingNumber(Field(fields, 3)));
    c.points.push_back(p);
  }
  *out = std::move(c);
  return true;
}

bool ReadTrackFile(const QString& path, TrackFileContents* out, QString* error) {
  QFile f(core::FindFileNoCase(path));
  if (!core::OpenRegularFile(f)) {
    if (error) *error = Named(path, f.errorString());
    return false;
  }
  QByteArray bytes;
  if (f.size() > kTrackFileByteLimit || !core::ReadWholeWithin(f, kTrackFileByteLimit, bytes)) {
    if (error) *error = Named(path, core::ResolveText(kLargerThan64MiB));
    return false;
  }
  return DecodeTrackFile(bytes, path, out, error);
}

QStringList NewTrackLines(const QDateTime& now) {
  const QLocale locale;
  return {QStringLiteral("OziExplorer Track Point File Version 2.1"), QStringLiteral("WGS 84"),
          QStringLiteral("Altitude is in metre"), QStringLiteral("Reserved 3"),
          QStringLiteral("0,1,0,") + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
              locale.toString(now.time(), QLocale::ShortFormat),
          QStringLiteral("0")};
}

QByteArray EncodeTrackObject(const QStringList& lines, bool utf8) {
  QByteArray bytes = utf8 ? QByteArray(core::kUtf8Mark.data(), core::kUtf8Mark.size()) : QByteArray();
  auto line = [&](const QString& text) {
    bytes += (utf8 ? text.trimmed().toUtf8() : core::WideToCodePage(text.trimmed())) + "\r\n";
  };
  for (int i = 0; i < 5; ++i) line(i < lines.size() ? lines[i] : QString());
  line(QString::number(std::max<qsizetype>(0, lines.size() - 6)));
  for (qsizetype i = 6; i < lines.size(); ++i) line(lines[i]);
  return bytes;
}

bool SaveTrackObject(const QString& path, const QStringList& lines, QString* error) {
  return core::WriteFileAtomically(path, EncodeTrackObject(lines), error);
}

}  // namespace route
