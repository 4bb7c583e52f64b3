/*
 * Holds the basics the list forms share: a blank starting record, the name width, the icon code
 * split and the choice of form by file name.
 */
#include "editors/unitlist.h"

#include "network/networkmodel.h"

namespace editors {

LoadedUnit::LoadedUnit() {
  Unit.Flags = 0;
  Unit.ForeColor = 0;
  Unit.BackColor = 0;
  Unit.Name = QString(network::kUnitNameWidth, QLatin1Char(' '));
}

QString UnitName20(const QString& name) { return network::FixedText(name, network::kUnitNameWidth); }

void DecodeIconCode(int32_t code, int16_t& style, uint8_t& iconByte) {
  if (code == 0) {
    style = 0;
    iconByte = 255;
  } else if (code == 256) {
    style = 3;
    iconByte = 255;
  } else {
    // Floor division, so a negative code decodes as the formula says.
    const int32_t c = code - 1;
    // Plain division rounds towards zero; here code -5 gives c = -6, q = -1 and byte 250, keeping
    // the byte in 0 to 255.
    const int32_t q = c >= 0 ? c / 256 : -((-c + 255) / 256);
    style = int16_t(q);
    iconByte = uint8_t(c - q * 256);
  }
}

UnitFileKind UnitFileKindOf(const QString& path) {
  const QString kind = path.right(3).toLower();
  if (kind == QLatin1String("txt")) return UnitFileKind::Text;
  if (kind == QLatin1String("kml")) return UnitFileKind::Kml;
  return UnitFileKind::Labels;
}

QString LabelsHeader() { return QStringLiteral("Zavrel Labels"); }

}  // namespace editors
