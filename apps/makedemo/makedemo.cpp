// Developer tool: makes the demo project kept in demo/. Cuts the map from an
// SRTM tile folder with the program's own extraction, draws its picture with
// the program's own map drawing (the maker's library of the program folder),
// writes the map file and the picture with its companions, then the network
// of nine units in three nets placed on the map, their ground heights taken
// from the map, which lists the picture; and the demo route lakeshore.plt,
// a track along the south shore of the lake with altitudes from the map,
// through the track writer. Run by scripts/make_demo.sh; not part of the
// programs.
//
//   zvmakedemo <program folder> <SRTM folder> <demo folder>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "network/networkfile.h"
#include "network/networkmodel.h"
#include "network/unitvalues.h"
#include "pictures/colorscales.h"
#include "pictures/picturefiles.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/mapdrawing.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"
#include "route/trackfile.h"
#include "terrain/extract/extract.h"
#include "terrain/internet/internetservers.h"
#include "terrain/mapfile.h"
#include "terrain/ports.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace {

struct Place {
  const char* name;
  double lat, lon;
  const char* text;
  int16_t icon;  // unit icon code (docs/unit-icons.md)
  bool summit = false;  // a mountain-top station: on the highest point of the map near its place
  int32_t colour = 0;   // 0x00BBGGRR: the label box and the unit's area in best-unit maps
};

// The unit's ground elevation from the map. A summit station stands on the
// highest grid node within about 500 m of its place, with that node's
// elevation: the terrain studies (horizon, visual coverage) take the unit's
// stored elevation as the observer's ground and sample the grid nodes around
// it, so no node beside the station may rise above its stored ground (a
// station placed between nodes, at their interpolated height, stood a few
// metres below the summit node next to it, which then hid every direction
// from a low eye).
void PlaceOnMap(network::UnitRecord& r, bool summit) {
  float x = 0, y = 0, h = 0;
  uint8_t landCover = 0;
  if (!summit) {
    terrain::ConvertGeoToGridCell(r.Longitude, r.Latitude, x, y, h, 0, landCover);
    r.Elevation = std::round(h);
    return;
  }
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  const terrain::ElevationGrid& g = t.ElevationGrid;
  terrain::ConvertGeoToGridCell(r.Longitude, r.Latitude, x, y, h, 1, landCover);  // the nearest node
  const int x0 = int(std::lround(x)), y0 = int(std::lround(y));
  int bx = std::clamp(x0, 0, g.LastX()), by = std::clamp(y0, 0, g.LastY());
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -5; dx <= 5; ++dx) {
      const int nx = x0 + dx, ny = y0 + dy;
      if (nx >= 0 && ny >= 0 && nx <= g.LastX() && ny <= g.LastY() && g.At(nx, ny) > g.At(bx, by)) bx = nx, by = ny;
    }
  const auto& c = t.MapCorners;
  r.Longitude = static_cast<float>(c.Lon[0] + (c.Lon[1] - c.Lon[0]) * bx / g.LastX());
  r.Latitude = static_cast<float>(c.Lat[3] + (c.Lat[0] - c.Lat[3]) * by / g.LastY());
  r.Elevation = g.At(bx, by);
}

// Real places; names in letters the code page holds.
// Each unit has a colour of its own, dark enough for its white label, so a
// best-unit map shows which unit serves where.
const Place kPlaces[] = {
    {"Saentis", 47.2494, 9.3436, "Summit station, %1 m: voice rebroadcast and data node", 1, true, 0x0000C0},   // red
    {"St. Gallen", 47.4245, 9.3767, "Control room", 26, false, 0x008000},                                       // green
    {"Appenzell", 47.3310, 9.4090, "Mountain rescue post", 25, false, 0xC00000},                                // blue
    {"Romanshorn", 47.5656, 9.3789, "Harbour office", 29, false, 0x800080},                                     // purple
    {"Bregenz", 47.5031, 9.7471, "Lake rescue boat base", 51, false, 0x808000},                                 // teal
    {"Pfaender", 47.5083, 9.7842, "Hill-top master station", 3, true, 0x0060C0},                                // orange
    {"Lindau", 47.5460, 9.6840, "Island station", 27, false, 0x804000},                                         // steel blue
    {"Friedrichshafen", 47.6542, 9.4797, "Ferry terminal", 53, false, 0x008080},                                // olive
    {"Hoher Kasten", 47.2831, 9.4853, "Data relay, %1 m", 6, true, 0x204060},                                   // brown
};
enum { kSaentis = 1, kStGallen, kAppenzell, kRomanshorn, kBregenz, kPfaender, kLindau, kFriedrichshafen, kHoherKasten };


// The map: 50 km north to south around the Saentis and the south of Lake
// Constance, one picture pixel per grid cell.
constexpr float kCentreLongitude = 9.50f, kCentreLatitude = 47.45f, kSizeKm = 50;
constexpr int kCells = 500;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() != 4) {
    std::fprintf(stderr, "usage: zvmakedemo <program folder> <SRTM folder> <demo folder>\n");
    return 2;
  }
  QTemporaryDir settingsFolder;
  core::SetSettingsFilePath(settingsFolder.filePath(QStringLiteral("zvw.ini")));
  core::MakerLibrary::Instance().SetLibraryPathForTests(QDir(a[1]).filePath(QStringLiteral("libzvwdlx32.so")));
  // The demo is a project of the planning program: its companions carry that program's title.
  core::TextState().IsMainProgram = -1;
  core::LoadLanguage();
  core::ResolveProgramWords();
  terrain::InternetSettings().SRTMinternet = 2;  // local tiles only
  terrain::TerrainPorts().RebuildColorThresholds = [] { pictures::RebuildColorThresholds(); };
  terrain::TerrainPorts().DrawMapPicture = pictures::DrawExtractedMapPicture;

  const QDir out(a[3]);
  QDir().mkpath(out.path());
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.MapFilePath = out.filePath(QStringLiteral("demo.map"));
  terrain::MapRecord& mr = t.PendingMapRecord;
  mr.CentreLongitude = kCentreLongitude;
  mr.CentreLatitude = kCentreLatitude;
  mr.SizeKm = kSizeKm;
  mr.Mapmode = 5;
  mr.con = 30;
  mr.bri = 70;
  mr.light = 335;
  mr.c1 = 4;  // 500 m contour lines
  terrain::ExtractionRequest request;
  request.nx = request.ny = kCells;
  request.layerTypes[0] = terrain::kLayerSrtm;
  request.layerFolders[0] = a[2];
  core::JobControlSink sink;
  if (terrain::RunMapExtraction(request, sink) != terrain::ExtractionOutcome::kDone) {
    std::fprintf(stderr, "zvmakedemo: the extraction did not complete\n");
    return 1;
  }
  if (!terrain::SaveMapFile(t.MapFilePath)) {
    std::fprintf(stderr, "zvmakedemo: the map file was not written\n");
    return 1;
  }
  pictures::frmPic* picture = pictures::PictureWindowFor(pictures::Pictures().Current());
  if (!picture || !picture->Pic().dib) {
    std::fprintf(stderr, "zvmakedemo: no map picture was drawn\n");
    return 1;
  }
  picture->Pic().Source = QStringLiteral("demo.map");  // no folder of this machine in the companions
  const QString image = out.filePath(QStringLiteral("demo.jpg"));
  // The picture with its companions, as File > Save picture writes it.
  // A copy to another file than the picture's own leaves its not-saved mark
  // as it was, so the save's own answer tells whether the files are written.
  if (!pictures::SavePicture(pictures::PictureWindowDesk(), *picture, image, true)) {
    std::fprintf(stderr, "zvmakedemo: the picture was not written\n");
    return 1;
  }

  // The network.
  using namespace network;
  NetworkFileContents c;
  NetworkModel& m = c.model;
  // Units 10 to 12 keep their default names and are not placed: free slots
  // for new stations.
  AllocateNetworkArrays(m, 3, 12, 5);
  for (int u = 1; u <= 9; ++u) {
    const Place& p = kPlaces[u - 1];
    UnitRecord& r = m.Units[u];
    r.Name = FixedText(QString::fromLatin1(p.name), kUnitNameWidth);
    r.Latitude = static_cast<float>(p.lat);
    r.Longitude = static_cast<float>(p.lon);
    r.BackColor = p.colour;
    PlaceOnMap(r, p.summit);
    // A height in the description is the one the unit stands at on the map
    // (its read-out's), not the summit's surveyed height, which the map's
    // cells do not reach.
    m.UnitText[u] = QString::fromLatin1(p.text);
    if (m.UnitText[u].contains(QLatin1String("%1"))) m.UnitText[u] = m.UnitText[u].arg(std::lround(r.Elevation));
    SetUnitIcon(m, u, p.icon);
  }
  // Bregenz lies at the foot of the Pfaender: their names go to either side.
  m.Units[kBregenz].Style = 0x04;   // name left of the point
  m.Units[kPfaender].Style = 0x02;  // name right of the point
  struct SystemDef {
    const char* name;
    float power, gain, height, threshold, loss;
    const char* antenna;
  };
  const SystemDef systems[] = {
      {"VHF base 25 W", 25, 5.15f, 10, -110, 1.5f, "collinear4.ant"},
      {"VHF mobile 10 W", 10, 2.15f, 2, -107, 0.5f, "dipole.ant"},
      {"UHF master 20 W", 20, 5.15f, 15, -110, 2, "collinear4.ant"},
      {"UHF yagi 5 W", 5, 10, 6, -107, 1, "yagi.ant"},
      {"UHF data panel 10 W", 10, 14, 12, -100, 1.5f, "panel65.ant"},
  };
  for (int s = 1; s <= 5; ++s) {
    const SystemDef& d = systems[s - 1];
    SystemRecord& r = m.Systems[s];
    r.Name = FixedText(QString::fromLatin1(d.name), kSystemNameWidth);
    r.TxPower = d.power;
    r.AntennaGain = d.gain;
    r.AntennaHeight = d.height;
    r.RxThreshold = d.threshold;
    r.LineLoss = d.loss;
    m.SystemAntennaType[s] = QString::fromLatin1(d.antenna);
  }
  m.SystemCableLossPerMetre[1] = 0.05f;
  m.SystemCableLossPerMetre[3] = 0.04f;

  auto member = [&](int net, int unit, int role, int system) {
    m.NetMembership(net, unit) = static_cast<uint8_t>(0x80 | role);
    m.UnitSystemIndex(net, unit) = static_cast<int16_t>(system);
  };
  // Net 1: a 2 m voice net, St. Gallen commanding, the Saentis rebroadcasting.
  m.Nets[1].Name = FixedText(QStringLiteral("2 m voice"), kNetNameWidth);
  m.Nets[1].MinFrequency = 145.2f;
  m.Nets[1].MaxFrequency = 145.6f;
  m.Nets[1].TopologyFlags = 256 + 0;
  member(1, kStGallen, 0, 1);
  member(1, kSaentis, 2, 1);
  m.AntennaHeightOverride(1, kSaentis) = 20;
  for (int u : {kAppenzell, kRomanshorn, kBregenz}) member(1, u, 1, 2);
  // Net 2: a 450 MHz star net with its master on the Pfaender; the slaves'
  // yagis point at the master.
  m.Nets[2].Name = FixedText(QStringLiteral("450 MHz star"), kNetNameWidth);
  m.Nets[2].MinFrequency = 450;
  m.Nets[2].MaxFrequency = 455;
  m.Nets[2].TopologyFlags = 256 + 1;
  member(2, kPfaender, 0, 3);
  for (int u : {kBregenz, kLindau, kFriedrichshafen, kRomanshorn}) {
    member(2, u, 1, 4);
    m.AntennaAzimuthCode(2, u) = static_cast<int16_t>(10000 + kPfaender);
  }
  // Net 3: a cluster data net, nodes on three summits relaying for the
  // terminals in the valleys.
  m.Nets[3].Name = FixedText(QStringLiteral("Cluster data"), kNetNameWidth);
  m.Nets[3].MinFrequency = 433;
  m.Nets[3].MaxFrequency = 435;
  m.Nets[3].TopologyFlags = 256 + 2;
  m.Nets[3].MaxRelays = 2;
  for (int u : {kSaentis, kHoherKasten, kPfaender}) member(3, u, 0, 5);
  m.AntennaAzimuthCode(3, kSaentis) = 200;       // 20 degrees, toward the lake
  m.AntennaElevation(3, kSaentis) = -20;         // tilted 2 degrees down
  m.AntennaAzimuthCode(3, kHoherKasten) = 3400;  // 340 degrees
  m.AntennaAzimuthCode(3, kPfaender) = 2400;     // 240 degrees
  for (int u : {kStGallen, kFriedrichshafen, kAppenzell}) {
    member(3, u, 1, 4);
    m.AntennaAzimuthCode(3, u) = static_cast<int16_t>(10000 + (u == kAppenzell ? kSaentis : u == kStGallen ? kSaentis : kPfaender));
  }

  c.CoverageSettings.AzimuthMax = 360;
  c.CoverageSettings.AzimuthStep = 1;
  c.CoverageSettings.MinRange = 0.01f;
  c.CoverageSettings.MaxRange = 50;
  c.CoverageSettings.Threshold = -107;
  c.CoverageSettings.AreaStyle = 1;
  c.CoverageSettings.AreaColor = 0x00FFFF;
  c.CoverageSettings.SensorHeight = 2;
  c.CoverageSettings.TargetHeight = 2;
  c.CoverageSettings.VisualColor = 0xFFFF;
  c.MapFileName = QStringLiteral("demo.map");
  c.Pictures = QStringList{QStringLiteral("demo.jpg")};
  QString error;
  if (!core::WriteFileAtomically(out.filePath(QStringLiteral("demo.net")), EncodeNetworkFile(c), &error)) {
    std::fprintf(stderr, "zvmakedemo: %s\n", qPrintable(error));
    return 1;
  }
  // The demo route: a dozen waypoints along the south shore, Romanshorn to
  // Bregenz, on the water a little off the shore.
  struct Waypoint {
    double lat, lon;
  } const shore[] = {
      {47.5656, 9.3789},  // Romanshorn
      {47.5440, 9.4010},  // Egnach
      {47.5190, 9.4330},  // Arbon
      {47.5030, 9.4600},  // Horn
      {47.4830, 9.4906},  // Rorschach
      {47.4850, 9.5250},  // Staad
      {47.4930, 9.5458},  // Altenrhein
      {47.5060, 9.5900},  // off the old Rhine
      {47.5120, 9.6350},  // Rhine mouth
      {47.5000, 9.6906},  // Hard
      {47.5030, 9.7200},  // Bregenzer Ach
      {47.5060, 9.7430},  // Bregenz
  };
  QStringList track = route::NewTrackLines(QDateTime::currentDateTime());
  for (const Waypoint& w : shore) {
    float x = 0, y = 0, h = 0;
    uint8_t landCover = 0;
    terrain::ConvertGeoToGridCell(float(w.lon), float(w.lat), x, y, h, 0, landCover);
    track << route::FixNbr(float(w.lat)) + QLatin1Char(',') + route::FixNbr(float(w.lon)) + QStringLiteral(",0,") +
                 QString::number(core::RoundHalfEven(h));
  }
  if (!route::SaveTrackObject(out.filePath(QStringLiteral("lakeshore.plt")), track, &error)) {
    std::fprintf(stderr, "zvmakedemo: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("zvmakedemo: wrote demo.map, demo.jpg with its companions, demo.net and lakeshore.plt into %s (%d x %d, %.0f to %.0f m)\n",
              qPrintable(out.path()), t.ElevationGrid.width(), t.ElevationGrid.height(), double(t.MapRecord.hmin),
              double(t.MapRecord.hmax));
  return 0;
}
