#include "studies/waypointfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/texts.h"

namespace studies {

namespace {

// Stored texts.
const char kTooManyPoints[] =
    "062A0639062F0627062F0020062806CC06340020062706320020062D062F00200645062C06270632002006460642062706370020064606340627"
    "064606CC002000280020062D062F062706A9062B0631002000310030003200340029";  // too many address points (maximum 1024)
const char kWaypointFile[] = "0641062706CC0644002006460642062706370020063106270647064606450627003A0020";  // waypoint file:
const char kUnknownExtension[] =
    "067E063306480646062F00200641062706CC064400200628062706CC062F00200050004C0054002006CC06270020004400410054002006CC0627"
    "00200054005800540020062806270634062F";  // the extension must be PLT, DAT or TXT
const char kCannotOpen[] = "0641062706CC06440020062806270632002006460634062F";  // the file could not be opened
const char kTooLarge[] =
    "0641062706CC0644002006280632063106AF062A06310020062706320020003100360020064506AF06270628062706CC062A002006270633062A";  // larger than 16 MiB
const char kNoPoint[] =
    "064706CC06860020064606420637064700200642062706280644002006270633062A06410627062F06470020062706CC0020062F06310020064106"
    "2706CC06440020064606CC0633062A";  // no usable point in the file
const char kLine[] = "062E06370020";                                        // line
const char kNotANumber[] = "003A00200639062F062F0020064606CC0633062A003A0020";  // : is not a number:

constexpr int kCsvFields = 10;  // fields kept of a track or label record

// The lines of the bytes: split at LF, CR dropped. The text is code page
// 1256, UTF-8 behind the UTF-8 mark, UTF-16 behind a UTF-16 mark (a list an
// editor or a spreadsheet saved as "Unicode": read byte by byte, its numbers
// were none). A last line without LF counts; nothing after a final LF does.
// A text with CRs and no LF at all (an old Mac editor's) has its CRs as line
// ends.
std::vector<QString> Lines(const QByteArray& bytes) {
  const QString text = core::DecodeMarkedText(core::LoneCrLinesAsLf(core::Utf16AsMarkedUtf8(bytes))).text;
  std::vector<QString> lines;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    lines.push_back(text.mid(start, end - start).remove(QLatin1Char('\r')));
    start = end + 1;
  }
  return lines;
}

float LeadingSingle(const QString& field) { return static_cast<float>(core::LeadingNumber(field)); }

// A number of a unit list: the program writes the list's numbers with the
// decimal separator of the system it runs on when that is a comma, so a list
// saved on such a system also reads where the separator is a point.
bool UnitListNumber(const QString& field, double& value) {
  if (core::ReadNumberText(field, value)) return true;
  QString pointed = field;
  core::FixDecimalComma(pointed);
  return core::ReadNumberText(pointed, value);
}

}  // namespace

WaypointFormat WaypointFormatOf(const QString& path) {
  const QString ext = QFileInfo(path.trimmed()).suffix().toLower();
  if (ext == QLatin1String("plt")) return WaypointFormat::Track;
  if (ext == QLatin1String("dat")) return WaypointFormat::Labels;
  if (ext == QLatin1String("txt")) return WaypointFormat::UnitList;
  return WaypointFormat::Unknown;
}

WaypointRead DecodeWaypoints(const QByteArray& bytes, WaypointFormat format) {
  WaypointRead r;
  if (format == WaypointFormat::Unknown) {
    r.status = WaypointRead::UnknownExtension;
    return r;
  }
  r.heights = format != WaypointFormat::Labels;
  const std::vector<QString> lines = Lines(bytes);
  float heightFactor = 1.0f;
  auto accept = [&r](int32_t line, const Waypoint& p) {
    if (static_cast<int32_t>(r.points.size()) >= kMaxWaypoints) {
      r.status = WaypointRead::TooManyPoints;
      r.line = line;
      return false;
    }
    r.points.push_back(p);
    return true;
  };
  for (size_t k = 0; k < lines.size(); ++k) {
    const int32_t line = static_cast<int32_t>(k) + 1;
    const QString& text = lines[k];
    if (format == WaypointFormat::UnitList) {
      if (line < 2) continue;
      const QStringList fields = text.split(QLatin1Char('\t'));
      if (fields.size() < 8) continue;
      double v[3] = {0, 0, 0};
      for (int f = 0; f < 3; ++f) {
        if (!UnitListNumber(fields[2 + f], v[f])) {
          r.status = WaypointRead::NotANumber;
          r.line = line;
          r.field = fields[2 + f];
          r.points.clear();
          return r;
        }
      }
      if (!accept(line, Waypoint{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])})) {
        r.points.clear();
        return r;
      }
      continue;
    }
    QStringList fields = core::ReadCsvRecord(text, 0);
    if (fields.size() > kCsvFields) fields.erase(fields.begin() + kCsvFields, fields.end());
    if (format == WaypointFormat::Track) {
      if (line == 3 && !fields.isEmpty())
        heightFactor = fields[0].trimmed().toLower().endsWith(QLatin1String("feet")) ? 0.3048f : 1.0f;
      if (line < 7 || fields.size() < 3) continue;
      const QString altitude = fields.size() > 3 ? fields[3] : QString();
      if (!accept(line, Waypoint{LeadingSingle(fields[0]), LeadingSingle(fields[1]),
                                 LeadingSingle(altitude) * heightFactor})) {
        r.points.clear();
        return r;
      }
    } else {
      if (line < 2 || fields.size() < 3) continue;
      if (!accept(line, Waypoint{LeadingSingle(fields[1]), LeadingSingle(fields[2]), 0.0f})) {
        r.points.clear();
        return r;
      }
    }
  }
  if (r.points.empty()) r.status = WaypointRead::NoPoint;
  return r;
}

WaypointRead ReadWaypointFile(const QString& path) {
  WaypointRead r;
  const WaypointFormat format = WaypointFormatOf(path);
  if (format == WaypointFormat::Unknown) {
    r.status = WaypointRead::UnknownExtension;
    return r;
  }
  r.status = WaypointFileKind(path);
  if (r.status != WaypointRead::Ok) return r;
  QFile file(path);
  if (!core::OpenRegularFile(file)) {
    r.status = WaypointRead::CannotOpen;
    return r;
  }
  if (file.size() > kMaxWaypointFileBytes) {
    r.status = WaypointRead::TooLarge;
    return r;
  }
  const QByteArray bytes = file.read(kMaxWaypointFileBytes + 1);
  if (bytes.size() > kMaxWaypointFileBytes) {
    r.status = WaypointRead::TooLarge;
    return r;
  }
  return DecodeWaypoints(bytes, format);
}

WaypointRead::Status WaypointFileKind(const QString& path) {
  const QFileInfo info(path);
  if (info.isFile()) return WaypointRead::Ok;
  return info.exists() ? WaypointRead::NotAFile : WaypointRead::CannotOpen;
}

QString WaypointReadMessage(const WaypointRead& read, const QString& path) {
  const QString file = QDir::toNativeSeparators(path);
  const QString head = core::ResolveText(kWaypointFile) + file + QStringLiteral("\r\n");
  switch (read.status) {
    case WaypointRead::Ok:
      return QString();
    case WaypointRead::TooManyPoints:
      return core::ResolveText(kTooManyPoints) + QStringLiteral("\r\n") + file + QStringLiteral(", ") +
             core::ResolveText(kLine) + QString::number(read.line);
    case WaypointRead::UnknownExtension:
      return head + core::ResolveText(kUnknownExtension);
    case WaypointRead::CannotOpen:
      return head + core::ResolveText(kCannotOpen);
    case WaypointRead::NotAFile:
      return head + core::NotARegularFileText();
    case WaypointRead::TooLarge:
      return head + core::ResolveText(kTooLarge);
    case WaypointRead::NotANumber:
      return head + core::ResolveText(kLine) + QString::number(read.line) + core::ResolveText(kNotANumber) +
             QLatin1Char('"') + read.field.left(40) + QLatin1Char('"');
    case WaypointRead::NoPoint:
      return head + core::ResolveText(kNoPoint);
  }
  return head;
}

}  // namespace studies
