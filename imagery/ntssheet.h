#pragma once
// Canadian National Topographic System sheet names: the series (primary
// quadrangle of 4 degrees of latitude by 8 of longitude), the letter of the
// 1:250 000 map area in it and the number of the 1:50 000 sheet in that,
// for a geographic point; and the cache folders a sheet is stored under.
#include <QString>

#include <cstdint>

namespace imagery {

// Sheet kinds: 0 topographic 1:250 000 map area, 1 topographic 1:50 000
// sheet, 2 (or more) orthoimage 1:50 000 sheet.
struct NtsFolders {
  QString folder;      // "images" or "orthoimages"
  QString kindFolder;  // "b250k", "b50k" or "o50k"
  QString bandFolder;  // the series' longitude band, two digits ("03"), or "12", "34", "56" from 80 N
};

// The name of the sheet holding (latitude, longitude), east positive, with
// ".gif" ("031g05.gif"); "" outside 40..89 N and 53..142 W, north of 84 N
// and between 80 and 84 N outside the bands that have sheets. folders is
// filled only when a name is returned. A point on a sheet's south-west
// corner belongs to that sheet.
QString NtsSheetName(double latitude, double longitude, int16_t kind, NtsFolders& folders);

}  // namespace imagery
