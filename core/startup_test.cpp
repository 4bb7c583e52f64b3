#include "core/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/system.h"
#include "core/texts.h"
#include "core/recentfiles.h"
#include "core/ports.h"
#include "core/settings.h"
#include "testsupport/testsupport.h"

namespace {

// Records every call start-up makes, in order, instead of doing it.
class RecordingServices : public core::StartupServices {
 public:
  std::vector<std::string> calls;
  QString openedNetwork, openedPicture, batchFile;
  bool windowEnabledDuringOpen = false;
  bool windowEnabled = false;
  bool pictureShown = true;  // what the picture opening answers
  int16_t jobStateAtTimerStart = -99;
  int exitCode = -1;

  void Log(const std::string& s) { calls.push_back(s); }
  void ShowSplash() override { Log("ShowSplash"); }
  void UnloadSplash() override { Log("UnloadSplash"); }
  void CreateAndShowMainWindow() override { Log("CreateAndShowMainWindow"); }
  void SetMainWindowEnabled(bool e) override {
    windowEnabled = e;
    Log(e ? "Enable" : "Disable");
  }
  void FocusMainWindow() override { Log("Focus"); }
  void ClearMainWindowTitle() override { Log("ClearTitle"); }
  void ApplyChildStateToFirstPicture() override { Log("ChildState"); }
  void StartPollTimer() override {
    jobStateAtTimerStart = core::JobState();
    Log("StartPollTimer");
  }
  void PumpEvents() override {}
  void WaitSeconds(double s) override { Log("Wait" + std::to_string(int(s))); }
  void EndProgram(int code) override {
    exitCode = code;
    Log("EndProgram");
  }
  void ReadSettings(core::StartupSettings g) override {
    core::ReadStartupSettings(g);
    Log("Settings" + std::to_string(int(g)));
  }
  // The later subsystems' services are core's ports: bound to the recorder
  // while it lives.
  RecordingServices() {
    core::Ports& ports = core::CorePorts();
    ports.CreateNewNetwork = [this] { Log("CreateNewNetwork"); };
    ports.OpenNetworkFile = [this](const QString& p, bool) {
      openedNetwork = p;
      windowEnabledDuringOpen = windowEnabled;
      Log("OpenNetworkFile");
    };
    ports.OpenPicture = [this](const QString& p, int16_t) {
      openedPicture = p;
      Log("OpenPicture");
      return pictureShown;
    };
    ports.StartGpsAndMulticast = [this] { Log("StartGps"); };
    ports.ConnectAprsServer = [this] { Log("ConnectAprs"); };
    ports.CheckForUpdateSilently = [this] { Log("CheckForUpdate"); };
    ports.RunBatchJobs = [this](const QString& p) {
      batchFile = p;
      Log("RunBatchJobs");
      return 1;
    };
  }
  ~RecordingServices() override { core::CorePorts() = core::Ports(); }

  size_t IndexOf(const std::string& s) const {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == s) return i;
    return calls.size();
  }
  bool Called(const std::string& s) const { return IndexOf(s) < calls.size(); }
};

std::string Key(core::StartupSettings g) { return "Settings" + std::to_string(int(g)); }

class StartupTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QTemporaryDir registry;
  std::vector<QString> messages;
  core::MessageSink oldSink;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core::SetProgramFolderForTests(dir.path());
    core::SetRegistryFolderForTests(registry.path());
    // The settings file form: zvw.ini exists in the program folder.
    ASSERT_TRUE(testsupport::WriteWholeFile(Path("zvw.ini"), "Coor\tQRA\r\n"));
    core::SetSettingsFilePath(Path("zvw.ini"));  // for what a test stores before start-up
    core::StartupState() = {};
    core::RecentFiles() = {};
    core::ResetJobControl();
    core::ResetProgramSettings();
    core::ResetTextState();
    core::SetWineProbeForTests([] { return false; });
    oldSink = core::SetMessageSink([this](const QString& p, int32_t) {
      messages.push_back(p);
      return int32_t(core::vbOK);
    });
    UseRealLibrary();
  }
  void TearDown() override {
    core::SetMessageSink(oldSink);
    core::SetProgramFolderForTests(QString());
    core::SetSettingsFilePath(QString());
    core::MakerLibrary::Instance().SetLibraryPathForTests(QString());
    core::SetWineProbeForTests(nullptr);
  }
  QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  // The built maker's library: in the program folder of the build (beside tests/).
  static QString RealLibrary() { return QStringLiteral(ZV_MAKER_LIBRARY); }
  void UseRealLibrary() { core::MakerLibrary::Instance().SetLibraryPathForTests(RealLibrary()); }
  bool RealLibraryPresent() const { return QFile::exists(RealLibrary()); }
};

TEST(CommandLine, QuotesRemovedAndKindChosenByLastThreeLetters) {
  struct Case {
    const char* line;
    const char* path;
    core::CommandLineKind kind;
  } cases[] = {
      {"", "", core::CommandLineKind::None},
      {"   ", "", core::CommandLineKind::None},
      {"\"/home/u/my nets/a.net\"", "/home/u/my nets/a.net", core::CommandLineKind::Network},
      {" b.CSV ", "b.CSV", core::CommandLineKind::Network},
      {"/opt/zv/ZVWIRN.EXE", "", core::CommandLineKind::None},  // "exe" counts as none
      {"\"C:\\prog\\zvwirn.Exe\"", "", core::CommandLineKind::None},
      {"jobs.TXT", "jobs.TXT", core::CommandLineKind::BatchFile},
      {"map.png", "map.png", core::CommandLineKind::Picture},
      {"ne", "ne", core::CommandLineKind::Picture},
  };
  for (const Case& c : cases) {
    const QString cleaned = core::CleanCommandLine(QString::fromUtf8(c.line));
    EXPECT_EQ(cleaned, QString::fromUtf8(c.path)) << c.line;
    EXPECT_EQ(core::ClassifyCommandLine(cleaned), c.kind) << c.line;
  }
}

TEST_F(StartupTest, StepsRunInTheirOrder) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  RecordingServices s;
  ASSERT_TRUE(core::Main(s));
  using G = core::StartupSettings;
  const std::vector<std::string> order = {
      "ShowSplash", "Wait1", "CreateAndShowMainWindow", "StartPollTimer", Key(G::Home), Key(G::LandCoverFile),
      Key(G::LandCoverUse), Key(G::LandHeightFile), "CreateNewNetwork", Key(G::General), "OpenNetworkFile",
      "ChildState", Key(G::Gps), "StartGps", Key(G::Aprs), "ConnectAprs", Key(G::SignalColors), Key(G::Study),
      "UnloadSplash", "Focus"};
  size_t last = 0;
  for (const std::string& c : order) {
    const size_t i = s.IndexOf(c);
    ASSERT_LT(i, s.calls.size()) << c << " never called";
    EXPECT_GE(i, last) << c << " out of order";
    last = i;
  }
  EXPECT_EQ(s.jobStateAtTimerStart, 1);  // a close request then only stops the "job"
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_NE(core::StartupState().StartupFinished, 0);
  EXPECT_TRUE(s.windowEnabled);
  EXPECT_FALSE(s.Called("CheckForUpdate"));  // WWWstart is off by default
  EXPECT_FALSE(s.Called("EndProgram"));
  // No command line: the last project (default Default.net) opens, with the window enabled around it.
  EXPECT_EQ(s.openedNetwork, QStringLiteral("Default.net"));
  EXPECT_TRUE(s.windowEnabledDuringOpen);
  EXPECT_TRUE(messages.empty());
}

TEST_F(StartupTest, CommandLineDispatch) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  struct Case {
    const char* line;
    const char* network;
    const char* picture;
    const char* batch;
    const char* lastProjectAfter;
  } cases[] = {
      {"\"/data/x y/net1.net\"", "/data/x y/net1.net", "", "", ""},
      {"/usr/bin/zvwirn.EXE", "/data/last.net", "", "", "/data/last.net"},
      {"/data/shot.png", "", "/data/shot.png", "", ""},
      {"/data/jobs.txt", "", "", "/data/jobs.txt", ""},
  };
  for (const Case& c : cases) {
    core::StartupState() = {};
    core::StartupState().MainCommandLine = QString::fromUtf8(c.line);
    core::SaveSettingValue(QStringLiteral("LastProject"), QStringLiteral("/data/last.net"));
    RecordingServices s;
    ASSERT_TRUE(core::Main(s));
    EXPECT_EQ(s.openedNetwork, QString::fromUtf8(c.network)) << c.line;
    EXPECT_EQ(s.openedPicture, QString::fromUtf8(c.picture)) << c.line;
    EXPECT_EQ(s.batchFile, QString::fromUtf8(c.batch)) << c.line;
    EXPECT_EQ(core::ProgramSettings().LastProject, QString::fromUtf8(c.lastProjectAfter)) << c.line;
    if (*c.picture) {
      EXPECT_LT(s.IndexOf("ClearTitle"), s.IndexOf("OpenPicture"));
    }
    if (*c.batch) {
      // The very last step; the program ends at once with the runner's status.
      ASSERT_GE(s.calls.size(), 2u);
      EXPECT_EQ(s.calls[s.calls.size() - 2], "RunBatchJobs");
      EXPECT_EQ(s.calls.back(), "EndProgram");
      EXPECT_EQ(s.exitCode, 1);
      // Nobody watches a batch: no splash window and no pauses.
      EXPECT_FALSE(s.Called("ShowSplash"));
      EXPECT_FALSE(s.Called("Wait1"));
    } else {
      EXPECT_TRUE(s.Called("ShowSplash")) << c.line;
      EXPECT_TRUE(s.Called("Wait1")) << c.line;
    }
  }
}

// A file name may hold double quotes here: a command line or last project
// that names a file as it stands opens that file; the quotes are taken away
// only from a name that is not there as given.
TEST_F(StartupTest, ExistingNameWithQuotesOpensAsGiven) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString quoted = dir.filePath(QStringLiteral("my \"best\" net.net"));
  ASSERT_TRUE(testsupport::WriteWholeFile(quoted, "x"));
  struct Case {
    QString line, lastProject, network;
  } cases[] = {
      {quoted, QString(), quoted},
      {QString(), quoted, quoted},
      {QLatin1Char('"') + dir.filePath(QStringLiteral("other.net")) + QLatin1Char('"'), QString(),
       dir.filePath(QStringLiteral("other.net"))},
  };
  for (const Case& c : cases) {
    core::StartupState() = {};
    core::StartupState().MainCommandLine = c.line;
    core::SaveSettingValue(QStringLiteral("LastProject"), c.lastProject);
    RecordingServices s;
    ASSERT_TRUE(core::Main(s));
    EXPECT_EQ(s.openedNetwork.toStdString(), c.network.toStdString()) << c.line.toStdString();
  }
}

// A file the command line names that is not there is said once, naming it
// whole and why, and the default project stays; the last project that has
// gone, and a picture the opening found elsewhere (the program folder), say
// nothing. Start-up opened nothing for such a name and said nothing, as if
// the program had been started without one.
TEST_F(StartupTest, ACommandLineFileThatIsNotThereIsSaid) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  ASSERT_TRUE(testsupport::WriteWholeFile(Path("here.net"), "x"));
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  struct Case {
    QString line, lastProject;
    bool pictureShown;
    QString said;  // the file the one message names; empty: no message
  } cases[] = {
      {Path("gone.net"), QString(), true, Path("gone.net")},
      {QStringLiteral("gone.csv"), QString(), true, Path("gone.csv")},  // relative: named whole
      {Path("gone.jpg"), QString(), false, Path("gone.jpg")},
      {Path("elsewhere.jpg"), QString(), true, QString()},  // found in the program folder
      {Path("here.net"), QString(), true, QString()},
      {QString(), Path("gone.net"), true, QString()},  // the last project: no message
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    messages.clear();
    core::StartupState() = {};
    core::StartupState().MainCommandLine = c.line;
    core::SaveSettingValue(QStringLiteral("LastProject"), c.lastProject);
    RecordingServices s;
    s.pictureShown = c.pictureShown;
    ASSERT_TRUE(core::Main(s));
    EXPECT_TRUE(s.Called("CreateNewNetwork"));
    if (c.said.isEmpty()) {
      EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].toStdString());
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(c.said + QStringLiteral(": "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << messages[0].toStdString();
  }
  QDir::setCurrent(cwd);
}

TEST_F(StartupTest, StoredEmptyLastProjectOpensNothing) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  core::SaveSettingValue(QStringLiteral("LastProject"), QString());
  RecordingServices s;
  ASSERT_TRUE(core::Main(s));
  EXPECT_FALSE(s.Called("OpenNetworkFile"));
  EXPECT_FALSE(s.Called("OpenPicture"));
  EXPECT_TRUE(s.Called("CreateNewNetwork"));  // the default project stays
}

// The job pair that registers the progress callback stops nothing: when no
// project opens after it (a project refused, none to open), the status line
// does not say that the user stopped something.
TEST_F(StartupTest, TheStatusLineClaimsNoStopWhenNoProjectOpens) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  const struct {
    const char* commandLine;
    const char* lastProject;
  } cases[] = {{"/data/refused.net", ""}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    core::StartupState() = {};
    core::ResetJobControl();
    core::StartupState().MainCommandLine = QString::fromUtf8(c.commandLine);
    core::SaveSettingValue(QStringLiteral("LastProject"), QString::fromUtf8(c.lastProject));
    RecordingServices s;
    ASSERT_TRUE(core::Main(s));
    EXPECT_EQ(core::JobState(), 0);
    EXPECT_EQ(core::JobControl().StatusText.toStdString(), "");
  }
}

TEST_F(StartupTest, MissingOrWrongLibraryEndsWithTheTwoLineMessage) {
  const QByteArray iniBefore = testsupport::ReadWholeFile(Path("zvw.ini"));
  struct Case {
    QString library;
    const char* secondLine;
  } cases[] = {{Path("no-such-library.so"), "\r\nv0 <> v37"},
               {QStringLiteral(ZV_STANDIN36_LIBRARY), "\r\nv36 <> v37"},
               {QStringLiteral(ZV_STANDIN_NEGATIVE_LIBRARY), "\r\nv-5 <> v37"}};
  for (const Case& c : cases) {
    messages.clear();
    core::MakerLibrary::Instance().SetLibraryPathForTests(c.library);
    RecordingServices s;
    EXPECT_FALSE(core::Main(s));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("ZVWDLX32.DLL")));
    EXPECT_TRUE(messages[0].endsWith(QString::fromLatin1(c.secondLine))) << messages[0].toStdString();
    EXPECT_EQ(messages[0], core::CheckMakerLibraryVersion().message);  // the library check's own text
    EXPECT_EQ(s.exitCode, 1);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"ShowSplash", "Wait1", "EndProgram"}));  // nothing further runs
    EXPECT_EQ(core::StartupState().StartupFinished, 0);
    EXPECT_EQ(testsupport::ReadWholeFile(Path("zvw.ini")), iniBefore);  // nothing saved
  }
}

TEST_F(StartupTest, AppIdMadeOnceAndMarkedUnderWine) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  core::SetWineProbeForTests([] { return true; });
  RecordingServices s;
  ASSERT_TRUE(core::Main(s));
  const QString made = core::ProgramSettings().AppId;
  EXPECT_TRUE(made.endsWith(QLatin1Char('L'))) << made.toStdString();
  EXPECT_GT(made.size(), 1);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("AppId"), QString()), made);
  EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), "Wait1"), 3);  // one extra second under Wine

  core::ResetProgramSettings();
  RecordingServices again;  // a second start keeps the stored identifier
  ASSERT_TRUE(core::Main(again));
  EXPECT_EQ(core::ProgramSettings().AppId, made);
}

TEST_F(StartupTest, RecentFilesComeBackInOrderWithoutDeletedFiles) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  for (int i = 0; i < 5; ++i) {
    const QString p = Path(QStringLiteral("net%1.net").arg(i));
    if (i != 3) {
      ASSERT_TRUE(testsupport::WriteWholeFile(p, "x"));  // net3 was deleted
    }
    core::SaveSettingValue(QStringLiteral("Previous%1").arg(i), p);
  }
  RecordingServices s;
  ASSERT_TRUE(core::Main(s));
  const auto& list = core::RecentFiles();
  EXPECT_EQ(list[0], Path(QStringLiteral("net0.net")));
  EXPECT_EQ(list[1], Path(QStringLiteral("net1.net")));
  EXPECT_EQ(list[2], Path(QStringLiteral("net2.net")));
  EXPECT_EQ(list[3], Path(QStringLiteral("net4.net")));
  EXPECT_TRUE(list[4].isEmpty());
}

TEST_F(StartupTest, SmallDataFilesAreReadAndTheCoverageLogDeleted) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  ASSERT_TRUE(testsupport::WriteWholeFile(Path("covlog.txt"), "old studies\r\n"));
  ASSERT_TRUE(testsupport::WriteWholeFile(Path("fix_elev_thr.dat"), "250.5 m\r\nignored\r\n"));
  ASSERT_TRUE(testsupport::WriteWholeFile(Path("Map_Link.txt"), "'osm comment\r\n ve.example.org \r\nx\r\ngm.example.org\r\n"));
  RecordingServices s;
  ASSERT_TRUE(core::Main(s));
  EXPECT_FALSE(QFile::exists(Path("covlog.txt")));
  const auto& st = core::StartupState();
  EXPECT_FLOAT_EQ(st.FixedElevationThreshold, 250.5f);
  EXPECT_EQ(st.OpenStreetMapHost, QString::fromLatin1(core::kDefaultOpenStreetMapHost));
  EXPECT_EQ(st.VirtualEarthHost, QStringLiteral("ve.example.org"));
  EXPECT_EQ(st.GoogleMapHost, QStringLiteral("gm.example.org"));
  EXPECT_TRUE(st.AntennaFolder.endsWith(QLatin1Char('/')));
  EXPECT_EQ(core::TextState().CompassWords[1], core::CodePageToWide(core::WideToCodePage(QString::fromUtf8("شمال"))));
}

TEST_F(StartupTest, UpdateCheckOnlyWhenAskedFor) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  // The switch belongs to the downloads' settings: a stand-in row of its own.
  static int16_t checkAtStart = 0;
  core::RegisterProgramSettings({{"WWWstart", "0", core::SettingConversion::Truth, 0, 0, &checkAtStart, core::SettingGroup::Single}});
  core::SaveSettingValue(QStringLiteral("WWWstart"), QStringLiteral("True"));
  RecordingServices s;
  ASSERT_TRUE(core::Main(s));
  core::ForgetRegisteredSettings();
  EXPECT_TRUE(s.Called("CheckForUpdate"));
}

// The start-up check that handed over to the updater ends start-up there:
// no project is opened, nothing else started, and the program ends.
TEST_F(StartupTest, AHandOverToTheUpdaterEndsStartUpAtTheCheck) {
  if (!RealLibraryPresent()) GTEST_SKIP() << "maker's library not built";
  static int16_t checkAtStart = 0;
  core::RegisterProgramSettings({{"WWWstart", "0", core::SettingConversion::Truth, 0, 0, &checkAtStart, core::SettingGroup::Single}});
  core::SaveSettingValue(QStringLiteral("WWWstart"), QStringLiteral("True"));
  RecordingServices s;
  core::CorePorts().CheckForUpdateSilently = [&s] {
    s.Log("CheckForUpdate");
    core::StartupState().EndAfterUpdateCheck = true;
  };
  EXPECT_FALSE(core::Main(s));
  core::ForgetRegisteredSettings();
  EXPECT_TRUE(s.Called("EndProgram"));
  EXPECT_EQ(s.exitCode, 0);
  EXPECT_FALSE(s.Called("OpenNetworkFile"));
  EXPECT_FALSE(s.Called("StartGps"));
  EXPECT_EQ(core::StartupState().StartupFinished, 0);
  core::StartupState() = {};
}

TEST(SmallFiles, ElevationThresholdAndTileServers) {
  QTemporaryDir dir;
  const QString thr = dir.filePath("t.dat");
  struct {
    const char* text;
    float value;
  } thresholds[] = {{"120\r\n", 120}, {"0\r\n", 0}, {"abc\r\n", 0}, {"-3.5e1x", -35}, {"", 0},
                    {"1e999\n", 0}, {"-1e39", 0}};  // beyond single precision (found by fuzzing)
  for (const auto& c : thresholds) {
    ASSERT_TRUE(testsupport::WriteWholeFile(thr, c.text));
    EXPECT_FLOAT_EQ(core::ReadElevationThresholdFile(thr), c.value) << c.text;
  }
  EXPECT_FLOAT_EQ(core::ReadElevationThresholdFile(dir.filePath("missing.dat")), 0);

  const QString links = dir.filePath("Map_Link.txt");
  ASSERT_TRUE(testsupport::WriteWholeFile(links, "tiles.example.net\n've\n"));  // two lines only
  auto s = core::ReadTileServerFile(links);
  EXPECT_EQ(s.OpenStreetMapHost, QStringLiteral("tiles.example.net"));
  EXPECT_TRUE(s.VirtualEarthHost.isEmpty());
  EXPECT_TRUE(s.GoogleMapHost.isEmpty());
  ASSERT_TRUE(testsupport::WriteWholeFile(links, "nodot\n\n\n"));
  EXPECT_EQ(core::ReadTileServerFile(links).OpenStreetMapHost, QString::fromLatin1(core::kDefaultOpenStreetMapHost));
  s = core::ReadTileServerFile(dir.filePath("none.txt"));
  EXPECT_TRUE(s.OpenStreetMapHost.isEmpty() && s.VirtualEarthHost.isEmpty() && s.GoogleMapHost.isEmpty());
}

// A line over the read bound (a long comment, a pasted address) is one line:
// its tail is not taken for the next, so the lines after it keep their places.
TEST(SmallFiles, TileServerLineOverTheBoundIsOneLine) {
  QTemporaryDir dir;
  const QString links = dir.filePath("Map_Link.txt");
  const QByteArray longComment = "'" + QByteArray(5000, 'c') + "\r\n";
  ASSERT_TRUE(testsupport::WriteWholeFile(links, longComment + "'no virtual earth\r\nunused\r\ng.example.net\r\n"));
  const core::TileServers s = core::ReadTileServerFile(links);
  EXPECT_EQ(s.OpenStreetMapHost, QString::fromLatin1(core::kDefaultOpenStreetMapHost));
  EXPECT_TRUE(s.VirtualEarthHost.isEmpty()) << s.VirtualEarthHost.left(20).toStdString();
  EXPECT_EQ(s.GoogleMapHost, QStringLiteral("g.example.net"));
}

}  // namespace
