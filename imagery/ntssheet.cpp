/*
 * Turns a geographic point into a sheet's file name by narrowing it in steps: series, lettered map
 * area, then numbered sheet. Each step takes the whole cells off x and y and passes the remainder
 * to the next, so their order matters.
 */
#include "imagery/ntssheet.h"

#include <cmath>

namespace imagery {
namespace {

// 4 x 4 cells row by row from the south, each row from the east.
constexpr char kSixteen[] = "ABCDHGFEIJKLPONM";
// 2 x 4 cells of the map areas from 68 N.
constexpr char kEight[] = "ABDCEFHG";

}  // namespace

QString NtsSheetName(double latitude, double longitude, int16_t kind, NtsFolders& folders) {
  // Written as a negated range so that a NaN coordinate is refused too.
  if (!(latitude >= 40 && latitude <= 89 && longitude <= -53 && longitude >= -142)) return QString();
  // Nudged a millionth of a degree north-east, so a south-west corner falls inside its sheet.
  double y = latitude - 40 + 0.000001;
  // x counts degrees westward from 48 W, so the eastward nudge is subtracted.
  double x = -longitude - 48 - 0.000001;
  const int latBand = int(std::floor(y / 4));
  const int lonBand = int(std::floor(x / 8));
  x -= 8.0 * lonBand;
  NtsFolders f;
  QString name;
  if (latBand < 10) {
    f.bandFolder = QStringLiteral("%1").arg(lonBand, 2, 10, QLatin1Char('0'));
    name = f.bandFolder + QString::number(latBand);
  } else if (latBand == 10) {
    // Here a series spans two 8-degree bands. Halving x makes each band 4 units wide, and the
    // even, western one is moved up by 4. For 86 W, x is 38: band 4, remainder 6, halved to 3,
    // then 7 in series "34".
    x /= 2;
    if (lonBand < 1 || lonBand > 6) return QString();  // no sheets there
    const int odd = lonBand % 2 == 1 ? lonBand : lonBand - 1;
    f.bandFolder = QString::number(odd) + QString::number(odd + 1);
    if (lonBand % 2 == 0) x += 4;
    name = f.bandFolder + QLatin1Char('0');
  } else {
    return QString();  // north of 84 N
  }
  y -= 4.0 * latBand;
  const int row = int(std::floor(y));
  int column = 0;
  int letter = 0;
  if (latitude >= 68) {
    column = int(std::floor(x / 4));
    letter = 2 * row + column;
    if (row < 0 || row > 3 || column < 0 || column > 1) return QString();
    name += QChar(QLatin1Char(kEight[letter])).toLower();
    x /= 4;
  } else {
    column = int(std::floor(x / 2));
    letter = 4 * row + column;
    if (row < 0 || row > 3 || column < 0 || column > 3) return QString();
    name += QChar(QLatin1Char(kSixteen[letter])).toLower();
    x /= 2;
  }
  f.folder = QStringLiteral("images");
  f.kindFolder = QStringLiteral("b250k");
  if (kind >= 1) {
    y -= row;
    x -= column;
    const int row2 = int(std::floor(4 * y));
    const int column2 = int(std::floor(4 * x));
    if (row2 < 0 || row2 > 3 || column2 < 0 || column2 > 3) return QString();
    // 'A' is 65, so the letters give 1 to 16. For 45.4 N, 75.7 W, row2 is 1 and column2 is 3:
    // index 7 is 'E', sheet "05".
    name += QStringLiteral("%1").arg(kSixteen[4 * row2 + column2] - 64, 2, 10, QLatin1Char('0'));
    if (kind == 1) {
      f.kindFolder = QStringLiteral("b50k");
    } else {
      f.folder = QStringLiteral("orthoimages");
      f.kindFolder = QStringLiteral("o50k");
    }
  }
  folders = f;
  return name + QStringLiteral(".gif");
}

}  // namespace imagery
