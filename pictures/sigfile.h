#pragma once
// The signal layer file (".sig"): the 30-byte header, little-endian and
// packed (Magic 0x5A5A, DisplayKind, five singles, w, h, pix), then
// (w + 1) * (h + 1) Int16 values, column fastest, row 0 first. The file is
// exactly 30 + 2 (w + 1)(h + 1) bytes long. Kept with the other picture
// companions because the studies, which make the layers, build on pictures.
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "pictures/signallayer.h"

namespace pictures {

constexpr qint64 kSigHeaderBytes = 30;
// Bounds on a file's grid, checked with the file's length before allocating.
// A picture read from a file may be up to 65535 pixels wide or high with at
// most 2^28 pixels (pictures/imagelib.h), and a cell is at least one pixel,
// so the upper bounds are any the header can hold and the cells at most as
// many as such a picture has pixels.
constexpr int16_t kMaxSigUpperBound = INT16_MAX;
constexpr int64_t kMaxSigCells = int64_t(1) << 28;
constexpr int16_t kMaxSigCellPixels = 12000;

// Quick check: at least a header that begins with the magic.
bool HasSigMagic(const QByteArray& head);

QByteArray EncodeSigFile(const SignalLayerHeader& header, const SignalGrid& grid);
// Reads a whole layer into fresh storage; false with an error naming the
// file and what was wrong (magic, bounds, cell size or length).
bool DecodeSigFile(const QByteArray& bytes, const QString& path, SignalLayerHeader* header, SignalGrid* grid,
                   QString* error);

// Removes an existing file at path; then, only when pix, w and h are all
// above 0 and the grid has those bounds, sets header.Magic and writes the
// layer through a temporary file. True when a file was written; false with
// an error when writing failed, with an empty error when there was nothing
// to write.
bool SaveSigFile(const QString& path, SignalLayerHeader& header, const SignalGrid& grid, QString* error = nullptr);

// Whether a layer fits a picture of width x height pixels: the combined
// coverage, which makes every layer, lays its grid over the whole picture in
// cells of pix pixels, with upper bounds R(width / pix) - 1 and
// R(height / pix) - 1 (halves to even). A layer with other bounds was made
// for a picture of another size (a picture replaced beside its old .sig).
bool SignalLayerFitsPicture(const SignalLayerHeader& header, int32_t width, int32_t height);
// The message that refuses such a layer, naming its file and the picture's.
QString SignalLayerMisfitMessage(const QString& sigPath, const SignalLayerHeader& header, const QString& picturePath,
                                 int32_t width, int32_t height);

// A layer is taken whole or not at all: a missing file (empty error), a
// wrong magic, bounds out of range or a wrong length (error naming the file)
// leave header and grid as they were. True when the layer was replaced.
bool LoadSigFile(const QString& path, SignalLayerHeader& header, SignalGrid& grid, QString* error = nullptr);

}  // namespace pictures
