#include "network/patterngen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace network {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFloorDb = -100;

double Db(double fieldStrength) {
  const double a = std::fabs(fieldStrength);
  return a > 1e-5 ? std::max(kFloorDb, 20 * std::log10(a)) : kFloorDb;
}

// Angle off the axis of a vertical antenna for a vertical-table angle
// (0 straight up over the front, 180 straight down, 270 the back).
double FromZenith(int a) { return a <= 180 ? a : 360 - a; }

// Angle off the boresight in the vertical plane through it.
double OffBoresightVertical(int a) {
  const double d = std::fabs(a - 90.0);
  return std::min(d, 360 - d);
}

double DipoleField(double thetaDeg) {
  const double t = thetaDeg * kPi / 180;
  const double s = std::sin(t);
  if (std::fabs(s) < 1e-9) return 0;
  return std::cos(kPi / 2 * std::cos(t)) / s;
}

// Four in-phase elements three quarters of a wavelength apart.
double CollinearField(double thetaDeg) {
  constexpr int kElements = 4;
  constexpr double kSpacingWavelengths = 0.75;
  const double psi = 2 * kPi * kSpacingWavelengths * std::cos(thetaDeg * kPi / 180);
  const double den = kElements * std::sin(psi / 2);
  const double array = std::fabs(den) < 1e-12 ? 1.0 : std::sin(kElements * psi / 2) / den;
  return DipoleField(thetaDeg) * array;
}

QByteArray Lines(const std::function<double(int)>& horizontal, const std::function<double(int)>& vertical) {
  QByteArray text;
  auto put = [&](double v) {
    v = std::clamp(v, kFloorDb, 0.0);
    if (std::fabs(v) < 0.005) v = 0;
    text += QByteArray::number(v, 'f', 2) + "\r\n";
  };
  for (int a = 0; a < 360; ++a) put(horizontal(a));
  for (int a = 0; a < 360; ++a) put(vertical(a));
  return text;
}

QByteArray Beam(double hBeamwidth, double vBeamwidth, double frontToBack) {
  return Lines(
      [=](int a) { return BeamModelGain(std::min(a, 360 - a), hBeamwidth, frontToBack); },
      [=](int a) { return BeamModelGain(OffBoresightVertical(a), vBeamwidth, frontToBack); });
}

}  // namespace

double BeamModelGain(double phiDeg, double beamwidthDeg, double maxAttenuationDb) {
  const double r = phiDeg / beamwidthDeg;
  return -std::min(12 * r * r, maxAttenuationDb);
}

std::vector<ShippedPattern> ShippedPatterns() {
  return {
      {QStringLiteral("dipole.ant"), Lines([](int) { return 0.0; }, [](int a) { return Db(DipoleField(FromZenith(a))); })},
      {QStringLiteral("collinear4.ant"),
       Lines([](int) { return 0.0; }, [](int a) { return Db(CollinearField(FromZenith(a))); })},
      // A six-element yagi: 52 degrees across in azimuth, 60 in elevation, 18 dB front to back.
      {QStringLiteral("yagi.ant"), Beam(52, 60, 18)},
      // A sector panel: 65 degrees across in azimuth, 7 in elevation, 25 dB front to back.
      {QStringLiteral("panel65.ant"), Beam(65, 7, 25)},
  };
}

}  // namespace network
