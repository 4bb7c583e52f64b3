#pragma once
// BIL rasters: one band of samples, rows from the north, little-endian, 8 or
// 16 bits (integers) or 32 bits (IEEE floats), beside a text header
// (<name>.hdr: NROWS, NCOLS, CELLSIZE, XLLCENTER, YLLCENTER, NBITS, BYTEORDER,
// LAYOUT, NBANDS, PIXELTYPE, one key and value a line) and an optional world file
// (<name>.blw: x step, two rotation terms, y step, x and y of the first
// sample). The header georeferences the raster when it gives the cell size,
// the lower-left centre and both counts; otherwise the world file does, and
// the sample width comes from NBITS.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace terrain::bil {

// What the header says; `accepted` is false for another byte order, layout
// or band count.
struct Header {
  int64_t rowsLast = 0, colsLast = 0;  // wide enough for any count a header may claim
  double cellSize = 0, xllCenter = 0, yllCenter = 0;
  int16_t nbits = 0;
  // PIXELTYPE: "SIGNEDINT", "UNSIGNEDINT", "FLOAT" or empty when absent.
  QString pixelType;
  bool accepted = true;
};
Header ParseHeader(const QByteArray& bytes);

// The lines of a text file that end in a line feed; characters with a code
// at or below `dropAtOrBelow` are dropped.
QStringList CompleteLines(const QByteArray& bytes, int dropAtOrBelow);

// A raster read whole with its georeference: sample (c, r) lies at
// x0 + c * xStep, y0 + r * yStep.
struct Raster {
  int64_t rowsLast = 0, colsLast = 0;
  double xStep = 0, yStep = 0, x0 = 0, y0 = 0;
  int bits = 0;
  QByteArray data;
  double Sample(int32_t column, int32_t row) const;
};

// Reads a ".bil" raster with its header and world file (the first 64 KiB of
// each, where their lines are). False, quietly, when
// a file is missing or unreadable, the header refuses the raster, the
// georeference or sample width is unusable, or the raster is shorter than
// its counts say.
bool ReadRaster(const QString& path, Raster* raster);

}  // namespace terrain::bil
