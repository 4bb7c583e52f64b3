#include "overlays/reframe.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/pixelarray.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "overlays/effectframe.h"
#include "overlays/effectports.h"
#include "pictures/pictureset.h"

namespace overlays {

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943278;
// the size of the new picture is out of range
const char kSizeOutOfRange[] =
    "06270646062F0627063206470020062A0635064806CC06310020062C062F06CC062F0020062E06270631062C002006270632002006450"
    "62D062F0648062F0647002006270633062A";
// the picture is too small to turn
const char kTooSmallToTurn[] =
    "062A0635064806CC0631002006280631062706CC002006860631062E06270646"
    "062F064600200628063306CC06270631002006A90648068606A9002006270633062A";
const char kCorrectedMark[] = "002000A00028062A0635062D06CC062D00200634062F0029";  // " (corrected)"

struct Box {
  float lonMin, lonMax, latMin, latMax;
};

Box BoundingBox(const geodesy::PictureFrame& f) {
  return {std::min({f.lon1, f.lon2, f.lon3, f.lon4}), std::max({f.lon1, f.lon2, f.lon3, f.lon4}),
          std::min({f.lat1, f.lat2, f.lat3, f.lat4}), std::max({f.lat1, f.lat2, f.lat3, f.lat4})};
}

bool HasGeography(const geodesy::PictureFrame& f) {
  return f.lon1 != 0 || f.lon2 != 0 || f.lon3 != 0 || f.lon4 != 0;
}

// The rectangle's latitudes: the top edge at the northern, the bottom at the southern end.
void SetLatitudes(geodesy::PictureFrame& out, const Box& b) {
  out.lat1 = out.lat2 = b.latMax;
  out.lat3 = out.lat4 = b.latMin;
}

void MakeMerged(pictures::Picture* source, const geodesy::PictureFrame& frame, const QString& description) {
  if (PictureFitsPixelArray(*source) && NewPictureSizeFits(frame))
    EffectPorts().OpenMergedPicture(*source, frame, description);
}
}  // namespace

bool RotationSourceFrame(geodesy::PictureFrame& f) {
  if (f.Pictype == geodesy::kPlainPicture) f.Pictype = geodesy::kQuadPicture;
  if (!geodesy::HasGeographicFrame(f.Pictype)) return false;
  if (!HasGeography(f)) {
    f.lon2 = f.lon3 = f.lat1 = f.lat2 = 1;
    f.Pictype = geodesy::kQuadPicture;
  }
  return true;
}

geodesy::PictureFrame RotatedFrame(const geodesy::PictureFrame& source, float angle, float factor) {
  const double W = source.width, H = source.height;
  const float c = float(std::cos(angle * kRadiansPerDegree)), s = float(std::sin(angle * kRadiansPerDegree));
  const double Wb = std::fabs(s) * H + std::fabs(c) * W, Hb = std::fabs(c) * H + std::fabs(s) * W;
  geodesy::PictureFrame out;
  out.Pictype = geodesy::kQuadPicture;
  out.width = core::RoundHalfEven(Wb * factor);
  out.height = core::RoundHalfEven(Hb * factor);
  // A frame's corners stand on its corner pixels, 0 and width - 1: the new
  // corners are those of the turned box through the source's corner pixels,
  // about its middle pixel. Taken from the picture's outer size (W x H about
  // W/2, H/2) they lay a source pixel beyond its right and bottom pixels, so
  // every turned or fitted picture had a white strip there (half of a 2 x 2
  // picture fitted to the window) and shrank its contents by a pixel.
  const double w1 = std::max(W - 1, 0.0), h1 = std::max(H - 1, 0.0);
  const double Wc = std::fabs(s) * h1 + std::fabs(c) * w1, Hc = std::fabs(c) * h1 + std::fabs(s) * w1;
  // Each new corner's offset from the new centre, turned back into the source.
  const double dx[4] = {-Wc / 2, Wc / 2, Wc / 2, -Wc / 2}, dy[4] = {-Hc / 2, -Hc / 2, Hc / 2, Hc / 2};
  float* lon[4] = {&out.lon1, &out.lon2, &out.lon3, &out.lon4};
  float* lat[4] = {&out.lat1, &out.lat2, &out.lat3, &out.lat4};
  // A turn by whole turns keeps the source's corners as they are (a picture
  // one pixel across has no pixel size to find them through).
  if (std::fmod(angle, 360.0f) == 0) {
    out.lon1 = source.lon1, out.lon2 = source.lon2, out.lon3 = source.lon3, out.lon4 = source.lon4;
    out.lat1 = source.lat1, out.lat2 = source.lat2, out.lat3 = source.lat3, out.lat4 = source.lat4;
    return out;
  }
  for (int k = 0; k < 4; ++k) {
    const double x = w1 / 2 + dx[k] * c + dy[k] * s, y = h1 / 2 - dx[k] * s + dy[k] * c;
    geodesy::ConvertPixelToGeo(source, float(x), float(y), *lon[k], *lat[k]);
  }
  return out;
}

bool RectifiedFrame(const geodesy::PictureFrame& source, geodesy::PictureFrame& out) {
  if (!geodesy::HasGeographicFrame(source.Pictype) || !HasGeography(source)) return false;
  const Box b = BoundingBox(source);
  const double dLon = double(b.lonMax) - b.lonMin;
  if (dLon > 180 || !(dLon > 0)) return false;
  out = geodesy::PictureFrame{};
  out.Pictype = geodesy::kQuadPicture;
  SetLatitudes(out, b);
  const double d = std::fabs(dLon * 0.5 * (std::cos(b.latMax * kRadiansPerDegree) - std::cos(b.latMin * kRadiansPerDegree)));
  if ((double(b.latMax) + b.latMin) / 2 > 0) {  // north: the top edge widens
    out.lon1 = float(b.lonMin - d), out.lon2 = float(b.lonMax + d), out.lon3 = b.lonMax, out.lon4 = b.lonMin;
  } else {
    out.lon1 = b.lonMin, out.lon2 = b.lonMax, out.lon3 = float(b.lonMax + d), out.lon4 = float(b.lonMin - d);
  }
  out.width = core::RoundHalfEven(source.width / dLon * (dLon + d));
  out.height = source.height;
  return true;
}

bool CorrectedFrame(const geodesy::PictureFrame& source, geodesy::PictureFrame& out) {
  if (source.Pictype != geodesy::kQuadPicture || !HasGeography(source)) return false;
  const Box b = BoundingBox(source);
  const double dLon = double(b.lonMax) - b.lonMin, dLat = double(b.latMax) - b.latMin;
  if (dLon > 180 || !(dLon > 0) || !(dLat > 0)) return false;
  out = geodesy::PictureFrame{};
  out.Pictype = geodesy::kMapPicture;
  SetLatitudes(out, b);
  const double c = std::cos((double(b.latMax) + b.latMin) / 2 * kRadiansPerDegree);
  const double W = source.width, H = source.height;
  const double w = core::RoundHalfEvenReal(dLon / dLat * c * (H - 1)) + 1;
  if (w >= W) {
    out.width = int32_t(std::min(w, 1e9)), out.height = int32_t(H);
  } else {
    const double h = core::RoundHalfEvenReal(dLat / c / dLon * (W - 1)) + 1;
    out.width = int32_t(W), out.height = int32_t(std::min(h, 1e9));
  }
  const double centre = (double(b.lonMax) + b.lonMin) / 2;
  out.lon1 = out.lon4 = float(centre - dLon / 2);
  out.lon2 = out.lon3 = float(centre + dLon / 2);
  return true;
}

QString CorrectedDescription(const QString& source) { return source + core::ResolveText(kCorrectedMark); }

bool NewPictureSizeFits(const geodesy::PictureFrame& f) {
  if (f.width >= 1 && f.height >= 1 && f.width <= core::PixelArray::kMaxSide && f.height <= core::PixelArray::kMaxSide)
    return true;
  core::ShowMessage(core::ResolveText(kSizeOutOfRange) + QStringLiteral(": %1 x %2").arg(f.width).arg(f.height),
                    core::vbExclamation);
  return false;
}

void RotatePicture(float angle, double factor) {
  pictures::Picture* picture = pictures::Pictures().Active();
  // The merge reads the picture into a pixel array: one larger is said
  // before a new window opens.
  if (!picture || !PictureFitsPixelArray(*picture)) return;
  const geodesy::PictureFrame before = picture->Frame();
  geodesy::PictureFrame source = before;
  if (!RotationSourceFrame(source)) return;
  // One pixel across has no pixel size that way, so there is no ground to
  // turn it through (the new picture came out white); fitting it, a turn by
  // whole turns, keeps its corners.
  if ((source.width < 2 || source.height < 2) && std::fmod(angle, 360.0f) != 0) {
    core::ShowMessage(
        core::ResolveText(kTooSmallToTurn) + QStringLiteral(": %1 x %2").arg(source.width).arg(source.height),
        core::vbExclamation);
    return;
  }
  const geodesy::PictureFrame frame = RotatedFrame(source, angle, float(factor));
  if (!NewPictureSizeFits(frame)) return;
  // A plain image keeps the frame it was turned through.
  if (source.Pictype != before.Pictype || source.lon2 != before.lon2 || source.lon3 != before.lon3 ||
      source.lat1 != before.lat1 || source.lat2 != before.lat2)
    picture->SetFrame(source);
  EffectPorts().OpenMergedPicture(*picture, frame, QString());
}

void RectifyPicture() {
  pictures::Picture* picture = pictures::Pictures().Active();
  geodesy::PictureFrame frame;
  if (picture && RectifiedFrame(picture->Frame(), frame)) MakeMerged(picture, frame, QString());
}

void CorrectPicture() {
  pictures::Picture* picture = pictures::Pictures().Active();
  geodesy::PictureFrame frame;
  if (picture && CorrectedFrame(picture->Frame(), frame))
    MakeMerged(picture, frame, CorrectedDescription(picture->Source));
}

}  // namespace overlays
