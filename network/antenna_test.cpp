#include "network/antenna.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringEncoder>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include "core/messages.h"
#include "core/paths.h"
#include "core/startup.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/patterngen.h"
#include "testsupport/testsupport.h"

namespace network {
namespace {

class AntennaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAntennaCache();
    core::StartupState().AntennaFolder = dir_.path() + QLatin1Char('/');
    previous_ = core::SetMessageSink([this](const QString& text, int32_t) {
      messages_.append(text);
      return core::vbOK;
    });
  }
  void TearDown() override {
    core::SetMessageSink(previous_);
    core::StartupState().AntennaFolder.clear();
    ResetAntennaCache();
  }
  void Write(const QString& name, const QByteArray& text) {
    ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir_.path()).filePath(name), text));
  }
  void WriteShipped() {
    for (const ShippedPattern& p : ShippedPatterns()) Write(p.fileName, p.text);
  }
  QTemporaryDir dir_;
  QStringList messages_;
  core::MessageSink previous_;
};

TEST(AntennaPatternFile, LineValues) {
  const struct { const char* line; float value; } cases[] = {
      {"-3,5", -3.5f}, {" 150 ", 100}, {"-250", -100}, {"abc", 0}, {"", 0}, {"-6.25dB", -6.25f}, {"1e1", 10},
      // Beyond a double's range: limited, not 0 dB (full gain in a null).
      {"-1e999", -100}, {"1e400", 100}, {"nan", 0}, {"-inf", 0},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ParsePatternValue(QString::fromLatin1(c.line)), c.value) << c.line;
}

// A pattern saved by an editor that puts the UTF-8 byte-order mark first:
// the mark is not part of the first value, and a line too long for the
// reader's bound still counts as one line.
TEST(AntennaPatternFile, MarkBeforeTheFirstValueAndAnOverlongLine) {
  QByteArray text = "\xEF\xBB\xBF-3.5\r\n-2\n" + QByteArray(1000, '7') + "\n";
  for (int i = 3; i < 360; ++i) text += "-1\n";
  QBuffer b(&text);
  b.open(QIODevice::ReadOnly);
  AntennaPattern p;
  ReadAntennaPattern(b, p);
  EXPECT_FLOAT_EQ(p.Horizontal[0], -3.5f);
  EXPECT_FLOAT_EQ(p.Horizontal[360], -3.5f);
  EXPECT_FLOAT_EQ(p.Horizontal[1], -2);
  EXPECT_FLOAT_EQ(p.Horizontal[2], 100);  // the long line's number, clamped
  EXPECT_FLOAT_EQ(p.Horizontal[3], -1);
  EXPECT_FLOAT_EQ(p.Horizontal[359], -1);
}

TEST(AntennaPatternFile, ShortVerticalPartIsMirroredAndOnly720LinesAreRead) {
  QByteArray text;
  for (int i = 0; i < 360; ++i) text += "-1\n";
  for (int i = 0; i <= 180; ++i) text += QByteArray::number(-i / 10.0) + "\n";
  QBuffer b(&text);
  b.open(QIODevice::ReadOnly);
  AntennaPattern p;
  ReadAntennaPattern(b, p);
  EXPECT_FLOAT_EQ(p.Vertical[200], p.Vertical[160]);
  EXPECT_FLOAT_EQ(p.Vertical[160], -16.0f);
  EXPECT_FLOAT_EQ(p.Horizontal[360], -1);

  QByteArray longer;
  for (int i = 0; i < 800; ++i) longer += QByteArray::number(-(i % 50)) + "\n";
  QBuffer lb(&longer);
  lb.open(QIODevice::ReadOnly);
  ReadAntennaPattern(lb, p);
  EXPECT_GT(lb.pos(), 0);
  EXPECT_LT(lb.pos(), longer.size());  // lines after 720 are never read
}

// An old editor's end-of-file mark after a short vertical part is no value:
// it was read as 0 dB at 181 degrees, the pattern's full gain where the
// mirrored value is -17.9 dB.
TEST(AntennaPatternFile, AnEndOfFileMarkIsNoValue) {
  QByteArray text;
  for (int i = 0; i < 360; ++i) text += "-1\r\n";
  for (int i = 0; i <= 180; ++i) text += QByteArray::number(-i / 10.0) + "\r\n";
  text += "\x1a";
  QBuffer b(&text);
  b.open(QIODevice::ReadOnly);
  AntennaPattern p;
  ReadAntennaPattern(b, p);
  EXPECT_FLOAT_EQ(p.Vertical[181], -17.9f);
}

// A pattern saved as UTF-16 behind its mark (a spreadsheet's "Unicode text"
// of one column): read as bytes, every line began with a zero byte and read
// as 0 dB, so a directional antenna was taken as omnidirectional unsaid.
TEST(AntennaPatternFile, APatternSavedAsUtf16IsReadAsItsText) {
  QString text;
  for (int i = 0; i < 360; ++i) text += QString::number(-(i % 30)) + QStringLiteral("\r\n");
  for (const QStringConverter::Encoding e : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
    QByteArray bytes = (e == QStringConverter::Utf16LE ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(QStringEncoder(e)(text));
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    AntennaPattern p;
    ReadAntennaPattern(b, p);
    EXPECT_FLOAT_EQ(p.Horizontal[0], 0);
    EXPECT_FLOAT_EQ(p.Horizontal[1], -1);
    EXPECT_FLOAT_EQ(p.Horizontal[29], -29);
    EXPECT_FLOAT_EQ(p.Horizontal[359], -29);
  }
}

// A pattern an old Mac editor saved (lone CRs as line ends, no LF at all),
// in the code page or as UTF-16, gives the values it gives with CR LF or LF;
// read as one line, its first value stood at 0 degrees and every other
// direction read 0 dB, a directional antenna taken as omnidirectional.
TEST(AntennaPatternFile, EveryFormOfLineEndGivesTheSamePattern) {
  QString text;
  for (int i = 0; i < 360; ++i) text += QString::number(-(i % 30)) + QStringLiteral("\r\n");
  for (int i = 0; i <= 180; ++i) text += QString::number(-i / 10.0) + QStringLiteral("\r\n");
  for (const char* ending : {"\r\n", "\n", "\r"}) {
    const QString lines = QString(text).replace(QStringLiteral("\r\n"), QLatin1String(ending));
    for (QByteArray bytes : {lines.toLatin1(), QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(lines))}) {
      SCOPED_TRACE(QByteArray(ending).toHex().toStdString() + " " + bytes.left(2).toHex().toStdString());
      QBuffer b(&bytes);
      b.open(QIODevice::ReadOnly);
      AntennaPattern p;
      ReadAntennaPattern(b, p);
      EXPECT_FLOAT_EQ(p.Horizontal[1], -1);
      EXPECT_FLOAT_EQ(p.Horizontal[359], -29);
      EXPECT_FLOAT_EQ(p.Vertical[180], -18);
      EXPECT_FLOAT_EQ(p.Vertical[181], -17.9f);
    }
  }
}

TEST_F(AntennaTest, OmniNamesAndMissingFiles) {
  for (const char* name : {"", "omni.ant", "OMNI.Ant", " omni.ant "}) EXPECT_EQ(LoadAntennaPattern(QString::fromLatin1(name)), 0);
  EXPECT_EQ(ComputeAntennaGain(123, 10, 40, 0, 0), 0);
  EXPECT_EQ(LoadAntennaPattern(QStringLiteral("gone.ant")), 0);
  EXPECT_EQ(LoadAntennaPattern(QStringLiteral("GONE.ant")), 0);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QLatin1String("gone.ant")));
  // Not cached: once the file is there it is read.
  WriteShipped();
  Write(QStringLiteral("gone.ant"), ShippedPatterns()[2].text);
  EXPECT_EQ(LoadAntennaPattern(QStringLiteral("gone.ant")), 1);
  EXPECT_EQ(LoadAntennaPattern(QStringLiteral("Gone.ANT")), 1);
}

// A pattern file that is there but cannot be read (the user may not read
// it, or a folder stands under its name) is said as such, naming the file
// and why, not as a pattern file not found; the antenna is still taken as
// omnidirectional.
TEST_F(AntennaTest, APatternThatCannotBeReadIsNotCalledMissing) {
  const QString missing = QString::fromUtf8("فایل الگوی آنتن پیدا نشد");
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                     QFileDevice::ExeOther));
  Write(QStringLiteral("locked.ant"), ShippedPatterns()[2].text);
  ASSERT_TRUE(QFile::setPermissions(QDir(dir_.path()).filePath(QStringLiteral("locked.ant")), {}));
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ant")));
  const struct {
    const char* name;
    QString why;
  } cases[] = {{"locked.ant", testsupport::PermissionDeniedText()}, {"folder.ant", core::NotARegularFileText()}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    messages_.clear();
    const QString path = QDir(dir_.path()).filePath(QString::fromLatin1(t.name));
    {
      testsupport::WithoutAccessRights user;
      if (!user.Holds()) GTEST_SKIP() << "the administrator cannot run as another user here";
      EXPECT_EQ(LoadAntennaPattern(QString::fromLatin1(t.name)), 0);
    }
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_FALSE(messages_[0].contains(missing)) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].startsWith(path + QStringLiteral(": "))) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].contains(t.why)) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].contains(QString::fromUtf8("آنتن همه‌جهته گرفته می‌شود"))) << messages_[0].toStdString();
  }
  // A missing file is still called missing.
  messages_.clear();
  EXPECT_EQ(LoadAntennaPattern(QStringLiteral("gone.ant")), 0);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(missing)) << messages_[0].toStdString();
}

// A file that is no pattern of one gain a line is read by the line rules
// all the same, and said once, naming the file: a table of angle and gain
// (the layout of other pattern files) gave its angles as gains, up to
// +100 dB toward the back, and a file without a gain an omnidirectional
// antenna, both without a word. Gains with a unit, a decimal comma or an
// exponent, and a line of text among gains, are a pattern.
TEST_F(AntennaTest, AFileThatIsNoPatternIsSaidOnce) {
  QByteArray table = "NAME panel\r\nGAIN 15 dBi\r\n";
  for (int a = 0; a < 360; ++a) table += QByteArray::number(a) + "\t" + QByteArray::number(-a / 20.0) + "\r\n";
  QByteArray fine = "-3,5\n-6.25dB\n1e1\n note\n\t-4 \n";
  const struct {
    const char* name;
    QByteArray text;
    const char* said;  // what the message says (UTF-8), or null for none
  } cases[] = {
      {"table.ant", table, "\u0633\u0637\u0631 3 "},  // "line 3"
      {"words.ant", "gain\nnone\n", "\u0647\u06cc\u0686 \u0628\u0647\u0631\u0647"},  // "no gain"
      {"empty.ant", "", "\u0647\u06cc\u0686 \u0628\u0647\u0631\u0647"},
      {"fine.ant", fine, nullptr},
  };
  for (const auto& c : cases) {
    messages_.clear();
    Write(QString::fromLatin1(c.name), c.text);
    const int slot = LoadAntennaPattern(QString::fromLatin1(c.name));
    EXPECT_GT(slot, 0) << c.name;
    if (!c.said) {
      EXPECT_TRUE(messages_.isEmpty()) << c.name;
      continue;
    }
    ASSERT_EQ(messages_.size(), 1) << c.name;
    EXPECT_TRUE(messages_[0].contains(QDir(dir_.path()).filePath(QString::fromLatin1(c.name)))) << c.name;
    EXPECT_TRUE(messages_[0].contains(QString::fromUtf8(c.said))) << c.name << ": " << messages_[0].toStdString();
  }
  // The table still reads by the line rules (line 11, angle 8, at 10 degrees).
  EXPECT_FLOAT_EQ(InterpHorizontalPattern(10, LoadAntennaPattern(QStringLiteral("table.ant"))), 8);
  // Said once in the run, also when the file is read again after leaving the cache.
  messages_.clear();
  for (int i = 1; i <= 15; ++i) Write(QStringLiteral("p%1.ant").arg(i), "-1\n");
  for (int i = 1; i <= 15; ++i) LoadAntennaPattern(QStringLiteral("p%1.ant").arg(i));
  LoadAntennaPattern(QStringLiteral("table.ant"));
  EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(AntennaTest, SixteenthPatternTakesSlotOne) {
  for (int i = 1; i <= 16; ++i) Write(QStringLiteral("p%1.ant").arg(i), QByteArray::number(-i) + "\n");
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(LoadAntennaPattern(QStringLiteral("p%1.ant").arg(i)), i);
  EXPECT_EQ(LoadAntennaPattern(QStringLiteral("p16.ant")), 1);
  EXPECT_EQ(LoadAntennaPattern(QStringLiteral("p1.ant")), 2);
  EXPECT_FLOAT_EQ(InterpHorizontalPattern(0, 2), -1);
  EXPECT_EQ(InterpHorizontalPattern(361, 2), 0);
  EXPECT_EQ(InterpHorizontalPattern(10, 16), 0);
}

TEST_F(AntennaTest, GainTowardTheMainDirections) {
  QByteArray text;
  for (int a = 0; a < 360; ++a) text += QByteArray::number(-a / 10.0) + "\n";   // H(a) = -a/10
  for (int a = 0; a < 360; ++a) text += QByteArray::number(-a / 20.0) + "\n";   // V(a) = -a/20
  Write(QStringLiteral("ramp.ant"), text);
  const int slot = LoadAntennaPattern(QStringLiteral("ramp.ant"));
  EXPECT_NEAR(ComputeAntennaGain(40, 0, 40, 0, slot), 0.0, 1e-9);        // H(0)
  EXPECT_NEAR(ComputeAntennaGain(220, 0, 40, 0, slot), -18.0, 1e-9);     // H(180), w = 1
  EXPECT_NEAR(ComputeAntennaGain(130, 0, 40, 0, slot), -9.0, 1e-9);      // H(90)
  EXPECT_NEAR(ComputeAntennaGain(0, 90, 40, 0, slot), 0.0, 1e-9);        // V(0), straight up
  EXPECT_NEAR(ComputeAntennaGain(40, -90, 40, 0, slot), -9.0, 1e-9);     // V(180), straight down
  EXPECT_NEAR(ComputeAntennaGain(40, -10, 40, -10, slot), 0.0, 1e-9);    // along a tilted boresight
}

// A unit aimed at a unit whose bearing cannot be computed points its
// antenna at 0 degrees (not at the -1 that stands for "no bearing").
TEST_F(AntennaTest, AnAimAtNoUnitPointsNorth) {
  QByteArray text;
  for (int a = 0; a < 360; ++a) text += QByteArray::number(-a / 10.0) + "\n";   // H(a) = -a/10
  for (int a = 0; a < 360; ++a) text += QByteArray::number(-a / 20.0) + "\n";
  Write(QStringLiteral("ramp.ant"), text);
  NetworkStateRecord& m = NetworkState();
  ResetNetworkState();
  AllocateNetworkArrays(m, 1, 2, 1);
  m.SystemAntennaType[1] = QStringLiteral("ramp.ant");
  m.UnitSystemIndex(1, 1) = 1;
  for (const int aim : {10005, 10000}) {
    m.AntennaAzimuthCode(1, 1) = int16_t(aim);
    EXPECT_NEAR(GetUnitAntennaGain(1, 1, 40, 0), -4.0, 1e-9) << aim;  // H(40 - 0)
  }
  m.AntennaAzimuthCode(1, 1) = 0;  // fixed north: the same gain
  EXPECT_NEAR(GetUnitAntennaGain(1, 1, 40, 0), -4.0, 1e-9);
  ResetNetworkState();
}

TEST_F(AntennaTest, ShippedPatterns) {
  WriteShipped();
  for (const ShippedPattern& p : ShippedPatterns()) {
    const int slot = LoadAntennaPattern(p.fileName);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(ComputeAntennaGain(75, 0, 75, 0, slot), 0.0) << p.fileName.toStdString();
  }
  const int dipole = LoadAntennaPattern(QStringLiteral("dipole.ant"));
  EXPECT_NEAR(ComputeAntennaGain(0, 30, 0, 0, dipole), 20 * std::log10(std::cos(M_PI / 2 * std::cos(M_PI / 3)) / std::sin(M_PI / 3)), 0.05);
  EXPECT_EQ(ComputeAntennaGain(0, 90, 0, 0, dipole), -100);

  const int yagi = LoadAntennaPattern(QStringLiteral("yagi.ant"));
  EXPECT_EQ(ComputeAntennaGain(300, 0, 120, 0, yagi), -18.0);
  const int panel = LoadAntennaPattern(QStringLiteral("panel65.ant"));
  double left = 0, right = 0;
  for (double a = 0; a <= 90; a += 0.05) {
    if (ComputeAntennaGain(static_cast<float>(200 + a), 0, 200, 0, panel) >= -3) right = a;
    if (ComputeAntennaGain(static_cast<float>(200 - a), 0, 200, 0, panel) >= -3) left = a;
  }
  EXPECT_NEAR(left + right, 65.0, 1.0);
  EXPECT_EQ(ComputeAntennaGain(20, 0, 200, 0, panel), -25.0);
  EXPECT_TRUE(messages_.isEmpty());  // every shipped file is a pattern
  EXPECT_EQ(AntennaFileList(), QStringList({QStringLiteral("omni.ant"), QStringLiteral("collinear4.ant"),
                                            QStringLiteral("dipole.ant"), QStringLiteral("panel65.ant"),
                                            QStringLiteral("yagi.ant")}));
}


// The link pass's workers take their gains while the window thread goes on
// using the pattern cache (a link window computing a link meanwhile turns the
// cache's rotation toward its own antenna): every worker gain stays the one
// the window thread gives for that unit, whatever the antenna (a pattern
// aimed at another unit, one pointed and tilted, an omnidirectional one).
TEST_F(AntennaTest, WorkerGainsStayTheUnitsWhileTheWindowThreadTurnsTheCache) {
  QByteArray text;
  for (int a = 0; a < 360; ++a) text += QByteArray::number(-a / 7.3) + "\n";
  for (int a = 0; a < 360; ++a) text += QByteArray::number(-a / 19.1) + "\n";
  Write(QStringLiteral("ramp.ant"), text);
  NetworkModel m;
  AllocateNetworkArrays(m, 1, 4, 2);
  m.SystemAntennaType[1] = QStringLiteral("ramp.ant");
  m.SystemAntennaType[2] = QStringLiteral("omni.ant");
  for (int16_t u = 1; u <= 4; ++u) {
    m.Units[u].Latitude = 47.0f + u * 0.01f, m.Units[u].Longitude = 9.0f + u * 0.013f;
    m.Units[u].Elevation = 400.0f + 30 * u;
    m.UnitSystemIndex(1, u) = u == 3 ? 2 : 1;
  }
  m.AntennaAzimuthCode(1, 1) = 10002;                             // aimed at unit 2
  m.AntennaAzimuthCode(1, 2) = 453, m.AntennaElevation(1, 2) = -35;  // 45.3 degrees, tilted -3.5
  m.AntennaAzimuthCode(1, 4) = 2700;                              // the window thread's unit
  struct Ask {
    int16_t unit;
    float azimuth, elevation;
    double gain;
  };
  std::vector<Ask> asks;
  for (int16_t u = 1; u <= 3; ++u)
    for (float az = 0; az < 360; az += 13.7f)
      for (float el = -60; el <= 60; el += 17.3f) asks.push_back({u, az, el, GetUnitAntennaGain(m, 1, u, az, el)});

  const auto gains = UnitAntennaGainsOf(m);
  std::atomic<int> running{4};
  std::atomic<int64_t> wrong{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (int round = 0; round < 300; ++round)
        for (const Ask& a : asks)
          if (gains(1, a.unit, a.azimuth, a.elevation) != a.gain) ++wrong;
      --running;
    });
  for (int64_t k = 0; running > 0; ++k) GetUnitAntennaGain(m, 1, 4, static_cast<float>(k % 360), 1.5f);
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace network
