#include "editors/unitexport.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "core/csv.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/codepageholds.h"
#include "core/texts.h"
#include "editors/labelsfile.h"
#include "editors/unitkml.h"
#include "editors/unittextfile.h"
#include "network/networkfile.h"

namespace editors {
namespace {

const char kForeignFile[] = "0641062706CC0644002006480627062D062F0020062E0627064406CC002006270633062A";  // the unit file is empty
const char kEntriesClose[] = "0020064806310648062F06CC0020064706270029";  // entries)
const char kTooLarge[] = "0641062706CC064400200628063306CC06270631002006280632063106AF002006270633062A";  // the file is too large
// " entries at a position beyond the globe (latitude beyond 90 or longitude
// beyond 540 degrees) were left out", after their number.
const char kBeyondTheGlobe[] =
    "0020064806310648062F06CC0020062806270020064506480642063906CC062A06CC0020062806CC063106480646002006270632002006A9"
    "0631064700200632064506CC0646002000280639063106360020062806CC0634002006270632002000390030002006CC0627002006370648"
    "06440020062806CC063400200627063200200035003400300020062F0631062C06470029002006A9064606270631002006AF063006270634"
    "062A064700200634062F";

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// A line in the code page, or in UTF-8 for a file marked as UTF-8.
QByteArray Line(const QString& text, bool utf8 = false) {
  return (utf8 ? text.toUtf8() : core::WideToCodePage(text)) + kCrLf;
}

// The first line of a file, without its line end; empty for an empty file.
// A file that begins with the UTF-8 byte-order mark (as an editor saves it)
// is UTF-8 text after its mark, as the import reads it.
QString FirstLine(const QByteArray& bytes) {
  const bool utf8 = core::HasUtf8Mark(bytes);
  const QByteArray text = utf8 ? bytes.mid(core::kUtf8Mark.size()) : bytes;
  qsizetype end = text.indexOf('\n');
  QByteArray line = end < 0 ? text : text.left(end);
  if (line.endsWith('\r')) line.chop(1);
  return utf8 ? QString::fromUtf8(line) : core::CodePageToWide(line);
}

// Leaves out the entries whose position a project file does not hold
// (network::kMaxUnitLatitude, kMaxUnitLongitude) and names the file with how
// many they were: taken into the table, such a unit was saved with the
// project and put at latitude or longitude 0 when the project was opened.
void LeaveOutEntriesBeyondTheGlobe(UnitListRead& read, const QString& path) {
  std::vector<LoadedUnit>& entries = read.List.Entries;
  const auto beyond = [](const LoadedUnit& e) {
    return !(std::fabs(e.Unit.Latitude) <= network::kMaxUnitLatitude &&
             std::fabs(e.Unit.Longitude) <= network::kMaxUnitLongitude);
  };
  const auto left = std::remove_if(entries.begin(), entries.end(), beyond);
  const auto leftOut = int32_t(std::distance(left, entries.end()));
  if (leftOut == 0) return;
  entries.erase(left, entries.end());
  read.List.Count = std::max(0, read.List.Count - leftOut);
  read.Message = QString::number(leftOut) + core::ResolveText(kBeyondTheGlobe) + QStringLiteral("\r\n") + path;
}

}  // namespace

UnitExportResult ExportUnitList(network::NetworkModel& m, const std::vector<bool>& selected, const QString& path,
                                const std::function<ExistingListChoice()>& ask) {
  UnitExportResult result;
  const UnitFileKind kind = UnitFileKindOf(path);
  std::vector<int> units;
  for (int k = 1; k <= m.UnitCount && size_t(k) < m.Units.size(); ++k) {
    if (size_t(k - 1) >= selected.size() || !selected[size_t(k - 1)]) continue;
    const network::UnitRecord& u = m.Units[size_t(k)];
    if (u.Latitude != 0 || u.Longitude != 0) units.push_back(k);
  }

  QByteArray bytes;
  if (kind == UnitFileKind::Kml) {
    bytes = UnitKml(m, units);
  } else {
    const bool text = kind == UnitFileKind::Text;
    QByteArray old;
    QFile existing(path);
    if (existing.exists()) {
      QString why;  // names the file and what was wrong
      if (!core::OpenRegularFile(existing, path, &why)) {
        result.Message = why;
        result.Style = core::vbCritical;
        return result;
      }
      // A list saved as UTF-16 is added to as the same text in UTF-8, one
      // whose line ends are lone CRs with LFs (the units added end in CR LF,
      // which would join its lines as one).
      old = core::LoneCrLinesAsLf(core::Utf16AsMarkedUtf8(existing.readAll()));
    }
    bool add = false;
    if (!old.isEmpty()) {
      const QString first = FirstLine(old);
      const bool ours = text ? first.left(4).toLower() == QLatin1String("unit")
                             : first.trimmed().toLower() == LabelsHeader().toLower();
      if (!ours) {
        result.Message = core::ResolveText(kForeignFile) + QStringLiteral("\r\n") + path;
        result.Style = core::vbExclamation;
        return result;
      }
      const ExistingListChoice choice = ask ? ask() : ExistingListChoice::Cancel;
      if (choice == ExistingListChoice::Cancel) return result;
      add = choice == ExistingListChoice::Add;
    }
    QStringList lines;
    for (int k : units) lines << (text ? UnitTextLine(m, k) : LabelsLine(m, k));
    // Units added to a file marked as UTF-8 are written in UTF-8 too: code
    // page lines in it would be read as broken UTF-8. A unit whose name or
    // description holds a letter the code page lacks (Greek, Chinese, an
    // emoji) makes the whole file UTF-8 behind the mark, which the readers
    // take: in the code page each such letter was '?', and the name came
    // back changed without a word.
    const bool lacking = !std::all_of(lines.cbegin(), lines.cend(), core::CodePageHolds);
    const bool utf8 = (add && core::HasUtf8Mark(old)) || lacking;
    if (add) {
      bytes = old;
      if (utf8 && !core::HasUtf8Mark(old)) bytes = core::kUtf8Mark.toByteArray() + core::CodePageToWide(old).toUtf8();
      if (!bytes.endsWith('\n')) bytes += kCrLf;
    } else {
      bytes = utf8 ? core::kUtf8Mark.toByteArray() : QByteArray();
      bytes += Line(text ? UnitTextHeader() : LabelsHeader(), utf8);
    }
    for (const QString& line : lines) bytes += Line(line, utf8);
  }
  QString error;
  if (!core::WriteFileAtomically(path, bytes, &error)) {
    result.Message = error;
    result.Style = core::vbCritical;
    return result;
  }
  result.Written = true;
  return result;
}

UnitListRead ReadUnitListFile(const QString& path) {
  UnitListRead read;
  QFile file(core::FindFileNoCase(path));
  if (!file.exists()) return read;
  const bool kml = path.right(3).toLower() == QLatin1String("kml");
  if (file.size() > kMaxUnitListBytes) {
    read.Message = core::ResolveText(kTooLarge) + QStringLiteral("\r\n") + path;
    return read;
  }
  read.Read = true;
  if (!core::OpenRegularFile(file)) return read;  // cleared list, count 0
  if (kml) {
    QByteArray bytes;
    if (!core::ReadWholeWithin(file, kMaxUnitListBytes, bytes)) {
      read.Read = false;
      read.Message = core::ResolveText(kTooLarge) + QStringLiteral("\r\n") + path;
      return read;
    }
    read.List = ScanUnitKml(bytes);
    LeaveOutEntriesBeyondTheGlobe(read, path);
    return read;
  }
  // A list a spreadsheet saved as "Unicode text" (UTF-16) is read as the
  // same text in UTF-8; read byte by byte, no line of it was a list's.
  QBuffer converted, loneCrAsLf;
  QIODevice* in = core::Utf16AsUtf8Device(file, kMaxUnitListBytes, converted);
  // A list an old Mac editor saved has lone CRs as its line ends: read as
  // it was, its lines were one, and no unit was read.
  if (in) in = core::LoneCrLinesAsLfDevice(*in, kMaxUnitListBytes, loneCrAsLf);
  if (!in) {
    read.Read = false;
    read.Message = core::ResolveText(kTooLarge) + QStringLiteral("\r\n") + path;
  } else if (path.right(3).toLower() == QLatin1String("dat")) {
    read.List = ReadLabels(*in);
  } else {
    read.List = ReadUnitText(*in);
  }
  if (read.Read) LeaveOutEntriesBeyondTheGlobe(read, path);
  return read;
}

QString UnitListSummary(const QString& path, int32_t count, bool kml) {
  return core::GetFileNamePart(path) + QStringLiteral(" ( ") + QString::number(std::max(0, count)) +
         (kml ? QStringLiteral(" entries)") : core::ResolveText(kEntriesClose));
}

}  // namespace editors
