#include "radiolink/networkreport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/numbertext.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "network/networkmodel.h"
#include "network/netfrequency.h"
#include "network/netparamtexts.h"
#include "network/unitvalues.h"
#include "radiolink/linkstate.h"
#include "radiolink/topologyroles.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace radiolink {
namespace {

// Stored texts of the report.
const char kProducedAt[] = "06AF06320627063106340020062A0648064406CC062F00200634062F06470020062F06310020";  // report produced at
const char kOn[] = "002000A0062806310020";  // on (date)
const char kGeneralInformation[] = "062706370644062706390627062A0020063906450648064506CC";  // general information
const char kNetworkFile[] = "0641062706CC064400200634062806A906470020";  // network file
const char kMapFile[] = "0641062706CC0644002006460642063406470020";  // map file
const char kMapCentre[] = "0645063106A90632002006460642063406470020";  // map centre
const char kMapSize[] = "06270646062F062706320647002006460642063406470020";  // map size
const char kActiveUnits[] = "062706370644062706390627062A002006480627062D062F0647062706CC00200641063906270644";  // information on the active units
const char kName[] = "064606270645";  // name
const char kPosition[] = "064506480642063906CC062A";  // position
const char kElevation[] = "06270631062A064106270639";  // elevation
const char kSystem[] = "063306CC0633062A0645";  // system
const char kTxPower[] = "062A064806270646002006270631063306270644";  // transmit power
const char kLoss[] = "062A0636063906CC0641";  // loss
const char kLossPlus[] = "062A0636063906CC06410028002B0029";  // loss (+)
const char kRxThreshold[] = "06220633062A062706460647002006AF06CC06310646062F06AF06CC";  // receiver threshold
const char kAntennaGain[] = "0628064706310647002006220646062A0646";  // antenna gain
const char kAntennaType[] = "064606480639002006220646062A0646";  // antenna type
const char kActiveNets[] = "062706370644062706390627062A00200634062806A906470647062706CC00200641063906270644";  // information on the active networks
const char kArrangement[] = "06220631062706CC063400200634062806A906470020";  // network arrangement
const char kTo[] = "002000A0062806470020";  // to
const char kOptimistic[] = "002000A00028062D06270644062A0020062F062E06270644062A0020003C062E06480634062806CC0646062706460647003E0029";  // interference mode, optimistic
const char kPolarisation[] = "0020067E06440627063106CC06320627063306CC06480646";  // polarisation
const char kVariabilityMethod[] = "0631064806340020062A063A06CC06CC06310020067E063006CC063106CC0020";  // variability method
const char kCommaIn[] = "060C0020062F0631";  // comma, in
const char kPercentTime[] = "062F06310635062F002006270632002006320645062706460020";  // percent of time
const char kPercentLocations[] = "062F06310635062F0020062706320020064506A906270646064706270020";  // percent of locations
const char kPercentSituations[] = "062F063100200635062F0020062706320020064506480642063906CC062A06470627";  // percent of situations
const char kPercentCity[] = "062F06310635062F0020062706320020063406470631";  // percent of city
const char kPercentForest[] = "062F06310635062F0020062706320020062C064606AF0644";  // percent of forest
const char kRefraction[] = "0627064606A90633062706310020003D0020";  // refraction =
const char kConductivity[] = "00200636063106CC062800200647062F062706CC062A0020060C00200053002D0055006E00690074003D0020";  // conductivity
const char kPermittivity[] = "002006AF06300631062F064706CC060C0053002F004D003D0020";  // permittivity
const char kClimate[] = "002000A006270642064406CC0645";  // climate
const char kMembers[] = "0627063906360627062100200634062806A90647";  // network members
const char kRole[] = "064606420634003A";  // role:
const char kSystemLabel[] = "063306CC0633062A0645003A";  // system:
const char kAntenna[] = "06220646062A0646003A";  // antenna:
const char kLegendDirect[] = "06A906CC064106CC062A0020003D0020003500300020002B0020062D0627063406CC06470020063306CC06AF0646062706440028006400420029";  // quality = 50 + signal margin (dB)
const char kLegendRelay[] = "06A906CC064106CC062A003D00350030002D0020062A0639062F0627062F0020064106310633062A0646062F064706470627";  // quality = 50 - number of transmitters

QString R(const char* hex) { return core::ResolveText(hex); }

const QString kCrLf = QStringLiteral("\r\n");
// A name as the report writes it on its row: a line break or TAB it holds
// (a name box kept from pasted text, the name field of a file made
// elsewhere) is a blank, as the name is shown, so the row and its columns
// stay on one line.
QString Shown(const QString& name) { return core::BlankControlCharacters(name); }
const QString kDashes = QString(75, QLatin1Char('-'));

QString F(double value, const char* pattern) { return core::FormatSigned(value, QString::fromLatin1(pattern)); }

void WriteProjectPart(ReportChannel& out, const network::NetworkStateRecord& model, const QDateTime& now) {
  const core::TextStateRecord& words = core::TextState();
  const terrain::TerrainStateRecord& terrain = terrain::TerrainState();
  const terrain::MapRecord& map = terrain.MapRecord;
  const QString south = words.CompassWords[0], north = words.CompassWords[1];
  const QString east = words.CompassWords[2], west = words.CompassWords[3];
  const double nx = terrain.ElevationGrid.LastX() + 1.0, ny = terrain.ElevationGrid.LastY() + 1.0;
  // The east-west extent on the ground: the map's cells are square on the
  // ground at its centre latitude, so it is the north-south extent times the
  // ratio of the grid's intervals across and down (a square grid is as wide
  // as it is high). Divided by the cosine of the latitude it was the
  // longitude span in kilometres of latitude: 73.94 for a map 50 km wide.
  const double widthKm = ny > 1 ? map.SizeKm * (nx - 1) / (ny - 1) : 0;

  // P1: heading, map and the start of the unit list.
  out.Text(kCrLf + words.ProgramTitle + kCrLf + R(kProducedAt) + now.toString(QStringLiteral("HH:mm:ss")) + R(kOn) +
           now.toString(QStringLiteral("MM-dd-yyyy")) + kCrLf + kDashes + kCrLf + R(kGeneralInformation) + kCrLf +
           kDashes + kCrLf + R(kNetworkFile) + model.ProjectFileName.toUpper() + kCrLf + R(kMapFile) +
           model.MapFileName.toUpper() + kCrLf + R(kMapCentre) + geodesy::FormatLatitude(map.CentreLatitude) +
           QLatin1Char(' ') + geodesy::FormatLongitude(map.CentreLongitude) + QLatin1Char(' ') +
           geodesy::FormatMapReference(map.CentreLongitude, map.CentreLatitude) + kCrLf + R(kMapSize) +
           core::FormatSigned(map.SizeKm, QStringLiteral("0.0 km ")) + north + QLatin1Char('-') + south +
           QStringLiteral(", ") + F(widthKm, "0.00 ") + east + QLatin1Char('-') + west + kCrLf + kDashes + kCrLf +
           R(kActiveUnits) + kCrLf + kDashes);
  // P2, P3: the enabled units on the map.
  out.Text(kCrLf + R(kName));
  out.Tab(21);
  out.Text(R(kPosition));
  out.Tab(66);
  out.Text(R(kElevation) + kCrLf);
  for (int16_t u = 1; u <= model.UnitCount; ++u) {
    const network::UnitRecord& unit = model.Units[u];
    if (!(unit.Flags & 1)) continue;
    float x = 0, y = 0, e = 0;
    uint8_t landCover = 0;
    if (terrain::ConvertGeoToGridCell(unit.Longitude, unit.Latitude, x, y, e, -1, landCover) == 0) continue;
    out.Text(kCrLf + Shown(unit.Name).trimmed());
    out.Tab(21);
    out.Text(geodesy::FormatLatitude(unit.Latitude) + QLatin1Char(' ') + geodesy::FormatLongitude(unit.Longitude) +
             QLatin1Char(' ') + geodesy::FormatMapReference(unit.Longitude, unit.Latitude));
    out.Tab(66);
    out.Text(F(unit.Elevation, "0.0m"));
  }
  // P4 to P6: every system.
  out.Text(kCrLf + kDashes + kCrLf + R(kSystem) + kCrLf + kDashes);
  out.Text(kCrLf + R(kName));
  const std::pair<int, const char*> headings[] = {{21, kTxPower},     {31, kLoss},        {37, kLossPlus},
                                                  {47, kRxThreshold}, {57, kAntennaGain}, {65, kAntennaType}};
  for (const auto& [column, text] : headings) {
    out.Tab(column);
    out.Text(R(text));
  }
  out.Text(kCrLf);
  for (int16_t s = 1; s <= model.SystemCount; ++s) {
    const network::SystemRecord& system = model.Systems[s];
    out.Text(kCrLf + Shown(network::FixedText(system.Name, network::kSystemNameWidth).left(20)));
    out.Tab(21);
    out.Text(F(system.TxPower, "0.000W"));
    out.Tab(31);
    out.Text(F(system.LineLoss, "0.0dB"));
    out.Tab(37);
    out.Text(F(model.SystemCableLossPerMetre[s], "0.000dB/m"));
    out.Tab(47);
    out.Text(F(system.RxThreshold, "0.0dBm"));
    out.Tab(57);
    out.Text(F(system.AntennaGain, "0.0dBi"));
    out.Tab(65);
    const QString antenna = model.SystemAntennaType[s];
    out.Text(antenna.isEmpty() ? QStringLiteral("omni.ant") : antenna);
  }
  // P7.
  out.Text(kCrLf + kDashes + kCrLf + R(kActiveNets) + kCrLf + kDashes + kCrLf);
}

bool IsDirectional(const network::NetworkStateRecord& model, int16_t system) {
  if (!model.IsSystem(system)) return false;
  const QString type = model.SystemAntennaType[system].trimmed().toLower();
  return !type.isEmpty() && type != QLatin1String("omni.ant");
}

void WriteNetSection(ReportChannel& out, const network::NetworkStateRecord& model, const LinkStatusCubeRecord& cube,
                     int16_t n, int16_t linkOption) {
  const network::NetRecord& net = model.Nets[n];
  const bool window = out.kind() == ReportChannel::Window;
  TopologyNames().CurrentTopology = int16_t(net.TopologyFlags & 255);
  std::vector<int16_t> members;
  for (int16_t u = 1; u <= model.UnitCount; ++u)
    if ((model.Units[u].Flags & 1) && model.IsMember(n, u)) members.push_back(u);
  if (members.empty()) return;
  const int c = int(members.size());
  const QString topology = GetTopologyRoleNames();

  QString s = kCrLf + Shown(network::FixedText(net.Name, network::kNetNameWidth)) + kCrLf + R(kArrangement) + topology +
              kCrLf + F(net.MinFrequency, "0.0 MHz");
  if (net.MaxFrequency != net.MinFrequency) s += R(kTo) + F(net.MaxFrequency, "0.0 MHz");
  if (LinkState().ModelRecord.TwoRayMode == 1) s += R(kOptimistic);
  // A band the model refuses (0 or below, from a file) fails every link of
  // the net: said under its frequency.
  if (!network::IsUsableFrequency(net.MinFrequency, net.MaxFrequency))
    s += kCrLf + network::UnusableFrequencyText(net.MinFrequency, net.MaxFrequency);
  if (!window) {
    const int mode = net.VariabilityMode;
    s += kCrLf + network::PolarizationCaption(net.Polarization) + R(kPolarisation);
    s += kCrLf + R(kVariabilityMethod) + network::VariabilityCaption(mode % 100) + R(kCommaIn) + kCrLf;
    if (mode & 3) s += ReportNumber(net.TimePercent) + R(kPercentTime);
    if ((mode & 3) == 3) s += ReportNumber(net.LocationPercent) + R(kPercentLocations);
    s += ReportNumber(net.SituationPercent) + R(kPercentSituations);
    const double extra = model.NetExtraLossPercent[n];
    if (extra > 0)
      s += QStringLiteral(", ") + ReportNumber(float(extra)) + R(mode / 100 <= 1 ? kPercentCity : kPercentForest);
    s += kCrLf + R(kRefraction) + ReportNumber(net.SurfaceRefractivity) + R(kConductivity) +
         ReportNumber(net.GroundConductivity) + R(kPermittivity) + ReportNumber(net.GroundPermittivity);
    s += kCrLf + network::ClimateCaption(net.Climate) + R(kClimate);
  }
  s += kCrLf + kCrLf + R(kMembers);
  out.Text(s);

  // The member columns are three characters wide, the widest number of two
  // digits and a blank; a net of 100 members or more widens them by one for
  // each further digit, so its numbers keep a blank between them. After the
  // last member column: the role, the system, the antenna height and the
  // pointing text.
  const int width = std::max(3, int(QString::number(c).size()) + 1);
  const auto memberColumn = [width](int i) { return width * i + 28; };
  const int role = memberColumn(c + 1), systemColumn = role + 14, antenna = role + 38, pointing = role + 46;

  // The member header.
  out.Colour(kReportDarkBlue);
  out.Tab(28);
  out.Text(QStringLiteral("#"));
  out.RowOrigin();
  for (int i = 1; i <= c; ++i) {
    out.Tab(memberColumn(i));
    out.Text(F(i, "00"));
  }
  const std::pair<int, const char*> labels[] = {{role, kRole}, {systemColumn, kSystemLabel}, {antenna, kAntenna}};
  for (const auto& [column, text] : labels) {
    out.Colour(kReportBlack);
    out.Tab(column);
    out.Text(R(text));
  }

  // The member rows with their cells.
  const bool relayView = linkOption == 1 && TopologyNames().CurrentTopology != 1;
  for (int i = 1; i <= c; ++i) {
    const int16_t m = members[size_t(i - 1)];
    if (window) {
      out.Colour(kReportBlack);
      out.PlaceRow(i);
    } else {
      out.Tab(0);
    }
    out.Text(Shown(model.Units[m].Name.left(20)));
    out.Colour(kReportDarkBlue);
    out.Tab(28);
    out.Text(F(i, "00"));
    for (int j = 1; j <= c; ++j) {
      const int16_t a = members[size_t(std::min(i, j) - 1)];
      const int16_t b = members[size_t(std::max(i, j) - 1)];
      const uint8_t q = cube.Get(n, b, a);
      if (q == 0) continue;
      const uint8_t value = relayView ? cube.Get(n, a, b) : q;
      const bool good = relayView ? value != 0 : q >= 50;
      out.Colour(good ? kReportGreen : kReportRed);
      out.Tab(memberColumn(j));
      out.Text(F(value, "00"));
    }
    const int roleIndex = model.NetMembership.Get(n, m) & 3;
    const int16_t system = model.UnitSystemIndex.Get(n, m);
    out.Colour(kReportGrey);
    out.Tab(role);
    out.Text(roleIndex < 3 ? TopologyNames().RoleNames[size_t(roleIndex)] : QString());
    out.Colour(kReportGrey);
    out.Tab(systemColumn);
    out.Text(model.IsSystem(system) ? Shown(model.Systems[system].Name.left(18)) : QString());
    out.Colour(kReportGrey);
    out.Tab(antenna);
    out.Text(F(network::GetUnitAntennaHeight(model, n, m), "0.0m"));
    if (IsDirectional(model, system)) {
      out.Colour(kReportGrey);
      out.Tab(pointing);
      out.Text(ReportPointingText(model, n, m));
    }
  }

  // The legend, then one empty line.
  out.Colour(kReportDarkBlue);
  out.Text(kCrLf + kCrLf);
  out.Tab(28);
  out.Text(R(linkOption == 0 ? kLegendDirect : kLegendRelay) + kCrLf + kCrLf);
}

}  // namespace

QString ReportNumber(float value) {
  QString s = QString::number(double(value), 'g', 7);
  if (s.contains(QLatin1Char('e'))) {
    s = QString::number(double(value), 'f', 7);
    if (s.contains(QLatin1Char('.'))) {
      while (s.endsWith(QLatin1Char('0'))) s.chop(1);
      if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
  }
  return s;
}

QString ReportPointingText(const network::NetworkStateRecord& model, int16_t net, int16_t unit) {
  const int code = model.AntennaAzimuthCode.Get(net, unit);
  double azimuth = 0, elevation = 0;
  if (code >= 10000) {
    // Aimed at a unit; a code naming no unit gives 0 and 0.
    const int target = code - 10000;
    if (model.IsUnit(target)) {
      double back = 0;
      network::ComputeUnitBearings(model, unit, target, azimuth, back);
      // A target at the unit's own place has no bearing (-1): the antenna
      // points at 0, as the net dialog shows it and the link gains take it.
      if (azimuth < 0) azimuth = 0;
      elevation = network::ComputeUnitElevationAngle(model, net, unit, target);
    }
  } else {
    azimuth = code / 10.0;
    elevation = model.AntennaElevation.Get(net, unit) / 10.0;
  }
  const QString degree = core::TextState().DegreeSign;
  return F(azimuth, "000.0") + degree + (elevation > 0 ? QStringLiteral(" +") : QStringLiteral(" ")) +
         F(elevation, "00.0") + degree;
}

bool WriteNetworkReportOn(ReportChannel& channel, const network::NetworkStateRecord& model,
                          const LinkStatusCubeRecord& cube, int16_t first, int16_t last, int16_t linkOption,
                          const QDateTime& now) {
  if (first < 1 || last > model.NetCount) return false;
  if (first != last && channel.kind() != ReportChannel::Window) WriteProjectPart(channel, model, now);
  for (int16_t n = first; n <= last; ++n) WriteNetSection(channel, model, cube, n, linkOption);
  return true;
}

}  // namespace radiolink
