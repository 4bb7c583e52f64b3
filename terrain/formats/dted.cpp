/*
 * Turns signed whole degrees into cell names: the sign picks the letter, the absolute value the
 * zero-padded digits.
 */
#include "terrain/formats/dted.h"

#include <QString>

#include <cstdlib>

namespace terrain::dted {

QString LongitudeFolder(int32_t longitude) {
  // Zero counts as east: 0 gives E000, -3 gives W003.
  return QString(longitude < 0 ? QLatin1Char('W') : QLatin1Char('E')) +
         QStringLiteral("%1").arg(std::abs(longitude), 3, 10, QLatin1Char('0'));
}

QString LatitudeName(int32_t latitude) {
  return QString(latitude < 0 ? QLatin1Char('S') : QLatin1Char('N')) +
         QStringLiteral("%1").arg(std::abs(latitude), 2, 10, QLatin1Char('0'));
}

QString FileName(int32_t latitude, int32_t level) {
  // Latitude -1 at level 2 gives S01.dt2.
  return LatitudeName(latitude) + QStringLiteral(".dt") + QString::number(level);
}

}  // namespace terrain::dted
