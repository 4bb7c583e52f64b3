/*
 * Turns the results of a link computation into the texts shown for one point of the profile.
 * CursorPoint turns a request into a whole point, and ComputeCursorReadout fills the table for it,
 * from distance through geometry to losses and levels. It returns early where the inputs for the
 * next group are absent, so the cells and fields after that stay at their defaults. No state is
 * kept between calls.
 */
#include "radiolink/cursorreadout.h"

#include <cmath>

#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "network/netfrequency.h"
#include "radiolink/linkcanvas.h"

namespace radiolink {
namespace {

// Stored texts of the cursor read-out.
const char kDistance[] = "06410627063506440647";  // distance
const char kHeightEq[] = "06270631062A0641062706390020003D";  // height =
const char kClearZone[] = "06460627062D06CC06470020062206320627062F";  // clear zone
const char kObstructed[] = "06450645062706460639062A";  // obstruction
const char kWorstPrefix[] = "0628062F062A063106CC06460020";  // worst
const char kFresnelEq[] = "06410631064606440020003D";  // Fresnel =
const char kAzimuthEq[] = "0622063206CC06450648062A0020003D";  // azimuth =
const char kAt[] = "002000A0062F06310020";  // at
const char kWorstFresnelEq[] = "0628062F062A063106CC06460020064506CC063206270646002006410631064606440020003D";  // worst Fresnel amount =
const char kElevationAngleEq[] = "06270631062A064106270639002E002006320627064806CC06470020003D";  // elevation angle =
const char kPathLossEq[] = "062A0636063906CC064100200645063306CC0631002006270646062A0634062706310020003D";  // propagation path loss =
const char kReceivedLevelEq[] = "06330637062D0020062F063106CC06270641062A0020003D";  // received level =
const char kRelativeEq[] = "062F063106CC06270641062A002006460633062806CC003D";  // relative reception=
const char kFieldEq[] = "0645064806440641064700200627064406A9062A063106CC06A906CC0020064506CC062F062706460020003D";  // electric field component =

QString T(const char* hex) { return core::ResolveText(hex); }
QString F(double v, const char* pattern) { return core::FormatSigned(v, QLatin1String(pattern)); }
constexpr int32_t kRed = Rgb(255, 0, 0);

}  // namespace

// Zero and non-finite values are answered first because they have no usable logarithm. Otherwise
// floor(log10) gives the exponent: 12345 has exponent 4 and mantissa 1.2345, shown as 1.23E+4.
QString FormatExponent(double value) {
  if (!std::isfinite(value) || value == 0) return QStringLiteral("0.00E+0");
  int exponent = int(std::floor(std::log10(std::fabs(value))));
  double mantissa = value / std::pow(10.0, exponent);
  // The mantissa is tested as it will be rounded: 99999 gives 9.9999, which would print as
  // 10.00E+4, so it becomes 0.99999 with exponent 5 and prints as 1.00E+5.
  if (std::fabs(core::RoundHalfEvenReal(mantissa * 100) / 100) >= 10) {
    ++exponent;
    mantissa /= 10;
  }
  return F(mantissa, "0.00") + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
         QString::number(std::abs(exponent));
}

int32_t CursorPoint(double x, int16_t button, int16_t shift, int32_t n) {
  if (shift == 1) x = button == 1 ? 0 : n;
  // std::clamp needs its lower bound not above the upper one, so a negative n counts as 0.
  x = std::clamp(x, 0.0, double(std::max(n, 0)));
  return core::RoundHalfEven(x);
}

CursorReadout ComputeCursorReadout(const CursorReadoutInputs& in, int32_t x) {
  CursorReadout r;
  r.X = x;
  const double* e = in.profile;
  const int32_t n = core::RoundHalfEven(e[1]);
  // Below one interval the division by n has no meaning; the result then holds only X.
  if (n < 1) return r;
  // a is the fraction of the path covered from A and b the rest, so the ends are a = 0 and b = 0.
  const double a = double(x) / n, b = 1 - a;
  // The spacing is in metres and D in kilometres: 10 intervals of 500 m make 5 km.
  const double D = n * e[2] / 1000;
  const double d = a * D;
  // Point i lies at index 3 + i in the profile, loss and curved ground arrays alike.
  const int p = x + 3;
  r.Rows = in.urbanLoss > 0 || in.forestLoss > 0 || in.useLandCover ? 3 : 2;
  auto cell = [&r](int row, int column) -> ReadoutCell& { return r.Cells[size_t(row)][size_t(column)]; };
  // Appends to the cell rather than replacing it, so one cell can hold pieces in different
  // colours.
  auto put = [&](int row, int column, const QString& text, int32_t color = 0) { cell(row, column).push_back({text, color}); };
  const int last = r.Rows - 1;

  // The geographic cursor: the point at fraction a on the straight line
  // between the units, across the 180 degree meridian when the map does.
  double lonA = in.lonA, lonB = in.lonB;
  // Both longitudes are brought to one side before mixing: with the map's east edge at 181, 179.5
  // and -179.5 become 179.5 and 180.5, whose middle is 180 and not 0. The result may therefore
  // exceed 180.
  if (in.mapEastLongitude > 180) {
    if (lonA < 0) lonA += 360;
    if (lonB < 0) lonB += 360;
  }
  if (in.mapWestLongitude < -180) {
    if (lonA > 0) lonA -= 360;
    if (lonB > 0) lonB -= 360;
  }
  r.Longitude = b * lonA + a * lonB;
  r.Latitude = b * in.latA + a * in.latB;

  put(0, 4, T(kDistance) + F(d, "0.00km "));
  // Without a net there is no budget: distance and geometry only, never the
  // levels of the last link computed with a net.
  const bool levels = in.withNet && in.pointLoss && in.pointLoss[p] > 0;
  // With a net but no positive loss at this point, only the distance is shown. Without a net the
  // geometry still follows, and the return after the elevation angle ends it.
  if (in.withNet && !levels) return r;

  double angle = 0;
  // Only inner points have a Fresnel ratio of their own, since b * a * D is zero at either end.
  if (a > 0 && b > 0) {
    angle = in.elevationAngle ? in.elevationAngle(x, 0) : 0.0;
    put(0, 0, T(kHeightEq) + F(e[p], "0.0m"));
    // Height of the straight line between the antenna tops above the curved ground: tops at 130 m
    // and ground at 105 m leave 25 m. Zero or less counts as obstructed.
    const double c = b * in.antennaTopA + a * in.antennaTopB - in.curvedGround[p];
    put(0, 2, T(c > 0 ? kClearZone : kObstructed) + QLatin1Char('=') +
                  (std::fabs(c) < 1000 ? F(std::fabs(c), "0.00m") : F(std::fabs(c) / 1000, "0.00km")));
    if (in.withNet && network::IsUsableMeanFrequency(in.frequencyMHz)) {
      const double fresnel = c * 0.001827906 / std::sqrt(b * a * D / in.frequencyMHz);
      QString text;
      // Both ratios are compared in whole thousandths, because worstClearance is a float and would
      // seldom equal the computed double exactly.
      if (core::RoundHalfEvenReal(fresnel * 1000) == core::RoundHalfEvenReal(double(in.worstClearance) * 1000))
        text = T(kWorstPrefix);
      put(0, 3, text + T(kFresnelEq) + F(fresnel, "0.0") + QStringLiteral("F1"));
    }
  } else {
    angle = in.elevationAB;
    put(0, 0, T(kAzimuthEq) + geodesy::FormatAzimuth(in.azimuthAB));
    // The worst clearance is in Fresnel zones, which a band of 0 or below
    // does not have.
    if (in.withNet && network::IsUsableMeanFrequency(in.frequencyMHz)) {
      put(0, 2, T(in.worstClearance > 0 ? kClearZone : kObstructed) + T(kAt) + F(in.worstClearanceDistance, "0.00km"));
      put(0, 3, T(kWorstFresnelEq) + F(in.worstClearance, "0.0") + QStringLiteral("F1"));
    }
  }
  put(0, 1, T(kElevationAngleEq) + F(angle, "0.000") + in.degreeText);
  if (!levels) return r;
  r.Levels = true;

  // The loss terms at the receiving end.
  if (r.Rows == 3 && b <= 0) {
    // lossTexts has room for six entries but a row has five cells, so the sixth is not shown here.
    for (int k = 0; k < 5; ++k) {
      QString text = in.lossTexts[size_t(k)];
      const qsizetype at = text.indexOf(QStringLiteral(" = "));
      if (at >= 0) text.replace(at, 3, QStringLiteral("="));
      put(1, k, text);
    }
  }
  const double L = in.pointLoss[p];
  put(last, 0, T(kPathLossEq) + F(L, "0.0dB"));
  // A second piece in the same cell, so that the warning code alone is red.
  if (b <= 0 && in.warningCode > 0) put(last, 0, QStringLiteral(" (") + QString::number(in.warningCode) + QLatin1Char(')'), kRed);

  const double gA = in.gainA ? in.gainA(x) : 0.0;
  const double gB = in.gainB ? in.gainB(x) : 0.0;
  // Rounds to tenths, and QString::number then drops a trailing zero: 4.02 gives "4", not "4.0".
  auto one = [](double v) { return QString::number(core::RoundHalfEvenReal(v * 10) / 10); };
  r.GainTextA = one(in.systemGainA + gA) + QStringLiteral(" dBi");
  // Gain over a dipole is the isotropic gain less 2.15 dB.
  r.GainDbdTextA = one(in.systemGainA + gA - 2.15) + QStringLiteral(" dBd");
  r.GainTextB = one(in.systemGainB + gB) + QStringLiteral(" dBi");
  r.GainDbdTextB = one(in.systemGainB + gB - 2.15) + QStringLiteral(" dBd");

  // With threshold -107, allowed loss 140, gains -1 and 0 and a loss of 105, the level is -73 dBm.
  const double level = in.rxThresholdB + in.nominalAllowedLossAB + gA + gB - L;
  put(last, 2, T(kReceivedLevelEq) + F(level, "0.0dBm"));
  // dBm to microvolts across 50 ohms: -73 + 107 = 34 dB, which is 50.12 microvolts.
  const double microvolts = std::pow(10.0, (level + 107) / 20);
  put(last, 3, T(kReceivedLevelEq) + (microvolts >= 10000 ? FormatExponent(microvolts) : F(microvolts, "0.00")) +
                   in.microvoltText);
  // The margin over B's threshold, that is level less rxThresholdB; negative means too weak and is
  // shown in red.
  const double relative = in.nominalAllowedLossAB - L + gA + gB;
  r.RelativeText = T(kRelativeEq) + F(relative, "0.0dB");
  put(last, 4, r.RelativeText, relative < 0 ? kRed : 0);
  if (std::isfinite(in.requiredField))  // none for a net without a positive frequency
    put(last, 1, T(kFieldEq) + F(in.requiredField + relative, "0.0") + QStringLiteral("dB") + in.microvoltText +
                     QStringLiteral("/m"));

  if (in.sUnits) {
    const auto f = float(in.frequencyMHz);
    r.SMeterRx = in.sUnits(float(level), float(relative), f);
    // The opposite direction uses the same path loss L with its own allowed loss and A's
    // threshold.
    const double rBA = in.allowedLossBA - L;
    r.SMeterTx = in.sUnits(float(in.rxThresholdA + rBA), float(rBA), f);
  }
  return r;
}

}  // namespace radiolink
