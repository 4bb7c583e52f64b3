#include "studies/fresnelcoverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/guard.h"
#include "core/orderedpipeline.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "geodesy/angles.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "network/netfrequency.h"
#include "studies/runfailure.h"
#include "terrain/sampling.h"

namespace studies {

namespace {

constexpr int16_t kCoverageJobKind = 11;
const char kRunError[] =  // error computing the Fresnel zone coverage:
    "062E063706270020062F063100200645062D06270633062806470020067E064806340634002006460627062D06CC064700200641063106460644003A0020";
constexpr double kNoIntermediate = 1e19;

// core::RoundHalfEven of a pixel coordinate without the library's floor:
// adding and taking away 1.5 x 2^52 leaves the nearest whole number, halves
// to even (the processor's rounding), for any magnitude below 2^51. Others
// (never a pixel of a picture) take the general rounding.
inline int32_t NearestPixel(double x) {
  if (!(std::fabs(x) < 1e9)) return core::RoundHalfEven(x);
  constexpr double kShift = 6755399441055744.0;
  return static_cast<int32_t>((x + kShift) - kShift);
}

// Where sample a of a radial lies, in picture pixels: the centre plus a
// steps, taken as one product. Summed a step at a time in single precision,
// as the positions were, a step of a thousandth of a pixel or less vanished
// beside a position in the thousands (its last bit there is 0.001 of a pixel
// from 8,192 on), so on a picture some thousands of pixels wide the radials
// bent off toward the axes and left whole fans of pixels between them
// unclassified, and the profiles were read along the bent lines.
inline double SampleX(const FresnelPlan& plan, const FresnelRadial& radial, int32_t a) {
  return plan.cx + static_cast<double>(a) * radial.sx;
}
inline double SampleY(const FresnelPlan& plan, const FresnelRadial& radial, int32_t a) {
  return plan.cy + static_cast<double>(a) * radial.sy;
}

bool InAzimuthWindow(double az, float min, float max) {
  if (min < max) return min <= az && az <= max;
  if (min > max) return az >= min || az < max;
  return false;
}

}  // namespace

bool SetFresnelEnds(int16_t tx, int16_t rx, int16_t n, FresnelRequest& r) {
  const network::NetworkStateRecord& net = network::NetworkState();
  if (n == 0 || tx == rx || tx == 0 || rx == 0) return false;
  if (!net.IsUnit(tx) || !net.IsUnit(rx) || !net.IsNet(n)) return false;
  const network::UnitRecord& centre = net.Units[static_cast<size_t>(tx)];
  const network::NetRecord& record = net.Nets[static_cast<size_t>(n)];
  r.longitude = centre.Longitude;
  r.latitude = centre.Latitude;
  r.groundElevation = centre.Elevation;
  r.centreAntennaHeight = network::GetUnitAntennaHeight(n, tx);
  r.mobileAntennaHeight = network::GetUnitAntennaHeight(n, rx);
  r.minFrequencyMHz = record.MinFrequency;
  r.maxFrequencyMHz = record.MaxFrequency;
  r.refractivity = record.SurfaceRefractivity;
  r.altitudeThreshold = core::StartupState().FixedElevationThreshold;
  return true;
}

bool IsDrawableFresnelRequest(const FresnelRequest& r) {
  return network::IsUsableFrequency(r.minFrequencyMHz, r.maxFrequencyMHz) && std::isfinite(r.azimuthMin) &&
         std::isfinite(r.azimuthMax) && std::isfinite(r.minRangeKm) && std::isfinite(r.maxRangeKm) && r.maxRangeKm > 0 && std::isfinite(r.fresnelMin) && std::isfinite(r.fresnelMax);
}

float EarthRadiusFactor(float refractivity) {
  return static_cast<float>(1.0 / (1.0 - 0.04665 * std::exp(refractivity / 179.3)));
}

bool MakeFresnelPlan(const FresnelRequest& r, const geodesy::PictureFrame& frame, int32_t pictureWidth,
                     int32_t pictureHeight, const terrain::TerrainStateRecord& terrain, FresnelPlan& plan) {
  plan = FresnelPlan{};
  const terrain::ElevationGrid& grid = terrain.ElevationGrid;
  if (grid.LastX() < 2 || grid.LastY() < 2 || !(terrain.MapRecord.SizeKm > 0)) return false;
  float cx = 0, cy = 0;
  if (geodesy::ConvertGeoToPixel(frame, r.longitude, r.latitude, cx, cy) != -1) return false;
  plan.cx = cx;
  plan.cy = cy;
  plan.U1 = grid.LastX();
  plan.U2 = grid.LastY();
  // Pixels are classified only where both the picture and the grid have them.
  plan.width = std::min(pictureWidth, grid.width());
  plan.height = std::min(pictureHeight, grid.height());
  plan.q = terrain.MapRecord.SizeKm / static_cast<float>(plan.U2);
  const float k = EarthRadiusFactor(r.refractivity);
  plan.bulge = static_cast<float>(1.0 / (12.75 * k));
  plan.f = (r.minFrequencyMHz + r.maxFrequencyMHz) / 2000.0f;
  // No first zone without a frequency above 0: nothing rather than ratios of 0 or not a number.
  if (!(plan.f > 0) || !std::isfinite(plan.f)) return false;
  // A height at or above the altitude threshold is the antenna's altitude.
  plan.Htx = network::IsAltitudeHeight(r.centreAntennaHeight, r.altitudeThreshold)
                 ? r.centreAntennaHeight
                 : r.centreAntennaHeight + r.groundElevation;
  plan.hrx = r.mobileAntennaHeight;
  plan.hrxIsAltitude = network::IsAltitudeHeight(r.mobileAntennaHeight, r.altitudeThreshold);
  plan.fresnelMin = r.fresnelMin;
  plan.fresnelMax = r.fresnelMax;
  const uint32_t red = static_cast<uint32_t>(r.color) & 0xFFu, green = (static_cast<uint32_t>(r.color) >> 8) & 0xFFu,
                 blue = (static_cast<uint32_t>(r.color) >> 16) & 0xFFu;
  plan.pixelColor = blue | (green << 8) | (red << 16);
  plan.uniform = r.uniform;
  plan.grid = &grid;
  plan.noData = terrain.NoDataElevation;

  const int32_t longest = core::RoundHalfEven(std::sqrt(double(plan.U1) * plan.U1 + double(plan.U2) * plan.U2)) + 2;
  plan.distance.resize(static_cast<size_t>(longest) + 1);
  float D = 0;
  for (float& d : plan.distance) {
    d = D;
    D += plan.q;
  }

  // The ring, side by side, and each radial's claims in order; a bit a pixel
  // for the claimed ones.
  const size_t pixels = static_cast<size_t>(plan.width) * static_cast<size_t>(plan.height);
  std::vector<uint64_t> claimed((pixels + 63) / 64, 0);
  plan.claims.reserve(pixels);
  const float maxSamples = r.maxRangeKm / plan.q;
  auto cast = [&](int32_t side, int32_t x, int32_t y) {
    const double az0 = geodesy::ArcTan2Deg(x - plan.cx, y - plan.cy) + 90;
    const double az = az0 >= 360 ? az0 - 360 : az0;
    if (!InAzimuthWindow(az, r.azimuthMin, r.azimuthMax)) return;
    const int32_t n = core::RoundHalfEven(std::sqrt((x - plan.cx) * (x - plan.cx) + (y - plan.cy) * (y - plan.cy)));
    if (n == 0) return;  // an edge pixel at the centre has no direction
    FresnelRadial radial;
    radial.side = side;
    radial.sx = static_cast<float>((x - plan.cx) / n);
    radial.sy = static_cast<float>((y - plan.cy) / n);
    radial.last = std::min<int32_t>(core::RoundHalfEven(std::min<double>(n, maxSamples)), longest);
    radial.claimFirst = static_cast<uint32_t>(plan.claims.size());
    for (int32_t a = 0; a <= radial.last; ++a) {
      const float d = plan.distance[static_cast<size_t>(a)];
      if (r.minRangeKm <= d && d <= r.maxRangeKm && d > 0) {
        const int32_t i = NearestPixel(SampleX(plan, radial, a)), j = NearestPixel(SampleY(plan, radial, a));
        if (i >= 0 && j >= 0 && i < plan.width && j < plan.height) {
          const size_t k = static_cast<size_t>(j) * static_cast<size_t>(plan.width) + static_cast<size_t>(i);
          uint64_t& word = claimed[k >> 6];
          const uint64_t bit = uint64_t{1} << (k & 63);
          if (!(word & bit)) {
            word |= bit;
            plan.claims.push_back(FresnelClaim{a, static_cast<uint16_t>(i), static_cast<uint16_t>(j)});
          }
        }
      }
    }
    radial.claimCount = static_cast<uint32_t>(plan.claims.size()) - radial.claimFirst;
    plan.radials.push_back(radial);
  };
  for (int32_t x = 1; x <= plan.U1 - 1; ++x) cast(1, x, 1);
  plan.sideEnd[1] = static_cast<int32_t>(plan.radials.size());
  for (int32_t y = 1; y <= plan.U2 - 1; ++y) cast(2, plan.U1 - 1, y);
  plan.sideEnd[2] = static_cast<int32_t>(plan.radials.size());
  for (int32_t x = plan.U1 - 1; x >= 1; --x) cast(3, x, plan.U2 - 1);
  plan.sideEnd[3] = static_cast<int32_t>(plan.radials.size());
  for (int32_t y = plan.U2 - 1; y >= 1; --y) cast(4, 1, y);
  plan.sideEnd[4] = static_cast<int32_t>(plan.radials.size());
  return true;
}

double WorstFresnelRatio(const FresnelPlan& plan, const float* profile, int32_t a, double stopBelow, int64_t* ratios) {
  if (a <= 1) return kNoIntermediate;
  const float* dist = plan.distance.data();
  const float D = dist[a];
  const float Hrx = plan.hrxIsAltitude ? plan.hrx : plan.hrx + profile[a];
  const double Htx = plan.Htx;
  const double slope = (static_cast<double>(Hrx) - Htx) / a;
  const double bulge = plan.bulge;
  // ratio = clearance / sqrt(d1 d2) x sqrt(f D) / 17.3; the factor is the
  // same for every intermediate sample and positive, so the smallest ratio is
  // the smallest quotient times it.
  const double factor = std::sqrt(static_cast<double>(plan.f) * D) / 17.3;
  double worst = std::numeric_limits<double>::infinity();
  // Most samples do not lower the worst quotient, and for those the square
  // root and the division can be spared: with w the worst so far and c the
  // clearance, c / sqrt(d1 d2) < w needs c < 0 when w <= 0 and c^2 > w^2 d1 d2
  // beyond it, or c < 0 or c^2 < w^2 d1 d2 when w > 0. A sample is passed over
  // only when its squares miss that by a relative 1e-9, far more than the
  // rounding of a few products, so every sample that could lower the worst
  // is divided out exactly as before and the result is the same double.
  constexpr double kUp = 1 + 1e-9, kDown = 1 - 1e-9;
  bool filter = false;   // worst is finite and of a size whose square is exact enough
  double worst2 = 0;     // worst^2
  for (int32_t b = 1; b < a; ++b) {
    const float d1 = dist[b];
    const float d2 = D - d1;
    const double product = static_cast<double>(d1) * d2;
    const double clearance = Htx + b * slope - profile[b] - product * bulge;
    if (filter && std::fabs(clearance) < 1e100) {
      const double c2 = clearance * clearance, w2p = worst2 * product;
      if (w2p > 1e-250 && w2p < 1e250 &&
          (clearance >= 0 ? (worst <= 0 || c2 > w2p * kUp) : (worst < 0 && c2 < w2p * kDown)))
        continue;
    }
    const double r = clearance / std::sqrt(product);
    if (r < worst) {
      worst = r;
      if (worst * factor < stopBelow) {
        if (ratios) *ratios += b;
        return worst * factor;
      }
      const double magnitude = std::fabs(worst);
      filter = magnitude > 1e-100 && magnitude < 1e100;
      worst2 = worst * worst;
    }
  }
  if (ratios) *ratios += a - 1;
  return worst * factor;
}

void ComputeFresnelRadial(const FresnelPlan& plan, int32_t index, FresnelRadialResult& out) {
  const FresnelRadial& radial = plan.radials[static_cast<size_t>(index)];
  out.verdict.resize(radial.claimCount);
  out.ratios = 0;
  if (radial.claimCount == 0) return;
  const FresnelClaim* claims = plan.claims.data() + radial.claimFirst;
  const int32_t lastSample = claims[radial.claimCount - 1].sample;
  out.profile.resize(static_cast<size_t>(lastSample) + 1);
  const terrain::LandCoverGrid none;
  for (int32_t a = 0; a <= lastSample; ++a) {
    float e = 0;
    uint8_t c = 0;
    terrain::SampleElevationIn(*plan.grid, none, false, plan.noData, static_cast<float>(SampleX(plan, radial, a)),
                               static_cast<float>(plan.U2 - SampleY(plan, radial, a)), e, c);
    out.profile[static_cast<size_t>(a)] = e;
  }
  for (uint32_t k = 0; k < radial.claimCount; ++k) {
    const double worst = WorstFresnelRatio(plan, out.profile.data(), claims[k].sample, plan.fresnelMin, &out.ratios);
    out.verdict[k] = (plan.fresnelMin <= worst && worst <= plan.fresnelMax) ? 1 : 2;
  }
}

FresnelRunResult RunFresnelCoverage(const FresnelPlan& plan, StudyTarget& target, core::JobSink& sink) {
  FresnelRunResult result;
  core::PixelArray pixels;
  if (!target.CommittedPixels(pixels)) {
    result.noImage = true;
    return result;
  }
  const uint32_t mask = 0xFF000000u | plan.pixelColor;
  const int64_t count = static_cast<int64_t>(plan.radials.size());
  core::OrderedPipeline<FresnelRadialResult> source(
      count, core::ResolveStudyThreads(count),
      [&plan](core::NoScratch&, int64_t r, FresnelRadialResult& out) { ComputeFresnelRadial(plan, static_cast<int32_t>(r), out); },
      [](int64_t, FresnelRadialResult& out) { std::fill(out.verdict.begin(), out.verdict.end(), 2); });
  sink.SetMaximum(4000);
  bool stopped = false;
  int32_t r = 0;
  for (int32_t side = 1; side <= 4 && !stopped; ++side) {
    const int32_t first = side == 1 ? 0 : plan.sideEnd[static_cast<size_t>(side) - 1];
    const int32_t end = plan.sideEnd[static_cast<size_t>(side)];
    for (; r < end; ++r) {
      const FresnelRadialResult& out = source.Take(r);
      const FresnelRadial& radial = plan.radials[static_cast<size_t>(r)];
      const FresnelClaim* claims = plan.claims.data() + radial.claimFirst;
      for (uint32_t k = 0; k < radial.claimCount; ++k) {
        ++result.classified;
        if (out.verdict[k] != 1) continue;
        const FresnelClaim& c = claims[k];
        if (c.x >= pixels.width() || c.y >= pixels.height()) continue;
        uint32_t& p = pixels.At(c.x + 1, c.y + 1);
        p = plan.uniform ? plan.pixelColor : (p & mask);
        ++result.coloured;
      }
      result.ratios += out.ratios;
      sink.WaitIfPaused();
      const int32_t done = (side - 1) * 1000 + static_cast<int32_t>(1000.0 * (r - first + 1) / std::max(1, end - first));
      if (!sink.Progress(done) || sink.Stopped()) {
        stopped = true;  // the current side is not written
        break;
      }
    }
    if (stopped) break;
    target.WritePixels(pixels);
    ++result.sidesWritten;
  }
  source.Stop();
  result.finished = !stopped;
  return result;
}

bool FresnelCoverageApplies(const FresnelRequest& request, const pictures::Picture& picture) {
  if (!IsDrawableFresnelRequest(request) || picture.Closed() || picture.image.isNull()) return false;
  const geodesy::PictureFrame frame = picture.Frame();
  FresnelPlan plan;
  return MakeFresnelPlan(request, frame, frame.width, frame.height, terrain::TerrainState(), plan);
}

FresnelRunResult RunFresnelCoverage(const FresnelRequest& request, pictures::Picture& picture, core::JobSink& sink,
                                    pictures::PictureSet& set) {
  if (!IsDrawableFresnelRequest(request) || picture.Closed() || picture.image.isNull()) return {};
  const geodesy::PictureFrame frame = picture.Frame();
  FresnelPlan plan;
  if (!MakeFresnelPlan(request, frame, frame.width, frame.height, terrain::TerrainState(), plan)) return {};
  PictureStudyTarget target(picture, set);
  FresnelRunResult result;
  sink.Begin(kCoverageJobKind);
  // A picture whose pixels cannot be read fails too: nothing was drawn.
  StudyRunFailure failure(kRunError);
  failure.Guard("Fresnel coverage", sink, [&] {
    result = RunFresnelCoverage(plan, target, sink);
    if (result.noImage) failure.Fail(sink, QString());
    if (result.finished) sink.Progress(4000);
  });
  failure.EndJob(sink);
  return result;
}

}  // namespace studies
