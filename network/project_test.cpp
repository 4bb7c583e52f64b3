#include "network/project.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/recentfiles.h"
#include "core/settings.h"
#include "geodesy/transforms.h"
#include "network/csvset.h"
#include "network/networkfile.h"
#include "network/networkmodel.h"
#include "network/ports.h"
#include "pictures/pictureset.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace network {
namespace {

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = QDir::currentPath();
    core::SetSettingsFilePath(Path(QStringLiteral("zv.ini")));
    previous_ = core::SetMessageSink([this](const QString& text, int32_t style) {
      messages_.append(text);
      styles_.append(style);
      return core::vbOK;
    });
    ResetNetworkState();
    terrain::ResetTerrainState();
    NetworkPorts() = Ports();
    NetworkPorts().ScreenSizePixels = [](int32_t* w, int32_t* h) { *w = 1920, *h = 1080; };
    core::CorePorts().OpenPicture = [this](const QString& p, int16_t type) {
      EXPECT_EQ(type, geodesy::kQuadPicture);
      opened_.append(p);
      return true;
    };
    AllocateNetworkArrays(2, 5, 3);
    NetworkStateRecord& s = NetworkState();
    s.ProjectFileName = QStringLiteral("before.net");
    s.MapFileName = QStringLiteral("before.map");
    s.Units[1].Longitude = 50, s.Units[1].Latitude = 30;
    s.Units[2].Longitude = 52, s.Units[2].Latitude = 36;
    s.Units[2].Name = FixedText(QStringLiteral("Hilltop"), 20);
    s.NetMembership(2, 2) = 0x80;
    s.NetMembership(2, 1) = 0x81;
    s.AntennaAzimuthCode(2, 1) = 10002;
    terrain::TerrainState().MapRecord.SizeKm = 33;
  }
  void TearDown() override {
    core::SetMessageSink(previous_);
    core::SetSettingsFilePath(QString());
    NetworkPorts() = Ports();
    core::CorePorts().OpenPicture = nullptr;
    pictures::Pictures().CloseAll();
    ResetNetworkState();
    terrain::ResetTerrainState();
    core::RecentFiles() = {};
    core::ResetJobControl();
    QDir::setCurrent(cwd_);
  }
  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  // Writes bytes as the file name in the test folder and opens it as the
  // project; its path, with the messages of this opening alone in messages_.
  QString OpenWritten(const char* name, const QByteArray& bytes) {
    messages_.clear();
    const QString path = Path(QString::fromLatin1(name));
    EXPECT_TRUE(testsupport::WriteWholeFile(path, bytes));
    OpenNetworkFile(path);
    return path;
  }
  QByteArray Snapshot() const {
    NetworkFileContents c;
    c.model = NetworkState();
    c.MapFileName = NetworkState().MapFileName + NetworkState().ProjectFileName;
    return EncodeNetworkFile(c);
  }

  QTemporaryDir dir_;
  QString cwd_;
  QStringList messages_, opened_;
  QList<int32_t> styles_;
  core::MessageSink previous_;
};

TEST_F(ProjectTest, ProvisionalMapAreaAroundThePlacedUnits) {
  float lon, lat, size;
  ASSERT_TRUE(ProvisionalMapArea(&lon, &lat, &size, 1920, 1080));
  EXPECT_FLOAT_EQ(lon, 51);
  EXPECT_FLOAT_EQ(lat, 33);
  EXPECT_NEAR(size, 720, 0.01);
  ResetNetworkState();
  AllocateNetworkArrays(1, 3, 1);
  EXPECT_FALSE(ProvisionalMapArea(&lon, &lat, &size, 1920, 1080));
}

// A unit on the equator or on the prime meridian is placed and framed like
// any other; only a unit at 0, 0 is unplaced.
TEST_F(ProjectTest, ProvisionalMapAreaFramesUnitsOnTheEquatorAndThePrimeMeridian) {
  const struct {
    float lon1, lat1, lon2, lat2;
    float lon, lat;  // expected centre
  } cases[] = {
      {-78.5f, 0, -78.0f, 0.5f, -78.25f, 0.25f},  // one unit on the equator
      {0, 51.5f, 1.0f, 52.0f, 0.5f, 51.75f},       // one on the prime meridian
      {0, 5.0f, 0, 6.0f, 0, 5.5f},                 // both on the prime meridian
      {0, 0, 1.0f, 1.0f, 1.0f, 1.0f},              // 0, 0 is no place
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon1 << " " << c.lat1);
    NetworkStateRecord& s = NetworkState();
    s.Units[1].Longitude = c.lon1, s.Units[1].Latitude = c.lat1;
    s.Units[2].Longitude = c.lon2, s.Units[2].Latitude = c.lat2;
    float lon, lat, size;
    ASSERT_TRUE(ProvisionalMapArea(&lon, &lat, &size, 1920, 1080));
    EXPECT_NEAR(lon, c.lon, 1e-4);
    EXPECT_NEAR(lat, c.lat, 1e-4);
  }
}

// A network on both sides of the 180 degree meridian is framed the short way
// across it, not round the world through 0; networks elsewhere as before.
TEST_F(ProjectTest, ProvisionalMapAreaTakesTheShortWayAcross180) {
  const float kCos33 = 0.8386706f;  // the centre latitude's cosine
  const struct {
    std::vector<float> lons;
    float lon, sizeKm;  // centre, and the size the longitudes give (latitudes 30 and 36 give 720)
  } cases[] = {
      {{179.9f, -179.9f}, 180, 720},          // 0.2 degrees across 180: the latitude range decides
      {{-179.9f, 179.9f, 179.0f}, 179.55f, 720},
      {{170, -170, 175}, -180, 120 * 20 * kCos33 * 1080 / 1920},
      {{-80, 80}, 0, 120 * 160 * kCos33 * 1080 / 1920},  // the short way is through 0: as before
      {{50, 52, 51}, 51, 720},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lons[0]);
    ResetNetworkState();
    AllocateNetworkArrays(int(c.lons.size()), 3, 1);
    NetworkStateRecord& s = NetworkState();
    for (size_t i = 0; i < c.lons.size(); ++i) {
      s.Units[int(i) + 1].Longitude = c.lons[i];
      s.Units[int(i) + 1].Latitude = i == 0 ? 30 : 36;
    }
    float lon, lat, size;
    ASSERT_TRUE(ProvisionalMapArea(&lon, &lat, &size, 1920, 1080));
    EXPECT_NEAR(std::fabs(lon), std::fabs(c.lon), 1e-3);  // 180 and -180 are the same meridian
    if (std::fabs(c.lon) < 179.99f) {
      EXPECT_NEAR(lon, c.lon, 1e-3);
    }
    EXPECT_FLOAT_EQ(lat, 33);
    EXPECT_NEAR(size, c.sizeKm, 0.5);
  }
}

TEST_F(ProjectTest, SaveAndOpenTheBinaryFile) {
  // The open pictures the project lists (a world map would be left out).
  pictures::Pictures().Add().filename = QStringLiteral("Pics/Map One.PNG");
  pictures::Pictures().Add();
  const QString path = Path(QStringLiteral("Net1.NET"));
  EXPECT_TRUE(SaveNetworkFile(path));
  EXPECT_EQ(NetworkState().ProjectFileName, path);
  EXPECT_TRUE(core::JobControl().StatusText.endsWith(QString::fromUtf8("Net1.NET \u00A0ذخیره شده است")))
      << core::JobControl().StatusText.toStdString();
  const QByteArray saved = Snapshot();

  ResetNetworkState();
  AllocateNetworkArrays(1, 1, 1);
  OpenNetworkFile(QStringLiteral("  ") + path + QStringLiteral(" "));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
  const NetworkStateRecord& s = NetworkState();
  EXPECT_EQ(s.ProjectFileName, path);  // case kept
  EXPECT_EQ(s.CoverageSetupFileName, Path(QStringLiteral("Net1.cov")));
  EXPECT_EQ(s.StudyDataFileName, Path(QStringLiteral("Net1.txt")));
  EXPECT_EQ(core::ProgramSettings().ObjectDrive, dir_.path() + QLatin1Char('/'));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("LastProject"), QString()), path);
  EXPECT_EQ(Snapshot(), saved);
  EXPECT_EQ(opened_, QStringList({QStringLiteral("Pics/Map One.PNG")}));
  EXPECT_FLOAT_EQ(terrain::TerrainState().MapRecord.CentreLatitude, 33);
  EXPECT_EQ(s.NetworkChanged, 0);
  EXPECT_EQ(core::JobState(), 0);
}

// A project whose map file is missing names its own map from then on, not the
// map of the project open before it: the map dialog, the next map picture and
// save-map-as would otherwise name the other project's files.
TEST_F(ProjectTest, AProjectWithoutItsMapFileNamesItsOwnMap) {
  const QString path = Path(QStringLiteral("net1.net"));
  ASSERT_TRUE(SaveNetworkFile(path));  // its map, before.map, was never written
  terrain::TerrainState().MapFilePath = QStringLiteral("/projects/alps/alps.map");
  OpenNetworkFile(path);
  EXPECT_EQ(NetworkState().MapFileName, QStringLiteral("before.map"));
  EXPECT_EQ(terrain::TerrainState().MapFilePath, QStringLiteral("before.map"));
}

// A project whose map file is found nowhere opens on the blank grid; no box
// (a project from another computer often finds its map elsewhere), but the
// status line names the map that was not loaded, where it said "completed".
TEST_F(ProjectTest, AProjectWithoutItsMapFileSaysSoOnTheStatusLine) {
  const QString path = Path(QStringLiteral("net1.net"));
  NetworkState().MapFileName = QStringLiteral("nowhere.map");
  ASSERT_TRUE(SaveNetworkFile(path));
  OpenNetworkFile(path);
  EXPECT_TRUE(core::JobControl().StatusText.endsWith(QStringLiteral("nowhere.map")))
      << core::JobControl().StatusText.toStdString();
  // A project that names no map says nothing of one.
  NetworkState().MapFileName.clear();
  ASSERT_TRUE(SaveNetworkFile(path));
  OpenNetworkFile(path);
  EXPECT_FALSE(core::JobControl().StatusText.contains(QStringLiteral(".map")))
      << core::JobControl().StatusText.toStdString();
}

// The previous project's changed map (its save declined) is dropped for the
// blank grid of the new project; when the new project's map cannot be
// loaded, that blank grid must not be offered for saving over the map file.
TEST_F(ProjectTest, AMapThatCannotBeLoadedLeavesNoChangedMapToSave) {
  const QString path = Path(QStringLiteral("next.net"));
  ASSERT_TRUE(testsupport::WriteWholeFile(Path(QStringLiteral("damaged.map")), QByteArray("not a map at all")));
  const struct {
    const char* map;
  } cases[] = {{"damaged.map"}, {"missing.map"}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.map);
    NetworkState().MapFileName = Path(QString::fromLatin1(t.map));
    ASSERT_TRUE(SaveNetworkFile(path));
    terrain::TerrainStateRecord& terrain = terrain::TerrainState();
    terrain.ElevationGrid.Resize(40, 30);
    terrain.ElevationGrid.At(3, 4) = 1234;
    terrain.MapModified = -1;  // an extracted map never saved
    NetworkPorts().CleanNet = [] { return false; };  // its save declined
    OpenNetworkFile(path, true);
    // Named from the project's folder, which the opening made current.
    EXPECT_EQ(QFileInfo(terrain.MapFilePath).absoluteFilePath(), Path(QString::fromLatin1(t.map)));
    EXPECT_EQ(terrain.MapModified, 0);
  }
}

// A project whose map file is there but of another format (a map file of an
// older version, without the mark its first four bytes carry) opened with
// the blank grid, the status line saying the map was opened, and nothing
// else: it now says so, naming the file. A map that is missing stays silent,
// as a project from another computer often finds its map elsewhere.
TEST_F(ProjectTest, AProjectWhoseMapIsOfAnOlderFormatSaysSo) {
  const QString path = Path(QStringLiteral("old.net"));
  const QString map = Path(QStringLiteral("old.map"));
  QByteArray older(96 + 2 * 4 * 3, '\0');  // a grid of 4 x 3 behind a header without the mark
  older[0] = 4, older[4] = 3;
  ASSERT_TRUE(testsupport::WriteWholeFile(map, older));
  NetworkState().MapFileName = QStringLiteral("old.map");
  ASSERT_TRUE(SaveNetworkFile(path));
  messages_.clear();
  OpenNetworkFile(path, true);
  ASSERT_EQ(messages_.size(), 1) << messages_.join(u'\n').toStdString();
  EXPECT_TRUE(messages_[0].contains(QDir::toNativeSeparators(map))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("5000"))) << messages_[0].toStdString();  // the mark it lacks
  EXPECT_FALSE(terrain::TerrainState().ElevationGrid.SameSize(4, 3));

  QFile::remove(map);
  messages_.clear();
  OpenNetworkFile(path, true);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
}

// When the project's map cannot be loaded, its blank grid stands over the
// area around its units with no land cover: the previous project's corners
// (the Alps here) and its land cover (of the screen's size, the blank grid's)
// stood beside it, so a map picture drawn then showed the Alps' place, the
// units fell off the grid, and the studies read the Alps' land cover.
TEST_F(ProjectTest, AMapThatCannotBeLoadedLeavesABlankMapAroundTheUnits) {
  const QString path = Path(QStringLiteral("next.net"));
  ASSERT_TRUE(testsupport::WriteWholeFile(Path(QStringLiteral("damaged.map")), QByteArray("not a map at all")));
  for (const char* map : {"damaged.map", "missing.map"}) {
    for (const int16_t useLandCover : {int16_t(-1), int16_t(0)}) {
      SCOPED_TRACE(map);
      SCOPED_TRACE(useLandCover);
      NetworkState().MapFileName = Path(QString::fromLatin1(map));
      ASSERT_TRUE(SaveNetworkFile(path));
      terrain::TerrainStateRecord& t = terrain::TerrainState();
      t.UseLandCover = useLandCover;
      t.MapRecord.CentreLongitude = 9.4f, t.MapRecord.CentreLatitude = 47.4f, t.MapRecord.SizeKm = 10;
      t.ElevationGrid.Resize(1920, 1080);
      terrain::ComputeMapCorners(t.MapRecord);
      t.LandCoverGrid.Resize(1920, 1080);
      t.LandCoverGrid.Fill(7);
      OpenNetworkFile(path);
      // Units at (50, 30) and (52, 36): the provisional area is centred on (51, 33).
      const terrain::MapCorners& c = t.MapCorners;
      EXPECT_NEAR((c.Lon[0] + c.Lon[1]) / 2, 51, 1e-4);
      EXPECT_NEAR((c.Lat[0] + c.Lat[2]) / 2, 33, 1e-4);
      EXPECT_NEAR(c.Lat[0] - c.Lat[2], t.MapRecord.SizeKm / 6367.0 * 180.0 / M_PI, 1e-3);
      for (int u = 1; u <= 2; ++u) {
        const UnitRecord& r = NetworkState().Units[u];
        EXPECT_TRUE(r.Longitude > c.Lon[0] && r.Longitude < c.Lon[1] && r.Latitude > c.Lat[2] && r.Latitude < c.Lat[0])
            << "unit " << u << " off the grid";
      }
      const uint8_t* cells = t.LandCoverGrid.data();
      const size_t count = size_t(t.LandCoverGrid.width()) * size_t(t.LandCoverGrid.height());
      const bool anyAlpsClass = std::find(cells, cells + count, uint8_t(7)) != cells + count;
      EXPECT_FALSE(anyAlpsClass);
      EXPECT_EQ(t.LandCoverGrid.width(), useLandCover != 0 ? 1920 : 1);
    }
  }
}

// A set from before save stamps, copied without its network table: its unit
// rows would land in the open project's arrays (or the open project would
// simply take the set's name), so the set is refused like any bad file.
TEST_F(ProjectTest, ACsvSetWithoutItsNetworkTableIsRefused) {
  NetworkFileContents other;
  AllocateNetworkArrays(other.model, 1, 3, 1);
  other.model.Units[1].Name = FixedText(QStringLiteral("Elsewhere"), 20);
  other.model.Units[1].Longitude = 8, other.model.Units[1].Latitude = 47;
  other.MapFileName = QStringLiteral("other.map");
  const QString index = Path(QStringLiteral("Other.csv"));
  const auto tables = CsvTablePaths(index);
  const CsvSetFiles f = EncodeCsvSet(other, index, u',', QStringLiteral("Zavrel"));  // no stamp
  ASSERT_TRUE(testsupport::WriteWholeFile(index, f.index));
  ASSERT_TRUE(testsupport::WriteWholeFile(tables[2], f.system));
  ASSERT_TRUE(testsupport::WriteWholeFile(tables[3], f.netData));
  const struct {
    const char* what;
    bool withUnitTable;
  } cases[] = {{"index alone", false}, {"unit table without the network table", true}};
  int cleanUps = 0;
  NetworkPorts().CleanNet = [&] { ++cleanUps; return false; };
  NetworkState().NetworkChanged = 1;
  const QByteArray before = Snapshot();
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    if (t.withUnitTable) {
      ASSERT_TRUE(testsupport::WriteWholeFile(tables[1], f.unit));
    }
    messages_.clear();
    OpenNetworkFile(index, true);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(index)) << messages_[0].toStdString();
    EXPECT_EQ(cleanUps, 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(NetworkState().NetworkChanged, 1);
  }
}

TEST_F(ProjectTest, SaveAndOpenTheCsvSet) {
  NetworkPorts().AskCsvSeparator = [] { return QStringLiteral(";"); };
  const QString path = Path(QStringLiteral("Set.csv"));
  EXPECT_TRUE(SaveNetworkFile(path));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
  EXPECT_TRUE(core::JobControl().StatusText.endsWith(QString::fromUtf8("ذخیره شده است")));
  NetworkStateRecord& s = NetworkState();
  for (int n = 1; n <= s.NetCount; ++n)  // the set writes effective heights as overrides
    for (int u = 1; u <= s.UnitCount; ++u)
      if (s.IsMember(n, u)) s.AntennaHeightOverride(n, u) = 2;
  const QByteArray saved = Snapshot();
  ResetNetworkState();
  AllocateNetworkArrays(1, 1, 1);
  OpenNetworkFile(path);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
  EXPECT_EQ(Snapshot(), saved);

  NetworkPorts().AskCsvSeparator = [] { return QString(); };  // cancelled
  EXPECT_FALSE(SaveNetworkFile(Path(QStringLiteral("other.csv"))));
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("other.csv"))));
  EXPECT_TRUE(messages_.isEmpty());
}

// Both project forms hold the map's and the pictures' names in the code page,
// which has the Arabic yeh for the Persian one: the files are still found
// when the project is opened again, whether it names them relative to its
// folder or in full.
TEST_F(ProjectTest, MapAndPictureNamesWithPersianLettersAreFoundAgain) {
  NetworkPorts().AskCsvSeparator = [] { return QStringLiteral(","); };
  const QString folder = Path(QString::fromUtf8("نقشه\u200Cهای ایران"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString map = folder + QString::fromUtf8("/شیراز.map");
  const QString picture = folder + QString::fromUtf8("/یزد.png");
  ASSERT_TRUE(testsupport::WriteWholeFile(map, "x"));
  ASSERT_TRUE(testsupport::WriteWholeFile(picture, "x"));
  auto same = [](const QString& found, const QString& file) {
    return QFileInfo(found).exists() && QFileInfo(found).canonicalFilePath() == QFileInfo(file).canonicalFilePath();
  };
  for (const char* project : {"p.net", "p.csv", "elsewhere/p.net", "elsewhere/p.csv"}) {
    SCOPED_TRACE(project);
    const QString path = Path(QString::fromLatin1(project));
    ASSERT_TRUE(QDir().mkpath(core::GetFolderPart(path)));
    NetworkState().MapFileName = map;
    pictures::Pictures().CloseAll();
    pictures::Pictures().Add().filename = picture;
    ASSERT_TRUE(SaveNetworkFile(path));
    opened_.clear();
    OpenNetworkFile(path);
    EXPECT_TRUE(core::FileExists(NetworkState().MapFileName)) << NetworkState().MapFileName.toStdString();
    EXPECT_TRUE(same(core::FindFileNoCase(NetworkState().MapFileName), map));
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_TRUE(same(core::FindFileNoCase(opened_[0]), picture)) << opened_[0].toStdString();
  }
}

// A description or antenna name is kept in a project file behind a 16-bit
// length: one longer than it can give (a CSV set's or a unit list's) refuses
// the save, naming the unit or system and leaving the file saved before
// whole; a text at the bound is kept whole.
TEST_F(ProjectTest, ATextLongerThanTheProjectFileKeepsRefusesTheSaveNamingIt) {
  const QString path = Path(QStringLiteral("long.net"));
  const struct {
    const char* name;
    int unit, system, length;
    const char* named;  // in the refusal; empty when the save is right
  } cases[] = {
      {"a unit's description one byte over", 4, 0, 32768, "توضیح واحد 4 به طول 32768 بایت"},
      {"a Persian description over", 2, 0, 40000, "توضیح واحد 2 به طول 40000 بایت"},
      {"a system's antenna file over", 0, 3, 32768, "آنتن سیستم 3 به طول 32768 بایت"},
      {"a description at the bound", 5, 0, 32767, ""},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    ResetNetworkState();
    AllocateNetworkArrays(2, 5, 3);
    NetworkState().ProjectFileName = path;
    ASSERT_TRUE(SaveNetworkFile(path));
    const QByteArray before = testsupport::ReadWholeFile(path);
    messages_.clear(), styles_.clear();
    const QString text(t.length, t.length == 40000 ? QChar(0x06CC) : QChar(u'x'));
    if (t.unit) NetworkState().UnitText[t.unit] = text;
    if (t.system) NetworkState().SystemAntennaType[t.system] = text;
    NetworkState().NetworkChanged = 1;
    const bool saved = SaveNetworkFile(path);
    if (!*t.named) {
      EXPECT_TRUE(saved);
      EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
      OpenNetworkFile(path);
      EXPECT_EQ(NetworkState().UnitText[t.unit], text);
      continue;
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(messages_.size(), 2) << messages_.join(u'\n').toStdString();
    EXPECT_TRUE(messages_[0].startsWith(QString::fromUtf8(t.named))) << messages_[0].toStdString();
    EXPECT_EQ(styles_[0], core::vbCritical);
    EXPECT_TRUE(messages_[1].endsWith(path)) << messages_[1].toStdString();
    EXPECT_EQ(styles_[1], core::vbExclamation);
    EXPECT_EQ(testsupport::ReadWholeFile(path), before);
    EXPECT_EQ(NetworkState().NetworkChanged, 1);
  }
}

// The network file's fields are code page text: a letter the code page lacks
// is written as '?'. The save goes on, and one message names the file and
// each text it could not keep; the names held stay as typed, and a name the
// code page holds (Persian, with its yeh) is not named.
TEST_F(ProjectTest, NamesTheCodePageLacksAreNamedWhenTheNetworkFileIsSaved) {
  const QString path = Path(QStringLiteral("names.net"));
  NetworkStateRecord& s = NetworkState();
  const QString chinese = QString::fromUtf8("北京站"), persian = QString::fromUtf8("قله دماوند");
  const QString devanagari = QString::fromUtf8("नेटवर्क"), emoji = QString::fromUtf8("رله 📡"),
                greek = QString::fromUtf8("Αθήνα");
  s.Units[3].Name = chinese;
  s.Units[4].Name = persian;
  s.Nets[2].Name = devanagari;
  s.Systems[1].Name = emoji;
  s.UnitText[5] = greek;
  ASSERT_TRUE(SaveNetworkFile(path));
  ASSERT_EQ(messages_.size(), 1) << messages_.join(u'\n').toStdString();
  EXPECT_EQ(styles_[0], core::vbExclamation);
  const QStringList lines = messages_[0].split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.value(0), QDir::toNativeSeparators(path));
  EXPECT_EQ(lines.mid(2), QStringList({QString::fromUtf8("نام واحد 3: ") + chinese,
                                       QString::fromUtf8("توضیح واحد 5: ") + greek,
                                       QString::fromUtf8("نام سیستم 1: ") + emoji,
                                       QString::fromUtf8("نام شبکه 2: ") + devanagari}));
  EXPECT_TRUE(core::JobControl().StatusText.endsWith(QString::fromUtf8("ذخیره شده است")));
  EXPECT_EQ(s.Units[3].Name, chinese);
  EXPECT_EQ(s.Nets[2].Name, devanagari);
  // Thirty such names: the first twenty, then how many more.
  ResetNetworkState();
  AllocateNetworkArrays(1, 30, 1);
  for (int u = 1; u <= 30; ++u) NetworkState().Units[u].Name = chinese;
  messages_.clear(), styles_.clear();
  ASSERT_TRUE(SaveNetworkFile(path));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0].count(chinese), 20);
  EXPECT_TRUE(messages_[0].endsWith(QString::fromUtf8("و 10 متن دیگر"))) << messages_[0].toStdString();
  // A set keeps them, and says nothing.
  messages_.clear();
  NetworkPorts().AskCsvSeparator = [] { return QStringLiteral(";"); };
  ASSERT_TRUE(SaveNetworkFile(Path(QStringLiteral("names.csv"))));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
}

TEST_F(ProjectTest, SavingToAnotherEndingWritesNothing) {
  EXPECT_FALSE(SaveNetworkFile(Path(QStringLiteral("net1.txt"))));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].endsWith(Path(QStringLiteral("net1.txt"))));
  EXPECT_EQ(styles_[0], core::vbExclamation);
  EXPECT_EQ(NetworkState().ProjectFileName, QStringLiteral("before.net"));
}

TEST_F(ProjectTest, TheOpenProjectClosesOnlyAfterACompleteRead) {
  const QString path = Path(QStringLiteral("next.net"));
  NetworkFileContents next;
  AllocateNetworkArrays(next.model, 1, 4, 1);
  ASSERT_TRUE(testsupport::WriteWholeFile(path, EncodeNetworkFile(next)));
  const QByteArray before = Snapshot();
  QStringList order;
  core::CorePorts().OpenPicture = [&](const QString&, int16_t) {
    order << QStringLiteral("picture");
    return true;
  };
  // Cancelled at the save offer: the open project stays.
  NetworkPorts().CleanNet = [&] {
    order << QStringLiteral("clean") + QString::number(NetworkState().UnitCount);
    return true;
  };
  OpenNetworkFile(path, true);
  EXPECT_EQ(order, QStringList{QStringLiteral("clean5")});
  EXPECT_EQ(Snapshot(), before);
  order.clear();
  NetworkPorts().CleanNet = [&] {
    order << QStringLiteral("clean") + QString::number(NetworkState().UnitCount);
    return false;
  };
  OpenNetworkFile(path, true);
  EXPECT_EQ(order, QStringList{QStringLiteral("clean5")});
  EXPECT_EQ(NetworkState().UnitCount, 4);
  EXPECT_EQ(NetworkState().ProjectFileName, path);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
}

// A recent-file entry whose file has gone (or a path that names no project)
// opens nothing: the open project is not offered for saving then, so its
// unsaved changes must still be offered at exit.
TEST_F(ProjectTest, APathThatOpensNothingKeepsTheOpenProjectsChanges) {
  NetworkFileContents good;
  AllocateNetworkArrays(good.model, 1, 2, 1);
  ASSERT_TRUE(testsupport::WriteWholeFile(Path(QStringLiteral("a.nt")), EncodeNetworkFile(good)));
  ASSERT_TRUE(testsupport::WriteWholeFile(Path(QStringLiteral("network")), EncodeNetworkFile(good)));
  int cleanUps = 0;
  NetworkPorts().CleanNet = [&] { ++cleanUps; return false; };
  const QByteArray before = Snapshot();
  for (const char* name : {"gone.net", "gone.csv", "a.nt", "network"}) {
    SCOPED_TRACE(name);
    NetworkState().NetworkChanged = 1;
    OpenNetworkFile(Path(QString::fromLatin1(name)), true);
    EXPECT_EQ(NetworkState().NetworkChanged, 1);
    EXPECT_EQ(cleanUps, 0);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ProjectTest, ARelativePathIsKeptWholeAcrossTheMoveToTheProjectsFolder) {
  // "zvwirn demo/demo.net": the opening moves the current folder into demo/,
  // where "demo/demo.net" would name demo/demo/demo.net.
  QDir(dir_.path()).mkdir(QStringLiteral("demo"));
  const QString path = Path(QStringLiteral("demo/next.net"));
  NetworkFileContents next;
  AllocateNetworkArrays(next.model, 1, 4, 1);
  ASSERT_TRUE(testsupport::WriteWholeFile(path, EncodeNetworkFile(next)));
  const QString before = QDir::currentPath();
  QDir::setCurrent(dir_.path());
  OpenNetworkFile(QStringLiteral("demo/next.net"), false);
  const QString stored = NetworkState().ProjectFileName;
  QDir::setCurrent(before);
  EXPECT_EQ(NetworkState().UnitCount, 4);
  EXPECT_EQ(QFileInfo(stored).canonicalFilePath(), QFileInfo(path).canonicalFilePath()) << stored.toStdString();
}

// A project naming its land-height file by a name relative to its own folder
// takes that file when opened from another current folder, not one of the
// same name in the folder that was current (nor none); a second project in
// another folder under the same name takes its own.
TEST_F(ProjectTest, ALandHeightFileNamedRelativeToTheProjectIsReadFromItsFolder) {
  auto project = [this](const QString& folder, const char* firstHeight) {
    QDir(dir_.path()).mkpath(folder);
    EXPECT_TRUE(testsupport::WriteWholeFile(Path(folder + QStringLiteral("/heights.dat")),
                                            QByteArray(firstHeight) + ",50\r\n"));
    NetworkFileContents c;
    AllocateNetworkArrays(c.model, 1, 2, 1);
    c.LandHeightFileName = QStringLiteral("heights.dat");
    const QString path = Path(folder + QStringLiteral("/p.net"));
    EXPECT_TRUE(testsupport::WriteWholeFile(path, EncodeNetworkFile(c)));
    return path;
  };
  const QString first = project(QStringLiteral("one"), "7");
  const QString second = project(QStringLiteral("two"), "9");
  project(QStringLiteral("elsewhere"), "3");
  QDir::setCurrent(Path(QStringLiteral("elsewhere")));
  OpenNetworkFile(first);
  EXPECT_FLOAT_EQ(terrain::GetLandCoverHeight(0), 7);
  OpenNetworkFile(second);
  EXPECT_FLOAT_EQ(terrain::GetLandCoverHeight(0), 9);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
  terrain::ResetLandCoverTable();
}

// A project naming a hand-edited land-height file with a typo ("l5" for the
// forest's 15 m) is opened without it: the message names the file and the
// line, and the clutter table in force and its file stay. Read, the forest's
// clutter became 0 m in silence and the project's coverage ran without it.
TEST_F(ProjectTest, AProjectsLandHeightFileWithARowOfNoNumberIsNamedAndNotTaken) {
  const QString good = Path(QStringLiteral("good.dat"));
  ASSERT_TRUE(testsupport::WriteWholeFile(good, "0,0\r\n22,100\r\n"));
  terrain::TerrainState().LandHeightFile = good;
  ASSERT_FLOAT_EQ(terrain::GetLandCoverHeight(-2), 0);
  ASSERT_FLOAT_EQ(terrain::GetLandCoverHeight(1), 22);
  const QString typo = Path(QStringLiteral("typo.dat"));
  ASSERT_TRUE(testsupport::WriteWholeFile(typo, "0,0\r\nl5,100\r\n25,60\r\n"));
  NetworkFileContents c;
  AllocateNetworkArrays(c.model, 1, 2, 1);
  c.LandHeightFileName = typo;
  const QString path = Path(QStringLiteral("p.net"));
  ASSERT_TRUE(testsupport::WriteWholeFile(path, EncodeNetworkFile(c)));
  messages_.clear();
  OpenNetworkFile(path);
  EXPECT_EQ(NetworkState().UnitCount, 2);  // the project itself opens
  EXPECT_FLOAT_EQ(terrain::GetLandCoverHeight(1), 22);
  EXPECT_EQ(terrain::TerrainState().LandHeightFile, good);
  ASSERT_EQ(messages_.size(), 1) << messages_.join(u'\n').toStdString();
  EXPECT_TRUE(messages_[0].contains(QDir::toNativeSeparators(typo))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("2: l5,100"))) << messages_[0].toStdString();
  terrain::ResetLandCoverTable();
}

// A land-height file named relative to the project's folder is still found
// by a copy of the project saved into another folder (binary or CSV) and
// opened later from elsewhere: the name went into the copy unchanged and
// was looked up beside the copy, where there is no such file.
TEST_F(ProjectTest, ACopySavedElsewhereStillFindsTheRelativeLandHeightFile) {
  NetworkPorts().AskCsvSeparator = [] { return QStringLiteral(","); };
  QDir root(dir_.path());
  for (const char* folder : {"one", "copies", "elsewhere"}) ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
  ASSERT_TRUE(testsupport::WriteWholeFile(Path(QStringLiteral("one/heights.dat")), "7,50\r\n"));
  ASSERT_TRUE(testsupport::WriteWholeFile(Path(QStringLiteral("elsewhere/heights.dat")), "3,50\r\n"));
  NetworkFileContents c;
  AllocateNetworkArrays(c.model, 1, 2, 1);
  c.LandHeightFileName = QStringLiteral("heights.dat");
  const QString original = Path(QStringLiteral("one/p.net"));
  ASSERT_TRUE(testsupport::WriteWholeFile(original, EncodeNetworkFile(c)));
  for (const char* name : {"copies/copy.net", "copies/copy.csv"}) {
    QDir::setCurrent(Path(QStringLiteral("elsewhere")));
    OpenNetworkFile(original);
    ASSERT_FLOAT_EQ(terrain::GetLandCoverHeight(0), 7) << name;
    const QString copy = Path(QString::fromLatin1(name));
    ASSERT_TRUE(SaveNetworkFile(copy)) << name;
    // A later session, started in another folder, opens the copy.
    terrain::TerrainState().LandHeightFile.clear();
    terrain::ResetLandCoverTable();
    QDir::setCurrent(Path(QStringLiteral("elsewhere")));
    OpenNetworkFile(copy);
    EXPECT_FLOAT_EQ(terrain::GetLandCoverHeight(0), 7) << name;
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
  terrain::ResetLandCoverTable();
}

// The demo names its map and picture relative to its own folder. Saved into
// another folder (binary or CSV), the project is written with names that
// still find them from there; saved beside them, the names stay as they were.
TEST_F(ProjectTest, SavingIntoAnotherFolderKeepsRelativeMapAndPicturesFound) {
  NetworkPorts().AskCsvSeparator = [] { return QStringLiteral(","); };
  QDir root(dir_.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("demo")) && root.mkpath(QStringLiteral("mine/plans")));
  for (const char* name : {"demo/demo.map", "demo/demo.jpg"})
    ASSERT_TRUE(testsupport::WriteWholeFile(Path(QString::fromLatin1(name)), "x"));
  const struct {
    const char* target;
    const char* map;  // as the saved project names it
  } cases[] = {
      {"mine/plans/copy.net", "../../demo/demo.map"},
      {"mine/copy.csv", "../demo/demo.map"},
      {"demo/again.net", "demo.map"},
      {"mine/plan 10:30.net", "../demo/demo.map"},  // a colon in the name is no folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    NetworkStateRecord& s = NetworkState();
    s.ProjectFileName = Path(QStringLiteral("demo/demo.net"));
    s.MapFileName = QStringLiteral("demo.map");
    pictures::Pictures().CloseAll();
    pictures::Pictures().Add().filename = QStringLiteral("demo.jpg");
    pictures::Pictures().Add().filename = QStringLiteral("gone.png");  // no such file: kept
    QDir::setCurrent(Path(QStringLiteral("demo")));
    const QString target = Path(QString::fromLatin1(c.target));
    ASSERT_TRUE(SaveNetworkFile(target));
    // The names held stay relative to the current folder, which saving
    // leaves: the map and the picture are still found (and the picture
    // written) where they are.
    EXPECT_EQ(QDir::currentPath(), QDir(Path(QStringLiteral("demo"))).absolutePath());
    EXPECT_EQ(s.MapFileName, QStringLiteral("demo.map"));
    EXPECT_EQ(pictures::Pictures().All().front()->filename, QStringLiteral("demo.jpg"));
    EXPECT_TRUE(QFileInfo::exists(pictures::Pictures().All().front()->filename));
    ASSERT_TRUE(SaveNetworkFile(target));  // and saved once more there

    opened_.clear();
    OpenNetworkFile(target);  // (the one-byte map is then refused by the map reader)
    EXPECT_EQ(NetworkState().MapFileName, QString::fromLatin1(c.map));
    EXPECT_TRUE(QFileInfo::exists(NetworkState().MapFileName)) << "from " << QDir::currentPath().toStdString();
    ASSERT_EQ(opened_.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(opened_[0])) << opened_[0].toStdString();
    EXPECT_EQ(opened_[1], QStringLiteral("gone.png"));
  }
}

// A project whose map and pictures lie in its own folder (named whole, as
// the file dialogs give them) is copied, folder and all, to make a variant:
// the copy opens the copy's map and pictures, not the originals it was
// copied from, which its saves would then overwrite. A picture from outside
// the folder is still named whole.
TEST_F(ProjectTest, ACopiedProjectFolderOpensItsOwnMapAndPictures) {
  QDir root(dir_.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("plans/alps/scans")) && root.mkpath(QStringLiteral("shared")) &&
              root.mkpath(QStringLiteral("copy/scans")));
  ASSERT_TRUE(QFile::link(Path(QStringLiteral("plans/alps")), Path(QStringLiteral("alps link"))));
  for (const char* f : {"site #1.map", "site #1.jpg", "scans/sheet.png"})
    for (const char* folder : {"plans/alps/", "copy/"})
      ASSERT_TRUE(testsupport::WriteWholeFile(Path(QString::fromUtf8(folder) + QString::fromUtf8(f)), "x"));
  ASSERT_TRUE(testsupport::WriteWholeFile(Path(QStringLiteral("shared/common.png")), "x"));
  const struct {
    const char* savedAs;  // the project file, as the dialog gave it
    const char* heldIn;   // the folder the names held start with
  } cases[] = {{"plans/alps/plan.net", "plans/alps/"},
               {"plans/alps/plan.csv", "plans/alps/"},
               {"alps link/plan.net", "plans/alps/"},  // saved through a link to the folder
               {"plans/alps/plan.net", "alps link/"}};
  NetworkPorts().AskCsvSeparator = [] { return QStringLiteral(","); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.savedAs);
    NetworkStateRecord& s = NetworkState();
    const QString held = Path(QString::fromUtf8(c.heldIn));
    s.MapFileName = held + QStringLiteral("site #1.map");
    pictures::Pictures().CloseAll();
    pictures::Pictures().Add().filename = held + QStringLiteral("site #1.jpg");
    pictures::Pictures().Add().filename = held + QStringLiteral("scans/sheet.png");
    pictures::Pictures().Add().filename = Path(QStringLiteral("shared/common.png"));
    const QString saved = Path(QString::fromUtf8(c.savedAs));
    ASSERT_TRUE(SaveNetworkFile(saved));
    const QString name = core::GetFileNamePart(saved);
    QStringList written{saved};
    if (saved.endsWith(QLatin1String(".csv")))
      for (const QString& table : CsvTablePaths(saved)) written << table;
    for (const QString& f : written)
      ASSERT_TRUE(QFile::copy(f, Path(QStringLiteral("copy/") + core::GetFileNamePart(f)))) << f.toStdString();
    // The original folder is still there, under its own name.
    opened_.clear();
    OpenNetworkFile(Path(QStringLiteral("copy/") + name));
    const QDir copy(Path(QStringLiteral("copy")));
    EXPECT_EQ(QFileInfo(s.MapFileName).absoluteFilePath().toStdString(),
              copy.absoluteFilePath(QStringLiteral("site #1.map")).toStdString());
    ASSERT_EQ(opened_.size(), 3);
    EXPECT_EQ(QFileInfo(opened_[0]).absoluteFilePath().toStdString(),
              copy.absoluteFilePath(QStringLiteral("site #1.jpg")).toStdString());
    EXPECT_EQ(QFileInfo(opened_[1]).absoluteFilePath().toStdString(),
              copy.absoluteFilePath(QStringLiteral("scans/sheet.png")).toStdString());
    EXPECT_EQ(opened_[2].toStdString(), Path(QStringLiteral("shared/common.png")).toStdString());
    for (const QString& f : copy.entryList({QStringLiteral("plan*")}, QDir::Files)) QFile::remove(copy.filePath(f));
  }
}

// A project opened through a symbolic link to its file (one on the desktop)
// reads its relative map and picture names from the project's own folder,
// where they were looked for in the link's folder and silently not found; a
// save through the link keeps them relative to the project's folder and the
// link a link.
TEST_F(ProjectTest, AProjectOpenedAndSavedThroughALinkToItsFileKeepsItsOwnFolder) {
  QDir root(dir_.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("plans")) && root.mkpath(QStringLiteral("desk")));
  for (const char* name : {"plans/plan.map", "plans/plan.jpg"})
    ASSERT_TRUE(testsupport::WriteWholeFile(Path(QString::fromLatin1(name)), "x"));
  NetworkStateRecord& s = NetworkState();
  s.MapFileName = QStringLiteral("plan.map");
  pictures::Pictures().Add().filename = QStringLiteral("plan.jpg");
  QDir::setCurrent(Path(QStringLiteral("plans")));
  const QString file = Path(QStringLiteral("plans/plan.net")), link = Path(QStringLiteral("desk/link.net"));
  ASSERT_TRUE(SaveNetworkFile(file));
  ASSERT_TRUE(QFile::link(file, link));
  QDir::setCurrent(dir_.path());

  opened_.clear();
  OpenNetworkFile(link);
  EXPECT_EQ(s.MapFileName, QStringLiteral("plan.map"));
  EXPECT_TRUE(QFileInfo::exists(s.MapFileName)) << "from " << QDir::currentPath().toStdString();
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(opened_[0])) << opened_[0].toStdString();

  pictures::Pictures().CloseAll();
  pictures::Pictures().Add().filename = opened_[0];
  ASSERT_TRUE(SaveNetworkFile(link));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  opened_.clear();
  OpenNetworkFile(file);
  EXPECT_EQ(s.MapFileName, QStringLiteral("plan.map"));
  EXPECT_EQ(opened_, QStringList{QStringLiteral("plan.jpg")});
}

// A CSV set saved through a link to its index: the tables go beside the index
// the link leads to, where they were written beside the link (the project
// then hung on four files strewn over the desktop).
TEST_F(ProjectTest, ACsvSetSavedThroughALinkKeepsItsTablesBesideItsIndex) {
  NetworkPorts().AskCsvSeparator = [] { return QStringLiteral(","); };
  QDir root(dir_.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("plans")) && root.mkpath(QStringLiteral("desk")));
  const QString file = Path(QStringLiteral("plans/plan.csv")), link = Path(QStringLiteral("desk/link.csv"));
  ASSERT_TRUE(SaveNetworkFile(file));
  ASSERT_TRUE(QFile::link(file, link));
  ASSERT_TRUE(SaveNetworkFile(link));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  for (const QString& table : CsvTablePaths(link)) EXPECT_FALSE(QFileInfo::exists(table)) << table.toStdString();
  ResetNetworkState();
  OpenNetworkFile(link);
  EXPECT_EQ(NetworkState().Units[2].Name.trimmed(), QStringLiteral("Hilltop"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('|').toStdString();
}

// Values a read could not use are told once, in the program's words: the
// file named in the heading, then one line a value; nothing in Latin letters
// but the file's path.
TEST_F(ProjectTest, RepairedValuesAreToldInTheProgramsWordsNamingTheFile) {
  NetworkFileContents bad;
  AllocateNetworkArrays(bad.model, 1, 2, 1);
  bad.model.Units[2].Latitude = std::numeric_limits<float>::quiet_NaN();
  bad.model.Systems[1].TxPower = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    QByteArray bytes;
    int lines;
  } cases[] = {
      {"repaired.net", EncodeNetworkFile(bad), 2},
      {"repaired.csv",
       "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,2,1\r\n$Unit\r\nh\r\n1,a,1,95,10,1,1,1,1,1,a,0\r\n"
       "$NetRole\r\nNet/Unit,1,2\r\n1,1,1\r\n$NetSystem\r\nh\r\n1,1,4\r\n",
       2},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    const QString path = OpenWritten(t.name, t.bytes);
    ASSERT_EQ(messages_.size(), 1) << messages_.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(styles_.last(), core::vbExclamation);
    const QString heading = QString::fromUtf8("مقدارهای زیر در فایل ") + path +
                            QString::fromUtf8(" قابل استفاده نبودند و مقدار پیش\u200cفرض خود را گرفتند:\n");
    EXPECT_TRUE(messages_[0].startsWith(heading)) << messages_[0].toStdString();
    EXPECT_EQ(messages_[0].count(u'\n'), t.lines) << messages_[0].toStdString();
    QString words = messages_[0];
    words.remove(path);
    EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << messages_[0].toStdString();
  }
}

// A large network can have more unusable values than the message lists: it
// lists the first 20 and says how many more there are, counting those the
// reader named but did not keep (its notes of short rows stop at 100).
TEST_F(ProjectTest, RepairedValuesBeyondThoseListedAreCounted) {
  // One net of `members` units; each member's system cell names system 4 of 1.
  const auto badSystems = [](int members) {
    QByteArray set = "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1," + QByteArray::number(members) +
                     ",1\r\n$NetRole\r\nNet/Unit";
    for (int u = 1; u <= members; ++u) set += "," + QByteArray::number(u);
    set += "\r\n1" + QByteArray(",1").repeated(members) + "\r\n$NetSystem\r\nh\r\n1" +
           QByteArray(",4").repeated(members) + "\r\n";
    return set;
  };
  // `rows` unit rows of two fields each, where a unit row has twelve.
  const auto shortUnitRows = [](int rows) {
    QByteArray set = "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1," + QByteArray::number(rows) + ",1\r\n$Unit\r\nh\r\n";
    for (int u = 1; u <= rows; ++u) set += QByteArray::number(u) + ",a\r\n";
    return set;
  };
  const struct {
    const char* name;
    QByteArray bytes;
    int more;  // values beyond the 20 listed; 0: no count line
  } cases[] = {
      {"twenty.csv", badSystems(20), 0},
      {"twentyfive.csv", badSystems(25), 5},
      {"twothousand.csv", badSystems(2000), 1980},
      {"shortrows.csv", shortUnitRows(130), 110},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    OpenWritten(t.name, t.bytes);
    ASSERT_EQ(messages_.size(), 1) << messages_.join(QLatin1Char('|')).toStdString();
    const QStringList lines = messages_[0].split(QLatin1Char('\n'));
    // The heading, the 20 values listed and, when there are more, their count.
    EXPECT_EQ(lines.size(), 1 + 20 + (t.more > 0 ? 1 : 0)) << messages_[0].toStdString();
    if (t.more > 0) {
      EXPECT_EQ(lines.last().toStdString(), QString::fromUtf8("و %1 مقدار دیگر").arg(t.more).toStdString());
    }
  }
}

TEST_F(ProjectTest, BadFilesLeaveTheProjectUntouched) {
  NetworkFileContents good;
  AllocateNetworkArrays(good.model, 1, 2, 1);
  const QByteArray goodBytes = EncodeNetworkFile(good);
  QByteArray map5000("\x00\x40\x9C\x45", 4);
  map5000.append(QByteArray(300, '\0'));
  QByteArray counts = goodBytes;
  counts[4] = 60;
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"short.net", goodBytes.left(3)},
      {"map.net", map5000},
      {"counts.net", counts},
      {"cut.net", goodBytes.left(150)},
      {"oldversion.csv", "t\r\n$Version\r\n3000\r\n"},
      {"early.csv", "t\r\n$Net\r\nh\r\n1,1,1\r\n"},
      {"rows.csv", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,2,1\r\n$Unit\r\nh\r\n3,a,1,1,1,1,1,1,1,1,1,1\r\n"},
  };
  core::SaveSettingValue(QStringLiteral("LastProject"), QStringLiteral("before.net"));
  // The open project and its windows are closed only after a complete read.
  int cleanUps = 0;
  NetworkPorts().CleanNet = [&] { ++cleanUps; return false; };
  NetworkState().NetworkChanged = 1;
  const QByteArray before = Snapshot();
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    messages_.clear();
    const QString path = Path(QString::fromLatin1(t.name));
    ASSERT_TRUE(testsupport::WriteWholeFile(path, t.bytes));
    OpenNetworkFile(path, true);
    ASSERT_EQ(messages_.size(), 1);
    // Plain words naming the file first, the reader's detail on a line below.
    const QString plain = QString::fromUtf8("فایل ") + path + QString::fromUtf8(" فایل شبکه این برنامه نیست");
    EXPECT_TRUE(messages_[0].startsWith(plain)) << messages_[0].toStdString();
    EXPECT_EQ(messages_[0].count(path), 1) << messages_[0].toStdString();
    EXPECT_GT(messages_[0].indexOf(u'\n'), plain.size());
    // The detail starts with its first word, without the comma that followed the name.
    const QString detail = messages_[0].mid(messages_[0].indexOf(u'\n') + 1);
    EXPECT_TRUE(!detail.isEmpty() && !detail.front().isPunct() && !detail.front().isSpace()) << messages_[0].toStdString();
    // A network file's fault is told in the program's own words.
    if (path.endsWith(QLatin1String(".net"))) {
      EXPECT_FALSE(messages_[0].mid(messages_[0].indexOf(u'\n')).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
          << messages_[0].toStdString();
    }
    EXPECT_EQ(cleanUps, 0);
    EXPECT_EQ(NetworkState().NetworkChanged, 1);
    EXPECT_EQ(styles_.last(), core::vbCritical);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(core::GetSettingValue(QStringLiteral("LastProject"), QString()), QStringLiteral("before.net"));
    EXPECT_EQ(terrain::TerrainState().MapRecord.SizeKm, 33.0f);
    EXPECT_TRUE(opened_.isEmpty());
  }
  // Not found, too short, no extension: nothing happens, nothing is said.
  messages_.clear();
  for (const char* name : {"missing.net", "a.nt", "network"}) {
    if (QString::fromLatin1(name) != QLatin1String("missing.net")) {
      ASSERT_TRUE(testsupport::WriteWholeFile(Path(QString::fromLatin1(name)), goodBytes));
    }
    OpenNetworkFile(Path(QString::fromLatin1(name)));
  }
  EXPECT_TRUE(messages_.isEmpty());
  EXPECT_EQ(Snapshot(), before);
}


// A project the user may not read, or a folder under a project's name, is
// said as what it is: it is no damaged network file, and the project open
// stays as it was.
TEST_F(ProjectTest, AProjectThatCannotBeOpenedIsNotCalledDamaged) {
  NetworkFileContents good;
  AllocateNetworkArrays(good.model, 1, 2, 1);
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                     QFileDevice::ExeOther));
  const struct {
    const char* name;
    bool folder;
  } cases[] = {{"locked.net", false}, {"locked.csv", false}, {"folder.net", true}, {"folder.csv", true}};
  int cleanUps = 0;
  NetworkPorts().CleanNet = [&] { ++cleanUps; return false; };
  const QByteArray before = Snapshot();
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    const QString path = Path(QString::fromLatin1(t.name));
    if (t.folder) {
      ASSERT_TRUE(QDir().mkdir(path));
    } else {
      ASSERT_TRUE(testsupport::WriteWholeFile(path, path.endsWith(QLatin1String(".net"))
                                                        ? EncodeNetworkFile(good)
                                                        : QByteArray("t\r\n$Version\r\n4000\r\n")));
      ASSERT_TRUE(QFile::setPermissions(path, {}));
    }
    messages_.clear();
    {
      testsupport::WithoutAccessRights user;
      if (!user.Holds()) GTEST_SKIP() << "the administrator cannot run as another user here";
      OpenNetworkFile(path, true);
    }
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_FALSE(messages_[0].contains(QString::fromUtf8("فایل شبکه این برنامه نیست"))) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].startsWith(path + QStringLiteral(": "))) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].contains(t.folder ? core::NotARegularFileText() : testsupport::PermissionDeniedText()))
        << messages_[0].toStdString();
    EXPECT_EQ(styles_.last(), core::vbCritical);
    EXPECT_EQ(cleanUps, 0);
    EXPECT_EQ(Snapshot(), before);
  }
}

}  // namespace
}  // namespace network
