// The path profile reader: where the data begin, which fields it takes, how
// far a file with a fault is read, and which stops come with the message.
// The round trip through the link export's writer is at the end.
#include "pathviewer/profilefile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/messages.h"
#include "core/paths.h"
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

// Reads into out (which keeps its names, heights, frequency and k; the
// points are cleared first, as the window does).
ProfileReadOutcome Read(const QByteArray& bytes, ViewerProfileRecord& out) {
  ClearProfilePoints(out);
  return ReadPathProfile(bytes, out);
}

TEST(ProfileFile, StartLineIsTheFirstFiveCharactersTrimmed) {
  const struct {
    const char* line;
    bool start;
  } cases[] = {{"Start", true}, {"START of the data", true}, {"sTaRt", true}, {"start ", true},
               {"star", false}, {" start", false}, {"\tstart", false}, {"Starting", true}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsStartLine(QString::fromLatin1(c.line)), c.start) << c.line;
  ViewerProfileRecord p;
  const ProfileReadOutcome o = Read(ProfileFile(kThree, "0.45", "1.3", QStringLiteral(" start")), p);
  EXPECT_TRUE(o.ShowsMessage());
  EXPECT_FALSE(o.Draws());
  EXPECT_EQ(o.Error.Reason, core::ResolveText(kReasonNoStartLine));
}

TEST(ProfileFile, TakesSitesValuesAndTheFirstFourFieldsOfEachRecord) {
  ViewerProfileRecord p;
  const ProfileReadOutcome o = Read(ProfileFile(kThree), p);
  ASSERT_TRUE(o.Draws());
  EXPECT_FALSE(o.ShowsMessage());
  EXPECT_EQ(o.Counter, 4);  // the end of the file found where record 4 would be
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
  EXPECT_TRUE(o.LandCover);
  // Fields five and six change nothing.
  ViewerProfileRecord q;
  QStringList four = kThree;
  for (QString& r : four) r = r.section(QLatin1Char('\t'), 0, 3);
  ASSERT_TRUE(Read(ProfileFile(four), q).Draws());
  EXPECT_EQ(q.Distance, p.Distance);
  EXPECT_EQ(q.Elevation, p.Elevation);
  EXPECT_EQ(q.LandCoverClass, p.LandCoverClass);
}

// The writer writes code page 1256; a profile written by hand in an editor is
// often UTF-8, with or without its mark, or UTF-16 behind its mark (a Windows
// editor's "Unicode"). Its Persian names read as typed, and
// the writer's own file reads as before, a name whose code page bytes happen
// to form UTF-8 ("عپ", DA 81) among them.
// The text in UTF-16 of the given byte order, behind its byte-order mark.
QByteArray Utf16(const QString& text, QStringConverter::Encoding order) {
  QStringEncoder encode(order, QStringEncoder::Flag::WriteBom);
  return encode(text);
}

TEST(ProfileFile, SiteNamesReadInTheFormTheFileWasWrittenIn) {
  const QString persian = QString::fromUtf8("قله دماوند");
  const QString lucky = QString::fromUtf8("عپ");
  ASSERT_EQ(core::WideToCodePage(lucky), QByteArray("\xDA\x81"));
  radiolink::PathProfileValues v;
  v.NameA = lucky, v.NameB = QStringLiteral("Lake"), v.HeightA = 10, v.HeightB = 12.5, v.FrequencyMHz = 450;
  const QString written = radiolink::PathProfileHeaderText(QStringLiteral("title"), QStringLiteral("1.0"), v) +
                          kThree.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  QString byHand = QStringLiteral("title\r\nStart\r\n") + persian + QStringLiteral("\r\n10\r\n") + lucky +
                   QStringLiteral("\r\n12.5\r\n0.45\r\n1.333\r\n") + kThree.join(QStringLiteral("\r\n"));
  const struct {
    const char* name;
    QByteArray bytes;
    QString siteA, siteB;
  } cases[] = {
      {"the writer's code page", core::WideToCodePage(written), lucky, QStringLiteral("Lake")},
      {"UTF-8 behind its mark", QByteArray(core::kUtf8Mark.data(), 3) + byHand.toUtf8(), persian, lucky},
      {"UTF-8 without a mark", byHand.toUtf8(), persian, lucky},
      {"code page written by hand", core::WideToCodePage(byHand), core::ThroughCodePage(persian), lucky},
      // A Windows editor's "Unicode" save: UTF-16 behind its mark, either byte order.
      {"UTF-16 little-endian behind its mark", Utf16(byHand, QStringConverter::Utf16LE), persian, lucky},
      {"UTF-16 big-endian behind its mark", Utf16(byHand, QStringConverter::Utf16BE), persian, lucky},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerProfileRecord p;
    const ProfileReadOutcome o = Read(c.bytes, p);
    ASSERT_TRUE(o.Draws()) << o.Error.Reason.toStdString() << " line " << o.Error.Line;
    EXPECT_EQ(p.SiteName[1], c.siteA);
    EXPECT_EQ(p.SiteName[2], c.siteB);
    EXPECT_FLOAT_EQ(p.AntennaHeight[2], 12.5f);
    EXPECT_FLOAT_EQ(p.Distance[2], 1.112f);
  }
}

TEST(ProfileFile, FrequencyAndKOnlyAboveZeroReplaceTheHeldOnes) {
  ViewerProfileRecord p;
  p.FrequencyGHz = double(2.4f);
  p.KFactor = 0.8f;
  ASSERT_TRUE(Read(ProfileFile(kThree, QStringLiteral(" 0 "), QStringLiteral("0")), p).Draws());
  EXPECT_EQ(p.FrequencyGHz, double(2.4f));
  EXPECT_EQ(p.KFactor, 0.8f);
  ViewerProfileRecord fresh;
  ASSERT_TRUE(Read(ProfileFile(kThree, QStringLiteral(" 0 "), QStringLiteral("1.333")), fresh).Draws());
  EXPECT_EQ(fresh.FrequencyGHz, double(0.3f));  // the start-up value
}

// Where a fault stops the reading decides: before two records are whole the
// message (with the line) and no drawing; later, the points read are drawn
// without a word.
TEST(ProfileFile, AFaultStopsTheReadingWhereItIs) {
  const auto with = [](int record, const char* line) {
    QStringList r = kThree;
    r[record - 1] = QString::fromLatin1(line);
    return ProfileFile(r);
  };
  QStringList gap = kThree;
  gap.insert(1, QString());
  QStringList longer = kThree;
  longer << QStringLiteral("0003.336\t7\t0\t0") << QStringLiteral("0004.448\t8\t0\t0");
  const struct {
    const char* name;
    QByteArray bytes;
    int32_t counter;  // element being read at the stop
    int32_t line;
    bool message;
  } cases[] = {
      {"nodata in lower case in record 2", with(2, "0001.112\tnodata\t0\t0"), 2, 11, true},
      {"empty distance in record 1", with(1, "\t5\t1\t0"), 1, 10, true},
      {"an empty line as record 2", ProfileFile(gap), 2, 11, true},
      {"one record", ProfileFile(kThree.mid(0, 1)), 2, 11, true},
      {"bad antenna height", ProfileFile(kThree).replace("10.000", "ten"), 1, 5, true},
      {"ends inside the sites", QByteArray("Start\r\nHill\r\n10\r\n"), 2, 4, true},
      {"lines ending in LF alone are one line", ProfileFile(kThree).replace("\r\n", "\n"), 0, 0, true},
      {"class above a byte in record 3", with(3, "0002.224\t5\t256\t0"), 3, 12, false},
      {"three fields in record 3", with(3, "0002.224\t5\t1"), 3, 12, false},
      {"bad frequency", ProfileFile(kThree, QStringLiteral("GHz")), 3, 8, false},
      {"bad k", ProfileFile(kThree, QStringLiteral("0.3"), QString()), 3, 9, false},
      {"nodata in record 4", ProfileFile(longer).replace("0003.336\t7", "0003.336\tnodata"), 4, 13, false},
      {"two records", ProfileFile(kThree.mid(0, 2)), 3, 12, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerProfileRecord p;
    const ProfileReadOutcome o = Read(c.bytes, p);
    EXPECT_TRUE(o.Stopped);
    EXPECT_EQ(o.Counter, c.counter) << o.Error.Reason.toStdString();
    EXPECT_EQ(o.Error.Line, c.line) << o.Error.Reason.toStdString();
    EXPECT_EQ(o.ShowsMessage(), c.message);
    EXPECT_EQ(o.Draws(), !c.message);
  }
  ProfileReadError e{12, QStringLiteral("x")};
  const QString message = ProfileErrorMessage(QStringLiteral("/p/a.txt"), e);
  EXPECT_TRUE(message.startsWith(core::ResolveText("062E063706270020062F063100200641062706CC06440021")));
  EXPECT_TRUE(message.contains(QStringLiteral("\r/p/a.txt\r")));
  EXPECT_TRUE(message.endsWith(QStringLiteral("12\rx")));
}

TEST(ProfileFile, WhatWasReadBeforeTheFaultStays) {
  // Record 3 gives its distance, then a ground that is no number: the
  // distance stays, the other fields keep 0, and record 4 is not read.
  QStringList records = kThree;
  records[2] = QStringLiteral("0002.224\thigh\t3\t9");
  records << QStringLiteral("0003.000\t50\t1\t1");
  ViewerProfileRecord p;
  p.Elevation[3] = 77;  // cleared by the reading's first step
  const ProfileReadOutcome o = Read(ProfileFile(records), p);
  EXPECT_EQ(o.Counter, 3);
  EXPECT_FLOAT_EQ(p.Distance[3], 2.224f);
  EXPECT_EQ(p.Elevation[3], 0);
  EXPECT_EQ(p.LandCoverClass[3], 0);
  EXPECT_EQ(p.Distance[4], 0);
  EXPECT_TRUE(o.LandCover);  // record 1 had one
  // A fault in site 2's height keeps site 1 and site 2's name, and the
  // frequency held before.
  ViewerProfileRecord q;
  q.FrequencyGHz = 2.0;
  const ProfileReadOutcome stopped = Read(ProfileFile(kThree).replace("12.500", "x"), q);
  EXPECT_EQ(stopped.Counter, 2);
  EXPECT_EQ(q.SiteName[1], QStringLiteral("Hill"));
  EXPECT_FLOAT_EQ(q.AntennaHeight[1], 10);
  EXPECT_FALSE(q.SiteName[2].isEmpty());
  EXPECT_EQ(q.FrequencyGHz, 2.0);
}

TEST(ProfileFile, TwoRecordsReadCarriageReturnsAloneEndLinesAndTrailingBlankLinesEndTheRecords) {
  ViewerProfileRecord p;
  const ProfileReadOutcome o = Read(ProfileFile(kThree.mid(0, 2)).replace("\r\n", "\r") + "\r\n\r\n", p);
  ASSERT_TRUE(o.Draws());
  EXPECT_FALSE(o.ShowsMessage());
  EXPECT_FLOAT_EQ(p.Distance[2], 1.112f);
  EXPECT_EQ(p.Distance[3], 0);
}

TEST(ProfileFile, RecordsBeyondTheCapacityAreNotRead) {
  QStringList records;
  for (int i = 0; i < kViewerPointCapacity + 97; ++i)
    records << QStringLiteral("%1\t100\t0\t0").arg(i * 0.05, 0, 'f', 3);
  records[kViewerPointCapacity + 3] = QStringLiteral("garbage");
  ViewerProfileRecord p;
  const ProfileReadOutcome o = Read(ProfileFile(records), p);
  EXPECT_FALSE(o.Stopped);
  EXPECT_EQ(o.Counter, kViewerPointCapacity + 1);
  EXPECT_TRUE(o.Draws());
  EXPECT_FALSE(o.ShowsMessage());
  EXPECT_FLOAT_EQ(p.Distance[kViewerPointCapacity], (kViewerPointCapacity - 1) * 0.05f);
}

TEST(ProfileFile, NumbersInTheUsersCommaForm) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ViewerProfileRecord p;
  const bool ok = Read(ProfileFile({QStringLiteral("0,000\t12,5\t1\t0,5"), QStringLiteral("1,5\t13\t1\t0")},
                                   QStringLiteral("0,450000"), QStringLiteral("1,333")),
                       p).Draws();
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
  ProfileReadOutcome o = ReadPathProfileFile(big, p);
  EXPECT_TRUE(o.ShowsMessage());
  EXPECT_EQ(o.Error.Reason, core::ResolveText(kReasonFileTooLarge));
  o = ReadPathProfileFile(dir.filePath(QStringLiteral("missing.txt")), p);
  EXPECT_TRUE(o.ShowsMessage());
  EXPECT_EQ(o.Error.Line, 0);
  QByteArray longLine = ProfileFile(kThree);
  longLine.insert(0, QByteArray(kMaxProfileLineBytes + 1, 'a') + "\r\n");
  o = Read(longLine, p);
  EXPECT_TRUE(o.ShowsMessage());
  EXPECT_EQ(o.Error.Line, 1);
}

// A pipe named as the file is refused at once, not waited on.
TEST(ProfileFile, APipeIsRefusedWithoutWaiting) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ViewerProfileRecord p;
  const ProfileReadOutcome o = ReadPathProfileFile(fifo, p);
  EXPECT_TRUE(o.ShowsMessage());
  EXPECT_TRUE(o.Error.Reason.contains(core::NotARegularFileText())) << o.Error.Reason.toStdString();
  EXPECT_TRUE(o.Error.Reason.contains(fifo));
}

// The message says what was wrong, not only where: a file refused as a whole
// (missing, a folder, too large) has no line to point at, and a fault in a
// line names its field. The path is given once.
TEST(ProfileFile, TheMessageSaysWhatWasWrongAndNamesTheFileOnce) {
  QTemporaryDir dir;
  const QString big = dir.filePath(QStringLiteral("big.txt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(big, QByteArray(kMaxProfileFileBytes + 1, 'x')));
  const QString folder = dir.filePath(QStringLiteral("folder.txt"));
  ASSERT_TRUE(QDir().mkdir(folder));
  QByteArray badHeight = ProfileFile(kThree);
  badHeight.replace("10.000", "ten");
  const QString bad = dir.filePath(QStringLiteral("bad.txt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(bad, badHeight));
  const struct {
    QString path;
    QString reason;
  } cases[] = {
      {dir.filePath(QStringLiteral("missing.txt")), core::CannotBeOpenedText()},
      {folder, core::NotARegularFileText()},
      {big, core::ResolveText(kReasonFileTooLarge)},
      {bad, core::ResolveText(kReasonAntennaHeight)},
  };
  for (const auto& c : cases) {
    ViewerProfileRecord p;
    const ProfileReadOutcome o = ReadPathProfileFile(c.path, p);
    ASSERT_TRUE(o.ShowsMessage()) << c.reason.toStdString();
    const QString message = ProfileErrorMessage(c.path, o.Error);
    EXPECT_TRUE(message.startsWith(core::ResolveText("062E063706270020062F063100200641062706CC06440021")));
    EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
    EXPECT_EQ(message.count(c.path), 1) << message.toStdString();
  }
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
  const ProfileReadOutcome o = ReadPathProfileFile(path, p);
  ASSERT_TRUE(o.Draws()) << o.Error.Reason.toStdString() << o.Error.Line;
  EXPECT_FALSE(o.ShowsMessage());
  const bool landCover = o.LandCover;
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
