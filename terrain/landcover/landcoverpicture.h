#pragma once
// The land-cover picture: paints the land-cover classes of a picture's area
// into that picture, each class in its colour, merged with the picture's own
// pixels, with an optional legend. From the map's land-cover grid when the
// picture is the current map at the grid's resolution, otherwise one degree
// block after another from the land-cover source, warped onto the frame.
//
// The picture window belongs to the map pictures; what this needs of it
// (its frame, its pixels, the warp and the drawing) comes through
// LandCoverPictureHost, which the picture window implements.
#include <QString>

#include "core/jobsink.h"
#include "core/pixelarray.h"

#include <array>
#include <functional>
#include <cstdint>
#include <vector>

namespace terrain {

// The pixel array of the map pictures (core/pixelarray.h).
using PixelArray = core::PixelArray;

// One row of the legend: a filled box in the class colour with the name
// centred on it.
struct LandCoverLegendRow {
  uint8_t Class = 0;
  QString Name;
  uint32_t Color = 0;      // red in the low byte
  bool WhiteText = false;
  int32_t BoxLeft = 0, BoxTop = 0, BoxRight = 0, BoxBottom = 0;
  int32_t TextX = 0, TextY = 0;
};

struct LandCoverLegend {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // black outline; white one 1 pixel inside
  std::vector<LandCoverLegendRow> rows;
};

// The legend for a picture of the given size: position 1 top left, 2 top
// right, 3 bottom right, any other bottom left. textWidth measures a name,
// textHeight is the height of "Fj" in the legend font.
LandCoverLegend ComputeLandCoverLegend(int16_t position, int32_t pictureWidth, int32_t pictureHeight,
                                       const std::function<int32_t(const QString&)>& textWidth, int32_t textHeight);

class LandCoverPictureHost {
 public:
  virtual ~LandCoverPictureHost() = default;
  virtual QString FormName() const = 0;
  virtual int16_t Pictype() const = 0;
  // Corners 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left (index 0..3).
  virtual std::array<float, 4> Lon() const = 0;
  virtual std::array<float, 4> Lat() const = 0;
  virtual QString Source() const = 0;
  virtual int32_t PictureWidth() const = 0;   // the picture box's ScaleWidth
  virtual int32_t PictureHeight() const = 0;  // and ScaleHeight
  // Becomes the target picture of the job (its box the job's picture box).
  virtual void BecomeJobTarget() {}
  virtual bool CopyToPixels(PixelArray& pixels) = 0;
  // Draws the source onto the destination rectangle; corners are the source
  // positions of its top-left, top-right, bottom-right and bottom-left. The
  // warp lets events run and stops on the merge's sink.
  virtual void WarpPixels(PixelArray& destination, int32_t left, int32_t top, int32_t width, int32_t height,
                          const PixelArray& source, const std::array<double, 8>& corners, int16_t mergeMode,
                          float contrast, float brightness, bool flag1, bool flag2, bool flag3,
                          core::JobSink& sink) = 0;
  virtual bool WritePixels(const PixelArray& pixels) = 0;
  virtual int32_t TextWidth(const QString& text) const = 0;
  virtual int32_t TextHeight(const QString& text) const = 0;
  virtual void DrawLegend(const LandCoverLegend& legend) = 0;
  virtual void Refresh() {}
  virtual void AskKeepOverlay(const QString& what) = 0;
};

// The world-map picture's name (its Source): core's resolved world-map name.
QString& WorldMapName();

// Merges the land cover into the picture as job kind 10 reported to sink (a
// window passes the program's job control); a stop leaves the picture
// unwritten and asks nothing. A failure (pixels that cannot be read or written
// back, an exception) asks nothing, ends the job as a stop does and then says
// on the status line that the merge failed.
void MergeLandCover(int16_t mergeMode, LandCoverPictureHost& picture, int16_t legendPosition, core::JobSink& sink);

}  // namespace terrain
