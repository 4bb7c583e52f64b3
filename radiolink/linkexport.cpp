/*
 * Writes one link to disk as a KML scene or as a path profile text for the path viewer, the end of
 * the file name deciding which. ExportLink gathers the two units, the link state and the shared
 * profile, and passes the values to LinkKmlBytes, or to PathProfileHeaderText followed by
 * resampled or model records. The bytes are complete before the single write at the end, so a
 * failed check leaves no partial file. The link's profile and budget have to be computed before,
 * because the spacing, azimuths, antenna heights and losses are read from there.
 */
#include "radiolink/linkexport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QVersionNumber>

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "core/tempfiles.h"
#include "core/kmlfilelink.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "radiolink/kmltext.h"
#include "radiolink/linkprofile.h"
#include "radiolink/linkstate.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/pathprofile.h"
#include "terrain/terrainstate.h"

namespace radiolink {
namespace {

// Stored texts of the export: the path profile file's title lines, the KML's
// names and the messages.
const char kVersion[] = "06460633062E06470020";  // version
const char kLeftSite[] = "002A0020062F0627062F064700200647062706CC00200633062706CC062A00200686067E0020002A002A";  // left site data
const char kName[] = "002000A0064606270645";  // name
const char kAntennaHeightLeft[] = "002006270631062A064106270639002006220646062A06460028006D0029";  // antenna height (m)
const char kRightSite[] = "002A00200020062F0627062F064700200647062706CC00200633062706CC062A0020063106270633062A0020002A002A";  // right site data
const char kAntennaHeightRight[] = "002006270631062A064106270639002006220646062A064600200028006D0029";  // antenna height (m)
const char kLinkData[] = "002A0020067E06CC06480646062F0020062F0627062F06470020002A002A";  // link data
const char kFrequency[] = "00200641063106A9062706460633002800470048007A0029";  // frequency (GHz)
const char kCurvature[] = "00200641062706A9062A06480631002006270646062D0646062706CC00200632064506CC0646";  // earth curvature factor
const char kLinkProfile[] = "002A002A0020064606CC06450631062E002006270631062A06280627063706CC002A002A";  // link profile
const char kLegend[] = "0020063106A906480631062F200C06470627003A064106270635064406470028006B006D002906270631062A0641062706390627062A002006460642063406470028006D00290631064606AF00280030002D00310035002906270631062A0641062706390028006D0029062A0636063906CC064100200645063306CC06310028006400420029005D0639063106360020062C063A06310627064106CC062706CC06CC0028062F0631062C064700290637064806440020062C063A06310627064106CC062706CC06CC0028062F0631062C0647002906370648064400200646064206340647002006390631063600200646064206340647002006270631062A0641062706390020067E0631062A0648002006310627062F06CC06480028006D0029064506460637064206470020062206320627062F0028006D002906460627062D06CC0647002006CC06A90645002006410631064606440028006D0029064606330628062A005B";  // records: distance, map elevation, colour, height, path attenuation, latitude, longitude, map x, map y, ray height, clearance, first Fresnel zone, ratio
const char kRadioLink[] = "067E06CC06480646062F002006310627062F06CC064806CC06CC";  // radio link
const char kRay[] = "067E0631062A0648";  // ray
const char kLandCover[] = "067E06480634063400200632064506CC0646";  // land cover
const char kNoValidData[] = "0639062F06450020062706370644062706390627062A002006450639062A06280631002006280631062706CC00200635062F06480631";  // no valid data to export
const char kNotWritten[] = "0641062706CC06440020064606480634062A0647002006460634062F003A0020";  // the file was not written:

const QString kCrLf = QStringLiteral("\r\n");
// The least spacing of resampled records: above the 0.1 m their distances are
// written to, with room for rounding.
constexpr double kResampledSpacingM = 0.11;
QString E(const QString& text) { return core::EscapeXml(text); }
QString N(double v) { return KmlNumber(v); }

// Nothing to export: the message, and nothing is written.
bool NoValidData() {
  core::ShowMessage(core::ResolveText(kNoValidData), core::vbOKOnly);
  return false;
}

// A name as one line of the path file, which holds one value a line: a line
// break (or other character below 32) a name box kept from pasted text is a
// blank, as the name is shown.
QString OneLine(const QString& text) { return core::BlankControlCharacters(text).trimmed(); }

QString ProgramVersionText() {
  // An unset application version parses as null and is written as 1.0; later parts are left out,
  // so 2.5.7 becomes 2.5.
  QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
  if (v.isNull()) v = QVersionNumber(1, 0);
  return QString::number(v.majorVersion()) + QLatin1Char('.') + QString::number(v.minorVersion());
}

}  // namespace

// A number at or above zero gets a blank where the minus sign would stand: 12 gives " 12 " and -5
// gives "-5 ".
QString PrintedNumber(double value, int significantDigits) {
  const QString text = QString::number(value, 'g', significantDigits);
  return value < 0 ? text + QLatin1Char(' ') : QLatin1Char(' ') + text + QLatin1Char(' ');
}

QString PathProfileHeaderText(const QString& description, const QString& version, const PathProfileValues& v) {
  QString t;
  auto line = [&t](const QString& text) { t += text + kCrLf; };
  line(description);
  line(core::ResolveText(kVersion) + version);
  // The title lines come first, then Start, and only then the values, in the order the titles name
  // them: left name and height, right name and height, frequency, curvature.
  for (const char* hex : {kLeftSite, kName, kAntennaHeightLeft, kRightSite, kName, kAntennaHeightRight, kLinkData,
                          kFrequency, kCurvature, kLinkProfile, kLegend})
    line(core::ResolveText(hex));
  line(QStringLiteral("Start"));
  line(v.NameA);
  line(core::FormatSigned(v.HeightA, QStringLiteral("0.000")));
  line(v.NameB);
  line(core::FormatSigned(v.HeightB, QStringLiteral("0.000")));
  if (v.WithNet) {
    line(core::FormatSigned(v.FrequencyMHz / 1000, QStringLiteral("0.000000")));
    // Effective earth radius factor from the surface refractivity: 301 gives exp(1.679) = 5.359,
    // times 0.04665 is 0.25, and 1 / 0.75 is about 1.333, the value written below without a net.
    line(core::FormatSigned(1 / (1 - 0.04665 * std::exp(v.SurfaceRefractivity / 179.3)), QStringLiteral("0.000000000")));
  } else {
    line(PrintedNumber(0));
    line(QStringLiteral("1.333"));
  }
  return t;
}

// profile holds the number of intervals at [1], their length in m at [2] and the elevations from
// [3] on, so n intervals give n + 1 records. landCover and pointLoss share that offset of 3.
QString ModelProfileRecords(const double* profile, const uint8_t* landCover, const double* pointLoss,
                            const std::function<float(uint8_t)>& clutterHeight) {
  QString t;
  const int32_t n = core::RoundHalfEven(profile[1]);
  const QChar tab(QLatin1Char('\t'));
  // The second condition stops at the end of the arrays should the interval count be larger than
  // they hold.
  for (int32_t i = 0; i <= n && i + 3 < kProfileArraySize; ++i) {
    const uint8_t cls = landCover[i + 3];
    // Record 10 at 50 m spacing stands at 0.5 km. A point loss below zero is written as 0, and
    // without a clutterHeight function the height column is 0.
    t += core::FormatSigned(i * profile[2] / 1000, QStringLiteral("0000.000")) + tab +
         core::FormatSigned(profile[i + 3], QStringLiteral("0000.0")) + tab + PrintedNumber(cls) + tab +
         PrintedNumber(double(clutterHeight ? clutterHeight(cls) : 0.0f), 7) + tab +
         core::FormatSigned(std::max(0.0, pointLoss[i + 3]), QStringLiteral("000.0")) + kCrLf;
  }
  return t;
}

// Builds the scene in document order: the overall view, the two sites, a folder with the ray and
// the Fresnel zones, then a folder of land cover. Names and descriptions pass through E, since an
// & or < in a unit name would break the XML.
QByteArray LinkKmlBytes(const LinkKmlInputs& in) {
  QString k;
  auto line = [&k](const QString& text) { k += text + kCrLf; };
  const std::vector<terrain::ProfileDisplayPoint>& pts = in.Points;
  // front() and back() below need at least one point; an empty profile gives the XML header alone.
  if (pts.empty()) return core::GetUtf8XmlHeader();
  const size_t c = pts.size() - 1;
  const terrain::ProfileDisplayPoint& p0 = pts.front();
  const terrain::ProfileDisplayPoint& pc = pts.back();
  // The middle point, with halves to even: 6 points give c = 5, and 2.5 becomes index 2. The
  // result stays between 0 and c.
  const terrain::ProfileDisplayPoint& pm = pts[size_t(core::RoundHalfEven(double(c) / 2))];
  const double L = in.PathLengthM;
  // The view of the whole path, reused by the ray, the zones and the land cover. It looks across
  // the path from one path length away: for a link running east, azimuth 90, the heading is 0.
  const QString dv = QStringLiteral("<LookAt><altitudeMode>absolute</altitudeMode><longitude>") + N(pm.Lon) +
                     QStringLiteral("</longitude><latitude>") + N(pm.Lat) + QStringLiteral("</latitude><altitude>") +
                     N(pm.RayHeight) + QStringLiteral("</altitude><range>") + N(L) +
                     QStringLiteral("</range><tilt>80.0</tilt><heading>") + N(in.AzimuthAB - 90) +
                     QStringLiteral("</heading></LookAt>");
  const QString lineString = QStringLiteral("<LineString><altitudeMode>absolute</altitudeMode><coordinates>");
  const QString lineEnd = QStringLiteral("</coordinates></LineString></Placemark>");

  line(QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>") + E(in.Title) +
       QStringLiteral("</name>"));
  line(QStringLiteral("<description>") + E(in.Description) + QStringLiteral("</description>"));
  line(dv);
  // One placemark per end with two shapes: a point at the antenna for the icon, and a vertical
  // line from the ground to the antenna for the mast.
  auto site = [&](const terrain::ProfileDisplayPoint& p, const QString& name, const QString& description,
                  double height, double heading) {
    line(QStringLiteral("<Placemark><name>") + E(name) + QStringLiteral("</name>"));
    line(QStringLiteral("<LookAt><altitudeMode>absolute</altitudeMode><longitude>") + N(p.Lon) +
         QStringLiteral("</longitude><latitude>") + N(p.Lat) + QStringLiteral("</latitude><altitude>") +
         N(p.RayHeight) + QStringLiteral("</altitude>"));
    // A 20 km path puts the camera 400 m away; on a path of 1 km the fiftieth is 20 m, less than a
    // 30 m mast, so the mast height counts.
    line(QStringLiteral("<range>") + N(std::max(L / 50, height)) + QStringLiteral("</range><tilt>70.0</tilt><heading>") +
         N(heading) + QStringLiteral("</heading></LookAt>"));
    line(QStringLiteral("<description>") + E(description) + QStringLiteral("</description>"));
    line(QStringLiteral("<Style><LineStyle><color>ffff0000</color><width>5</width></LineStyle>"));
    line(QStringLiteral("<IconStyle><Icon><href>") + E(core::KmlFileLink(in.IconPath)) + QStringLiteral("</href></Icon></IconStyle></Style>"));
    line(QStringLiteral("<MultiGeometry><Point><altitudeMode>absolute</altitudeMode>"));
    line(QStringLiteral("<coordinates>") + FormatKmlCoordinate(p.Lon, p.Lat, p.RayHeight) +
         QStringLiteral("</coordinates></Point>"));
    line(lineString);
    line(FormatKmlCoordinate(p.Lon, p.Lat, p.Elevation));
    line(FormatKmlCoordinate(p.Lon, p.Lat, p.RayHeight) +
         QStringLiteral("</coordinates></LineString></MultiGeometry></Placemark>"));
  };
  // The opposite signs keep both cameras on the same side of the path. With azimuths 90 and 270
  // the headings are 70 and 290, each looking toward the other end from the south.
  site(p0, in.NameA, in.DescriptionA, in.HeightA, in.AzimuthAB - 20);
  site(pc, in.NameB, in.DescriptionB, in.HeightB, in.AzimuthBA + 20);

  line(QStringLiteral("<Folder><name>") + E(in.WindowCaption) + QStringLiteral("</name><Placemark><name>") +
       E(core::ResolveText(kRay)) + QStringLiteral("</name>"));
  line(dv);
  line(QStringLiteral("<Style><LineStyle><color>c0ff0000</color><width>3</width></LineStyle></Style>"));
  line(lineString);
  for (const terrain::ProfileDisplayPoint& p : pts) line(FormatKmlCoordinate(p.Lon, p.Lat, p.RayHeight));
  line(lineEnd);
  if (in.WithNet) {
    struct Zone {
      const char* name;
      const char* color;
      double factor;
      bool loop, hidden;
    };
    // The radius of zone n is the square root of n times that of the first, which the points
    // carry. The factor is added to the ray height, so -0.6 draws a single line below the ray.
    const Zone zones[4] = {{"0.6F1", "b000ff00", -0.6, false, false},
                           {"1.0F1", "b000ffff", 1, true, false},
                           {"1.0F2", "b00000ff", std::sqrt(2.0), true, true},
                           {"1.0F3", "b00000ff", std::sqrt(3.0), true, true}};
    for (const Zone& z : zones) {
      line(QStringLiteral("<Placemark><name>") + QLatin1String(z.name) + QStringLiteral("</name>"));
      line(dv);
      line(QLatin1String(z.hidden ? "<visibility>0</visibility>" : "") + QStringLiteral("<Style><LineStyle><color>") +
           QLatin1String(z.color) + QStringLiteral("</color><width>2</width></LineStyle></Style>"));
      line(lineString);
      for (const terrain::ProfileDisplayPoint& p : pts)
        line(FormatKmlCoordinate(p.Lon, p.Lat, p.RayHeight + z.factor * p.FresnelRadius));
      // The lower edge runs back from the last point to the first, so both edges form one outline
      // in a single line; running forward again would draw a stroke across the whole path.
      if (z.loop)
        for (auto p = pts.rbegin(); p != pts.rend(); ++p)
          line(FormatKmlCoordinate(p->Lon, p->Lat, p->RayHeight - z.factor * p->FresnelRadius));
      line(lineEnd);
    }
    line(QString());
  }
  line(QStringLiteral("</Folder>"));
  if (in.UseLandCover) {
    line(QStringLiteral("<Folder><name>") + E(core::ResolveText(kLandCover)) + QStringLiteral("</name>"));
    for (int cls = 0; cls < 16; ++cls) {
      const double h = in.ClutterHeight ? in.ClutterHeight(uint8_t(cls)) : 0.0;
      // The negated test also skips a height that is not a number. Without a ClutterHeight
      // function h is 0 and no class is drawn.
      if (!(h > 0)) continue;
      bool present = false;
      for (const terrain::ProfileDisplayPoint& p : pts) present = present || p.LandCoverClass == cls;
      if (!present) continue;
      line(QString());
      line(QStringLiteral("<Placemark><name>") + E(in.ClassNames[size_t(cls)]) + QStringLiteral("</name>"));
      line(dv);
      // Alpha b0, then the low 24 bits as six hex digits; the padding matters, as 0xFF must give
      // b00000FF.
      line(QStringLiteral("<visibility>1</visibility><Style><LineStyle><color>b0") +
           QStringLiteral("%1").arg(in.ClassColors[size_t(cls)] & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral("</color><width>10</width></LineStyle></Style><MultiGeometry>"));
      for (const terrain::ProfileDisplayPoint& p : pts)
        if (p.LandCoverClass == cls)
          line(lineString + FormatKmlCoordinate(p.Lon, p.Lat, p.Elevation) +
               FormatKmlCoordinate(p.Lon, p.Lat, p.Elevation + h) + QStringLiteral("</coordinates></LineString>"));
      line(QStringLiteral("</MultiGeometry></Placemark>"));
    }
    line(QString());
    line(QStringLiteral("</Folder>"));
  }
  line(QString());
  line(QStringLiteral("</Document></kml>"));
  return core::GetUtf8XmlHeader() + k.toUtf8();
}

// Compares the last three letters only, in either case: link.KML counts, and the point before them
// is not looked at.
bool IsKmlPath(const QString& path) { return path.right(3).toLower() == QLatin1String("kml"); }

QString ProposedExportPath(const QString& coverageSetupFileName, const QString& storedProposal) {
  const QString folder = coverageSetupFileName.isEmpty() ? QString() : core::GetFolderPart(coverageSetupFileName);
  if (folder.isEmpty()) return storedProposal;
  const QString stem = folder + QStringLiteral("profile");
  for (int32_t k = 0; k <= 32767; ++k) {
    const QString candidate = stem + QString::number(k);
    // The number must be free under any extension, so an existing profile0.kml leads to
    // profile1.txt.
    if (!core::FileExists(candidate + QStringLiteral(".*"))) return candidate + QStringLiteral(".txt");
  }
  // All 32768 numbers are taken: the empty path means there is no proposal.
  return QString();
}

int16_t ExportCountFromText(const QString& text) {
  double v = 0;
  if (!core::ReadNumberText(text.trimmed(), v)) v = 0;
  // Clamping before the cast keeps the value within 16 bits: 5000 becomes 2000, and 12.5 rounds to
  // 12. Text that is no number counts as 0 and so becomes 3; the result is never 0, which
  // ExportLink takes as the model's own points.
  return int16_t(core::RoundHalfEven(std::clamp(v, 3.0, 2000.0)));
}

// Returns true only once the file is written. On the way it changes the shared profile state: the
// end elevations and the radio parameters, and it has the profile built anew for KML or a nonzero
// point count. A caller must not count on the former display profile afterwards.
bool ExportLink(const QString& path, int16_t unitA, int16_t unitB, int16_t net) {
  terrain::ProfileStateRecord& p = terrain::ProfileState();
  const network::NetworkStateRecord& model = network::NetworkState();
  const LinkStateRecord& link = LinkState();
  const int32_t n = core::RoundHalfEven(p.ElevationProfile[1]);
  // There must be at least 3 intervals, and the last elevation at n + 3 has to lie inside the
  // array, since it is written below. The same unit at both ends makes no path.
  if (n < 3 || n + 3 >= kProfileArraySize || !model.IsUnit(unitA) || !model.IsUnit(unitB) || unitA == unitB)
    return NoValidData();
  const network::UnitRecord& a = model.Units[size_t(unitA)];
  const network::UnitRecord& b = model.Units[size_t(unitB)];
  // The first elevation sits at index 3 and the last at n + 3: for 100 intervals these are 3 and
  // 103. Both get the units' own elevations, which the model records then show.
  p.ElevationProfile[3] = a.Elevation;
  p.ElevationProfile[size_t(n + 3)] = b.Elevation;
  const ModelRecord& m = link.ModelRecord;
  const bool withNet = net >= 1;
  // The ray and Fresnel zone of the resampled and display profiles belong to this link.
  terrain::SetProfileRadioParameters({withNet ? net : int16_t(0), m.FrequencyMHz, m.SurfaceRefractivity});
  const int32_t count = core::ProgramSettings().LinkExportPointCount;
  // The mast tops of the link window: a height at or above the altitude
  // threshold is the antenna's altitude, not a height over its ground.
  const float threshold = core::StartupState().FixedElevationThreshold;
  terrain::ProfileRequest request;
  request.Lat1 = a.Latitude, request.Lon1 = a.Longitude;
  request.Height1 = network::AntennaTopAboveSeaLevel(a.Elevation, m.AntennaHeightA, threshold);
  // With ground at 1460 m an altitude of 1500 m becomes 40 m; a height below the threshold is
  // already over the ground and passes through.
  auto overGround = [threshold](double height, float ground) {
    return network::IsAltitudeHeight(height, threshold) ? height - ground : height;
  };
  request.Lat2 = b.Latitude, request.Lon2 = b.Longitude;
  request.Height2 = network::AntennaTopAboveSeaLevel(b.Elevation, m.AntennaHeightB, threshold);
  auto clutter = [](uint8_t c) { return terrain::GetLandCoverHeight(c); };

  QByteArray bytes;
  if (IsKmlPath(path)) {
    const LinkProfileStateRecord& s = LinkProfileState();
    LinkKmlInputs in;
    in.NameA = a.Name.trimmed();
    in.NameB = b.Name.trimmed();
    in.Title = in.NameA + QStringLiteral(" - ") + in.NameB;
    if (withNet && model.IsNet(net))
      in.Title += QStringLiteral(" [") + model.Nets[size_t(net)].Name.trimmed() + QLatin1Char(']');
    if (withNet) {
      in.Description = s.LinkReportLines[1] + kCrLf + (model.IsNet(net) ? model.Nets[size_t(net)].Name.trimmed() : QString()) +
                       kCrLf + s.LinkReportLines[2] + kCrLf + s.LinkReportLines[3] + kCrLf + s.LinkReportLines[4];
    } else {
      in.Description = core::FormatSigned(p.ProfileLengthKm, QStringLiteral("0")) + QStringLiteral(" km");
    }
    in.DescriptionA = network::FormatUnitDescription(model, unitA, 2);
    in.DescriptionB = network::FormatUnitDescription(model, unitB, 2);
    // An export count of 0 keeps the number of intervals of the model's profile.
    request.Count = count != 0 ? count : n;
    request.Mode = -1;
    if (!terrain::BuildPathProfile(request)) return NoValidData();
    in.Points = p.ProfileDisplayPoints;
    in.PathLengthM = n * p.ElevationProfile[2];
    // A site's camera stands back by its mast over the ground, also for an
    // antenna height given as an altitude.
    in.HeightA = overGround(m.AntennaHeightA, a.Elevation), in.HeightB = overGround(m.AntennaHeightB, b.Elevation);
    in.AzimuthAB = link.LinkAzimuthAB, in.AzimuthBA = link.LinkAzimuthBA;
    in.WindowCaption = core::ResolveText(kRadioLink);
    in.IconPath = QDir(core::ProgramFolder()).filePath(QStringLiteral("antenna.png"));
    in.WithNet = withNet;
    in.UseLandCover = terrain::TerrainState().UseLandCover != 0;
    const terrain::LandCoverTableRecord& table = terrain::LandCoverTable();
    in.ClassNames = table.LandCoverNames;
    in.ClassColors = table.LandCoverColors;
    in.ClutterHeight = clutter;
    bytes = LinkKmlBytes(in);
  } else {
    PathProfileValues v;
    v.NameA = OneLine(a.Name), v.NameB = OneLine(b.Name);
    // The viewer stands each mast on the ground of its end's record (the
    // unit's elevation): an altitude goes to it as the height over that ground.
    v.HeightA = overGround(m.AntennaHeightA, a.Elevation), v.HeightB = overGround(m.AntennaHeightB, b.Elevation);
    v.FrequencyMHz = m.FrequencyMHz, v.SurfaceRefractivity = m.SurfaceRefractivity;
    v.WithNet = withNet;
    // Code page text, its letters fitted as every code page file's are (the
    // Persian yeh the Arabic one), while the code page has a letter for each
    // character; a name with one it has none for, which became "?", makes
    // the file UTF-8 behind the mark, which the viewer reads.
    const QString header = PathProfileHeaderText(core::TextState().ProductDescription, ProgramVersionText(), v);
    // A question mark typed in a name is in both counts: "Hill?" gives 1 and 1 and stays code page
    // text. A replaced letter adds one to the left count only, so the two differ.
    bytes = core::ThroughCodePage(header).count(u'?') == header.count(u'?') ? core::WideToCodePage(header)
                                                                           : core::EncodeMarkedText(header);
    if (count != 0) {
      QBuffer records;
      records.open(QIODevice::WriteOnly);
      // The records give distances to 0.1 m and the path viewer stops at the
      // first distance that does not grow: a short link keeps its points at
      // least 0.11 m apart (and at least 3 intervals), so no distance repeats.
      const double lengthM = n * p.ElevationProfile[2];
      // A 50 m link has room for floor(50 / 0.11) = 454 intervals, so a count of 1000 is cut to
      // 454; at 20 km the count stands. A link of 0.2 m would give 1 and gets 3.
      const double fitting = std::floor(lengthM / kResampledSpacingM);
      request.Count = fitting < count ? int32_t(std::max(3.0, fitting)) : count;
      request.Mode = 1;
      if (!terrain::BuildPathProfile(request, &records)) return NoValidData();
      bytes += records.data();
    } else {
      // The records are number text and tabs, whose bytes are the same in Latin-1 and UTF-8, so
      // they can follow either kind of header.
      bytes += ModelProfileRecords(p.ElevationProfile.data(), p.ProfileLandCover.data(), p.ProfileModelOutput.data(),
                                   clutter)
                   .toLatin1();
    }
  }
  QString error;
  if (!core::WriteFileAtomically(path, bytes, &error)) {
    core::ShowMessage(core::ResolveText(kNotWritten) + error, core::vbExclamation);
    return false;
  }
  return true;
}

}  // namespace radiolink
