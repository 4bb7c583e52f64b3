/*
 * Draws the vertical section of a radio path and records the numbers that belong to it.
 * DrawLinkProfile gathers the input: it builds the terrain profile, runs the propagation model
 * when a net is given, and packs the program-wide state into LinkProfileInputs. RenderLinkProfile
 * then works from those inputs alone, fixing the plot's scale first because every later shape is
 * placed through it. Shapes are painted back to front, terrain bands before lines. The results
 * stay in the shared LinkProfileState record, whose link colour is finally used on the map
 * pictures.
 */
#include "radiolink/linkprofile.h"

#include <cmath>

#include "core/guard.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "network/netfrequency.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "radiolink/networkdrawing.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/pathprofile.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace radiolink {
namespace {

constexpr int32_t kEarth = Rgb(130, 80, 50);
constexpr int32_t kGround = Rgb(200, 140, 70);
constexpr int32_t kClutter = Rgb(120, 120, 120);
constexpr int32_t kSky = Rgb(160, 190, 205);
constexpr int32_t kFresnel = Rgb(233, 233, 233);
constexpr int32_t kMast = Rgb(128, 0, 128);
constexpr int32_t kBlack = 0;

// Polygon corners go to whole pixels so that neighbouring bands, which round the same values, meet
// without a seam.
double Px(double v) { return core::RoundHalfEvenReal(v); }

}  // namespace

LinkProfileStateRecord& LinkProfileState() {
  static LinkProfileStateRecord state;
  return state;
}

void ResetLinkProfileState() { LinkProfileState() = LinkProfileStateRecord{}; }

// The span fills 1/1.01 of the width after a 0.5 % left margin: at 1010 pixels and n = 4, point 0
// lands at 5.05 and point 4 at 1005.05. An empty span maps everything to the left margin instead
// of dividing by zero.
float ProfileXToPixel(const LinkProfileStateRecord& s, float p) {
  const float span = s.ProfilePlotEnd - s.ProfilePlotStart;
  if (span == 0) return 0.005f * s.ProfilePlotWidth;
  return ((p - s.ProfilePlotStart) / span / 1.01f + 0.005f) * s.ProfilePlotWidth;
}

// Rows count downward, so greater heights give smaller rows. On 520 pixels the plot's bottom lies
// at row 509.6 and its top at row 9.6.
float ProfileYToPixel(const LinkProfileStateRecord& s, float h) {
  const float span = s.ProfilePlotTop - s.ProfilePlotBottom;
  if (span == 0) return 0.98f * s.ProfilePlotHeight;
  return (0.98f - (h - s.ProfilePlotBottom) / span / 1.04f) * s.ProfilePlotHeight;
}

// A refractivity of 301 gives about 0.0588, or 1/17, which is k = 4/3. Multiplied by the distances
// in km to both ends it yields the earth bulge in metres.
double CurvatureFactor(double surfaceRefractivity) {
  return (1 - 0.04665 * std::exp(surfaceRefractivity / 179.3)) / 12.75;
}

// Expects a non-null profile, read before any check, and a WorstClearance preset to a large value,
// since drawing only ever lowers it.
int16_t RenderLinkProfile(LinkCanvas& canvas, const LinkProfileInputs& in, LinkProfileStateRecord& out) {
  double* e = in.profile;
  const int32_t n32 = core::RoundHalfEven(e[1]);
  // The count is returned as it is, apart from a floor that keeps a very negative one from
  // wrapping in 16 bits.
  if (n32 <= 1) return int16_t(n32 < -32768 ? -32768 : n32);
  // Point n sits at index n + 3, which must still lie inside the profile arrays.
  if (n32 + 3 >= kProfileArraySize) return 0;
  const int n = n32;
  const double D = in.distanceKm;
  const ModelRecord& m = in.model;
  auto clutterOf = [&](int i) -> double {
    return in.clutterHeight && in.landCover ? in.clutterHeight(in.landCover[i + 3]) : 0.0;
  };

  // 5. Antenna tops; a height at or above the fixed-elevation threshold is an altitude.
  out.AntennaTopA = m.AntennaHeightA + e[3];
  out.AntennaTopB = m.AntennaHeightB + e[n + 3];
  // With a threshold of 500, a height of 800 is the top itself, while 499 over ground at 100 gives
  // 599. A threshold of 0 turns the test off; otherwise every ordinary mast height would pass as
  // an altitude.
  if (in.fixedElevationThreshold > 0) {
    if (float(m.AntennaHeightA) >= in.fixedElevationThreshold) out.AntennaTopA = m.AntennaHeightA;
    if (float(m.AntennaHeightB) >= in.fixedElevationThreshold) out.AntennaTopB = m.AntennaHeightB;
  }

  // 6. The plot's scale.
  out.ProfilePlotHeight = float(canvas.Height());
  out.ProfilePlotWidth = float(canvas.Width());
  out.ProfilePlotStart = 0;
  out.ProfilePlotEnd = float(n);
  // The end points can lie below the given minimum, because the caller may have replaced them with
  // the units' own elevations.
  out.ProfilePlotBottom = std::min(in.minElevation, float(std::min(e[3], e[n + 3])));
  double top = std::max(double(in.maxHeight), std::max(out.AntennaTopA, out.AntennaTopB));
  if (in.maxHeight - in.minElevation < 50) top += 50;
  const double C = D * D * CurvatureFactor(m.SurfaceRefractivity);
  // C / 4 is the largest bulge, reached at mid-path where f * (1 - f) is 1/4. For 4 km at
  // refractivity 301, C is about 0.94 and the bulge 0.24 m, so heights from 100 to 180 m give a
  // plot top near 240.4 m.
  top += C / 4;
  top = out.ProfilePlotBottom + (top - out.ProfilePlotBottom) * 1.75;
  out.ProfilePlotTop = float(top);
  // Both helpers read the plot fields through out, so the whole scale must be set before their
  // first use.
  auto X = [&out](double p) { return double(ProfileXToPixel(out, float(p))); };
  auto Y = [&out](double h) { return double(ProfileYToPixel(out, float(h))); };
  const double bottom = out.ProfilePlotBottom;

  // 7. Terrain bands, interval by interval.
  out.ProfileCurvedGround.fill(0);
  out.ProfileCurvedGround[3] = e[3];
  double prevBulge = 0, prevGround = e[3], prevClutter = e[3];
  for (int i = 1; i <= n; ++i) {
    const double f = double(i) / n;
    const double bulge = f * (1 - f) * C;
    const double ground = e[i + 3] + bulge;
    out.ProfileCurvedGround[size_t(i + 3)] = ground;
    // Clutter is left out at B, as it is at A through the starting value of prevClutter, so the
    // antennas stand on bare ground.
    const double clutterTop = i < n ? ground + clutterOf(i) : ground;
    const double x0 = Px(X(i - 1)), x1 = Px(X(i));
    auto band = [&](double lowLeft, double lowRight, double highLeft, double highRight, int32_t color) {
      canvas.FillPolygon({QPointF(x0, Px(lowLeft)), QPointF(x1, Px(lowRight)), QPointF(x1, Px(highRight)),
                          QPointF(x0, Px(highLeft))},
                         color);
    };
    band(Y(bottom), Y(bottom), Y(bottom + prevBulge), Y(bottom + bulge), kEarth);
    band(Y(bottom + prevBulge), Y(bottom + bulge), Y(prevGround), Y(ground), kGround);
    band(Y(prevGround), Y(ground), Y(prevClutter), Y(clutterTop), kClutter);
    // The zeros are pixel rows, not heights: the sky reaches the canvas's top edge.
    band(Y(prevClutter), Y(clutterTop), 0, 0, kSky);
    prevBulge = bulge;
    prevGround = ground;
    prevClutter = clutterTop;
  }

  // 8. Land-cover marks at interior points with clutter.
  if (in.useLandCover && in.landCover) {
    for (int i = 1; i <= n - 1; ++i) {
      const uint8_t cls = in.landCover[i + 3];
      const double ground = out.ProfileCurvedGround[size_t(i + 3)];
      const double clutterTop = ground + (in.clutterHeight ? in.clutterHeight(cls) : 0.0);
      if (!(clutterTop > ground)) continue;
      // Half the diamond's width: the interval's width or a third of the clutter's pixel height,
      // whichever is smaller, halved but at least 2 pixels. Clutter 53 pixels high in a 250 pixel
      // interval gives about 8.9.
      const double w = std::max(2.0, std::min(X(i + 0.5) - X(i - 0.5), (Y(ground) - Y(clutterTop)) / 3) / 2);
      const double mid = Y((ground + clutterTop) / 2);
      const int32_t color = in.clutterColor ? in.clutterColor(cls) : kClutter;
      canvas.FillPolygon({QPointF(Px(X(i)), Y(ground)), QPointF(Px(X(i) - w), mid), QPointF(Px(X(i)), Y(clutterTop)),
                          QPointF(Px(X(i) + w), mid)},
                         color);
    }
  }

  // 10. Fresnel zones and the worst clearance; none for a band of 0 or below
  // (possible from a file), whose radius has no value.
  if (in.net > 0 && network::IsUsableMeanFrequency(m.FrequencyMHz)) {
    double prevRay = out.AntennaTopA;
    float prevR[3] = {0, 0, 0};
    for (int i = 1; i <= n; ++i) {
      const double f = double(i) / n;
      // First zone radius in metres from km and MHz: the middle of 4 km at 450 MHz gives about
      // 25.8 m. Zone k grows with the square root of k.
      const float r1 = float(std::sqrt((1 - f) * f * D / m.FrequencyMHz) / 0.001827906);
      const float r[3] = {r1, float(r1 * std::sqrt(2.0)), float(r1 * std::sqrt(3.0))};
      // The ray is straight because the earth's curvature has already been added to the ground.
      const double ray = out.AntennaTopA * (1 - f) + out.AntennaTopB * f;
      for (int k = 0; k < 3; ++k) {
        canvas.Line(X(i - 1), Y(prevRay - prevR[k]), X(i), Y(ray - r[k]), kFresnel, 1, false);
        canvas.Line(X(i - 1), Y(prevRay + prevR[k]), X(i), Y(ray + r[k]), kFresnel, 1, false);
        prevR[k] = r[k];
      }
      prevRay = ray;
      // The ends are skipped because the radius there is 0 and the ratio would divide by it.
      if (f > 0 && f < 1) {
        const float ratio = float((ray - out.ProfileCurvedGround[size_t(i + 3)]) / r1);
        // A ray 70.2 m below the ground with a radius of 25.8 m gives about -2.72. The strict
        // comparison keeps the point nearest A among equal ratios.
        if (ratio < out.WorstClearance) {
          out.WorstClearance = ratio;
          out.WorstClearanceDistance = float(f * D);
        }
      }
    }
  }

  // 11. Masts and the level line coloured by the margin at each point.
  const int t1 = in.styleBytes[1] & 127, t2 = in.styleBytes[2] & 127;
  auto colorOf = [&](int q) { return q >= t2 ? Rgb(0, 255, 0) : q > t1 ? Rgb(255, 255, 0) : Rgb(255, 0, 0); };
  canvas.Line(X(0), Y(out.AntennaTopA), X(0), Y(e[3]), kMast, 2, false);
  double penX = X(0), penY = Y(e[3]);
  int32_t prevColor = 0;
  double prevY = 0;
  for (int i = 1; i <= n; ++i) {
    int q = 50;
    if (in.net != 0) {
      const double gA = in.gainA ? in.gainA(i) : 0.0;
      const double gB = in.gainB ? in.gainB(i) : 0.0;
      const double margin = in.nominalAllowedLossAB + gA + gB - (in.pointLoss ? in.pointLoss[i + 3] : 0.0);
      // The clamp comes before the conversion because a double outside the range of int has no
      // defined result. Truncation goes toward zero, so margins of -0.9 and 0.9 both give 50.
      q = int(std::trunc(std::clamp(margin, -1e6, 1e6))) + 50;
    }
    const int32_t color = colorOf(q);
    const double y = Y(out.ProfileCurvedGround[size_t(i + 3)]) + 1;
    // From the second point on, each interval is split at its middle: the first half takes the
    // previous point's colour, the second this point's. The first interval has one colour, so n
    // points make 2n - 1 strokes.
    if (i > 1) {
      const double mx = X(i - 0.5), my = (prevY + y) / 2;
      canvas.Line(penX, penY, mx, my, prevColor, 2, false);
      penX = mx, penY = my;
    }
    canvas.Line(penX, penY, X(i), y, color, 2, false);
    penX = X(i), penY = y;
    prevColor = color;
    prevY = y;
  }
  canvas.Line(penX, penY, X(n), Y(out.AntennaTopB), kMast, 2, false);
  // Must be set before the rays and the line of sight below, which are drawn in this colour.
  out.LinkColor = prevColor;

  // 12. Horizon rays of a path beyond line of sight.
  if (in.net > 0) {
    const double L = e[1] * e[2];
    // Half the curvature times the length turns an angle against the local horizontal into a slope
    // against the straight chord on which the section is drawn.
    const double a = m.HorizonAngleA + m.EffectiveCurvature * L / 2;
    const double b = m.HorizonAngleB + m.EffectiveCurvature * L / 2;
    // Slopes that cancel have no single crossing point, and a zero distance could not be scaled to
    // a column.
    if (std::fabs(a + b) > 0 && m.PropagationModeCode == 0 && D != 0) {
      // Solves topA + a * d = topB + b * (L - d), then converts to km. Equal tops, slopes of 0.01
      // and L = 4000 m give 2 km.
      const double d = (out.AntennaTopB - out.AntennaTopA + b * L) / (a + b) / 1000;
      const double px = X(n * d / D), py = Y(out.AntennaTopA + a * d * 1000);
      for (bool dotted : {false, true}) {
        const int32_t c = dotted ? out.LinkColor : kBlack;
        canvas.Line(X(0), Y(out.AntennaTopA), px, py, c, 1, dotted);
        canvas.Line(px, py, X(n), Y(out.AntennaTopB), c, 1, dotted);
      }
    }
  }

  // 13. The line of sight: black, then dotted in the link's colour.
  canvas.Line(X(n), Y(out.AntennaTopB), X(0), Y(out.AntennaTopA), kBlack, 1, false);
  canvas.Line(X(0), Y(out.AntennaTopA), X(n), Y(out.AntennaTopB), out.LinkColor, 1, true);
  return int16_t(n);
}

int16_t DrawLinkProfile(LinkCanvas& picture, int16_t unitA, int16_t unitB, int16_t net) {
  LinkProfileStateRecord& s = LinkProfileState();
  LinkStateRecord& link = LinkState();
  terrain::ProfileStateRecord& p = terrain::ProfileState();
  const network::NetworkStateRecord& model = network::NetworkState();
  const UnitRadioSources& radio = UnitRadioValues();

  // 1. Reset and clear.
  s.WorstClearance = 1e12f;
  s.WorstClearanceDistance = 0;
  picture.Clear();
  // The picture is already cleared here, so an invalid unit leaves it blank.
  if (!model.IsUnit(unitA) || !model.IsUnit(unitB)) return 0;
  const network::UnitRecord& ua = model.Units[size_t(unitA)];
  const network::UnitRecord& ub = model.Units[size_t(unitB)];

  // 2. The profile.
  int32_t n = 0;
  if (terrain::TerrainState().DirectElevationSource != 0) {
    p.ElevationProfile[1] = 0;
    terrain::ProfileRequest r;
    r.Lat1 = ua.Latitude, r.Lon1 = ua.Longitude;
    r.Lat2 = ub.Latitude, r.Lon2 = ub.Longitude;
    r.Height1 = ua.Elevation + (radio.AntennaHeight ? radio.AntennaHeight(net, unitA) : 0.0f);
    r.Height2 = ub.Elevation + (radio.AntennaHeight ? radio.AntennaHeight(net, unitB) : 0.0f);
    r.Mode = 0;
    n = terrain::BuildPathProfile(r) ? core::RoundHalfEven(p.ElevationProfile[1]) : 0;
  } else {
    n = terrain::BuildUnitProfile(unitA, unitB);
  }
  link.LinkAzimuthAB = p.ProfileAzimuth;
  link.LinkAzimuthBA = p.ProfileBackAzimuth;
  if (n <= 1 || n + 3 >= kProfileArraySize) {
    // Nothing to draw (an end off the map, both ends at one place): the link
    // drawn before comes off the pictures, where it would end at a place
    // this pair's unit may have left.
    core::RunGuarded("HideLinkOnAllPictures", [] { HideLinkOnAllPictures(); });
    // Keeps the result below 2, the sign of nothing drawn: a profile too long for the arrays
    // returns 1, not its count.
    return int16_t(std::clamp(n, -1, 1));
  }

  // 3. The units' own elevations at the ends; the model's output cleared.
  p.ElevationProfile[3] = ua.Elevation;
  p.ElevationProfile[size_t(n + 3)] = ub.Elevation;
  // Removes the losses of the link before, which would otherwise colour the level line wherever
  // the model writes none.
  p.ProfileModelOutput.fill(0);

  // 4. The model, or the default heights without a net.
  if (net != 0) {
    // Working copies carry the pair and net from setup to model, leaving the parameters unchanged
    // for the gains and the map.
    int16_t a = unitA, b = unitB, k = net, everyPoint = 0;
    core::RunGuarded("SetupLinkModel", [&] { SetupLinkModel(a, b, k); });
    core::RunGuarded("CallPropagationModel", [&] { CallPropagationModel(a, b, k, everyPoint); });
  } else {
    // Only the model fields needed without a net are set; the frequency and horizon values stay as
    // they were, and net 0 skips the steps that read them.
    link.ModelRecord.AntennaHeightA = core::ProgramSettings().DefaultHeightA;
    link.ModelRecord.AntennaHeightB = core::ProgramSettings().DefaultHeightB;
    link.ModelRecord.SurfaceRefractivity = 301;
  }

  LinkProfileInputs in;
  in.profile = p.ElevationProfile.data();
  in.landCover = p.ProfileLandCover.data();
  in.pointLoss = p.ProfileModelOutput.data();
  in.minElevation = p.ProfileMinElevation;
  in.maxHeight = p.ProfileMaxHeight;
  in.distanceKm = p.ProfileLengthKm;
  // Copied after the model step, so it holds that step's heights and horizon values.
  in.model = link.ModelRecord;
  in.nominalAllowedLossAB = link.NominalAllowedLossAB;
  in.styleBytes = model.LinkStyleBytes;
  in.useLandCover = terrain::TerrainState().UseLandCover != 0;
  in.fixedElevationThreshold = core::StartupState().FixedElevationThreshold;
  in.net = net;
  in.clutterHeight = [](uint8_t c) { return terrain::GetLandCoverHeight(c); };
  in.clutterColor = [](uint8_t c) { return int32_t(terrain::GetLandCoverColor(c)); };
  if (net > 0 && radio.AntennaGain) {
    const double hA = link.ModelRecord.AntennaHeightA, hB = link.ModelRecord.AntennaHeightB;
    const float azAB = float(link.LinkAzimuthAB), azBA = float(link.LinkAzimuthBA);
    double* profile = p.ElevationProfile.data();
    // Heights, azimuths and the profile pointer are captured by value because they are locals of
    // this block, which ends before the drawing calls the function.
    in.gainA = [=, &radio](int i) {
      return radio.AntennaGain(net, unitA, azAB,
                               float(network::ComputeProfileElevationAngle(profile, kProfileArraySize, hA, hB, i, 0)));
    };
    in.gainB = [=, &radio](int i) {
      return radio.AntennaGain(net, unitB, azBA,
                               float(network::ComputeProfileElevationAngle(profile, kProfileArraySize, hA, hB, i, -1)));
    };
  }
  const int16_t drawn = RenderLinkProfile(picture, in, s);
  // 14. The link on every map picture.
  core::RunGuarded("DrawLinkOnAllPictures", [&] { DrawLinkOnAllPictures(unitA, unitB, s.LinkColor); });
  return drawn;
}

}  // namespace radiolink
