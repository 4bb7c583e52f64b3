#include "overlays/coordgrid.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "network/unitdrawing.h"
#include "overlays/effectframe.h"
#include "pictures/overlaywindow.h"

namespace overlays {

namespace {

const char kGuideGrid[] = "0634062806A906470020063106270647064606450627";  // guide grid

// A pixel of the scratch box (blue in the low byte) as a colour value (red low).
int32_t ColourOfPixel(uint32_t pixel) {
  return int32_t(((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16));
}

struct LabelColumn {
  int32_t left = 0, right = 0;
};

}  // namespace

bool GridStepsFor(int stepIndex, float latitudeSpan, GridSteps& s) {
  switch (stepIndex) {
    case 0: s = {10.0f, 10.0f, 0, 0, kDegreesMinutes}; return true;
    case 1: s = {1.0f, 1.0f, 10, 10, kDegreesMinutes}; return true;
    case 2: s = {1.0f / 4, 1.0f / 4, 4, 4, kDegreesMinutes}; return true;
    case 3: s = {1.0f / 60, 1.0f / 60, 60, 60, kDegreesMinutes}; return true;
    case 4: s = {1.0f / 10, 1.0f / 10, 10, 10, kOneDecimal}; return true;
    case 5: s = {1.0f / 100, 1.0f / 100, 100, 100, kTwoDecimals}; return true;
    case 6:
      if (latitudeSpan > 1) s = {1.0f, 2.0f, 1, 2, kFullDms};
      else s = {1.0f / 24, 1.0f / 12, 24, 24, kFullDms};
      return true;
    default: return false;
  }
}

float FloorToStep(float value, float step) { return float(std::floor(double(value) / step)) * step; }

bool IsThickGridLine(float value, float step, int count) {
  if (count == 0) return false;
  return core::RoundHalfEven(double(value) / step) % count == 0;
}

QString GridLabel(float value, bool latitude, GridLabelForm form) {
  if (form == kOneDecimal || form == kTwoDecimals) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const int decimals = form == kOneDecimal ? 1 : 2;
    // The steps are added in single precision, so the line of the equator or
    // of the prime meridian may lie a hair below 0: a label of 0 has no sign.
    const double unit = std::pow(10.0, decimals);
    double shown = std::fabs(value) < 0.5 / unit ? 0.0 : double(value);
    // A picture across the 180 degree meridian keeps its longitudes
    // continuous (180.1 east of it); its line names the longitude within 180
    // degrees (-179.9), as the degree grids' labels do. The value is rounded
    // to the label's decimals first, so that the meridian's own line, a hair
    // off 180 after the steps, keeps its side.
    if (!latitude) {
      const double rounded = std::round(shown * unit) / unit;
      if (rounded > 180) shown -= 360;
      if (rounded < -180) shown += 360;
    }
    return locale.toString(shown, 'f', decimals) + core::TextState().DegreeSign;
  }
  if (form == kDegreesMinutes) {
    // A line of a minute grid names its minute: the step added line after
    // line in single precision leaves a line a fraction of a second off it
    // (49d07' at 49d06'59.4" over a grid of ten degrees), and dropping the
    // seconds of that text would name the minute before.
    value = float(core::RoundHalfEvenReal(double(value) * 60) / 60);
  } else if (form == kFullDms) {
    // The locator grid's lines lie on whole half-minutes (its steps are 2.5
    // and 5 minutes or whole degrees); hundreds of single-precision steps
    // leave a line a second off it (104d24'59" for 104d25'00"), so the label
    // names the half-minute the line stands for.
    value = float(core::RoundHalfEvenReal(double(value) * 120) / 120);
  }
  QString text = latitude ? geodesy::FormatLatitude(value) : geodesy::FormatLongitude(value);
  if (form == kDegreesMinutes) {
    // Without the seconds: the two second digits and the second mark.
    const qsizetype mark = text.lastIndexOf(u'"');
    if (mark >= 2) text.remove(mark - 2, 3);
  }
  return text;
}

void DrawGridLines(pictures::OverlayWindow* window, float stepIndex, int32_t color, int16_t labelFlags,
                   core::JobSink& sink) {
  // Refused before the job begins (no geographic frame, no such step): no
  // job is ended either, which would say "stopped by user." on the status line.
  if (!IsGeoreferenced(window)) return;
  pictures::OverlayWindow& w = *window;
  pictures::Surface& paint = w.Paint();
  const geodesy::PictureFrame frame = FrameOf(w);
  const GeoBox box = BoundingBox(frame);
  const float centreLat = (box.maxLat + box.minLat) / 2, centreLon = (box.maxLon + box.minLon) / 2;
  GridSteps steps;
  if (!GridStepsFor(core::RoundHalfEven(stepIndex), box.maxLat - box.minLat, steps)) return;
  pictures::ClearPictureOverlays();
  const float lon0 = FloorToStep(box.minLon, steps.lonStep);
  const float lat0 = FloorToStep(box.minLat, steps.latStep);
  UseLabelFont(paint);
  const int32_t contrast = ContrastColor(color);
  sink.Begin(1);
  // A label box that cannot be read, or a step that throws, fails the drawing:
  // it ended "completed." (or left the job running), the grid half drawn.
  const QString what = core::ResolveText(kGuideGrid);
  RunDrawingJob(sink, what, [&]() -> QString {
    auto segment = [&](float lonA, float latA, float lonB, float latB, int width) {
      float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      geodesy::ConvertGeoToPixel(frame, lonA, latA, x1, y1);
      geodesy::ConvertGeoToPixel(frame, lonB, latB, x2, y2);
      paint.PaintLine(x1, y1, x2, y2, color, width, false);
    };
    for (float lat = lat0; lat <= box.maxLat; lat += steps.latStep) {
      segment(lon0, lat, box.maxLon, lat, IsThickGridLine(lat, steps.latStep, steps.latThick) ? 2 : 1);
      if (!PumpAndGoOn(sink)) return QString();
    }
    for (float lon = lon0; lon <= box.maxLon; lon += steps.lonStep) {
      segment(lon, lat0, lon, box.maxLat, IsThickGridLine(lon, steps.lonStep, steps.lonThick) ? 2 : 1);
      if (!PumpAndGoOn(sink)) return QString();
    }
    w.Refresh();
    if (labelFlags & kGridLabels) {
      const bool transparent = (labelFlags & kGridTransparentLabels) != 0;
      const bool mapPicture = frame.Pictype == geodesy::kMapPicture;
      LabelColumn column;
      for (float lat = lat0; lat <= box.maxLat; lat += steps.latStep) {
        float x = 0, y = 0;
        geodesy::ConvertGeoToPixel(frame, centreLon, lat, x, y);
        const QString text = GridLabel(lat, true, steps.form);
        const int tw = core::RoundHalfEven(paint.TextWidth(text)), th = core::RoundHalfEven(paint.TextHeight(text));
        const double left = mapPicture ? 0 : x - tw / 2.0, right = mapPicture ? tw : x + tw / 2.0;
        const double top = y - th / 2.0, bottom = y + th / 2.0;
        if (!transparent) paint.PaintBox(right, bottom - 1, left, top, color);
        paint.PaintText(left, top, text, contrast);
        column.left = core::RoundHalfEven(left);
        column.right = core::RoundHalfEven(right);
        if (!PumpAndGoOn(sink)) return QString();
      }
      core::PixelArray pixels;
      for (float lon = lon0; lon <= box.maxLon; lon += steps.lonStep) {
        const QString text = GridLabel(lon, false, steps.form);
        const int tw = core::RoundHalfEven(paint.TextWidth(text)), th = core::RoundHalfEven(paint.TextHeight(text));
        float x = 0, y = 0;
        geodesy::ConvertGeoToPixel(frame, lon, centreLat, x, y);
        const int32_t top = mapPicture ? 0 : core::RoundHalfEven(y - tw / 2.0);
        const int32_t right = core::RoundHalfEven(x + th / 2.0);
        if (right < column.left || right - th > column.right) {
          // The label is written upright into the scratch box, then copied
          // turned: text column i becomes row top + i + 1, text row j column
          // right - j + 1.
          if (!w.ScratchLabelPixels(text, color, contrast, pixels)) return DrawingFailedText(what, QString());
          for (int32_t i = 1; i <= std::min(tw, pixels.width()); ++i)
            for (int32_t j = 1; j <= std::min(th, pixels.height()); ++j) {
              const int32_t c = ColourOfPixel(pixels.At(i, j));
              if (c == contrast || !transparent) paint.PaintPoint(right - j + 1, top + i + 1, c);
            }
          w.Refresh();
        }
        if (!PumpAndGoOn(sink)) return QString();
      }
    }
    AskKeep(window, what);
    return QString();
  });
}

GridDialogChoice GridChoiceFromIndex(int g) {
  if (g < 6) return {0, std::max(g, 0)};
  if (g == 6) return {1, 0};
  return {2, std::min(std::max(g, 8), 11)};
}

}  // namespace overlays
