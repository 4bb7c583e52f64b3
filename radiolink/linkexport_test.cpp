// The link export: the path profile file's layout (title lines in code page
// 1256, "Start", the six values, the records of the model profile or of a
// resampled path), read back as the path viewer reads it; the link KML as
// well-formed XML whatever the units' texts hold; the proposed file name and
// the export dialog's count.
#include "radiolink/linkexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>

#include "core/messages.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "radiolink/linkprofile.h"
#include "radiolink/linkstate.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/pathprofile.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "testsupport/kmllinks.h"
#include "testsupport/testsupport.h"

namespace radiolink {
namespace {

QString R(const char* utf8) { return core::ResolveText(core::EncodeHexText(QString::fromUtf8(utf8))); }
// A text as it reads back from a code-page file.
QString InFile(const QString& text) { return core::CodePageToWide(core::WideToCodePage(text)); }

// What the path viewer takes from a file: the six values after "Start" and
// the first four fields of each record.
struct ViewerRead {
  QStringList values;
  std::vector<std::array<double, 4>> records;
  QStringList lines;  // every record line as written
};
ViewerRead ReadAsViewer(const QByteArray& bytes) {
  ViewerRead r;
  const QStringList all = core::CodePageToWide(bytes).split(QStringLiteral("\r\n"));
  int k = int(all.indexOf(QStringLiteral("Start")));
  if (k < 0) return r;
  r.values = all.mid(k + 1, 6);
  for (int i = k + 7; i < all.size(); ++i) {
    if (all[i].isEmpty()) continue;
    r.lines << all[i];
    const QStringList f = all[i].split(QLatin1Char('\t'));
    std::array<double, 4> rec{};
    for (int j = 0; j < 4 && j < f.size(); ++j) rec[size_t(j)] = f[j].trimmed().toDouble();
    r.records.push_back(rec);
  }
  return r;
}

class LinkExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    core::SetSettingsFilePath(dir_.filePath(QStringLiteral("zvw.ini")));
    core::ResetProgramSettings();
    network::ResetNetworkState();
    terrain::ResetTerrainState();
    terrain::ResetProfileState();
    terrain::ResetLandCoverTable();
    ResetLinkState();
    ResetLinkProfileState();
    previous_ = core::SetMessageSink([this](const QString& prompt, int32_t) {
      messages_ << prompt;
      return int32_t(core::vbOK);
    });
    network::NetworkStateRecord& s = network::NetworkState();
    network::AllocateNetworkArrays(s, 1, 2, 1);
    s.Units[1].Name = QStringLiteral("  Hill & <Top>      ");
    s.Units[1].Latitude = -5.5f, s.Units[1].Longitude = 10, s.Units[1].Elevation = -12;
    s.Units[2].Name = QString::fromUtf8("دریاچه");
    s.Units[2].Latitude = -5.47f, s.Units[2].Longitude = 10, s.Units[2].Elevation = 70;
    s.UnitText[1] = QString::fromUtf8("Mast & <roof> سایت");
    s.Nets[1].Name = QStringLiteral("Voice & data");
    // A grid of 100 m around both units; the land-cover classes are off.
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    t.ElevationGrid.Resize(11, 11);
    t.ElevationGrid.Fill(100);
    t.MapCorners.Lon = {9, 11, 11, 9};
    t.MapCorners.Lat = {-4, -4, -6, -6};
    t.UseLandCover = 0;
    // A model profile of n intervals 1111.95 m apart.
    SetProfile(3);
    ModelRecord& m = LinkState().ModelRecord;
    m.AntennaHeightA = 10, m.AntennaHeightB = 12.5, m.FrequencyMHz = 450, m.SurfaceRefractivity = 301;
  }
  void TearDown() override { core::SetMessageSink(previous_); }
  void SetProfile(int n) {
    terrain::ProfileStateRecord& p = terrain::ProfileState();
    p.ElevationProfile[1] = n;
    p.ElevationProfile[2] = 3335.85 / n;
    for (int i = 0; i <= n; ++i) {
      p.ElevationProfile[size_t(i + 3)] = 40 + i;
      p.ProfileLandCover[size_t(i + 3)] = uint8_t(i % 2 == 0 ? 4 : 0);
      p.ProfileModelOutput[size_t(i + 3)] = i == 0 ? -3 : 90 + i * 0.25;
    }
    p.ProfileLengthKm = 3.33585;
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QByteArray Read(const QString& path) const { return testsupport::ReadWholeFile(path); }

  QTemporaryDir dir_;
  QStringList messages_;
  core::MessageSink previous_;
};

TEST_F(LinkExport, PathProfileFileOfTheModelProfile) {
  terrain::LandCoverTable().ClutterHeights[4] = 7.5;
  terrain::LandCoverTable().LandHeightTableReady = true;
  core::TextState().ProductDescription = R("نرم افزار Zavrel قابل نصب در سیستم Windows");
  struct Case {
    int16_t net;
    const char* frequency;
    const char* curvature;
  } cases[] = {{0, " 0 ", "1.333"}, {1, "0.450000", "1.333316759"}};
  for (const Case& c : cases) {
    const QString path = Path(QStringLiteral("profile%1.txt").arg(c.net));
    ASSERT_TRUE(ExportLink(path, 1, 2, c.net));
    const QByteArray bytes = Read(path);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GE(lines.size(), 21);
    // Thirteen title lines in code page 1256, each ended by CR LF.
    EXPECT_EQ(lines[0], core::WideToCodePage(core::TextState().ProductDescription) + "\r");
    EXPECT_TRUE(lines[1].startsWith(core::WideToCodePage(R("نسخه "))));
    EXPECT_EQ(lines[3], core::WideToCodePage(R(" \u00a0نام")) + "\r");
    EXPECT_EQ(lines[5], core::WideToCodePage(R("*  داده های سایت راست **")) + "\r");
    EXPECT_EQ(lines[12].size(), 179 + 1);
    EXPECT_EQ(lines[13], QByteArray("Start\r"));
    const ViewerRead v = ReadAsViewer(bytes);
    EXPECT_EQ(v.values, (QStringList{QStringLiteral("Hill & <Top>"), QStringLiteral("10.000"), InFile(QString::fromUtf8("دریاچه")),
                                     QStringLiteral("12.500"), QLatin1String(c.frequency), QLatin1String(c.curvature)}))
        << c.net;
    // n = 3: four records, the ends at the units' own elevations.
    ASSERT_EQ(v.lines.size(), 4);
    EXPECT_EQ(v.lines[0], QStringLiteral("0000.000\t-0012.0\t 4 \t 7.5 \t000.0"));
    EXPECT_EQ(v.lines[1], QStringLiteral("0001.112\t0041.0\t 0 \t 0 \t090.3"));
    EXPECT_EQ(v.lines[3].section(QLatin1Char('\t'), 1, 1), QStringLiteral("0070.0"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // What the viewer gets back is the profile.
    const terrain::ProfileStateRecord& p = terrain::ProfileState();
    for (int i = 0; i <= 3; ++i) {
      EXPECT_NEAR(v.records[size_t(i)][0], i * p.ElevationProfile[2] / 1000, 5e-4);
      EXPECT_NEAR(v.records[size_t(i)][1], p.ElevationProfile[size_t(i + 3)], 0.05);
      EXPECT_EQ(v.records[size_t(i)][2], p.ProfileLandCover[size_t(i + 3)]);
    }
  }
  EXPECT_TRUE(messages_.isEmpty());
}

// A unit name box keeps the line breaks of pasted text; the path file holds
// one value a line after "Start", so a name is one line, its breaks blanks.
TEST_F(LinkExport, NamesWithLineBreaksKeepThePathFilesValuesInTheirLines) {
  network::NetworkState().Units[1].Name = QStringLiteral("Peak\r\nNorth\tA").leftJustified(20);
  network::NetworkState().Units[2].Name = QStringLiteral("Lake\n").leftJustified(20);
  const QString path = Path(QStringLiteral("breaks.txt"));
  ASSERT_TRUE(ExportLink(path, 1, 2, 1));
  const ViewerRead v = ReadAsViewer(Read(path));
  EXPECT_EQ(v.values, (QStringList{QStringLiteral("Peak  North A"), QStringLiteral("10.000"), QStringLiteral("Lake"),
                                   QStringLiteral("12.500"), QStringLiteral("0.450000"), QStringLiteral("1.333316759")}));
  EXPECT_EQ(v.records.size(), 4u);
}

// A unit name with a character the code page has no letter for went into the
// path file as "?"; the file is then UTF-8 behind the mark, which the path
// viewer reads, names as typed. Names the code page holds, fitted as in
// every code page file (the Persian yeh the Arabic one), keep the file in
// the code page.
TEST_F(LinkExport, NamesTheCodePageCannotHoldMakeTheFileMarkedUtf8) {
  struct Case {
    const char* nameA;
    const char* nameB;
    bool marked;
  } cases[] = {
      {"Gipfel Łysica", "دریاچه", true},
      {"Peak", "山 Lake", true},
      {"Peak", "دریاچه", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameA);
    network::NetworkState().Units[1].Name = QString::fromUtf8(c.nameA).leftJustified(20);
    network::NetworkState().Units[2].Name = QString::fromUtf8(c.nameB).leftJustified(20);
    const QString path = Path(QStringLiteral("names.txt"));
    ASSERT_TRUE(ExportLink(path, 1, 2, 1));
    const QByteArray bytes = Read(path);
    EXPECT_EQ(core::HasUtf8Mark(bytes), c.marked);
    const QStringList lines = core::DecodeMarkedText(bytes).text.split(QStringLiteral("\r\n"));
    const int k = int(lines.indexOf(QStringLiteral("Start")));
    ASSERT_GE(k, 0);
    ASSERT_GE(lines.size(), k + 8);
    // Unmarked, the names are as every code page file gives them back.
    auto kept = [&](const char* name) { return c.marked ? QString::fromUtf8(name) : InFile(QString::fromUtf8(name)); };
    EXPECT_EQ(lines[k + 1], kept(c.nameA));
    EXPECT_EQ(lines[k + 3], kept(c.nameB));
    EXPECT_EQ(lines[k + 7].section(QLatin1Char('\t'), 0, 0), QStringLiteral("0000.000"));
  }
}

TEST_F(LinkExport, TooShortAProfileOrAnUnwritableFileWritesNothing) {
  const QString path = Path(QStringLiteral("old.txt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(path, "older file"));
  SetProfile(2);
  EXPECT_FALSE(ExportLink(path, 1, 2, 1));
  EXPECT_EQ(Read(path), QByteArray("older file"));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0], R("عدم اطلاعات معتبر برای صدور"));
  // The same unit at both ends has nothing to export either.
  SetProfile(3);
  EXPECT_FALSE(ExportLink(path, 2, 2, 1));
  EXPECT_EQ(messages_.size(), 2);

  const QString missing = Path(QStringLiteral("no/such/folder/p.txt"));
  EXPECT_FALSE(ExportLink(missing, 1, 2, 1));
  ASSERT_EQ(messages_.size(), 3);
  EXPECT_TRUE(messages_[2].contains(missing));
}

// A net without a positive frequency (a network file or a CSV set can hold
// one) has no Fresnel zone: the resampled path cannot be made, and the
// export says so and keeps the old file, instead of a path profile file of
// one record or a KML whose path runs to latitude 0, longitude 0.
TEST_F(LinkExport, ANetWithoutAPositiveFrequencyWritesNothing) {
  core::ProgramSettings().LinkExportPointCount = 4;
  for (const double frequency : {0.0, -145.0}) {
    LinkState().ModelRecord.FrequencyMHz = frequency;
    for (const char* name : {"old.txt", "old.kml"}) {
      const QString path = Path(QLatin1String(name));
      ASSERT_TRUE(testsupport::WriteWholeFile(path, "older file"));
      messages_.clear();
      EXPECT_FALSE(ExportLink(path, 1, 2, 1)) << name << " " << frequency;
      EXPECT_EQ(Read(path), QByteArray("older file")) << name << " " << frequency;
      EXPECT_EQ(messages_, QStringList{R("عدم اطلاعات معتبر برای صدور")}) << name << " " << frequency;
    }
  }
}

TEST_F(LinkExport, ResampledRecordsWithFresnelFieldsOnlyAtInteriorPointsWithANet) {
  core::ProgramSettings().LinkExportPointCount = 4;
  struct Case {
    int16_t net;
    int fresnelLines;
  } cases[] = {{1, 3}, {0, 0}};
  for (const Case& c : cases) {
    const QString path = Path(QStringLiteral("resampled%1.txt").arg(c.net));
    ASSERT_TRUE(ExportLink(path, 1, 2, c.net));
    const ViewerRead v = ReadAsViewer(Read(path));
    ASSERT_EQ(v.lines.size(), 5);
    int withFresnel = 0;
    for (int i = 0; i <= 4; ++i) {
      const QStringList f = v.lines[i].split(QLatin1Char('\t'));
      if (f.size() == 13) ++withFresnel;
      EXPECT_EQ(f.size() == 13, c.net == 1 && i > 0 && i < 4) << i;
    }
    EXPECT_EQ(withFresnel, c.fresnelLines);
    EXPECT_EQ(v.lines[0].section(QLatin1Char('\t'), 1, 1), QStringLiteral("-0012.0"));
    EXPECT_EQ(v.lines[0].section(QLatin1Char('\t'), 5, 5), QStringLiteral("-05.500000"));
    EXPECT_EQ(v.lines[4].section(QLatin1Char('\t'), 1, 1), QStringLiteral("0070.0"));
  }
  // A point without elevation: "NODATA", and the line ends after field 7's TAB.
  network::NetworkState().Units[2].Latitude = -3.5f;
  const QString path = Path(QStringLiteral("nodata.txt"));
  ASSERT_TRUE(ExportLink(path, 1, 2, 1));
  const ViewerRead v = ReadAsViewer(Read(path));
  ASSERT_EQ(v.lines.size(), 5);
  EXPECT_EQ(v.lines[4].section(QLatin1Char('\t'), 1, 1), QStringLiteral("NODATA"));
  EXPECT_EQ(v.lines[4].split(QLatin1Char('\t')).size(), 8);
  EXPECT_TRUE(v.lines[4].endsWith(QLatin1Char('\t')));
}

// The path viewer stops at the first distance that does not grow: a short link
// resampled with many points must not repeat a distance at the file's
// resolution (0.1 m), or the viewer draws only its first few points. A link
// long enough keeps the count asked for.
TEST_F(LinkExport, ResampledDistancesAlwaysGrowSoTheViewerDrawsTheWholePath) {
  core::ProgramSettings().LinkExportPointCount = 2000;
  const struct {
    float latitudeB;
    double lengthKm;
    int records;  // 0: fewer than asked, at least 4
  } cases[] = {{-5.4986f, 0.1557, 0}, {-5.4999f, 0.0111, 0}, {-5.47f, 3.336, 2001}};
  for (const auto& c : cases) {
    network::NetworkState().Units[2].Latitude = c.latitudeB;
    terrain::ProfileStateRecord& p = terrain::ProfileState();
    p.ElevationProfile[1] = 5;
    p.ElevationProfile[2] = c.lengthKm * 1000 / 5;
    const QString path = Path(QStringLiteral("short.txt"));
    ASSERT_TRUE(ExportLink(path, 1, 2, 1));
    const ViewerRead v = ReadAsViewer(Read(path));
    ASSERT_GE(v.records.size(), 4u) << c.lengthKm;
    if (c.records != 0) {
      EXPECT_EQ(v.records.size(), size_t(c.records));
    }
    for (size_t i = 1; i < v.records.size(); ++i)
      ASSERT_GT(v.records[i][0], v.records[i - 1][0]) << c.lengthKm << " km, record " << i;
    EXPECT_NEAR(v.records.back()[0], c.lengthKm, c.lengthKm * 0.01 + 0.001) << c.lengthKm;
  }
}

TEST_F(LinkExport, LinkKmlIsWellFormedWhateverTheTextsHold) {
  terrain::InitLandCoverClasses();
  terrain::LandCoverTable().LandCoverNames[4] = QStringLiteral("Trees & <bushes>");
  terrain::LandCoverTable().ClutterHeights[4] = 15;
  LinkProfileState().LinkReportLines = {QString(), QStringLiteral("line 1 & <a>"), QStringLiteral("2"),
                                        QStringLiteral("3"), QStringLiteral("4")};
  struct Case {
    int16_t net;
    bool landCover;
    int placemarks;
  } cases[] = {{1, false, 7}, {0, false, 3}};
  for (const Case& c : cases) {
    const QString path = Path(QStringLiteral("link%1%2.KML").arg(c.net).arg(c.landCover));
    ASSERT_TRUE(ExportLink(path, 1, 2, c.net));
    const QByteArray bytes = Read(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns="));
    QXmlStreamReader xml(bytes);
    int placemarks = 0;
    QStringList names;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement) {
        if (xml.name() == QLatin1String("Placemark")) ++placemarks;
        if (xml.name() == QLatin1String("name")) names << xml.readElementText();
      }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " net " << c.net;
    EXPECT_EQ(placemarks, c.placemarks) << c.net << c.landCover;
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names[0], c.net ? QString::fromUtf8("Hill & <Top> - دریاچه [Voice & data]")
                              : QString::fromUtf8("Hill & <Top> - دریاچه"));
    EXPECT_EQ(names[1], QStringLiteral("Hill & <Top>"));
  }
}

// With an altitude threshold (fix_elev_thr.dat) a height at or above it is
// the antenna's altitude, where the link window draws its mast top: the path
// viewer, which adds the first record's ground to the file's height, the
// resampled ray and the KML must put the antenna there too.
TEST_F(LinkExport, AnAltitudeHeightKeepsTheLinkWindowsMastTopInEveryForm) {
  const float threshold = core::StartupState().FixedElevationThreshold;
  core::StartupState().FixedElevationThreshold = 50;
  LinkState().ModelRecord.AntennaHeightA = 60;  // an altitude: 72 m over A's ground of -12 m
  core::ProgramSettings().LinkExportPointCount = 4;
  const QString text = Path(QStringLiteral("altitude.txt")), kml = Path(QStringLiteral("altitude.kml"));
  ASSERT_TRUE(ExportLink(text, 1, 2, 1));
  ASSERT_TRUE(ExportLink(kml, 1, 2, 1));
  core::StartupState().FixedElevationThreshold = threshold;

  const ViewerRead v = ReadAsViewer(Read(text));
  ASSERT_EQ(v.values.size(), 6);
  ASSERT_EQ(v.records.size(), 5u);
  // The viewer's mast tops: the first and last records' ground plus the heights.
  EXPECT_NEAR(v.records.front()[1] + v.values[1].toDouble(), 60, 1e-9);
  EXPECT_NEAR(v.records.back()[1] + v.values[3].toDouble(), 82.5, 1e-9);  // B's 12.5 m is over its ground
  // The ray of the resampled records starts and ends at the tops.
  EXPECT_EQ(v.lines.front().section(QLatin1Char('\t'), 9, 9), QStringLiteral("0060.0"));
  EXPECT_EQ(v.lines.back().section(QLatin1Char('\t'), 9, 9), QStringLiteral("0082.5"));
  // The KML's site of A stands at its top, its camera back by its 72 m mast
  // (over the path's 3335.85 m / 50), not by the 60 m altitude.
  EXPECT_TRUE(Read(kml).contains("<coordinates>10,-5.5,60 </coordinates></Point>")) << Read(kml).toStdString();
  EXPECT_TRUE(Read(kml).contains("<range>72</range><tilt>70.0</tilt>")) << Read(kml).toStdString();
}

// The land-cover folder: one placemark per class with clutter that some
// display point has, a bar of the clutter height at each of its points.
TEST(LinkKml, LandCoverFolder) {
  LinkKmlInputs in;
  in.UseLandCover = true;
  in.ClassNames[4] = QStringLiteral("Trees & <bushes>");
  in.ClassColors[4] = 0x00336699;
  in.ClutterHeight = [](uint8_t c) { return c == 4 ? 15.0f : 0.0f; };
  const uint8_t classes[5] = {4, 1, 4, 1, 9};
  for (int i = 0; i < 5; ++i) in.Points.push_back({-5.5 + 0.01 * i, 10, 100, 0, 50, classes[i]});
  const QByteArray bytes = LinkKmlBytes(in);
  QXmlStreamReader xml(bytes);
  QStringList names;
  int bars = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("name")) names << xml.readElementText();
    if (xml.name() == QLatin1String("LineString")) ++bars;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("Trees & <bushes>")));
  EXPECT_EQ(bars, 2 + 1 + 2);  // two masts, the ray, two clutter bars
  EXPECT_TRUE(bytes.contains("<color>b0336699</color><width>10</width>"));
  EXPECT_TRUE(bytes.contains("10,-5.48,50 10,-5.48,65 </coordinates>"));
  // No class with clutter among the points: the folder stays empty.
  for (auto& p : in.Points) p.LandCoverClass = 1;
  EXPECT_FALSE(LinkKmlBytes(in).contains("<width>10</width>"));
  EXPECT_TRUE(LinkKmlBytes(in).contains(core::ResolveText(core::EncodeHexText(QString::fromUtf8("پوشش زمین"))).toUtf8()));
}

// The sites' icon is linked by its path in the program folder, which may
// hold characters an address reads as its own.
TEST(LinkKml, TheSiteIconIsFoundInAProgramFolderOfAnyName) {
  for (const char* folder : {"/opt/zv", "/opt/zv #2", "/home/u/100% plans", "/home/u/a%20b", "/tmp/why?",
                             "/home/u/\xd9\x86\xd9\x82\xd8\xb4\xd9\x87 & 'x'"}) {
    SCOPED_TRACE(folder);
    LinkKmlInputs in;
    in.IconPath = QString::fromUtf8(folder) + QStringLiteral("/antenna.png");
    for (int i = 0; i < 5; ++i) in.Points.push_back({-5.5 + 0.01 * i, 10, 100, 0, 50, 1});
    const QStringList linked = testsupport::KmlLinkedFiles(LinkKmlBytes(in), QStringLiteral("/data/link.kml"));
    ASSERT_EQ(linked.size(), 2);
    EXPECT_EQ(linked[0].toStdString(), in.IconPath.toStdString());
    EXPECT_EQ(linked[1].toStdString(), in.IconPath.toStdString());
  }
}

TEST(LinkExportNames, KmlChoiceProposalAndCount) {
  EXPECT_TRUE(IsKmlPath(QStringLiteral("/x/link.KmL")));
  EXPECT_FALSE(IsKmlPath(QStringLiteral("/x/link.txt")));
  EXPECT_FALSE(IsKmlPath(QStringLiteral("km")));

  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  EXPECT_EQ(ProposedExportPath(folder + QStringLiteral("cov.dat"), QStringLiteral("stored.txt")),
            folder + QStringLiteral("profile0.txt"));
  testsupport::WriteWholeFile(folder + QStringLiteral("profile0.txt"), "x");
  testsupport::WriteWholeFile(folder + QStringLiteral("profile1.kml"), "x");
  EXPECT_EQ(ProposedExportPath(folder + QStringLiteral("cov.dat"), QStringLiteral("stored.txt")),
            folder + QStringLiteral("profile2.txt"));
  EXPECT_EQ(ProposedExportPath(QString(), QStringLiteral("stored.txt")), QStringLiteral("stored.txt"));
  EXPECT_EQ(ProposedExportPath(QStringLiteral("cov.dat"), QStringLiteral("stored.txt")), QStringLiteral("stored.txt"));

  struct Case {
    const char* text;
    int16_t count;
  } cases[] = {{"1", 3}, {"5000", 2000}, {"4.5", 4}, {"5.5", 6}, {"abc", 3}, {"", 3}, {"250", 250}};
  for (const Case& c : cases) EXPECT_EQ(ExportCountFromText(QLatin1String(c.text)), c.count) << c.text;

  EXPECT_EQ(PrintedNumber(4), QStringLiteral(" 4 "));
  EXPECT_EQ(PrintedNumber(-2.5), QStringLiteral("-2.5 "));
}

// A clutter height is a single: its printed text is the single's own
// shortest text (2.3, not the double 2.29999995231628 it widens to).
TEST(LinkExportNames, ClutterHeightsArePrintedAsTheirShortestText) {
  std::vector<double> profile(kProfileArraySize), loss(kProfileArraySize);
  std::vector<uint8_t> cover(kProfileArraySize);
  profile[1] = 1, profile[2] = 100, cover[3] = 4, cover[4] = 5;
  const QString records = ModelProfileRecords(profile.data(), cover.data(), loss.data(),
                                              [](uint8_t c) { return c == 4 ? 2.3f : 12.7f; });
  EXPECT_EQ(records.toStdString(), "0000.000\t0000.0\t 4 \t 2.3 \t000.0\r\n"
                                   "0000.100\t0000.0\t 5 \t 12.7 \t000.0\r\n");
}

}  // namespace
}  // namespace radiolink
