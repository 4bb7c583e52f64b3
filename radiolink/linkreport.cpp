/*
 * Turns the last computed radio link into Persian report text. BuildLinkReport draws the profile
 * first, because that run fills the shared link and profile states, then copies what it needs into
 * a LinkReportInputs. ComposeLinkReport works from that struct and formatting helpers, so it can
 * be tested without drawing or a network. The finished lines and loss texts go back into the same
 * LinkProfileState() record that supplied the worst clearance.
 */
#include "radiolink/linkreport.h"

#include <QDate>

#include <cmath>

#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "network/netfrequency.h"
#include "network/networkstate.h"
#include "platform/geomag.h"
#include "radiolink/linkprofile.h"
#include "radiolink/linkstate.h"
#include "terrain/profilestate.h"

namespace radiolink {
namespace {

// Stored texts of the link report.
const char kNoDetails[] = "00200639062F064500200627064506A906270646002006460645062706CC06340020062A0648063606CC062D0627062A";  // the details cannot be shown
const char kDistanceBetween[] = "002000A0064106270635064406470020062806CC06460020";  // distance between
const char kAnd[] = "002000A006480020";  // and
const char kIs[] = "002000A006270633062A0020";  // is
const char kTrueBearing[] = "0020063106270633062A062706CC002006340645062706440020064806270642063906CC003D0020";  // bearing from true north =
const char kMagneticBearing[] = "063106270633062A062706CC0020063406450627064400200645063A06460627063706CC063306CC003D0020";  // bearing from magnetic north =
const char kElevationAngle[] = "06320627064806CC0647002006270631062A064106270639003D0020";  // elevation angle =
const char kHeightsDiffer[] = "002006270631062A0641062706390627062A00200632064506CC064600200645062A064106270648062A002006270633062A0020";  // terrain heights differ by
const char kPropagationMode[] = "002000A0062D06270644062A002006270646062A0634062706310020";  // propagation mode
const char kLineOfSight[] = "06270646062A0638062706310020062E06370020062F06CC062F060C0020062D062F0627064206440020062206320627062F06CC002006450646063706420647002006270646062A0634062706310020";  // line of sight expected, smallest clearance of the propagation zone
const char kScatter[] = "067E0631062706A90646062F06AF06CC";  // scatter
const char kDiffraction[] = "062A064106310642";  // diffraction
const char kDoubleHorizon[] = "06270641064200200645062C062F062F";  // double horizon
const char kSingleObstruction[] = "060C0020062706460633062F0627062F0020062A064606470627";  // , single obstruction
const char kF1At[] = "004600310020062F06310020";  // F1 at
const char kMeanFrequency[] = "002000A00641063106A906270646063300200645062A0648063306370020";  // mean frequency
const char kFreeSpace[] = "06410636062706CC0020062206320627062F0020003D0020";  // free space =
const char kObstruction[] = "062706460633062F0627062F0020003D0020";  // obstruction =
const char kUrban[] = "06340647063106CC0020003D0020";  // urban =
const char kForest[] = "062C064606AF06440020003D0020";  // forest =
const char kStatistical[] = "062206450627063106CC0020003D0020";  // statistical =
const char kTotalLoss[] = "062A064406410627062A002006A9064406CC002006270646062A0634062706310020";  // total propagation loss
const char kOptimistic[] = "002000280631064806340020062A062F0627062E0644002000280020062F06310020062D06270644062A0020062E06480634062806CC064606270646064700290029";  // interference method (in the optimistic case)
const char kSystemGainFrom[] = "06280647063106470020063306CC0633062A06450020062706320020";  // system gain from
const char kTo[] = "002000A0062806470020";  // to
const char kAt[] = "002000A0062F06310020";  // at
const char kGain[] = "00200628064706310647003D0020";  // gain =
const char kWorstLevel[] = "0628062F062A063106CC0646002006330637062D0020062F063106CC06270641062A0020";  // worst received level
const char kIsShort[] = "06270633062A0020";  // is
const char kBelow[] = "002000A0062F06310020063206CC0631";  // below
const char kAbove[] = "002000A0062806CC0634002006270632";  // above
const char kEqualTo[] = "06450631062806480637002006280647";  // equal to
const char kMinimumSignal[] = "0020062D062F0627064206440020063306CC06AF0646062706440020064506480631062F0020064606CC06270632";  // the minimum required signal
const char kPercentTime[] = "062F06310635062F06270632002006320645062706460020";  // percent of time
const char kPercentLocations[] = "062F06310635062F0020062706320020064506A906270646200C064706270020";  // percent of locations
const char kPercentSituations[] = "062F06310635062F0020062706320020064506480642063906CC062A200C06470627";  // percent of situations
const char kWarning[] = "06470634062F06270631";  // warning

QString T(const char* hex) { return core::ResolveText(hex); }
// The pattern carries the decimals and the literal text after the number: 32.46 with "0.0 km ("
// gives "32.5 km (".
QString F(double v, const char* pattern) { return core::FormatSigned(v, QLatin1String(pattern)); }
const QChar kDegree(0x00B0);

// Starts with its own space and bracket, so it can be appended directly to a system gain. A blank
// pattern file yields an empty string, whatever the pointing and gain hold.
QString AntennaText(const ReportAntenna& a) {
  if (a.PatternFile.trimmed().isEmpty()) return QString();
  return QStringLiteral(" ( ") + a.PatternFile.trimmed() + T(kAt) + F(a.Bearing, "0.0 ") + kDegree +
         F(a.Elevation, "0.00") + kDegree + T(kGain) + F(a.Gain, "0.0") + QStringLiteral(" dBi )");
}

}  // namespace

// The order of the tests decides the label. A two-ray mode of 2 or more suppresses it even for an
// obstructed path: (-3, 0, 5) gives none. Next, a clearance of exactly -1 already counts as "
// ITM", whatever the mode. Only then does the propagation mode matter: (0.5, 2, 1) gives " Mix",
// while (0.5, 1, 1) gives " TRI".
QString ObstructionMethodLabel(float worstClearance, int32_t propagationModeCode, int32_t twoRayMode) {
  if (twoRayMode >= 2) return QString();
  if (worstClearance <= -1) return QStringLiteral(" ITM");
  if (propagationModeCode != 1) return QStringLiteral(" Mix");
  return twoRayMode == 1 ? QStringLiteral(" TRI") : QStringLiteral(" TR");
}

// Element 0 of Lines and element 5 of LossTexts are never filled here and stay empty.
LinkReportText ComposeLinkReport(const LinkReportInputs& in) {
  LinkReportText r;
  const ModelRecord& m = in.Model;
  const QString S = QStringLiteral("\r\n ");
  // The direction with the smaller allowed loss sets the margin: min(140, 137.4) - 112.34 = 25.06
  // dB. A negative margin means the path loses more than that direction allows.
  const double margin = std::min(in.AllowedLossAB, in.AllowedLossBA) - m.PathLoss;

  // Line 1: distance, bearings, elevation angle.
  QString line = T(kDistanceBetween) + in.NameA + T(kAnd) + in.NameB + T(kIs) + F(in.DistanceKm, "0.0 km (") +
                 F(in.DistanceKm * 0.6214, "0.0 miles)");
  line += QStringLiteral("\r\n") + T(kTrueBearing) + geodesy::FormatAzimuth(in.AzimuthAB);
  // East declination is subtracted, so a true bearing of 360 with 3.5 degrees reads 356.50. The
  // difference can drop below 0 for bearings just east of north; it is passed on without being
  // wrapped here.
  if (in.Declination < 1000) line += T(kMagneticBearing) + geodesy::FormatAzimuth(in.AzimuthAB - in.Declination);
  line += T(kElevationAngle) + F(in.ElevationAB, "0.0000") + kDegree;
  r.Lines[1] = line;

  // Line 2: the terrain's height range.
  r.Lines[2] = T(kHeightsDiffer) + F(double(in.MaxHeight) - double(in.MinElevation), "0.0 m");

  // Line 3: the propagation mode and the worst clearance, with its sign, so
  // that an obstruction never reads like a clearance.
  line = T(kPropagationMode);
  // Any nonzero code reads as line of sight here, whereas ObstructionMethodLabel singles out code
  // 1.
  if (m.PropagationModeCode != 0) {
    line += T(kLineOfSight);
  } else {
    line += T(m.ScatterFlag != 0 ? kScatter : kDiffraction);
    // The horizons count as separate when 90 % of the path exceeds their sum. For 32460 m that is
    // 29214 m: horizons of 9000 + 12000 m give the double horizon, 20000 + 12000 m the single
    // obstruction.
    line += T(0.9 * in.PathLengthM > m.HorizonDistanceA + m.HorizonDistanceB ? kDoubleHorizon : kSingleObstruction);
    line += QStringLiteral(", ");
  }
  // The clearance is expressed in units of F1, which has no meaning without a usable frequency, so
  // the net's band is reported instead.
  if (network::IsUsableMeanFrequency(m.FrequencyMHz))
    line += F(in.WorstClearance, "0.0") + T(kF1At) + F(in.WorstClearanceDistance, "0.0km");
  else
    line += network::UnusableFrequencyText(in.MinFrequencyMHz, in.MaxFrequencyMHz);
  r.Lines[3] = line;

  // Line 4: frequency, loss terms, total loss.
  r.LossTexts[0] = T(kFreeSpace) + F(m.FreeSpaceLoss, "0.0 dB");
  r.LossTexts[1] = T(kObstruction) + F(m.ObstructionLoss, "0.0 dB") +
                   ObstructionMethodLabel(in.WorstClearance, m.PropagationModeCode, m.TwoRayMode);
  r.LossTexts[2] = T(kUrban) + F(m.UrbanLoss, "0.0 dB");
  r.LossTexts[3] = T(kForest) + F(m.ForestLoss, "0.0 dB");
  // The statistical term is the remainder, which makes the five terms add up to the total loss:
  // 112.34 - 105.9 - 2.5 = 3.94, shown as 3.9 dB. It can be negative. A loss term added to the
  // model must be subtracted here too, or it would be counted as statistical.
  r.LossTexts[4] =
      T(kStatistical) + F(m.PathLoss - m.UrbanLoss - m.ForestLoss - m.ObstructionLoss - m.FreeSpaceLoss, "0.0 dB");
  line = T(kMeanFrequency) + F(m.FrequencyMHz, "0.000 MHz") + S;
  line += r.LossTexts[0] + QStringLiteral(", ") + r.LossTexts[1] + QStringLiteral(", ") + r.LossTexts[2] +
          QStringLiteral(", ") + r.LossTexts[3] + QStringLiteral(", ") + r.LossTexts[4] + S;
  line += T(kTotalLoss) + F(m.PathLoss, "0.0 dB");
  if (m.TwoRayMode == 1) line += T(kOptimistic);

  // The system gains of both directions and the worst received level.
  line += S + T(kSystemGainFrom) + in.NameA + T(kTo) + in.NameB + T(kIs) + F(in.AllowedLossAB, "0.0 dB") +
          AntennaText(in.AntennaA) + S;
  line += T(kSystemGainFrom) + in.NameB + T(kTo) + in.NameA + T(kIs) + F(in.AllowedLossBA, "0.0 dB") +
          AntennaText(in.AntennaB) + S;
  line += T(kWorstLevel);
  // The rounded margin only picks the wording; the printed figure keeps its decimal. Halves go to
  // the even number, so -0.5 becomes 0 and reads as equal, while -1.5 becomes -2 and reads as 1.5
  // dB below.
  const int32_t k = core::RoundHalfEven(margin);
  if (k < 0) line += T(kIsShort) + F(std::fabs(margin), "0.0 dB") + T(kBelow);
  else if (k > 0) line += T(kIsShort) + F(std::fabs(margin), "0.0 dB") + T(kAbove);
  else line += T(kEqualTo);
  line += T(kMinimumSignal) + S;

  // Percentages of the variability mode and the model's warning.
  const int v = m.VariabilityMode & 3;
  // Only the low two bits of the variability mode count, so 103 acts as 3 and shows all three
  // percentages. Modes 1 and 2 show time and situations, mode 0 situations alone.
  if (v != 0) line += F(m.TimePercent, "0.000") + T(kPercentTime);
  if (v == 3) line += F(m.LocationPercent, "0.000") + T(kPercentLocations);
  line += F(m.SituationPercent, "0.000") + T(kPercentSituations);
  if (m.WarningCode > 0) line += S + T(kWarning) + QLatin1Char(' ') + QString::number(m.WarningCode);
  r.Lines[4] = line;
  return r;
}

int16_t BuildLinkReport(LinkCanvas& picture, int16_t unitA, int16_t unitB, int16_t net) {
  // Must stay ahead of every state read below: drawing runs the model, and earlier reads would
  // describe the previous link.
  const int16_t n = DrawLinkProfile(picture, unitA, unitB, net);
  if (n <= 0) return n;
  LinkProfileStateRecord& s = LinkProfileState();
  if (net <= 0) {
    // Replaces the lines only; LinkLossTexts is not touched on this path.
    s.LinkReportLines = {QString(), T(kNoDetails), QString(), QString(), QString()};
    return n;
  }
  const network::NetworkStateRecord& model = network::NetworkState();
  const LinkStateRecord& link = LinkState();
  const terrain::ProfileStateRecord& p = terrain::ProfileState();
  // Guards the indexing of Units below. With an unknown unit the earlier report stays in place,
  // although the profile has been drawn.
  if (!model.IsUnit(unitA) || !model.IsUnit(unitB)) return n;
  const network::UnitRecord& a = model.Units[size_t(unitA)];
  LinkReportInputs in;
  in.NameA = a.Name.trimmed();
  in.NameB = model.Units[size_t(unitB)].Name.trimmed();
  in.DistanceKm = p.ProfileLengthKm;
  in.AzimuthAB = link.LinkAzimuthAB;
  // Taken at unit A, where the bearing starts, and for today's date, so the magnetic bearing of an
  // unchanged link can differ from day to day.
  in.Declination = platform::MagneticDeclination(a.Latitude, a.Longitude, a.Elevation, QDate::currentDate());
  in.ElevationAB = link.LinkElevationAB;
  in.MinElevation = p.ProfileMinElevation;
  in.MaxHeight = p.ProfileMaxHeight;
  in.Model = link.ModelRecord;
  in.WorstClearance = s.WorstClearance;
  in.WorstClearanceDistance = s.WorstClearanceDistance;
  // The profile array keeps its interval count and spacing in elements 1 and 2. Their product is
  // the length in metres that is compared with the horizon distances.
  in.PathLengthM = p.ElevationProfile[1] * p.ElevationProfile[2];
  in.AllowedLossAB = link.AllowedLossAB;
  in.AllowedLossBA = link.AllowedLossBA;
  // For an index that is not a net, both band limits keep their default of 0.
  if (model.IsNet(net)) {
    in.MinFrequencyMHz = model.Nets[size_t(net)].MinFrequency;
    in.MaxFrequencyMHz = model.Nets[size_t(net)].MaxFrequency;
  }
  // The pattern file comes from the system the unit uses in this net. If that system is invalid or
  // has no antenna entry, the name stays empty and AntennaText leaves the antenna out.
  auto antenna = [&](int16_t unit, double bearing, double elevation, double gain) {
    ReportAntenna r;
    const int16_t system = model.UnitSystemIndex.Get(net, unit);
    if (model.IsSystem(system) && size_t(system) < model.SystemAntennaType.size())
      r.PatternFile = model.SystemAntennaType[size_t(system)];
    r.Bearing = bearing, r.Elevation = elevation, r.Gain = gain;
    return r;
  };
  in.AntennaA = antenna(unitA, link.LinkAzimuthAB, link.LinkElevationAB, link.LinkGainA);
  // B's antenna takes the reverse path's bearing and elevation, since each end points toward the
  // other.
  in.AntennaB = antenna(unitB, link.LinkAzimuthBA, link.LinkElevationBA, link.LinkGainB);
  const LinkReportText text = ComposeLinkReport(in);
  // Lines and loss texts come from the same composition and are stored together, so they describe
  // the same model run.
  s.LinkReportLines = text.Lines;
  s.LinkLossTexts = text.LossTexts;
  return n;
}

}  // namespace radiolink
