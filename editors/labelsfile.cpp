#include "editors/labelsfile.h"

#include <QDir>
#include <QStringList>

#include <cmath>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/texts.h"
#include "core/storednumbers.h"
#include "editors/numberforms.h"

namespace editors {

// Why a labels file is refused, after its path.
// "larger than 64 MiB"
const char kLargerThan64MiB[] =
    "06280632063106AF200C062A06310020062706320020003600340020064506AF06270628062706CC062A002006270633062A";
// "line %1 is longer than 64 KiB"
const char kLineLongerThan64KiB[] =
    "0633063706310020002500310020062806440646062F062A0631002006270632002000360034002006A906CC064406480628062706CC062A"
    "002006270633062A";

bool DeclaresEastPositive(const QString& firstField) {
  return firstField.trimmed().startsWith(QLatin1String("zavrel"), Qt::CaseInsensitive);
}

bool IsCitiesFileName(const QString& name) {
  return name.trimmed().left(6).compare(QLatin1String("cities"), Qt::CaseInsensitive) == 0;
}

bool LabelRecordFromFields(const QStringList& fields, float longitudeSign, bool citiesFile, LabelRecord& r) {
  if (fields.size() < 3) return false;
  auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
  // A colour that is no hexadecimal number (a spreadsheet's "1.00E+05")
  // keeps its starting value, where its '.' and '+' were read as digits.
  core::ReadHex(fields[0], r.textColor);
  r.latitude = float(core::LeadingNumber(fields[1]));
  r.longitude = longitudeSign * float(core::LeadingNumber(fields[2]));
  r.text = field(3).trimmed();
  const double code = core::LeadingNumber(field(4));
  r.placementValue = code;
  r.placement = (code == 1 || code == 2 || code == 3 || code == 4) ? int16_t(code) : int16_t(0);
  const QString box = field(5).trimmed();
  r.boxColor = 0;
  if (citiesFile || fields.size() < 6 || field(5).isEmpty()) {
    r.box = LabelBox::Default;
  } else if (box == QLatin1String("-1")) {
    r.box = LabelBox::None;
  } else {
    r.box = LabelBox::Colour;
    if (core::ReadHex(box, r.boxColor)) r.boxColor &= 0xFFFFFF;
  }
  return true;
}

bool DecodeLabelFile(const QByteArray& file, const QString& path, bool citiesFile, std::vector<LabelRecord>& records,
                     QString* error) {
  // An old editor's end-of-file marks after the last text are none of it; a
  // file saved as UTF-16 is read as that text, in UTF-8; one an old Mac
  // editor saved has its lone CRs as line ends (read as it was, its lines
  // were one and no label was read).
  const QByteArray bytes = core::WithoutEndOfFileMarks(core::LoneCrLinesAsLf(core::Utf16AsMarkedUtf8(file)));
  auto fail = [&](const QString& what) {
    if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), what);
    return false;
  };
  if (bytes.size() > kLabelFileByteLimit) return fail(core::ResolveText(kLargerThan64MiB));
  std::vector<LabelRecord> out;
  float sign = 1;
  // A file that begins with the UTF-8 byte-order mark (as an editor saves it)
  // is UTF-8 text after its mark; any other file is code page text.
  const bool marked = core::HasUtf8Mark(bytes);
  qsizetype start = marked ? core::kUtf8Mark.size() : 0;
  for (int lineNumber = 1; start < bytes.size(); ++lineNumber) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    if (end - start > kLabelLineByteLimit) return fail(core::ResolveText(kLineLongerThan64KiB).arg(lineNumber));
    QByteArray raw = bytes.mid(start, end - start);
    start = end + 1;
    if (raw.endsWith('\r')) raw.chop(1);
    QStringList fields = core::ReadCsvRecord(marked ? QString::fromUtf8(raw) : core::CodePageToWide(raw), 2);
    if (fields.size() > 6) fields.resize(6);
    if (lineNumber == 1 && !DeclaresEastPositive(fields.value(0))) sign = -1;
    LabelRecord r;
    if (LabelRecordFromFields(fields, sign, citiesFile, r)) out.push_back(std::move(r));
  }
  records = std::move(out);
  return true;
}

QString LabelTextField(QString text) {
  text = BlankControlCharacters(std::move(text));
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  if (!text.contains(QLatin1Char('"'))) return text;
  text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

QString LabelsLine(const network::NetworkModel& m, int unit) {
  const network::UnitRecord& u = m.Units[size_t(unit)];
  const QString name = LabelTextField(BlankControlCharacters(u.Name).trimmed());
  return QStringList{HexNumber(u.ForeColor), StoredPointNumber(u.Latitude), StoredPointNumber(u.Longitude), name,
                     QStringLiteral("0"), u.Style != 0 ? QStringLiteral("-1") : HexNumber(u.BackColor)}
      .join(QLatin1Char(','));
}

LoadedUnitList ReadLabels(QIODevice& file) {
  LoadedUnitList list;
  int32_t count = -1;
  QStringList f;
  const QString header = LabelsHeader().toLower();
  const bool marked = core::SkipUtf8Mark(file);  // UTF-8 after the mark, else code page text
  while (!file.atEnd()) {
    f = QStringList(10);
    const int16_t n = marked ? core::ReadCsvRecordUtf8(file, f, 2) : core::ReadCsvRecord(file, f, 2);
    if (count == -1) {
      count = 0;
      if (n == 0) continue;
      if (f[0].trimmed().toLower() != header) break;
      continue;
    }
    if (n < 4) continue;
    LabelRecord r;
    if (!LabelRecordFromFields(f.mid(0, n), 1, false, r)) continue;
    if (f[1].isEmpty() || (r.latitude == 0 && r.longitude == 0)) continue;

    ++count;
    LoadedUnit e;
    e.Display = r.text;
    network::UnitRecord& u = e.Unit;
    u.Name = UnitName20(BlankControlCharacters(r.text));
    u.Flags = 1;
    u.ForeColor = r.textColor;
    // A number beyond a single's range came in as an infinity: not converted.
    if (std::isfinite(r.latitude)) u.Latitude = r.latitude;
    if (std::isfinite(r.longitude)) u.Longitude = r.longitude;
    const bool placed = r.placementValue != 0;
    u.Style = placed ? 1 : 0;
    if (!placed && r.box == LabelBox::None) u.BackColor = 0xFFFFFF;
    else if (!placed && r.box == LabelBox::Colour) u.BackColor = r.boxColor;
    else u.BackColor = ~u.ForeColor & 0xFFFFFF;
    // Icon code 1: icon style 0, icon byte 0.
    e.Icon = 0;
    list.Entries.push_back(std::move(e));
  }
  list.Count = std::max(0, count);
  return list;
}

}  // namespace editors
