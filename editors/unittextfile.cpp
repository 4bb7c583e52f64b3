/*
 * Writes units as tab-separated text lines and reads such a file back into a list of loaded units.
 * UnitTextHeader and UnitTextLine build the lines, and ReadUnitText takes the fields by position,
 * so the column order must stay the same in all three. The reader checks the first line, skips
 * lines without a usable position and turns each remaining one into an entry. A field that is
 * empty or cannot be converted mostly leaves the starting value of the new record.
 */
#include "editors/unittextfile.h"

#include <QStringList>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/texts.h"
#include "core/storednumbers.h"
#include "editors/numberforms.h"
#include "network/unitvalues.h"

namespace editors {
namespace {

const char kDegreeWord[] = "062F0631062C0647";  // degree

constexpr int kFields = 10;

// "\n" (backslash, n) in a stored description is a line break.
QString DescriptionFromField(const QString& field) {
  QString text;
  text.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    // Only a backslash directly followed by n is replaced; a backslash at the end of the field, or
    // before another character, is kept as it is.
    if (field[i] == QLatin1Char('\\') && i + 1 < field.size() && field[i + 1] == QLatin1Char('n')) {
      text += QStringLiteral("\r\n");
      ++i;
    } else {
      text += field[i];
    }
  }
  return text;
}

QString WithPoint(QString text) {
  core::FixDecimalComma(text);
  return text;
}

}  // namespace

QString UnitTextHeader() {
  const QString degree = core::ResolveText(kDegreeWord);
  return QStringList{QStringLiteral("Unit name"),
                     QStringLiteral("Enabled"),
                     QStringLiteral("Latitude(") + degree + QLatin1Char(')'),
                     QStringLiteral("Longitude(") + degree + QLatin1Char(')'),
                     QStringLiteral("Elevation(m)"),
                     QStringLiteral("Icon"),
                     QStringLiteral("Forecolor"),
                     QStringLiteral("Style"),
                     QStringLiteral("Backcolor"),
                     QStringLiteral("Text")}
      .join(QLatin1Char('\t'));
}

QString UnitTextLine(network::NetworkModel& m, int unit) {
  // Taken before the record is read, because this call can change an unset flags word from -1 to
  // 1; this is also why the model is not const. The Enabled column is 1 either way, since bit 0 is
  // set in both values.
  const int16_t icon = network::GetUnitIcon(m, unit);
  const network::UnitRecord& u = m.Units[size_t(unit)];
  // A tab or line break inside a name would shift the columns or split the line, so control
  // characters are blanked first.
  return QStringList{BlankControlCharacters(u.Name).trimmed(),
                     (u.Flags & 1) ? QStringLiteral("1") : QStringLiteral("0"),
                     StoredGeneralNumber(u.Latitude),
                     StoredGeneralNumber(u.Longitude),
                     StoredGeneralNumber(u.Elevation),
                     QString::number(icon),
                     HexNumber(u.ForeColor),
                     QString::number(u.Style),
                     HexNumber(u.BackColor),
                     network::FormatUnitDescription(m, unit, 1)}
      .join(QLatin1Char('\t'));
}

LoadedUnitList ReadUnitText(QIODevice& file) {
  LoadedUnitList list;
  int32_t count = -1;  // header not yet seen
  QStringList f;
  const bool marked = core::SkipUtf8Mark(file);  // UTF-8 after the mark, else code page text
  while (!file.atEnd()) {
    // Starts each record with ten empty fields, so nothing of the previous line is left behind.
    f = QStringList(kFields);
    const int16_t n = marked ? core::ReadCsvRecordUtf8(file, f, 1) : core::ReadCsvRecord(file, f, 1);
    if (count == -1) {
      count = 0;
      if (n == 0) continue;  // an empty first line: no header check
      // Only four characters are compared, so "Unit name" and "UNITS" both pass. On any other
      // start the loop ends with the count at 0.
      if (f[0].left(4).toLower() != QLatin1String("unit")) break;
      continue;
    }
    // The tenth column, the description, may be missing; the nine before it may not.
    if (n < 9) continue;
    const QString latText = WithPoint(f[2]), lonText = WithPoint(f[3]);
    const double lat = ReadFieldNumber(latText), lon = ReadFieldNumber(lonText);
    // A position of exactly 0, 0 counts as not given, but a zero in just one of the two is
    // accepted. Skipped lines are not counted.
    if (latText.isEmpty() || (lat == 0 && lon == 0)) continue;

    ++count;
    LoadedUnit e;
    e.Display = f[0];
    network::UnitRecord& u = e.Unit;
    u.Name = UnitName20(BlankControlCharacters(f[0]));
    int16_t enabled = 0;
    if (RoundToInt16(ReadFieldNumber(f[1]), enabled)) u.Flags = enabled;
    ToSingle(lat, u.Latitude);
    ToSingle(lon, u.Longitude);
    if (!f[4].isEmpty()) ToSingle(ReadFieldNumber(WithPoint(f[4])), u.Elevation);
    int32_t code = 0;
    if (!f[5].isEmpty() && RoundToInt32(ReadFieldNumber(f[5]), code)) {
      int16_t style = 0;
      DecodeIconCode(code, style, e.Icon);
      // Must follow the Enabled field: bit 0 is kept from there and the two low bits of the icon's
      // style go into bits 1 and 2. Enabled 1 with style 2 gives 1 | (2 << 1) = 5.
      u.Flags = int16_t((u.Flags & 1) | ((style & 3) << 1));
    }
    // A colour that is no hexadecimal number (a spreadsheet's "1.00E+05")
    // keeps its starting value, as a number field that cannot be converted.
    if (!f[6].isEmpty()) core::ReadHex(f[6], u.ForeColor);
    int32_t style = 0;
    // Only the low byte is stored, so 259 becomes 3.
    if (!f[7].isEmpty() && RoundToInt32(ReadFieldNumber(f[7]), style)) u.Style = uint8_t(style & 0xFF);
    if (!f[8].isEmpty()) {
      QString back = f[8];
      // A back colour written as -1 is read as FFFFFF.
      back.replace(QStringLiteral("-1"), QStringLiteral("FFFFFF"));
      core::ReadHex(back, u.BackColor);
    }
    if (!f[9].isEmpty()) e.Text = DescriptionFromField(f[9]);
    list.Entries.push_back(std::move(e));
  }
  // An empty file leaves the count at -1, which is reported as 0.
  list.Count = std::max(0, count);
  return list;
}

}  // namespace editors
