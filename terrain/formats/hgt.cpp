/*
 * Turns a whole-degree corner into tile, sub-folder and file names, and in the other direction
 * tests whether a file name belongs to a tile, working on text alone.
 */
#include "terrain/formats/hgt.h"

#include <cstdlib>

namespace terrain::hgt {

// Zero counts as north and east: -1 and 0 give S01E000.
QString TileName(int32_t latitude, int32_t longitude) {
  return QString(latitude < 0 ? QLatin1Char('S') : QLatin1Char('N')) +
         QStringLiteral("%1").arg(std::abs(latitude), 2, 10, QLatin1Char('0')) +
         QString(longitude < 0 ? QLatin1Char('W') : QLatin1Char('E')) +
         QStringLiteral("%1").arg(std::abs(longitude), 3, 10, QLatin1Char('0'));
}

QString SortedFolder(const QString& tileName) { return tileName.left(3); }

QString WholeFileName(const QString& tileName) { return tileName + QLatin1String(kExtension); }

QString SubTileFileName(const QString& tileName, int parts, int row, int column) {
  // Every value but 3 gives T.
  const QChar kind = parts == 3 ? QLatin1Char('P') : QLatin1Char('T');
  return QStringLiteral("%1%2%3%4").arg(tileName).arg(kind).arg(row).arg(column) + QLatin1String(kExtension);
}

bool IsFileOfTile(const QString& tileName, const QString& fileName) {
  if (!fileName.startsWith(tileName, Qt::CaseInsensitive) ||
      !fileName.endsWith(QLatin1String(kExtension), Qt::CaseInsensitive))
    return false;
  // The 4 is the extension's length: N45W075P31.hgt leaves 14 - 7 - 4 = 3 characters, P31, and the
  // whole tile's file leaves none.
  const QString middle = fileName.mid(tileName.size(), fileName.size() - tileName.size() - 4);
  if (middle.isEmpty()) return true;
  if (middle.size() != 3) return false;
  const QChar kind = middle[0].toUpper();
  return (kind == QLatin1Char('P') || kind == QLatin1Char('T')) && middle[1].isDigit() && middle[2].isDigit();
}

}  // namespace terrain::hgt
