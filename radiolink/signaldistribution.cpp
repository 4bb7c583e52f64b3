#include "radiolink/signaldistribution.h"

#include <algorithm>
#include <cmath>

#include "core/guard.h"
#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "radiolink/linkprofile.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "terrain/profilestate.h"

namespace radiolink {
namespace {

// Stored texts of the chart.
const char kReceivedSignal[] = "063306CC06AF0646062706440020062F063106CC06270641062A00200634062F0647";  // received signal
const char kWeak[] = "0636063906CC0641";  // weak
const char kStrong[] = "0642064806CC";  // strong
const char kReceiverThreshold[] = "06220633062A062706460647002006AF06CC06310646062F06AF06CC";  // receiver threshold
const char kRequiredThreshold[] = "06220633062A0627064606470020064506480631062F0020064606CC0627063200200627063200200644062D062706380020062206450627063106CC";  // statistically required threshold
const char kMeanSignal[] = "064506CC0627064606AF06CC06460020063306CC06AF064606270644";  // mean signal
const char kMargin[] = "002000A00028062D0627063406CC06470020003D0020";  // margin =
const char kFailure[] = "002000A0063406A90633062A";  // failure
const char kSuccess[] = "002000A0064506480641064206CC062A";  // success

constexpr int32_t kGrid = Rgb(0, 160, 0);
constexpr int32_t kWhite = Rgb(255, 255, 255);
constexpr int32_t kBlue = Rgb(0, 0, 255);
constexpr int32_t kGreen = Rgb(0, 255, 0);
constexpr int32_t kRed = Rgb(255, 0, 0);

}  // namespace

DistributionAxis DistributionAxisOf(const DistributionLosses& l) {
  DistributionAxis a;
  a.Sigma = std::max(l.L84 - l.L50, 1.0);
  a.Lo = std::min(std::min(std::min(l.L50, l.L84), l.Lp), l.AllowedLossAB);
  a.Hi = std::max(std::max(std::max(l.L50, l.L84), l.Lp), l.AllowedLossAB);
  // Widened by the 84.1 % loss itself, so the axis spans a few hundred dB
  // for an ordinary link and the bell takes a narrow part of it.
  a.Lo -= 0.5 * std::max(a.Hi - a.Lo, 2 * l.L84);
  a.Hi += 0.5 * std::max(a.Hi - a.Lo, l.L84);
  return a;
}

void RenderSignalDistribution(LinkCanvas& canvas, const DistributionLosses& l) {
  const DistributionAxis axis = DistributionAxisOf(l);
  const double W = canvas.Width(), H = canvas.Height();
  const double lo = axis.Lo, hi = axis.Hi;
  // Loss falls from hi at the left edge to lo at the right; 2 at the top, -0.1 at the bottom.
  auto px = [&](double x) { return (hi - x) / (hi - lo) * W; };
  auto py = [&](double y) { return (2 - y) / 2.1 * H; };
  const double allowed = l.AllowedLossAB;

  // An axis of more 1 dB steps than this (an allowed loss millions of dB
  // away, from a line loss, gain or threshold of that size) puts thousands
  // of boxes and grid lines on each pixel: the chart then draws what can be
  // seen, so that it takes no longer than an ordinary one.
  constexpr double kMostSteps = 100000;

  // Grid: a line every 10 dB, or one band where the lines would cover it.
  if ((hi - lo) / 10 <= kMostSteps) {
    for (double v = hi - 1; v >= lo; v -= 10) canvas.Line(px(v), py(0), px(v), py(1), kGrid, 1, false);
  } else {
    canvas.FillBox(px(hi - 1), py(0), px(lo), py(1), kGrid);
  }
  // Bell: a box every 1 dB from `from` up to `to`. On a longer run only the
  // boxes within 40 sigma of the median are drawn: beyond, g(x) is 0.
  const double k = -0.5 / (axis.Sigma * axis.Sigma);
  auto g = [&](double x) { return std::exp(k * (x - l.L50) * (x - l.L50)); };
  auto boxes = [&](double from, double to, int32_t colour) {
    if (!(to - from <= kMostSteps)) {
      const double reach = 40 * axis.Sigma;
      from = std::max(from, l.L50 - reach);
      to = std::min(to, l.L50 + reach);
    }
    for (double x = from; x <= to; x += 1) canvas.FillBox(px(x - 0.5), py(0), px(x + 0.5), py(g(x)), colour);
  };
  boxes(lo, allowed, kGreen);
  boxes(allowed + 1, hi, kRed);

  // Axis texts; each text moves the text position one line down.
  auto twoLines = [&](double y, const QString& first, const QString& second) {
    canvas.Text(px(hi - 1), py(y), first, kGrid);
    canvas.Text(px(lo + 1) - canvas.TextWidth(second), py(y) + canvas.TextHeight(first), second, kGrid);
  };
  twoLines(1.45, core::ResolveText(kReceivedSignal), QStringLiteral("10 dB/div"));
  twoLines(1.2, core::ResolveText(kWeak), core::ResolveText(kStrong));

  // Marks: the receiver threshold, the statistically required one, the mean signal.
  canvas.Line(px(allowed), py(-0.1), px(allowed), py(1.9), kWhite, 1, false);
  canvas.Line(px(l.Lp), py(-0.1), px(l.Lp), py(1.7), kWhite, 1, false);
  canvas.Line(px(allowed), py(1.9), px(allowed - 5), py(1.9), kWhite, 1, false);
  canvas.Text(px(allowed - 5), py(2), core::ResolveText(kReceiverThreshold), 0);
  canvas.Line(px(l.Lp), py(1.7), px(l.Lp - 5), py(1.7), kWhite, 1, false);
  canvas.Text(px(l.Lp - 5), py(1.8), core::ResolveText(kRequiredThreshold), 0);
  canvas.Line(px(l.L50), py(-0.1), px(l.L50), py(1.2), kBlue, 1, false);
  canvas.Line(px(l.L50), py(1.2), px(l.L50 - 5), py(1.2), kBlue, 1, false);
  canvas.Text(px(l.L50 - 5), py(1.3), core::ResolveText(kMeanSignal), 0);

  // The margin bar, its text starting at the bar's end on the stronger side.
  const double m = allowed - l.Lp;
  const QString t = core::ResolveText(kMargin) + core::FormatSigned(m, QStringLiteral("0.00 dB")) + QLatin1Char(')');
  if (m < 0) {
    canvas.Line(px(l.Lp), py(1.45), px(allowed), py(1.45), kRed, 3, false);
    canvas.Text(px(allowed), py(1.55), core::ResolveText(kFailure) + t, 0);
  } else {
    canvas.Line(px(std::max(allowed, l.Lp)), py(1.45), px(std::min(allowed, l.Lp)), py(1.45), kGreen, 3, false);
    canvas.Text(px(l.Lp), py(1.55), core::ResolveText(kSuccess) + t, 0);
  }
}

void DrawSignalDistribution(LinkCanvas& picture, int16_t net, int16_t unitA, int16_t unitB) {
  if (LinkProfileState().LinkReportLines[3].isEmpty() || net == 0) return;
  // A report kept from a link that can no longer be drawn (an end moved off
  // the map) has no profile left to run the model on: no chart, as with no
  // report.
  if (core::RoundHalfEven(terrain::ProfileState().ElevationProfile[1]) < 2) return;
  picture.Clear();
  ModelRecord& m = LinkState().ModelRecord;
  DistributionLosses l;
  l.Lp = m.PathLoss;
  l.AllowedLossAB = LinkState().AllowedLossAB;
  const double time = m.TimePercent, location = m.LocationPercent, situation = m.SituationPercent;
  int16_t a = unitA, b = unitB, k = net, everyPoint = 0;
  auto run = [&](double percent) {
    m.TimePercent = m.LocationPercent = m.SituationPercent = percent;
    core::RunGuarded("CallPropagationModel", [&] { CallPropagationModel(a, b, k, everyPoint); });
    return m.PathLoss;
  };
  l.L50 = run(50);
  l.L84 = run(84.1);
  core::RunGuarded("RenderSignalDistribution", [&] { RenderSignalDistribution(picture, l); });
  // The net's own percentages and their results back in the record.
  m.TimePercent = time, m.LocationPercent = location, m.SituationPercent = situation;
  core::RunGuarded("CallPropagationModel", [&] { CallPropagationModel(a, b, k, everyPoint); });
}

}  // namespace radiolink
