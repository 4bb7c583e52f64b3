/*
 * Colours land-cover classes onto a copy of a picture's pixels and hands that copy back in one
 * write. MergeLandCover checks the window, begins the job and turns each outcome into one job
 * ending; MergeIntoPicture does the painting between those two points. It first tries the map's
 * own grid, and falls back to one-degree blocks when the picture does not fit the grid or the grid
 * holds nothing but water and unclassed cells. The legend is laid out as plain numbers, with text
 * measured through a callback, so the layout needs no window.
 */
#include "terrain/landcover/landcoverpicture.h"

#include <algorithm>
#include <cmath>

#include <exception>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "geodesy/transforms.h"
#include "terrain/landcover/landcover.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace terrain {
namespace {

const char* const kTextLandCover = "067E06480634063400200632064506CC0646";  // land cover
// error merging the land cover
const char* const kMergeFailed = "062E063706270020062F063100200627062F063A062706450020067E06480634063400200632064506CC0646";

// The class colour with red and blue exchanged (the pixel layout).
uint32_t PixelColor(uint8_t landCoverClass) {
  // Class 0 is (0, 30, 70), stored as 0x461E00 with red in the low byte; exchanged it becomes
  // 0x001E46.
  const uint32_t c = GetLandCoverColor(landCoverClass);
  return ColorBlue(c) | (ColorGreen(c) << 8) | (ColorRed(c) << 16);
}

// Tolerance in degrees for corners held as float, whose steps near 180 are about 0.000015. A NaN
// compares false, which sends the picture to the block path.
bool Near(double a, double b) { return std::fabs(a - b) < 0.0001; }

}  // namespace

QString& WorldMapName() { return core::TextState().WorldMapName; }

LandCoverLegend ComputeLandCoverLegend(int16_t position, int32_t pictureWidth, int32_t pictureHeight,
                                       const std::function<int32_t(const QString&)>& textWidth, int32_t textHeight) {
  LandCoverLegend legend;
  const LandCoverTableRecord& t = LandCoverTable();
  int32_t w = 0;
  for (int i = 0; i < kLandCoverClassCount; ++i) {
    // A class without a name gets no row, so from here on a row's position and its class number
    // may differ; row.Class keeps the number.
    if (t.LandCoverNames[i].isEmpty()) continue;
    LandCoverLegendRow row;
    row.Class = static_cast<uint8_t>(i);
    row.Name = t.LandCoverNames[i];
    row.Color = GetLandCoverColor(row.Class);
    row.WhiteText = UseWhiteTextOn(row.Color);
    w = std::max(w, textWidth(row.Name));
    legend.rows.push_back(row);
  }
  // Each row is the text height plus 4, and the frame adds 2 pixels on every side. With 15 rows of
  // text 12 high, h is 16 and bh is 15 * 16 + 4 = 244.
  const int32_t h = textHeight + 4;
  const int32_t bw = w + 4;
  const int32_t bh = static_cast<int32_t>(legend.rows.size()) * h + 4;
  // Starts at the bottom right, 4 pixels from the edges; the branches below change just the sides
  // that differ. Nothing is clamped, so a legend larger than the picture gets negative
  // coordinates.
  int32_t x0 = pictureWidth - 4 - bw;
  int32_t y0 = pictureHeight - 4 - bh;
  if (position == 1) {
    x0 = 2;
    y0 = 2;
  } else if (position == 2) {
    y0 = 2;
  } else if (position != 3) {
    x0 = 2;
  }
  legend.x0 = x0;
  legend.y0 = y0;
  legend.x1 = x0 + bw;
  legend.y1 = y0 + bh;
  // A second pass, because the boxes and the centring need the widest name, known only after all
  // names are measured.
  for (size_t r = 0; r < legend.rows.size(); ++r) {
    LandCoverLegendRow& row = legend.rows[r];
    const int32_t yr = static_cast<int32_t>(r) * h + y0 + 2;
    row.BoxLeft = x0 + 2;
    row.BoxTop = yr;
    row.BoxRight = legend.x1 - 2;
    row.BoxBottom = yr + h;
    // Centres the name in the inner width w. With x1 = 100, w = 60 and a name 36 wide, the text
    // starts at 100 - 48 - 2 = 50, which leaves 12 pixels on either side.
    row.TextX = legend.x1 - (w + textWidth(row.Name)) / 2 - 2;
    row.TextY = yr + 1;
  }
  return legend;
}

namespace {

// The merge inside its job: false when it failed (pixels that could not be
// read or written back); a Stop answers true.
bool MergeIntoPicture(int16_t mergeMode, LandCoverPictureHost& picture, int16_t legendPosition,
                      core::JobSink& sink) {
  sink.Pump();
  // Read once, so all warps of this merge use the same values even if events run in between.
  const float contrast = core::ProgramSettings().MergeContrast;
  const float brightness = core::ProgramSettings().MergeBrightness;

  PixelArray pixels;
  if (!picture.CopyToPixels(pixels) || pixels.width() < 1 || pixels.height() < 1) return false;
  const int32_t W = picture.PictureWidth();
  const int32_t H = picture.PictureHeight();
  const std::array<float, 4> lon = picture.Lon();
  const std::array<float, 4> lat = picture.Lat();
  TerrainStateRecord& s = TerrainState();

  // Grid path: the current map's own picture at the grid's resolution.
  bool gridPath = false;
  if (s.UseLandCover != 0) {
    // The stored corners are brought up to date with the map record first, as the frame is
    // compared with them below.
    ComputeMapCorners(s.MapRecord);
    const QString source = picture.Source();
    const int32_t X = s.ElevationGrid.LastX();
    const int32_t Y = s.ElevationGrid.LastY();
    // Opposite corners, 0 and 2, are enough to compare the frame. The size may differ by one from
    // the grid's last index, so a 21-pixel picture fits a grid whose last column is 20.
    gridPath = picture.Pictype() == geodesy::kMapPicture && Near(lon[0], s.MapCorners.Lon[0]) && Near(lon[2], s.MapCorners.Lon[2]) &&
               Near(lat[0], s.MapCorners.Lat[0]) && Near(lat[2], s.MapCorners.Lat[2]) &&
               !source.toLower().startsWith(QLatin1String("stereo")) && source != WorldMapName() &&
               std::abs(X - W) < 2 && std::abs(Y - H) < 2 &&
               s.LandCoverGrid.SameSize(s.ElevationGrid.width(), s.ElevationGrid.height());
  }
  bool gridHeldLandCover = false;
  if (gridPath) {
    PixelArray colors;
    colors.Resize(W, H);
    const LandCoverGrid& g = s.LandCoverGrid;
    for (int32_t i = 1; i <= H; ++i) {
      // Grid rows count up from the south and picture rows down from the north: with H = 11,
      // picture row 1 takes y = 10 and row 11 takes y = 0.
      const int32_t y = H - i;
      for (int32_t j = 1; j <= W; ++j) {
        const int32_t x = j - 1;
        // The size tolerance above lets the picture reach past the grid, so cells outside it count
        // as having no class.
        const uint8_t k = g.Contains(x, y) ? g.At(x, y) : kNoLandCoverClass;
        if (k != 0 && k != kNoLandCoverClass) gridHeldLandCover = true;
        colors.At(j, i) = PixelColor(k);
      }
      if (i % 10 == 0 && !sink.ShowProgress(static_cast<float>(i))) return true;
    }
    if (gridHeldLandCover) {
      const std::array<double, 8> corners = {0, 0, double(W - 1), 0, double(W - 1), double(H - 1), 0, double(H - 1)};
      picture.WarpPixels(pixels, 0, 0, pixels.width(), pixels.height(), colors, corners, mergeMode, contrast,
                         brightness, true, true, false, sink);
    }
  }

  if (!gridHeldLandCover) {
    // Block path: one degree after another from the land-cover source.
    const int32_t latLo = static_cast<int32_t>(std::floor(*std::min_element(lat.begin(), lat.end())));
    const int32_t latHi = static_cast<int32_t>(std::floor(*std::max_element(lat.begin(), lat.end())));
    const int32_t lonLo = static_cast<int32_t>(std::floor(*std::min_element(lon.begin(), lon.end())));
    const int32_t lonHi = static_cast<int32_t>(std::floor(*std::max_element(lon.begin(), lon.end())));
    int32_t blocksDone = 0;
    // One step per degree touched: latitudes 45.5 to 46.5 and longitudes -75.5 to -74.5 floor to
    // 45..46 and -76..-75, so 4.
    sink.SetMaximum(static_cast<float>((latHi - latLo + 1) * (lonHi - lonLo + 1)));
    for (int32_t phi = latHi; phi >= latLo; --phi) {
      for (int32_t lambda = lonLo; lambda <= lonHi; ++lambda) {
        LandCoverBlock block;
        // A degree that cannot be read is left unpainted and still counts as progress; it does not
        // fail the merge.
        if (ReadLandCoverBlock(block, static_cast<int16_t>(phi), static_cast<int16_t>(lambda))) {
          PixelArray source;
          source.Resize(block.n, block.n);
          for (int32_t r = 1; r <= block.n; ++r)
            for (int32_t c = 1; c <= block.n; ++c) source.At(c, r) = block.At(c - 1, r - 1);
          const double n = block.n - 1;
          std::array<double, 8> corners{};
          for (int k = 0; k < 4; ++k) {
            // Frame corners in the block's cells, counted from its north-west corner. For 121
            // cells a side, longitude -75.5 in block -76 gives 0.5 * 120 = 60; in block -75 it
            // gives -60, outside the block.
            corners[2 * k] = (lon[k] - lambda) * n;
            corners[2 * k + 1] = (phi + 1 - lat[k]) * n;
          }
          picture.WarpPixels(pixels, 0, 0, pixels.width(), pixels.height(), source, corners, mergeMode, contrast,
                             brightness, true, true, false, sink);
        }
        sink.Pump();
        if (sink.Stopped()) return true;
        ++blocksDone;
        sink.ShowProgress(static_cast<float>(blocksDone));
      }
    }
  }

  if (!picture.WritePixels(pixels)) return false;
  // Drawn after the write-back because the legend goes onto the picture itself, not into the pixel
  // array.
  if (legendPosition >= 1) {
    picture.DrawLegend(ComputeLandCoverLegend(
        legendPosition, W, H, [&picture](const QString& t) { return picture.TextWidth(t); },
        picture.TextHeight(QStringLiteral("Fj"))));
  }
  if (!sink.Stopped()) {
    picture.Refresh();
    picture.AskKeepOverlay(core::ResolveText(kTextLandCover));
  }
  return true;
}

}  // namespace

void MergeLandCover(int16_t mergeMode, LandCoverPictureHost& picture, int16_t legendPosition, core::JobSink& sink) {
  sink.Pump();
  // Other windows and picture types are turned away before the job begins, so there is no job to
  // end.
  if (picture.FormName() != QLatin1String("frmPic") || picture.Pictype() > geodesy::kQuadPicture) return;
  picture.BecomeJobTarget();
  sink.Begin(10);  // "merging pictures ..."
  // A failure (pixels that could not be read or written back, an exception)
  // ends the job as a stop does, so nothing reads as completed, and is then
  // said on the status line. Nothing is written back, unless the failure
  // came after the write-back (the keep question was not asked then).
  bool failed = false;
  try {
    failed = !MergeIntoPicture(mergeMode, picture, legendPosition, sink);
  } catch (const std::exception& e) {
    core::LogFailedStep("land-cover merge", e.what());
    failed = true;
  } catch (...) {
    core::LogFailedStep("land-cover merge", "not a standard exception");
    failed = true;
  }
  core::EndJobSaying(sink, failed ? core::ResolveText(kMergeFailed) : QString());
}

}  // namespace terrain
