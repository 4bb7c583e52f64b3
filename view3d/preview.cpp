/*
 * Fits the preview box to the picture's proportions, draws the map's floor and top into it, and
 * words the value captions. Drawing goes through ProjectPoint3D, which answers in picture pixels,
 * so each point is then scaled to the canvas. Nothing is kept between calls.
 */
#include "view3d/preview.h"

#include <cmath>

#include "core/texts.h"

namespace view3d {

namespace {
constexpr int32_t kGrey = 0x808080;
constexpr int32_t kLightGrey = 0xC0C0C0;
constexpr int32_t kGreen = 0x00FF00;  // colour values: red in the low byte
constexpr int32_t kBlack = 0;
// The position here is the index PreviewCaption takes, so the order must match the cases of its
// switch.
const char* const kCaptions[] = {
    "06320627064806CC0647002006270641064206CC",                                      // horizontal angle
    "06320627064806CC06470020063906450648062F06CC",                                  // vertical angle
    "06410627063506440647002006460633062806CC",                                      // relative distance
    "064106310627063A062A002006270632002006AF063206270641064706AF064806CC06CC",      // height exaggeration
    "062A0627062B06CC06310020062F0648063106460645062706CC00200633064706280639062F06CC",  // perspective effect
};
const char kNetHeight[] = "06270631062A06410627063900200634062806A906470020";  // network height

// A value to the nearest whole number (halves to even) with at least `digits` digits.
QString Padded(float value, int digits) {
  // The sign is taken off before padding so the zeros stand after it: -5 with 3 digits gives "
  // -005". A value such as -0.4 rounds to 0 and shows no minus.
  const auto n = static_cast<long long>(std::nearbyint(value));
  QString text = QString::number(std::llabs(n)).rightJustified(digits, QLatin1Char('0'));
  return QLatin1Char(' ') + (n < 0 ? QStringLiteral("-") : QString()) + text;
}
}  // namespace

// The picture fills a 207 x 143 interior and 2 pixels are added to each side length. A picture
// without a size gets the whole default area.
PreviewBox FitPreviewBox(int32_t pictureWidth, int32_t pictureHeight) {
  PreviewBox b;
  if (pictureWidth <= 0 || pictureHeight <= 0) return b;
  const float ratio = float(pictureWidth) / float(pictureHeight);
  if (ratio <= 207.0f / 143.0f) {
    b.height = 145;
    b.top = 8;
    // Narrower than the area: full height, centred across. For 400 x 300 the width is 1.333 * 143
    // + 2, about 192.7, and left about 16.2.
    b.width = ratio * 143 + 2;
    b.left = (209 - b.width) / 2 + 8;
  } else {
    b.width = 209;
    b.left = 8;
    b.height = float(pictureHeight) / float(pictureWidth) * 207 + 2;
    b.top = (145 - b.height) / 2 + 8;
  }
  return b;
}

void Draw3DPreview(studies::StudyCanvas& canvas, const ProjectionTerms& terms, const View3DRecord& view,
                   const terrain::MapRecord& map, int32_t ub1, int32_t ub2) {
  const studies::StudyImage& image = canvas.Image();
  if (image.width <= 0 || image.height <= 0) return;
  // Painted before the view's size is checked, so a view without a size still leaves a plain grey
  // box.
  canvas.FillBox(0, 0, image.width - 1, image.height - 1, kGrey, studies::RasterMode::CopyPen);
  if (view.PictureWidth <= 0 || view.PictureHeight <= 0) return;
  const float sx = float(image.width) / view.PictureWidth, sy = float(image.height) / view.PictureHeight;
  auto quad = [&](float elevation, int32_t fill) {
    const float gx[4] = {0, float(ub1), float(ub1), 0}, gy[4] = {0, 0, float(ub2), float(ub2)};
    studies::CanvasPoint p[4];
    // All four corners are projected before anything is painted, so a corner that fails leaves no
    // partial shape.
    for (int k = 0; k < 4; ++k) {
      int32_t x = 0, y = 0;
      if (!ProjectPoint3D(terms, gx[k], gy[k], elevation, x, y)) return;
      p[k] = {int32_t(std::nearbyint(x * sx)), int32_t(std::nearbyint(y * sy))};
    }
    canvas.FillPolygon(p, 4, fill, studies::RasterMode::CopyPen);
    for (int k = 0; k < 4; ++k) {
      const studies::CanvasPoint& a = p[k];
      const studies::CanvasPoint& b = p[(k + 1) % 4];
      canvas.Line(a.x, a.y, b.x, b.y, kBlack, 1);
    }
  };
  // The floor goes first because the top is painted over it where the two overlap.
  quad(map.hmin, kLightGrey);
  quad(map.hmax, kGreen);
  // The north mark: a line along the grid's middle column toward the north edge.
  const float m = ub2 / 2.0f;
  // Runs from 20% to 80% of the way from the middle row to row ub2: with ub2 = 20, from row 12 to
  // row 18, at the height of the top.
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (ProjectPoint3D(terms, ub1 / 2.0f, m + 0.2f * (ub2 - m), map.hmax, x1, y1) &&
      ProjectPoint3D(terms, ub1 / 2.0f, m + 0.8f * (ub2 - m), map.hmax, x2, y2))
    canvas.Line(int32_t(x1 * sx), int32_t(y1 * sy), int32_t(x2 * sx), int32_t(y2 * sy), kBlack, 1);
}

QString PreviewCaption(int index, const View3DRecord& view, const QString& degreeMark) {
  // Also keeps the index inside kCaptions; any other index gives an empty string.
  if (index < 0 || index > 4) return QString();
  const QString label = core::ResolveText(kCaptions[index]);
  switch (index) {
    case 0: return label + Padded(view.theta, 3) + degreeMark;
    case 1: return label + Padded(view.phi, 2) + degreeMark;
    case 2: return label + Padded(view.disto, 3);
    case 3: return label + Padded(view.amplx, 1);
    default: return label + Padded(view.aper, 1);
  }
}

QString NetHeightCaption(float netHeight) {
  // A space takes the place of the minus sign for zero and above: 12.5 ends as " 12.5m", -3 as
  // "-3m".
  const QString number = QString::number(double(netHeight));
  return core::ResolveText(kNetHeight) + (netHeight >= 0 ? QStringLiteral(" ") : QString()) + number +
         QStringLiteral("m");
}

}  // namespace view3d
