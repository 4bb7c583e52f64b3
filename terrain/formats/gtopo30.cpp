/*
 * Builds a tile's name from its west edge and top, and a path from folder and name, as text
 * without looking at the disk.
 */
#include "terrain/formats/gtopo30.h"

#include <QString>

#include <cstdlib>

namespace terrain::gtopo30 {

// West -180 and top -10 give W180S10.
QString TileName(int32_t west, int32_t top) {
  // 0 degrees is W000, as the tile set names it.
  return QString(west <= 0 ? QLatin1Char('W') : QLatin1Char('E')) +
         QStringLiteral("%1").arg(std::abs(west), 3, 10, QLatin1Char('0')) +
         QString(top < 0 ? QLatin1Char('S') : QLatin1Char('N')) +
         QStringLiteral("%1").arg(std::abs(top), 2, 10, QLatin1Char('0'));
}

QString TileFile(const QString& folder, const QString& tileName) {
  return folder + tileName + QLatin1Char('/') + tileName + QStringLiteral(".dem");
}

}  // namespace terrain::gtopo30
