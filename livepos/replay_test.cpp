#include "livepos/replay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "livepos/liveinput.h"
#include "livepos/liveposstate.h"
#include "livepos/ports.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "testsupport/fifo.h"

namespace livepos {
namespace {

QStringList Fields(const QString& line) { return line.split(u'\t'); }

struct Replay : ::testing::Test {
  void SetUp() override {
    core::LoadLanguage();
    core::ResolveProgramWords();
    const auto& w = core::TextState().CompassWords;
    words = {w[geodesy::kEast], w[geodesy::kNorth]};
    deg = core::TextState().DegreeSign;
  }
  QString Lon(const char* dms, bool east = true) const {
    QString t = QString::fromLatin1(dms);
    return t.left(3) + deg + t.mid(3) + (east ? words.East : QStringLiteral("W"));
  }
  QString Lat(const char* dms, bool north = true) const {
    QString t = QString::fromLatin1(dms);
    return t.left(2) + deg + t.mid(2) + (north ? words.North : QStringLiteral("S"));
  }
  CompassPair words;
  QString deg;
};

TEST_F(Replay, DelayLines) {
  for (const auto& [line, seconds] : {std::pair{"delay\t0.3", 1.0}, std::pair{"delay\t25", 10.0},
                                      std::pair{"delay\tsoon", 1.0}, std::pair{"DELAY\t4.5", 4.5}}) {
    const ReplayRecord r = ReadReplayRecord(Fields(QString::fromLatin1(line)), 5, words);
    EXPECT_EQ(r.kind, ReplayRecord::Delay) << line;
    EXPECT_DOUBLE_EQ(r.seconds, seconds) << line;
  }
}

// A delay typed with blanks for the TAB (an editor that turns a TAB into
// blanks wrote it so) is a delay: such a line was passed over in silence and
// the replay ran unpaced. No line a copy logs begins with the word.
TEST_F(Replay, ADelayTypedWithBlanksForTheTabIsADelay) {
  for (const auto& [line, seconds] : {std::pair{"delay 5", 5.0}, std::pair{"Delay    2.5", 2.5},
                                      std::pair{"delay \t3", 3.0}, std::pair{" delay\t4", 4.0},
                                      std::pair{"delay 25", 10.0}, std::pair{"delay ", 1.0}}) {
    const ReplayRecord r = ReadReplayRecord(Fields(QString::fromLatin1(line)), 5, words);
    EXPECT_EQ(r.kind, ReplayRecord::Delay) << line;
    EXPECT_DOUBLE_EQ(r.seconds, seconds) << line;
  }
  // Another word beginning so is none.
  for (const char* line : {"delayed 5", "delay5", "delayed\t5"})
    EXPECT_EQ(ReadReplayRecord(Fields(QString::fromLatin1(line)), 5, words).kind, ReplayRecord::Skip) << line;
}

TEST_F(Replay, PositionsAreReadToWholeSecondsAndBadOnesEndTheReplay) {
  ReplayRecord r = ReadReplayRecord({"0003", Lon("00930'36.9\""), Lat("4730'18.4\"")}, 5, words);
  ASSERT_EQ(r.kind, ReplayRecord::Position);
  EXPECT_EQ(r.unit, 3);
  EXPECT_NEAR(r.longitude, 9 + 30 / 60.0 + 36 / 3600.0, 1e-5);  // tenths not read
  EXPECT_NEAR(r.latitude, 47 + 30 / 60.0 + 18 / 3600.0, 1e-5);
  r = ReadReplayRecord({"3", Lon("00930'36.9\"", false), Lat("4730'18.4\"", false)}, 5, words);
  EXPECT_LT(r.longitude, 0);
  EXPECT_LT(r.latitude, 0);
  EXPECT_EQ(ReadReplayRecord({"6", Lon("00930'36.9\""), Lat("4730'18.4\"")}, 5, words).kind, ReplayRecord::Skip);
  EXPECT_EQ(ReadReplayRecord({"2", Lon("00000'00.0\""), Lat("0000'00.0\"")}, 5, words).kind, ReplayRecord::Skip);
  EXPECT_EQ(ReadReplayRecord({"2", Lon("0x930'36.9\""), Lat("4730'18.4\"")}, 5, words).kind, ReplayRecord::Bad);
  EXPECT_EQ(ReadReplayRecord({"2", Lon("009"), Lat("4730'18.4\"")}, 5, words).kind, ReplayRecord::Bad);
  EXPECT_EQ(ReadReplayRecord({"2"}, 5, words).kind, ReplayRecord::Bad);
}

// A record cut short before the end of its compass word (the last line of a
// log copied while it was written) has no hemisphere: read as the other one,
// it put the unit across the globe and sent it there on the channel.
TEST_F(Replay, ARecordCutShortOfItsCompassWordIsNoPosition) {
  const QString whole = QStringLiteral("0003\t") + Lon("00930'36.9\"") + "\t" + Lat("4730'18.4\"");
  ASSERT_EQ(ReadReplayRecord(Fields(whole), 5, words).kind, ReplayRecord::Position);
  const qsizetype quote = whole.lastIndexOf(u'"');
  const struct {
    const char* where;
    qsizetype length;
  } cuts[] = {
      {"after the seconds", quote},
      {"after the tenths' point", quote - 1},
      {"after the double quote", quote + 1},
      {"inside the north word", quote + 1 + words.North.size() - 1},
      {"inside the east word", whole.indexOf(u'\t', 5) - 1},
  };
  for (const auto& cut : cuts) {
    const ReplayRecord r = ReadReplayRecord(Fields(whole.left(cut.length)), 5, words);
    EXPECT_NE(r.kind, ReplayRecord::Position) << cut.where << ": " << r.longitude << ", " << r.latitude;
  }
  // The whole word, also with the line's later fields, is the position.
  EXPECT_EQ(ReadReplayRecord(Fields(whole + "\tName\t09:00:00"), 5, words).kind, ReplayRecord::Position);
}

// A record off the globe (a latitude of 95, a longitude of 400; the
// receiver refused such a datagram and logged it with "*") is no position:
// replayed, it put the unit at a place that does not exist and sent it there
// on the channel. The edges themselves are places.
TEST_F(Replay, ARecordOffTheGlobeIsNoPosition) {
  const struct {
    const char* lon;
    const char* lat;
    bool east, north, place;
  } cases[] = {
      {"00930'00.0\"", "9500'00.0\"", true, true, false},  {"00930'00.0\"", "9000'01.0\"", true, false, false},
      {"40000'00.0\"", "4735'00.0\"", true, true, false},  {"18000'01.0\"", "4735'00.0\"", false, true, false},
      {"99999'99.0\"", "9999'99.0\"", true, true, false},  {"18000'00.0\"", "9000'00.0\"", true, true, true},
      {"18000'00.0\"", "9000'00.0\"", false, false, true},
  };
  for (const auto& c : cases) {
    const ReplayRecord r = ReadReplayRecord({"0003", Lon(c.lon, c.east), Lat(c.lat, c.north)}, 5, words);
    EXPECT_EQ(r.kind == ReplayRecord::Position, c.place) << c.lon << " " << c.lat << ": " << r.longitude << ", " << r.latitude;
  }
}

// A logged datagram that ended in its latitude has the received line's '-'
// padding after it: read as the receiver reads it, skipped where its compass
// word is not whole, north where it is (the padding read as the word made
// it south).
TEST_F(Replay, ALoggedDatagramEndingInItsLatitudeIsReadAsReceived) {
  const QString datagram = QStringLiteral("0003\t") + Lon("00930'36.9\"") + "\t" + Lat("4730'18.4\"");
  const qsizetype quote = datagram.lastIndexOf(u'"');
  const auto logged = [&](qsizetype length) {
    return Fields(ReceivedLine(core::WideToCodePage(datagram.left(length)), QStringLiteral("10:00:00"), 0xC0A80114,
                               QStringLiteral("11:22:33")) +
                  u' ');
  };
  EXPECT_NE(ReadReplayRecord(logged(quote + 1), 5, words).kind, ReplayRecord::Position);
  EXPECT_NE(ReadReplayRecord(logged(quote + 2), 5, words).kind, ReplayRecord::Position);
  const ReplayRecord r = ReadReplayRecord(logged(datagram.size()), 5, words);
  ASSERT_EQ(r.kind, ReplayRecord::Position);
  EXPECT_NEAR(r.latitude, 47 + 30 / 60.0 + 18 / 3600.0, 1e-5);
  EXPECT_NEAR(r.longitude, 9 + 30 / 60.0 + 36 / 3600.0, 1e-5);
}

// The whole replay over a small network, with messages recorded.
struct ReplayJob : Replay {
  void SetUp() override {
    Replay::SetUp();
    ASSERT_TRUE(dir.isValid());
    network::ResetNetworkState();
    network::NetworkStateRecord& m = network::NetworkState();
    m.Units.resize(4);
    m.UnitCount = 3;
    m.Units[2].Locked = 255;
    previousSink = core::SetMessageSink([this](const QString& text, int32_t) {
      messages << text;
      return 1;
    });
  }
  void TearDown() override {
    core::SetMessageSink(previousSink);
    network::ResetNetworkState();
    core::ResetJobControl();
  }
  QString Write(const QString& name, const QStringList& lines) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& l : lines) f.write(core::WideToCodePage(l) + "\r\n");
    return path;
  }
  QTemporaryDir dir;
  QStringList messages;
  core::MessageSink previousSink;
  core::QuietJobSink job;
};

TEST_F(ReplayJob, MovesUnlockedUnitsAndStopsAtABadRecordNamingFileAndLine) {
  const QString path = Write("log.txt", {QStringLiteral("0001\t") + Lon("00930'00.0\"") + "\t" + Lat("4730'00.0\"") + "\tA",
                                         QStringLiteral("0002\t") + Lon("00930'00.0\"") + "\t" + Lat("4730'00.0\"") + "\tL",
                                         QStringLiteral("0003\t") + Lon("0x930'00.0\"") + "\t" + Lat("4730'00.0\"") + "\tB",
                                         QStringLiteral("0003\t") + Lon("00930'00.0\"") + "\t" + Lat("4730'00.0\"") + "\tC"});
  ReplayMulticastLog(path, job);
  const network::NetworkStateRecord& m = network::NetworkState();
  EXPECT_NEAR(m.Units[1].Longitude, 9.5, 1e-5);
  EXPECT_EQ(m.Units[2].Longitude, 0);  // locked
  EXPECT_EQ(m.Units[3].Longitude, 0);  // after the bad record
  ASSERT_EQ(job.messages.size(), 1u);
  EXPECT_TRUE(job.messages[0].startsWith(path + QStringLiteral(", ")));
  EXPECT_TRUE(job.messages[0].contains(QStringLiteral("3"))) << job.messages[0].toStdString();
  EXPECT_EQ(job.kind, 1);
  EXPECT_FALSE(job.running);
  EXPECT_FALSE(job.stopped);  // reported completed
  // A missing file: the job starts and ends at once.
  ReplayMulticastLog(QDir(dir.path()).filePath("missing.txt"), job);
  EXPECT_FALSE(job.running);
  EXPECT_EQ(job.messages.size(), 1u);
  // Nothing went to the program's job control or message box.
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(messages.isEmpty());
}

// A log whose last line was cut short: the lines before it are replayed, the
// cut one moves nothing, and the network is redrawn at the end of the file.
TEST_F(ReplayJob, ALastLineCutShortMovesNoUnit) {
  const QString path = QDir(dir.path()).filePath("cut.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(core::WideToCodePage(QStringLiteral("0001\t") + Lon("00930'00.0\"") + "\t" + Lat("4730'00.0\"") +
                                 "\tA\r\n0001\t" + Lon("00935'00.0\"") + "\t" + Lat("4732'00.0\"").left(10)));
  }
  ReplayMulticastLog(path, job);
  const network::NetworkStateRecord& m = network::NetworkState();
  EXPECT_NEAR(m.Units[1].Longitude, 9.5, 1e-5);
  EXPECT_NEAR(m.Units[1].Latitude, 47.5, 1e-5);  // not -47.53
  EXPECT_TRUE(job.messages.empty()) << (job.messages.empty() ? std::string() : job.messages[0].toStdString());
  EXPECT_FALSE(job.stopped);
}

// A log the user edited to add "delay" lines and saved as marked UTF-8 (an
// editor's "UTF-8"): read as code page text its compass words were no words
// of the program, so every position went to the other hemispheres (and out
// on the channel), and the mark made the first line's unit no number.
TEST_F(ReplayJob, ALogSavedAsMarkedUtf8IsReadAsSuch) {
  const QString path = QDir(dir.path()).filePath("edited.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(core::kUtf8Mark.toByteArray());
    f.write((QStringLiteral("0001\t") + Lon("00930'00.0\"") + "\t" + Lat("4730'00.0\"") + "\tA\r\n" +
             QStringLiteral("delay\t1\r\n0003\t") + Lon("00935'00.0\"") + "\t" + Lat("4732'00.0\"") + "\tC\r\n")
                .toUtf8());
  }
  double now = 100;
  SetClockForTests([&] { return now; });
  LivePosPorts().PumpEvents = [&] { now += 0.5; };
  ReplayMulticastLog(path, job);
  SetClockForTests(nullptr);
  LivePosPorts() = Ports();
  const network::NetworkStateRecord& m = network::NetworkState();
  EXPECT_NEAR(m.Units[1].Longitude, 9.5, 1e-5);
  EXPECT_NEAR(m.Units[1].Latitude, 47.5, 1e-5);
  EXPECT_NEAR(m.Units[3].Longitude, 9 + 35 / 60.0, 1e-5);
  EXPECT_NEAR(m.Units[3].Latitude, 47 + 32 / 60.0, 1e-5);
  EXPECT_TRUE(job.messages.empty()) << (job.messages.empty() ? std::string() : job.messages[0].toStdString());
}

// A line over 4 KiB is skipped whole: its tail is no record of its own
// (here one that would end the replay as a bad record).
TEST_F(ReplayJob, ALineOver4KiBIsSkippedWhole) {
  const QString good = QStringLiteral("\t") + Lon("00930'00.0\"") + "\t" + Lat("4730'00.0\"");
  const QString path = Write("long.txt", {QStringLiteral("0001") + good, QString(4096, u'x') + "0003\tbad\tbad",
                                          QStringLiteral("0003") + good});
  ReplayMulticastLog(path, job);
  const network::NetworkStateRecord& m = network::NetworkState();
  EXPECT_NEAR(m.Units[1].Longitude, 9.5, 1e-5);
  EXPECT_NEAR(m.Units[3].Longitude, 9.5, 1e-5);
  EXPECT_TRUE(job.messages.empty()) << (job.messages.empty() ? std::string() : job.messages[0].toStdString());
}

// A log without delay lines (as a copy writes it) moves the bar as it is
// read, to its end: the bar stood at the job's start for the whole replay
// (about 17 minutes for 200,000 lines).
TEST_F(ReplayJob, TheBarFollowsALogWithoutDelayLinesToItsEnd) {
  QStringList lines;
  for (int i = 0; i < 400; ++i)
    lines << QStringLiteral("000%1\t").arg(1 + i % 3) + Lon("00930'00.0\"") + "\t" + Lat("4730'00.0\"");
  const QString path = Write("unpaced.txt", lines);
  // The bar as each record is replayed: half-way through it is half-way.
  std::vector<int32_t> seen;
  LivePosPorts().PumpEvents = [&] { seen.push_back(job.progress.empty() ? 0 : job.progress.back()); };
  ReplayMulticastLog(path, job);
  LivePosPorts() = Ports();
  EXPECT_EQ(job.maximum, 100.0f);
  ASSERT_EQ(seen.size(), 400u);
  EXPECT_NEAR(seen[199], 50, 1);
  ASSERT_FALSE(job.progress.empty());
  EXPECT_EQ(job.progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(job.progress.begin(), job.progress.end()));
  EXPECT_GE(job.progress.size(), 90u);  // a step a percent or so, not a step a line
  EXPECT_LE(job.progress.size(), 100u);
}

// A pipe named as the log is refused with a message naming it, instead of
// holding the job in its open.
TEST_F(ReplayJob, APipeIsRefusedNamingIt) {
  const QString pipe = QDir(dir.path()).filePath("pipe.txt");
  ASSERT_TRUE(testsupport::MakePipe(pipe));
  EXPECT_TRUE(testsupport::RunsPastPipe(pipe, [&] { ReplayMulticastLog(pipe, job); }));
  ASSERT_EQ(job.messages.size(), 1u);
  EXPECT_TRUE(job.messages[0].contains(pipe)) << job.messages[0].toStdString();
  EXPECT_FALSE(job.running);
}

TEST_F(ReplayJob, ADelayWaitsOnTheClockAndAStopDuringItEndsTheReplay) {
  const QString path = Write("paced.txt", {QStringLiteral("0001\t") + Lon("00930'00.0\"") + "\t" + Lat("4730'00.0\""),
                                           QStringLiteral("delay\t3"),
                                           QStringLiteral("0003\t") + Lon("00930'00.0\"") + "\t" + Lat("4730'00.0\"")});
  double now = 100;
  int pumps = 0;
  SetClockForTests([&] { return now; });
  LivePosPorts().PumpEvents = [&] {
    ++pumps;
    now += 0.5;
  };
  ReplayMulticastLog(path, job);
  const network::NetworkStateRecord& m = network::NetworkState();
  EXPECT_NEAR(m.Units[3].Longitude, 9.5, 1e-5);
  EXPECT_EQ(job.maximum, 100.0f);
  // Shown at the delay: the part of the log read up to the delay line's end.
  QFile log(path);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray bytes = log.readAll();
  const qsizetype delayEnd = bytes.indexOf('\n', bytes.indexOf("delay")) + 1;
  const int atDelay = int(double(delayEnd) / double(bytes.size()) * 100);
  EXPECT_NE(std::find(job.progress.begin(), job.progress.end(), atDelay), job.progress.end()) << atDelay;
  // Three seconds at half a second a pump, besides the one pump a record.
  EXPECT_GE(pumps, 6);
  EXPECT_LE(pumps, 10);
  // A Stop during the wait: the record after it is not replayed.
  network::NetworkState().Units[3].Longitude = 0;
  LivePosPorts().PumpEvents = [&] {
    now += 0.5;
    if (++pumps > 12) job.Stop();
  };
  ReplayMulticastLog(path, job);
  EXPECT_EQ(m.Units[3].Longitude, 0);
  EXPECT_TRUE(job.stopped);  // reported stopped
  EXPECT_LT(now, 110);
  SetClockForTests(nullptr);
  LivePosPorts() = Ports();
}

}  // namespace
}  // namespace livepos
