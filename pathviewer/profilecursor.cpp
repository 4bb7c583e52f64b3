/*
 * Turns a step, an x or a distance into a profile point index, then builds that point's read-out
 * and places it in the picture. The three functions share no state: the index from the first feeds
 * the second, whose X and LabelTop feed the third. Point arrays count from 1.
 */
#include "pathviewer/profilecursor.h"

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"
#include "pathviewer/profilegeometry.h"

namespace pathviewer {

int32_t ChoosePathCursorPoint(const ViewerProfileRecord& p, const ProfileDrawingRecord& d, int32_t current,
                              float value, CursorMode mode) {
  if (mode == CursorMode::ByPoints) {
    if (!std::isfinite(value)) return current;
    // Clamped as a double, so a huge step can't overflow the cast.
    const int32_t candidate = int32_t(std::clamp(double(current) + std::nearbyint(value), 1.0, double(kViewerPointCapacity)));
    // Distance 0 marks an unused point, except at point 1, where the path starts.
    return p.Distance[size_t(candidate)] > 0 || candidate == 1 ? candidate : current;
  }
  float t = value;
  if (mode == CursorMode::ToPosition) t = (value - 1) / float(d.Width - 4) * (d.DistanceRight - d.DistanceLeft);
  // Starting at 2 makes the result at least 1. With distances 0, 1.1, 2.2 and t = 1.5 the scan
  // stops at 3 and gives 2.
  int32_t i = 2;
  while (i <= kViewerPointCapacity && p.Distance[size_t(i)] != 0 && !(p.Distance[size_t(i)] > t)) ++i;
  return i - 1;
}

CursorReadout PathCursorReadout(const ViewerProfileRecord& p, const ProfileDrawingRecord& d, int32_t index,
                                bool landCover) {
  CursorReadout out;
  // The negated test also refuses a NaN axis; Shown stays false.
  if (!(d.DistanceRight > 0) || index < 1 || index > kViewerPointCapacity) return out;
  const size_t k = size_t(index);
  out.X = int32_t(std::lround(DistanceToX(d, p.Distance[k])));
  const float h = p.Elevation[k] + (landCover ? p.LandCoverHeight[k] : 0.0f);
  // The bulge moves only the label; the text gives h without it.
  out.LabelTop = ElevationToY(d, d.CurvatureOnGround ? double(h + d.Bulge[k]) : double(h));
  out.Text = core::FormatSigned(p.Distance[k], QStringLiteral("0.0 km")) + QStringLiteral("\r\n") +
             core::FormatSigned(h, QStringLiteral("0.0 m")) + QStringLiteral("\r\n") +
             core::FormatSigned(d.Clearance[k], QStringLiteral("0.0F1"));
  out.Shown = std::isfinite(out.LabelTop);
  return out;
}

CursorLabelPlace PlaceCursorLabel(const CursorReadout& r, int32_t w, int32_t h, int32_t pictureWidth,
                                  int32_t pictureHeight, const std::vector<QRect>& topLabels) {
  CursorLabelPlace place;
  place.AlignLeft = r.X <= pictureWidth / 2.0;
  place.Left = place.AlignLeft ? r.X : r.X - w;
  double top = r.LabelTop;
  if (top + h > pictureHeight) top -= h;
  // Still past the bottom: just above the distance band's 16 rows.
  if (top + h > pictureHeight) top = pictureHeight - 16 - h;
  if (top < 0) {
    // The gap the top labels keep from the picture's top, kept below them too.
    top = 0;
    // A label at top 4, 14 high, pushes the read-out to 22.
    for (const QRect& l : topLabels)
      if (l.isValid() && l.left() < place.Left + w && place.Left < l.left() + l.width())
        top = std::max(top, double(l.top() + l.height() + std::max(0, l.top())));
  }
  place.Top = int32_t(std::lround(std::clamp(top, -1e6, 1e6)));
  return place;
}

}  // namespace pathviewer
