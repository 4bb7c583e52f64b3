#include "editors/labelsfile.h"

#include <QStringList>

#include "core/csv.h"
#include "core/numbertext.h"
#include "editors/numberforms.h"

namespace editors {

QString LabelsLine(const network::NetworkModel& m, int unit) {
  const network::UnitRecord& u = m.Units[size_t(unit)];
  QString name = BlankControlCharacters(u.Name).trimmed();
  name.replace(QLatin1Char(','), QLatin1Char('.'));
  return QStringList{HexNumber(u.ForeColor), PointNumber(u.Latitude), PointNumber(u.Longitude), name,
                     QStringLiteral("0"), u.Style != 0 ? QStringLiteral("-1") : HexNumber(u.BackColor)}
      .join(QLatin1Char(','));
}

LoadedUnitList ReadLabels(QIODevice& file) {
  LoadedUnitList list;
  int32_t count = -1;
  QStringList f;
  const QString header = LabelsHeader().toLower();
  while (!file.atEnd()) {
    f = QStringList(10);
    const int16_t n = core::ReadCsvRecord(file, f, 2);
    if (count == -1) {
      count = 0;
      if (n == 0) continue;
      if (f[0].trimmed().toLower() != header) break;
      continue;
    }
    if (n < 4) continue;
    const double lat = ReadFieldNumber(f[1]), lon = ReadFieldNumber(f[2]);
    if (f[1].isEmpty() || (lat == 0 && lon == 0)) continue;

    ++count;
    LoadedUnit e;
    e.Display = f[3];
    network::UnitRecord& u = e.Unit;
    u.Name = UnitName20(BlankControlCharacters(f[3]));
    u.Flags = 1;
    u.ForeColor = core::ParseHex(f[0]);
    u.Latitude = float(lat);
    u.Longitude = float(lon);
    const bool placed = ReadFieldNumber(f[4]) != 0;
    u.Style = placed ? 1 : 0;
    if (!placed && !f[5].isEmpty()) {
      QString back = f[5];
      back.replace(QStringLiteral("-1"), QStringLiteral("FFFFFF"));
      u.BackColor = core::ParseHex(back);
    } else {
      u.BackColor = ~u.ForeColor & 0xFFFFFF;
    }
    // Icon code 1: icon style 0, icon byte 0.
    e.Icon = 0;
    list.Entries.push_back(std::move(e));
  }
  list.Count = std::max(0, count);
  return list;
}

}  // namespace editors
