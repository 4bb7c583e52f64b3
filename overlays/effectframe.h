#pragma once
// What the grid effects on the two-dimensional map picture share (band,
// flood, contours, shading): the pixel and colour arithmetic, the area of the
// picture they work on, the refusal of a picture smaller than the grid, and
// the frame of a run (job, committed image into pixels, write-back, keep
// question, the job's end on every path, all on the sink it is given).
//
// Pixel (c, r) of the picture (from 1, r from the top) shows grid cell
// (c - 1, Y - (r - 1)). Colours are 0x00BBGGRR; a pixel holds blue in its low
// byte, then green, red and a fourth byte.
#include <QString>

#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "core/pixelarray.h"
#include "terrain/terrainstate.h"

namespace pictures {
class OverlayWindow;
class Picture;
}

namespace overlays {

// The pixel a colour paints (its fourth byte 0).
inline uint32_t PixelOfColor(int32_t color) {
  return uint32_t(((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF));
}

// (p + k) * 0.5 rounded to the nearest byte, a half to the even neighbour.
inline uint32_t BlendAdd(uint32_t p, uint32_t k) {
  const uint32_t s = p + k;
  return (s >> 1) + (s & (s >> 1) & 1u);
}
// p * k / 255 rounded to the nearest byte (the quotient never ends in a half).
inline uint32_t BlendMultiply(uint32_t p, uint32_t k) { return (2 * p * k + 255) / 510; }

// Blue, green and red of a pixel blended with the colour pixel k; the fourth
// byte stays.
inline uint32_t TintPixel(uint32_t p, uint32_t k, bool add) {
  // The three channels written out (a loop over shifts stays a loop).
  auto blend = [add](uint32_t a, uint32_t b) { return add ? BlendAdd(a, b) : BlendMultiply(a, b); };
  return (p & 0xFF000000u) | blend(p & 0xFF, k & 0xFF) | (blend((p >> 8) & 0xFF, (k >> 8) & 0xFF) << 8) |
         (blend((p >> 16) & 0xFF, (k >> 16) & 0xFF) << 16);
}

// Picture rows and columns (from 0, inclusive) an effect works on.
struct EffectArea {
  int32_t row0 = 0, row1 = -1, col0 = 0, col1 = -1;
};

// The whole grid, or with `selection` the inside of the selection rectangle
// of the picture's window when one is shown, clipped to the grid.
EffectArea GridEffectArea(pictures::Picture* picture, const terrain::Grid<int16_t>& grid, bool selection);

// True when the picture's image fits a pixel array (at most 12000 pixels a
// side), as the effects work on one; otherwise says so, with the picture's
// size, and answers false. A picture read from a file may be larger.
bool PictureFitsPixelArray(const pictures::Picture& picture);

// True when the picture has a pixel for every cell of the grid; otherwise
// says so, naming both sizes, and answers false.
bool PictureCoversGrid(pictures::Picture* picture, const terrain::Grid<int16_t>& grid);

// The picture's committed image into a pixel array, row 1 the top row; false
// when it has none or it cannot be copied.
bool CommittedPixels(const pictures::Picture& picture, core::PixelArray& pixels);
// The array shown as the picture's image from its top-left corner (the
// committed image unchanged), the picture set told of the change.
void ShowPixels(pictures::Picture& picture, const core::PixelArray& pixels);
// Tests: the committed image is read by `read` and the result shown by
// `show` in place of the picture's own (both empty: the picture's again), so
// a test sees the exact arrays.
void SetEffectPixelsForTests(std::function<bool(core::PixelArray&)> read,
                             std::function<void(const core::PixelArray&)> show);
// The keep question over what was drawn on the picture (through its window),
// naming it `what`; true when the drawing was committed.
bool AskKeep(pictures::Picture* picture, const QString& what);
// The same for what was painted through an overlay window: its picture's.
bool AskKeep(pictures::OverlayWindow* window, const QString& what);

// One run of an effect on the picture as a job of the sink: Begin(kind)
// (then the maximum progressMaximum when it is not negative), the committed
// image into pixels, work(pixels), and when work answers true the
// write-back and the keep question named `name`; End on every path, a
// failure inside the work included (nothing written back then; a run that
// failed without a Stop says "error in" and `name` on the status line after
// its end). Without an image nothing is drawn. True when the result was
// written back.
bool MapPictureEffectFrame(pictures::Picture* picture, int16_t kind, float progressMaximum,
                           const std::function<bool(core::PixelArray&)>& work, const QString& name,
                           core::JobSink& sink);

// Rows first..last: rowWork(r) on the study threads (each row touching only
// its own pixels), and afterRow(r) on the calling thread after each row, in
// order; when afterRow answers false (or a row failed) the remaining rows
// are dropped and the answer is false. `threads` 0 is the study threads' count.
// Workers take the rows in runs of up to 64 and may finish a few rows past
// the one afterRow stopped at; callers write nothing back then.
bool ForEachRow(int32_t first, int32_t last, int threads, const std::function<void(int32_t)>& rowWork,
                const std::function<bool(int32_t)>& afterRow);

// Gives the picture's window the focus (the band, flood and contours do
// before their job).
void FocusEffectPicture(pictures::Picture* picture);

}  // namespace overlays
