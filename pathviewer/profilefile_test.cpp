// The path profile reader: where the data begin, which fields it takes, what
// it refuses (with the line), and that a refused file changes nothing held.
// The round trip through the link export's writer is at the end.
#include "pathviewer/profilefile.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/texts.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "radiolink/linkexport.h"
#include "radiolink/linkstate.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace pathviewer {
namespace {

// A file as the writer lays it out: title lines, "Start", the six values, records.
QByteArray ProfileFile(const QStringList& records, const QString& frequency = QStringLiteral("0.450000"),
                       const QString& k = QStringLiteral("1.333316759"), const QString& start = QStringLiteral("Start")) {
  QStringList lines{QStringLiteral("title"), QStringLiteral("version 1.0"), start, QStringLiteral("Hill"),
                    QStringLiteral("10.000"), QString::fromUtf8("دریاچه"), QStringLiteral("12.500"), frequency, k};
  lines += records;
  return core::WideToCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

const QStringList kThree{QStringLiteral("0000.000\t-0012.0\t 4 \t 7.5 \t000.0"),
                         QStringLiteral("0001.112\t0041.0\t 0 \t 0 \t090.3"),
                         QStringLiteral("0002.224\tNODATA\t2\t0\t000.0\t46.1\t7.2")};

bool Read(const QByteArray& bytes, ViewerProfileRecord& out, ProfileReadError* error = nullptr,
          bool* landCover = nullptr, const ViewerProfileRecord& held = ViewerProfileRecord()) {
  return ReadPathProfile(bytes, held, out, landCover, error);
}

TEST(ProfileFile, StartLineIsTheFirstFiveCharactersTrimmed) {
  const struct {
    const char* line;
    bool start;
  } cases[] = {{"Start", true}, {"START of the data", true}, {"sTaRt", true}, {"start ", true},
               {"star", false}, {" start", false}, {"\tstart", false}, {"Starting", true}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsStartLine(QString::fromLatin1(c.line)), c.start) << c.line;
  ViewerProfileRecord p;
  ProfileReadError e;
  EXPECT_FALSE(Read(ProfileFile(kThree, "0.45", "1.3", QStringLiteral(" start")), p, &e));
  EXPECT_EQ(e.Reason, QStringLiteral("no start line"));
}

TEST(ProfileFile, TakesSitesValuesAndTheFirstFourFieldsOfEachRecord) {
  ViewerProfileRecord p;
  bool landCover = false;
  ASSERT_TRUE(Read(ProfileFile(kThree), p, nullptr, &landCover));
  EXPECT_EQ(p.SiteName[1], QStringLiteral("Hill"));
  EXPECT_EQ(p.SiteName[2], core::CodePageToWide(core::WideToCodePage(QString::fromUtf8("دریاچه"))));
  EXPECT_FLOAT_EQ(p.AntennaHeight[1], 10);
  EXPECT_FLOAT_EQ(p.AntennaHeight[2], 12.5);
  EXPECT_EQ(p.FrequencyGHz, double(0.45f));
  EXPECT_FLOAT_EQ(p.KFactor, 1.333316759f);
  EXPECT_FLOAT_EQ(p.Distance[2], 1.112f);
  EXPECT_FLOAT_EQ(p.Elevation[1], -12);
  EXPECT_EQ(p.Elevation[3], 0);  // NODATA
  EXPECT_EQ(p.LandCoverClass[1], 4);
  EXPECT_EQ(p.LandCoverClass[3], 2);
  EXPECT_FLOAT_EQ(p.LandCoverHeight[1], 7.5);
  EXPECT_EQ(p.Distance[4], 0);
  EXPECT_TRUE(landCover);
  // Fields five and six change nothing.
  ViewerProfileRecord q;
  QStringList four = kThree;
  for (QString& r : four) r = r.section(QLatin1Char('\t'), 0, 3);
  ASSERT_TRUE(Read(ProfileFile(four), q));
  EXPECT_EQ(q.Distance, p.Distance);
  EXPECT_EQ(q.Elevation, p.Elevation);
  EXPECT_EQ(q.LandCoverClass, p.LandCoverClass);
}

TEST(ProfileFile, FrequencyAndKOnlyAboveZeroReplaceTheHeldOnes) {
  ViewerProfileRecord held;
  held.FrequencyGHz = double(2.4f);
  held.KFactor = 0.8f;
  ViewerProfileRecord p;
  ASSERT_TRUE(Read(ProfileFile(kThree, QStringLiteral(" 0 "), QStringLiteral("0")), p, nullptr, nullptr, held));
  EXPECT_EQ(p.FrequencyGHz, double(2.4f));
  EXPECT_EQ(p.KFactor, 0.8f);
  ASSERT_TRUE(Read(ProfileFile(kThree, QStringLiteral(" 0 "), QStringLiteral("1.333")), p));
  EXPECT_EQ(p.FrequencyGHz, double(0.3f));  // the start-up value
}

TEST(ProfileFile, RefusedFilesNameTheLine) {
  QStringList nodata = kThree;
  nodata[1] = QStringLiteral("0001.112\tnodata\t0\t0");
  QStringList badClass = kThree;
  badClass[2] = QStringLiteral("0002.224\t5\t256\t0");
  QStringList threeFields = kThree;
  threeFields[2] = QStringLiteral("0002.224\t5\t1");
  QStringList emptyField = kThree;
  emptyField[0] = QStringLiteral("\t5\t1\t0");
  QStringList gap = kThree;
  gap.insert(1, QString());
  const struct {
    const char* name;
    QByteArray bytes;
    int32_t line;
  } cases[] = {
      {"nodata in lower case", ProfileFile(nodata), 11},
      {"class above a byte", ProfileFile(badClass), 12},
      {"three fields", ProfileFile(threeFields), 12},
      {"empty distance", ProfileFile(emptyField), 10},
      {"an empty line between records", ProfileFile(gap), 11},
      {"one record", ProfileFile(kThree.mid(0, 1)), 11},
      {"bad antenna height", ProfileFile(kThree).replace("10.000", "ten"), 5},
      {"bad frequency", ProfileFile(kThree, QStringLiteral("GHz")), 8},
      {"bad k", ProfileFile(kThree, QStringLiteral("0.3"), QString()), 9},
      {"ends inside the sites", QByteArray("Start\r\nHill\r\n10\r\n"), 4},
      {"lines ending in LF alone are one line", ProfileFile(kThree).replace("\r\n", "\n"), 0},
  };
  for (const auto& c : cases) {
    ViewerProfileRecord p;
    ProfileReadError e;
    EXPECT_FALSE(Read(c.bytes, p, &e)) << c.name;
    if (c.line > 0) {
      EXPECT_EQ(e.Line, c.line) << c.name << ": " << e.Reason.toStdString();
    }
  }
  ProfileReadError e{12, QStringLiteral("x")};
  const QString message = ProfileErrorMessage(QStringLiteral("/p/a.txt"), e);
  EXPECT_TRUE(message.startsWith(core::ResolveText("062E063706270020062F063100200641062706CC06440021")));
  EXPECT_TRUE(message.contains(QStringLiteral("\r/p/a.txt\r")));
  EXPECT_TRUE(message.endsWith(QStringLiteral("12")));
}

TEST(ProfileFile, TwoRecordsReadCarriageReturnsAloneEndLinesAndTrailingBlankLinesAreNoRecords) {
  ViewerProfileRecord p;
  ASSERT_TRUE(Read(ProfileFile(kThree.mid(0, 2)).replace("\r\n", "\r") + "\r\n\r\n", p));
  EXPECT_FLOAT_EQ(p.Distance[2], 1.112f);
  EXPECT_EQ(p.Distance[3], 0);
}

TEST(ProfileFile, CapacityIsTheLargestModelExport) {
  QStringList records;
  for (int i = 0; i < kViewerPointCapacity; ++i) records << QStringLiteral("%1\t100\t0\t0").arg(i * 0.05, 0, 'f', 3);
  ViewerProfileRecord p;
  ASSERT_TRUE(Read(ProfileFile(records), p));
  EXPECT_FLOAT_EQ(p.Distance[kViewerPointCapacity], (kViewerPointCapacity - 1) * 0.05f);
  records << QStringLiteral("200\t100\t0\t0");
  ProfileReadError e;
  EXPECT_FALSE(Read(ProfileFile(records), p, &e));
  EXPECT_EQ(e.Line, 9 + kViewerPointCapacity + 1);
}

TEST(ProfileFile, NumbersInTheUsersCommaForm) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ViewerProfileRecord p;
  const bool ok = Read(ProfileFile({QStringLiteral("0,000\t12,5\t1\t0,5"), QStringLiteral("1,5\t13\t1\t0")},
                                   QStringLiteral("0,450000"), QStringLiteral("1,333")),
                       p);
  QLocale::setDefault(before);
  ASSERT_TRUE(ok);
  EXPECT_FLOAT_EQ(p.Distance[2], 1.5f);
  EXPECT_FLOAT_EQ(p.Elevation[1], 12.5f);
  EXPECT_EQ(p.FrequencyGHz, double(0.45f));
}

TEST(ProfileFile, OversizeFilesAndLinesAreRefusedBeforeReading) {
  QTemporaryDir dir;
  const QString big = dir.filePath(QStringLiteral("big.txt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(big, QByteArray(kMaxProfileFileBytes + 1, 'x')));
  ViewerProfileRecord p;
  ProfileReadError e;
  EXPECT_FALSE(ReadPathProfileFile(big, ViewerProfileRecord(), p, nullptr, &e));
  EXPECT_EQ(e.Reason, QStringLiteral("file larger than 4 MiB"));
  EXPECT_FALSE(ReadPathProfileFile(dir.filePath(QStringLiteral("missing.txt")), ViewerProfileRecord(), p, nullptr, &e));
  EXPECT_EQ(e.Line, 0);
  QByteArray longLine = ProfileFile(kThree);
  longLine.insert(0, QByteArray(kMaxProfileLineBytes + 1, 'a') + "\r\n");
  EXPECT_FALSE(Read(longLine, p, &e));
  EXPECT_EQ(e.Line, 1);
}

// The writer's largest file, its model profile of 2002 intervals, read back point by point.
TEST(ProfileFile, EveryPointOfTheLargestExportReadsBack) {
  QTemporaryDir dir;
  core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
  core::ResetProgramSettings();
  network::ResetNetworkState();
  terrain::ResetTerrainState();
  terrain::ResetProfileState();
  terrain::ResetLandCoverTable();
  radiolink::ResetLinkState();
  const core::MessageSink previous = core::SetMessageSink([](const QString&, int32_t) { return int32_t(core::vbOK); });
  network::AllocateNetworkArrays(network::NetworkState(), 1, 2, 1);
  network::NetworkState().Units[1].Name = QStringLiteral("Hill");
  network::NetworkState().Units[1].Elevation = 400;
  network::NetworkState().Units[2].Name = QStringLiteral("Lake");
  network::NetworkState().Units[2].Elevation = 395;
  terrain::ProfileStateRecord& s = terrain::ProfileState();
  const int n = kProfileMaxIntervals;
  s.ElevationProfile[1] = n;
  s.ElevationProfile[2] = 25;
  for (int i = 0; i <= n; ++i) {
    s.ElevationProfile[size_t(i + 3)] = 400 + (i % 97) * 1.5;
    s.ProfileLandCover[size_t(i + 3)] = uint8_t(i % 15);
  }
  terrain::LandCoverTable().ClutterHeights[3] = 12;
  terrain::LandCoverTable().LandHeightTableReady = true;
  radiolink::LinkState().ModelRecord.AntennaHeightA = 10;
  radiolink::LinkState().ModelRecord.AntennaHeightB = 20;
  radiolink::LinkState().ModelRecord.FrequencyMHz = 450;
  const QString path = dir.filePath(QStringLiteral("profile.txt"));
  const bool exported = radiolink::ExportLink(path, 1, 2, 1);
  core::SetMessageSink(previous);
  ASSERT_TRUE(exported);

  ViewerProfileRecord p;
  bool landCover = false;
  ProfileReadError e;
  ASSERT_TRUE(ReadPathProfileFile(path, ViewerProfileRecord(), p, &landCover, &e)) << e.Reason.toStdString() << e.Line;
  EXPECT_EQ(p.SiteName[1], QStringLiteral("Hill"));
  EXPECT_FLOAT_EQ(p.AntennaHeight[2], 20);
  EXPECT_EQ(p.FrequencyGHz, double(0.45f));
  EXPECT_TRUE(landCover);
  for (int i = 0; i <= n; ++i) {
    const size_t k = size_t(i + 1);
    ASSERT_NEAR(p.Distance[k], i * 0.025, 5e-4) << i;
    const double ground = i == 0 ? 400 : i == n ? 395 : s.ElevationProfile[size_t(i + 3)];
    ASSERT_NEAR(p.Elevation[k], ground, 0.05) << i;
    ASSERT_EQ(p.LandCoverClass[k], i % 15) << i;
    ASSERT_FLOAT_EQ(p.LandCoverHeight[k], i % 15 == 3 ? 12 : 0) << i;
  }
}

}  // namespace
}  // namespace pathviewer
