// Writes the demo project: a map of about 50 km around the Saentis and the
// south of Lake Constance cut from an SRTM tile of 3 arc-seconds, and a
// network of nine units in three nets placed on it, their ground heights
// taken from the same tile.
//   zvmakedemo <N47E009.hgt> <demo folder>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/tempfiles.h"
#include "geodesy/transforms.h"
#include "network/networkfile.h"
#include "network/networkmodel.h"
#include "network/unitvalues.h"
#include "terrain/mapfile.h"

namespace {

// A row holds 1201 samples because 1200 steps of 3 arc-seconds make one degree and both edges are
// sampled. Positions are therefore scaled by kTileSamples - 1.
constexpr int kTileSamples = 1201;  // 3 arc-seconds, one degree
constexpr double kTileWest = 9, kTileSouth = 47;

class Tile {
 public:
  // Accepts a file only by its exact size, 2 * 1201 * 1201 = 2884802 bytes. On false the heights
  // are left as they were.
  bool Load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() != 2LL * kTileSamples * kTileSamples) return false;
    const QByteArray b = f.readAll();
    h_.resize(static_cast<size_t>(kTileSamples) * kTileSamples);
    // Samples are stored high byte first and are turned into the host's order here.
    for (size_t i = 0; i < h_.size(); ++i) h_[i] = qFromBigEndian<int16_t>(b.constData() + 2 * i);
    return true;
  }
  // Bilinear height at a position inside the tile; voids count as 0.
  double At(double lon, double lat) const {
    // x counts columns from the west edge and y counts rows down from the north edge: 9.5 east,
    // 47.25 north gives x = 600, y = 900.
    const double x = (lon - kTileWest) * (kTileSamples - 1);
    const double y = (kTileSouth + 1 - lat) * (kTileSamples - 1);
    // Stopping at kTileSamples - 2 keeps the neighbour x0 + 1 inside the row. On the east edge x =
    // 1200 gives x0 = 1199 and fx = 1, so the last column gets the full weight.
    const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, kTileSamples - 2);
    const int y0 = std::clamp(static_cast<int>(std::floor(y)), 0, kTileSamples - 2);
    const double fx = x - x0, fy = y - y0;
    auto v = [&](int xx, int yy) {
      // A void is replaced before the weighting; otherwise a single -32768 neighbour would drag
      // the blended height far below the ground.
      const int16_t s = h_[static_cast<size_t>(yy) * kTileSamples + xx];
      return s == -32768 ? 0.0 : static_cast<double>(s);
    };
    // The four weights add up to 1: fx = 0.25 and fy = 0.5 give 0.375, 0.125, 0.375 and 0.125.
    return v(x0, y0) * (1 - fx) * (1 - fy) + v(x0 + 1, y0) * fx * (1 - fy) + v(x0, y0 + 1) * (1 - fx) * fy +
           v(x0 + 1, y0 + 1) * fx * fy;
  }

 private:
  // Row after row from the north, kTileSamples to a row. Empty until Load has succeeded, so At
  // must not be called before that.
  std::vector<int16_t> h_;
};

// Latitude comes before longitude here, while Tile::At takes the longitude first.
struct Place {
  const char* name;
  double lat, lon;
  const char* text;
};

// Real places; names in letters the code page holds.
const Place kPlaces[] = {
    {"Saentis", 47.2494, 9.3436, "Summit station, 2502 m: voice rebroadcast and data node"},
    {"St. Gallen", 47.4245, 9.3767, "Control room"},
    {"Appenzell", 47.3310, 9.4090, "Mountain rescue post"},
    {"Romanshorn", 47.5656, 9.3789, "Harbour office"},
    {"Bregenz", 47.5031, 9.7471, "Lake rescue boat base"},
    {"Pfaender", 47.5083, 9.7842, "Hill-top master station"},
    {"Lindau", 47.5460, 9.6840, "Island station"},
    {"Friedrichshafen", 47.6542, 9.4797, "Ferry terminal"},
    {"Hoher Kasten", 47.2831, 9.4853, "Data relay, 1794 m"},
};
// Unit numbers, counted from 1 in the order of kPlaces: kSaentis = 1 is kPlaces[0]. Reordering one
// list without the other would put net members at the wrong places.
enum { kSaentis = 1, kStGallen, kAppenzell, kRomanshorn, kBregenz, kPfaender, kLindau, kFriedrichshafen, kHoherKasten };

}  // namespace

// Returns 2 for a wrong argument count and 1 for a tile that is refused or a file that is not
// written. The map is written first, so a failure at the network file leaves demo.map behind.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zvmakedemo <N47E009.hgt> <demo folder>\n");
    return 2;
  }
  Tile tile;
  if (!tile.Load(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "zvmakedemo: %s is not a 3 arc-second SRTM tile\n", argv[1]);
    return 1;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  // Makes missing parent folders too; a folder that already exists is no error.
  QDir().mkpath(out.path());

  // The map: 400 x 400 cells, 50 km north to south.
  terrain::MapRecord record;
  record.CentreLongitude = 9.50f;
  record.CentreLatitude = 47.45f;
  record.SizeKm = 50;
  record.Mapmode = 5;
  record.con = 30;
  record.bri = 70;
  record.light = 335;
  terrain::MapCorners corners;
  constexpr int kCells = 400;
  geodesy::ComputeMapCorners(record.CentreLongitude, record.CentreLatitude, record.SizeKm, kCells, kCells,
                             corners.Lon, corners.Lat);
  terrain::ElevationGrid grid(kCells, kCells);
  // The starting values lie outside the range of int16_t, so the first cell replaces both.
  double sum = 0, lo = 1e9, hi = -1e9;
  for (int y = 0; y < kCells; ++y)
    for (int x = 0; x < kCells; ++x) {
      // Cell (0, 0) lies on corner 3, the last x on corner 2 and the last y on corner 0. Dividing
      // by kCells - 1 makes cell 399 land exactly on the far corner.
      const double lon = corners.Lon[3] + (corners.Lon[2] - corners.Lon[3]) * x / (kCells - 1);
      const double lat = corners.Lat[3] + (corners.Lat[0] - corners.Lat[3]) * y / (kCells - 1);
      const int16_t h = static_cast<int16_t>(std::lround(tile.At(lon, lat)));
      grid.At(x, y) = h;
      sum += h, lo = std::min<double>(lo, h), hi = std::max<double>(hi, h);
    }
  // The range and the mean are gathered from the rounded heights, so they agree with the cells
  // stored in the grid.
  record.hmin = static_cast<float>(lo);
  record.hmax = static_cast<float>(hi);
  record.hmoy = static_cast<float>(sum / (kCells * kCells));
  record.minx = record.hmin;
  record.maxx = record.hmax;
  terrain::LandCoverGrid noLandCover;
  QString error;
  if (!core::WriteFileAtomically(out.filePath(QStringLiteral("demo.map")),
                                 terrain::EncodeMapFile(record, corners, grid, noLandCover), &error)) {
    std::fprintf(stderr, "zvmakedemo: %s\n", qPrintable(error));
    return 1;
  }

  // The network.
  using namespace network;
  // m refers to the model inside c, so what is set through m is what EncodeNetworkFile(c)
  // receives.
  NetworkFileContents c;
  NetworkModel& m = c.model;
  // Room for 3 nets, 9 units and 5 systems, needed before any record is indexed. The loops below
  // count from 1, hence the - 1 when they read the tables.
  AllocateNetworkArrays(m, 3, 9, 5);
  for (int u = 1; u <= 9; ++u) {
    const Place& p = kPlaces[u - 1];
    UnitRecord& r = m.Units[u];
    r.Name = FixedText(QString::fromLatin1(p.name), kUnitNameWidth);
    r.Latitude = static_cast<float>(p.lat);
    r.Longitude = static_cast<float>(p.lon);
    // Interpolated from the tile and rounded, so it need not equal a summit height quoted in the
    // place's text.
    r.Elevation = static_cast<float>(std::round(tile.At(p.lon, p.lat)));
    m.UnitText[u] = QString::fromLatin1(p.text);
    SetUnitIcon(m, u, 0);
  }
  struct SystemDef {
    const char* name;
    float power, gain, height, threshold, loss;
    const char* antenna;
  };
  // The position gives the system number passed to member(): 1 is the VHF base, 4 the UHF yagi. A
  // new entry in the middle would shift the later numbers.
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

  // The 0x80 bit is set whatever the role, so a member with role 0 is stored as 0x80 and not as a
  // plain 0; role 2 gives 0x82.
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
  // System 1 has an antenna height of 10; this entry gives the Saentis 20 in net 1 alone.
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
    // A code of 10000 plus a unit number aims at that unit, here 10006 for the Pfaender. Plain
    // bearings are in tenths of a degree and stay well below that.
    m.AntennaAzimuthCode(2, u) = static_cast<int16_t>(10000 + kPfaender);
  }
  // Net 3: a cluster data net, nodes on three summits relaying for the
  // terminals in the valleys.
  m.Nets[3].Name = FixedText(QStringLiteral("Cluster data"), kNetNameWidth);
  m.Nets[3].MinFrequency = 433;
  m.Nets[3].MaxFrequency = 435;
  m.Nets[3].TopologyFlags = 256 + 2;
  m.Nets[3].MaxRelays = 2;
  // All three summits take role 0 here, where nets 1 and 2 have a single unit with it.
  for (int u : {kSaentis, kHoherKasten, kPfaender}) member(3, u, 0, 5);
  m.AntennaAzimuthCode(3, kSaentis) = 200;       // 20 degrees, toward the lake
  m.AntennaElevation(3, kSaentis) = -20;         // tilted 2 degrees down
  m.AntennaAzimuthCode(3, kHoherKasten) = 3400;  // 340 degrees
  m.AntennaAzimuthCode(3, kPfaender) = 2400;     // 240 degrees
  for (int u : {kStGallen, kFriedrichshafen, kAppenzell}) {
    member(3, u, 1, 4);
    // St. Gallen and Appenzell get 10001, the Saentis, and Friedrichshafen gets 10006, the
    // Pfaender. Both targets are nodes of this net.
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
  // Stored without a folder, since demo.map was written to the same folder as demo.net.
  c.MapFileName = QStringLiteral("demo.map");
  if (!core::WriteFileAtomically(out.filePath(QStringLiteral("demo.net")), EncodeNetworkFile(c), &error)) {
    std::fprintf(stderr, "zvmakedemo: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("zvmakedemo: wrote %s and %s\n", qPrintable(out.filePath(QStringLiteral("demo.map"))),
              qPrintable(out.filePath(QStringLiteral("demo.net"))));
  return 0;
}
