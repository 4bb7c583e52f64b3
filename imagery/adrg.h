#pragma once
// ADRG charts: data sets of 128 x 128-pixel image tiles, each set a folder
// with a general information file (.gen) and an image file, named by the
// transmittal header file transh01.thf beside them. ReadAdrgHeader reads the
// few header values the merge needs (ISO 8211 records found by their
// identifiers, every offset checked against the file); LoadAdrgMap has the
// maker's library draw the tiles over the picture's box into one buffer and
// pastes it into the picture.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/jobsink.h"
#include "imagery/mergetarget.h"
#include "pictures/warp.h"

struct ZvPixels;

namespace imagery {

// The header of the data set read last.
struct AdrgSetHeaderRecord {
  double Arv360 = 0;      // image pixels per degree of longitude (ARV / 360)
  double Brv360 = 0;      // image pixels per degree of latitude (BRV / 360)
  float OriginLon = 0;    // longitude of the image's top-left corner (LSO), degrees
  float OriginLat = 0;    // latitude of the image's top-left corner (PSO), degrees
  int16_t TileRows = 0;   // NFL, 1..999
  int16_t TileColumns = 0;  // NFC, 1..999
  // The 1-based number of the tile stored for (row, column), 0 or less for none.
  std::vector<int16_t> AdrgTileMap;
  int16_t Tile(int32_t row, int32_t column) const {
    return row >= 0 && row < TileRows && column >= 0 && column < TileColumns
               ? AdrgTileMap[size_t(row) * size_t(TileColumns) + size_t(column)]
               : int16_t(0);
  }
};
AdrgSetHeaderRecord& AdrgSetHeader();

// An angle of the form "+dddmmss.ss" (degreeDigits 3) or "+ddmmss.ss" (2);
// false when a field is no number.
bool ParseAdrgAngle(const QByteArray& text, int degreeDigits, double& degrees);

// The path of the data set's image file (folder/set/image name), or "" when
// the folder holds no data set that can be read; fills AdrgSetHeader. Names
// are found without regard to case; a one-character folder names no folder.
QString ReadAdrgHeader(const QString& folder);

// The tile drawing of the maker's library (getadrg).
using AdrgTileDrawer = int32_t (*)(const char* imagePath, ZvPixels* buffer, int16_t tile, int16_t x0, int16_t y0,
                                   float sy, float sx);

// Pastes the ADRG data sets of the folder (the folder itself when it is one,
// else each entry of it that is one, in case-blind name order) into the
// target: each set's tiles over the picture's box drawn into one white
// buffer, the buffer pasted with the merge mode, then the keep question
// "ADRG". No set: a message naming the folder. A stop pastes nothing.
void LoadAdrgMap(int16_t mode, MergeTarget& target, const QString& folder, float contrast, float brightness,
                 core::JobSink& sink, AdrgTileDrawer draw = nullptr);

}  // namespace imagery
