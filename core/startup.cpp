#include "core/startup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>
#include <QTime>

#include <cmath>
#include <cstdlib>

#include "core/files.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/recentfiles.h"
#include "core/settings.h"
#include "core/texts.h"
#include "zvwdlx32/zvwdlx32.h"

namespace core {
namespace {

// Stored texts of start-up.
struct StoredText {
  const char* hex;
};
// "ZVWDLX32.DLL" followed by: this file is not available
constexpr StoredText kLibraryMissing{
    "005A005600570044004C005800330032002E0044004C004C062706CC064600200641062706CC06440020062F06310020062F0633"
    "062A0631063300200646064506CC062806270634062F0020"};
constexpr StoredText kSouth{"062C064606480628"};  // south
constexpr StoredText kNorth{"0634064506270644"};  // north
constexpr StoredText kEast{"063406310642"};       // east
constexpr StoredText kWest{"063A06310628"};       // west
constexpr StoredText kWorldMap{"06460642063406470020062C064706270646"};  // world map
// the user guide of the radio coverage estimation part (help file name)
constexpr StoredText kHelpFile{
    "062F0633062A0648063106270644063906450644002006A9062706310628063106CC00200628062E06340020062A062E064506CC"
    "06460020067E064806340634002006310627062F06CC064806CC06CC002E0068006C0070"};

QString Resolve(const StoredText& t) { return ResolveText(QString::fromLatin1(t.hex)); }

// Runs one step of start-up on its own: a failing step is skipped.
template <typename F>
void Step(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

double SecondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

// The leading number of a text with "." as decimal point; 0 when there is none.
double LeadingNumber(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  char* end = nullptr;
  const double v = std::strtod(bytes.constData(), &end);
  if (end == bytes.constData() || !std::isfinite(v)) return 0;
  return v;
}

bool IsTruthText(const QString& text, bool fallback) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? v != 0 : fallback;
}

QString InProgramFolder(const QString& name) { return QDir(ProgramFolder()).filePath(name); }

}  // namespace

StartupStateRecord& StartupState() {
  static StartupStateRecord state;
  return state;
}

void WaitSeconds(double seconds, const std::function<void()>& pumpEvents) {
  const double start = SecondsSinceMidnight();
  for (;;) {
    if (pumpEvents) pumpEvents();
    if (std::fabs(SecondsSinceMidnight() - start) >= seconds) return;
    QThread::msleep(5);
  }
}

void StartupServices::WaitSeconds(double seconds) {
  core::WaitSeconds(seconds, [this] { PumpEvents(); });
}

QString StartupServices::VolumeSerialHex() {
  // The device of the current folder's volume stands for the volume serial
  // number; when there is none, the clock in milliseconds since midnight.
  const QByteArray device = QStorageInfo(QDir::currentPath()).device();
  uint32_t value = 0;
  for (char c : device) value = value * 31u + uint8_t(c);
  if (value == 0) value = uint32_t(std::llround(SecondsSinceMidnight() * 1000));
  return QString::number(value, 16).toUpper();
}

QString StartupServices::TempFolder() {
  QString folder = QDir::tempPath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QString CleanCommandLine(const QString& commandLine) {
  QString path = commandLine;
  path.remove(QLatin1Char('"'));
  path = path.trimmed();
  if (path.right(3).toLower() == QLatin1String("exe")) return {};
  return path;
}

CommandLineKind ClassifyCommandLine(const QString& cleanedPath) {
  if (cleanedPath.isEmpty()) return CommandLineKind::None;
  const QString ext = cleanedPath.right(3).toLower();
  if (ext == QLatin1String("net") || ext == QLatin1String("csv")) return CommandLineKind::Network;
  if (ext == QLatin1String("txt")) return CommandLineKind::BatchFile;
  return CommandLineKind::Picture;
}

QString LibraryVersionMessage(int32_t found) {
  return Resolve(kLibraryMissing) + QStringLiteral("\r\nv") + QString::number(found) + QStringLiteral(" <> v") +
         QString::number(kZvwdlx32Version);
}

float ReadElevationThresholdFile(const QString& path) {
  QFile f(FindFileNoCase(path));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QString line = QString::fromLatin1(f.readLine(256));
  const double v = LeadingNumber(line);
  return v != 0 ? float(v) : 0.0f;
}

TileServers ReadTileServerFile(const QString& path) {
  TileServers servers;
  QFile f(FindFileNoCase(path));
  if (!f.open(QIODevice::ReadOnly)) return servers;
  // Missing lines (a file of fewer than four lines) leave their server empty.
  QStringList lines;
  for (int i = 0; i < 4 && !f.atEnd(); ++i) {
    QString line = CodePageToWide(f.readLine(4096));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
    lines << line;
  }
  while (lines.size() < 4) lines << QString();
  auto isComment = [](const QString& line) { return line.startsWith(QLatin1Char('\'')); };
  servers.OpenStreetMapHost = (!isComment(lines[0]) && lines[0].contains(QLatin1Char('.')))
                                  ? lines[0].trimmed()
                                  : QString::fromLatin1(kDefaultOpenStreetMapHost);
  if (!isComment(lines[1])) servers.VirtualEarthHost = lines[1].trimmed();
  if (!isComment(lines[3])) servers.GoogleMapHost = lines[3].trimmed();
  return servers;
}

bool Main(StartupServices& services) {
  StartupStateRecord& state = StartupState();

  // 1. The settings store: zvw.ini in the program folder when it exists.
  ChooseSettingsStore(ProgramFolder());
  // 2. The language index always comes from the registry form.
  state.LanguageIndex = ReadLanguageIndex();
  // 3. Marked before the first window loads: its translation prepares the texts.
  state.IsMainProgram = -1;
  // 4. and 5.
  services.ShowSplash();
  services.WaitSeconds(1);

  // 6. Nothing that needs the maker's library runs before this check.
  int32_t version = MakerLibrary::Instance().Version();
  if (version != kZvwdlx32Version) {
    if (version < 0) version = 0;  // the library or its entry point is missing
    ShowMessage(LibraryVersionMessage(version), vbExclamation);
    services.EndProgram(1);
    return false;
  }

  // 7. From here on every step goes on past a failing statement.
  // 8.
  Step([&] { services.SelectCoordinateSystem(GetSettingValue(QStringLiteral("Coor"), QStringLiteral("QRA"))); });
  // 9.
  Step([&] {
    state.CompassWords = {Resolve(kSouth), Resolve(kNorth), Resolve(kEast), Resolve(kWest)};
    state.WorldMapName = Resolve(kWorldMap);
    state.HelpFileName = Resolve(kHelpFile);
  });
  // 10.
  Step([&] { state.TempFolderPath = services.TempFolder(); });
  // 11. The main window is designed disabled; until step 27 a close request
  // only sets JobState to 0 and is refused.
  JobState() = 1;
  Step([&] { services.CreateAndShowMainWindow(); });
  // 12.
  Step([&] { services.StartPollTimer(); });
  // 13.
  Step([&] {
    services.WaitSeconds(1);
    if (services.IsWine()) services.WaitSeconds(1);
  });
  // 14. The coverage log only holds the studies of the current run.
  Step([&] { QFile::remove(FindFileNoCase(InProgramFolder(QString::fromLatin1(kCoverageLogFile)))); });
  // 15.
  Step([&] {
    const QString path = InProgramFolder(QString::fromLatin1(kElevationThresholdFile));
    if (FileExists(path)) state.FixedElevationThreshold = ReadElevationThresholdFile(path);
  });
  // 16. Made once per installation.
  Step([&] {
    state.AppId = GetSettingValue(QStringLiteral("AppId"), QString());
    if (state.AppId.isEmpty()) {
      state.AppId = services.VolumeSerialHex();
      if (services.IsWine()) state.AppId += QLatin1Char('L');
      SaveSettingValue(QStringLiteral("AppId"), state.AppId);
    }
  });
  // 17. The home values come before the default network, which is centred on them.
  Step([&] { services.ReadSettings(StartupSettings::Home); });
  // 18.
  Step([&] { services.ReadSettings(StartupSettings::LandCoverFile); });
  Step([&] { services.SetupLandCoverGrid(); });
  // 19.
  Step([&] { services.ReadSettings(StartupSettings::LandCoverUse); });
  Step([&] { services.InitLandCoverClasses(); });
  // 20.
  Step([&] { services.ReadSettings(StartupSettings::LandHeightFile); });
  Step([&] { services.LoadLandCoverHeights(); });
  // 21. The default project exists before the last project is opened, so a
  // missing project leaves it in place.
  Step([&] { services.CreateNewNetwork(); });
  // 22.
  Step([&] { services.ReadSettings(StartupSettings::General); });
  // 23.
  Step([&] { LoadRecentFiles(); });
  // 24.
  Step([&] {
    const QString path = InProgramFolder(QString::fromLatin1(kTileServerFile));
    if (!FileExists(path)) return;
    const TileServers servers = ReadTileServerFile(path);
    state.OpenStreetMapHost = servers.OpenStreetMapHost;
    state.VirtualEarthHost = servers.VirtualEarthHost;
    state.GoogleMapHost = servers.GoogleMapHost;
  });
  // 25.
  Step([&] {
    const QString antenna = InProgramFolder(QStringLiteral("antenna"));
    const QFileInfo info(FindFileNoCase(antenna));
    state.AntennaFolder = (info.isDir() ? info.filePath() : ProgramFolder()) + QLatin1Char('/');
  });
  // 26.
  Step([&] {
    if (IsTruthText(GetSettingValue(QStringLiteral("WWWstart"), QStringLiteral("0")), false)) {
      services.PumpEvents();
      services.CheckForUpdateSilently();
    }
  });
  // 27. Registers the progress callback with the maker's library and leaves
  // the menus and JobState idle.
  Step([&] {
    BeginJob(0);
    EndJob();
  });
  // 28. The command line, or the last project.
  Step([&] {
    QString path = CleanCommandLine(state.MainCommandLine);
    if (!path.isEmpty()) {
      services.SetLastProject(QString());
    } else {
      path = services.LastProject();
      if (path.isEmpty()) path = QStringLiteral("Default.net");
    }
    path.remove(QLatin1Char('"'));
    path = path.trimmed();
    switch (ClassifyCommandLine(path)) {
      case CommandLineKind::None:
        break;
      case CommandLineKind::Network:
        services.SetMainWindowEnabled(true);
        Step([&] { services.OpenNetworkFile(path); });
        services.SetMainWindowEnabled(false);
        break;
      case CommandLineKind::BatchFile:
        state.BatchJobFile = path;
        break;
      case CommandLineKind::Picture:
        services.ClearMainWindowTitle();
        services.OpenPicture(path);
        break;
    }
  });
  // 29.
  Step([&] { services.ApplyChildStateToFirstPicture(); });
  // 30.
  Step([&] { services.PutCursorAtMapCentre(); });
  // 31.
  Step([&] { services.ReadSettings(StartupSettings::Gps); });
  Step([&] { services.StartGpsAndMulticast(); });
  Step([&] { services.ReadSettings(StartupSettings::Aprs); });
  Step([&] { services.ConnectAprsServer(); });
  // 32.
  Step([&] { services.ReadSettings(StartupSettings::SignalColors); });
  Step([&] { services.LoadSignalColorFile(); });
  Step([&] { services.ReadSettings(StartupSettings::Study); });
  // 33.
  Step([&] {
    if (JobState() > 0) EndJob();
  });
  Step([&] { services.UnloadSplash(); });
  Step([&] { services.SetMainWindowEnabled(true); });
  Step([&] { services.FocusMainWindow(); });
  state.StartupFinished = -1;
  if (!state.BatchJobFile.isEmpty()) services.RunBatchJobs(state.BatchJobFile);
  return true;
}

}  // namespace core
