#include "core/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/recentfiles.h"
#include "core/settings.h"
#include "core/system.h"
#include "core/texts.h"
#include "core/guard.h"

namespace core {
namespace {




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

void StartupServices::ReadSettings(StartupSettings group) { ReadStartupSettings(group); }

void ReadStartupSettings(StartupSettings group) {
  switch (group) {
    case StartupSettings::Home: ReadProgramSettings(SettingGroup::Home); break;
    case StartupSettings::LandCoverFile: ReadProgramSettings(SettingGroup::LandCoverFile); break;
    case StartupSettings::LandCoverUse: ReadProgramSettings(SettingGroup::LandCoverUse); break;
    case StartupSettings::LandHeightFile: ReadProgramSettings(SettingGroup::LandHeightFile); break;
    // LastProject to SetSlave, the five layers' DATASOURCE and DRV keys,
    // IGNMIS, and the subsystems' rows of the group (the merges' MergeFilter
    // sets the merge factors).
    case StartupSettings::General: ReadProgramSettings(SettingGroup::General); break;
    case StartupSettings::Gps: ReadProgramSettings(SettingGroup::Gps); break;
    case StartupSettings::Aprs: ReadProgramSettings(SettingGroup::Aprs); break;
    case StartupSettings::SignalColors: ProgramSettings().SignalColors = DefaultSignalColors(); break;
    case StartupSettings::Study: ReadProgramSettings(SettingGroup::Study); break;
  }
}

QString CleanCommandLine(const QString& commandLine) {
  QString path = commandLine;
  // Quotes around a name are taken away; a file named as it stands keeps
  // its own (a name may hold a double quote here).
  if (!QFileInfo(path).isFile()) {
    path.remove(QLatin1Char('"'));
    path = path.trimmed();
  }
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

float ReadElevationThresholdFile(const QString& path) {
  QFile f(FindFileNoCase(path));
  if (!core::OpenRegularFile(f)) return 0;
  const QString line = QString::fromLatin1(f.readLine(256));
  const double v = LeadingNumber(line);
  // A number beyond single precision ("1e999") is no threshold: none, as for text.
  if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return 0.0f;
  return v != 0 ? float(v) : 0.0f;
}

TileServers ReadTileServerFile(const QString& path) {
  TileServers servers;
  QFile f(FindFileNoCase(path));
  if (!core::OpenRegularFile(f)) return servers;
  // Missing lines (a file of fewer than four lines) leave their server empty.
  QStringList lines;
  for (int i = 0; i < 4 && !f.atEnd(); ++i) {
    // A line is kept to its first 4 KiB; the rest of a longer one is read
    // over, so its tail is not taken for the next line.
    bool overlong = false;
    const QByteArray bytes = ReadBoundedLine(f, 4094, &overlong);  // 4095 bytes at most
    QString line = CodePageToWide(bytes);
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
  TextState().LanguageIndex = ReadLanguageIndex();
  // 3. Marked before the first window loads: its translation prepares the texts.
  TextState().IsMainProgram = -1;
  // A job file is run with nobody watching: no splash window and no pauses
  // meant for a person.
  const bool batch = ClassifyCommandLine(CleanCommandLine(state.MainCommandLine)) == CommandLineKind::BatchFile;
  // 4. and 5.
  if (!batch) {
    services.ShowSplash();
    services.WaitSeconds(1);
  }

  // 6. Nothing that needs the maker's library runs before this check; a
  // missing or wrong library shows the library check's own two-line message.
  if (!VerifyMakerLibrary()) {
    services.EndProgram(1);
    return false;
  }

  // 7. From here on every step goes on past a failing statement. The later
  // subsystems' services are core's ports.
  Ports& ports = CorePorts();
  // 8. The coordinate system, from its setting.
  RunGuarded([&] {
    ReadProgramSetting(QStringLiteral("Coor"));
    ports.SelectCoordinateSystem(ProgramSettings().Coor);
  });
  // 9. The compass words, the world map's name and the help file name.
  RunGuarded("ResolveProgramWords", [&] { ResolveProgramWords(); });
  // 10. The temporary folder.
  RunGuarded("KeepTempFolder", [&] { KeepTempFolder(); });
  // 11. The main window is designed disabled; until step 27 a close request
  // only sets JobState to 0 and is refused.
  JobState() = 1;
  RunGuarded("CreateAndShowMainWindow", [&] { services.CreateAndShowMainWindow(); });
  // 12. The poll timer.
  RunGuarded("StartPollTimer", [&] { services.StartPollTimer(); });
  // 13. A pause of a second (two under Wine) while the window settles.
  RunGuarded([&] {
    if (batch) return;
    services.WaitSeconds(1);
    if (IsWine()) services.WaitSeconds(1);
  });
  // 14. The coverage log only holds the studies of the current run.
  RunGuarded([&] { QFile::remove(FindFileNoCase(InProgramFolder(QString::fromLatin1(kCoverageLogFile)))); });
  // 15. The fixed elevation threshold, when its file is in the program folder.
  RunGuarded([&] {
    const QString path = InProgramFolder(QString::fromLatin1(kElevationThresholdFile));
    if (FileExists(path)) state.FixedElevationThreshold = ReadElevationThresholdFile(path);
  });
  // 16. Made once per installation.
  RunGuarded("ReadOrCreateAppId", [&] { ReadOrCreateAppId(); });
  // 17. The home values come before the default network, which is centred on them.
  RunGuarded("ReadSettings Home", [&] { services.ReadSettings(StartupSettings::Home); });
  // 18. The land-cover file and its grid.
  RunGuarded("ReadSettings LandCoverFile", [&] { services.ReadSettings(StartupSettings::LandCoverFile); });
  RunGuarded("SetupLandCoverGrid", [&] { ports.SetupLandCoverGrid(); });
  // 19. Whether land cover is used, and its classes.
  RunGuarded("ReadSettings LandCoverUse", [&] { services.ReadSettings(StartupSettings::LandCoverUse); });
  RunGuarded("InitLandCoverClasses", [&] { ports.InitLandCoverClasses(); });
  // 20. The land-height file and its heights.
  RunGuarded("ReadSettings LandHeightFile", [&] { services.ReadSettings(StartupSettings::LandHeightFile); });
  RunGuarded("LoadLandCoverHeights", [&] { ports.LoadLandCoverHeights(); });
  // 21. The default project exists before the last project is opened, so a
  // missing project leaves it in place.
  RunGuarded("CreateNewNetwork", [&] { ports.CreateNewNetwork(); });
  // 22. The general settings.
  RunGuarded("ReadSettings General", [&] { services.ReadSettings(StartupSettings::General); });
  // 23. The recent files.
  RunGuarded("LoadRecentFiles", [&] { LoadRecentFiles(); });
  // 24. The web-map tile servers, when their file is in the program folder.
  RunGuarded([&] {
    const QString path = InProgramFolder(QString::fromLatin1(kTileServerFile));
    if (!FileExists(path)) return;
    const TileServers servers = ReadTileServerFile(path);
    state.OpenStreetMapHost = servers.OpenStreetMapHost;
    state.VirtualEarthHost = servers.VirtualEarthHost;
    state.GoogleMapHost = servers.GoogleMapHost;
  });
  // 25. The antenna folder (the program folder when it is missing).
  RunGuarded([&] {
    const QString antenna = InProgramFolder(QStringLiteral("antenna"));
    const QFileInfo info(FindFileNoCase(antenna));
    state.AntennaFolder = (info.isDir() ? info.filePath() : ProgramFolder()) + QLatin1Char('/');
  });
  // 26. The silent update check, when asked for at start-up.
  RunGuarded([&] {
    if (ReadProgramSetting(QStringLiteral("WWWstart")) && ProgramSettingIsSet(QStringLiteral("WWWstart"))) {
      services.PumpEvents();
      ports.CheckForUpdateSilently();
    }
  });
  if (state.EndAfterUpdateCheck) {
    services.EndProgram(0);
    return false;
  }
  // 27. Registers the progress callback with the maker's library and leaves
  // the menus and JobState idle. The pair stops nothing: the status line keeps
  // what it held, where EndJob, finding JobState 0, would say that the user
  // stopped a job, and that text stood on when no project opened after it.
  RunGuarded([&] {
    const QString status = JobControl().StatusText;
    BeginJob(0);
    EndJob();
    SetStatusText(status);
  });
  // 28. The command line, or the last project.
  RunGuarded([&] {
    QString path = CleanCommandLine(state.MainCommandLine);
    const bool named = !path.isEmpty();
    if (named) {
      ProgramSettings().LastProject.clear();
    } else {
      // A missing key has given "Default.net"; a stored empty one opens nothing.
      path = ProgramSettings().LastProject;
    }
    if (!QFileInfo(path).isFile()) {  // a file named as it stands keeps its quotes
      path.remove(QLatin1Char('"'));
      path = path.trimmed();
    }
    // A file the command line names that is not there is said, naming it
    // and why; the last project that has gone opens nothing without a word.
    // Asked before the opening, which makes the project's folder current.
    const QString notFound = named && !FileExists(path) ? WhyNamedFileCannotBeOpened(path) : QString();
    const auto sayNotFound = [&] {
      if (!notFound.isEmpty()) ShowMessage(notFound, vbExclamation);
    };
    switch (ClassifyCommandLine(path)) {
      case CommandLineKind::None:
        break;
      case CommandLineKind::Network:
        services.SetMainWindowEnabled(true);
        RunGuarded("OpenNetworkFile", [&] { ports.OpenNetworkFile(path, false); });
        services.SetMainWindowEnabled(false);
        sayNotFound();
        break;
      case CommandLineKind::BatchFile:
        state.BatchJobFile = path;
        break;
      case CommandLineKind::Picture:
        services.ClearMainWindowTitle();
        // A picture is also looked for in the program folder, so only one
        // found nowhere is said.
        if (!ports.OpenPicture(path, 0)) sayNotFound();  // a plain picture
        break;
    }
  });
  // 29. The saved window state, on the first picture.
  RunGuarded("ApplyChildStateToFirstPicture", [&] { services.ApplyChildStateToFirstPicture(); });
  // 30. The cursor at the map's centre.
  RunGuarded("PutCursorAtMapCentre", [&] { ports.PutCursorAtMapCentre(); });
  // 31. Live positions: GPS and multicast, then the APRS server.
  RunGuarded("ReadSettings Gps", [&] { services.ReadSettings(StartupSettings::Gps); });
  RunGuarded("StartGpsAndMulticast", [&] { ports.StartGpsAndMulticast(); });
  RunGuarded("ReadSettings Aprs", [&] { services.ReadSettings(StartupSettings::Aprs); });
  RunGuarded("ConnectAprsServer", [&] { ports.ConnectAprsServer(); });
  // 32. The signal colours and the study settings.
  RunGuarded("ReadSettings SignalColors", [&] { services.ReadSettings(StartupSettings::SignalColors); });
  RunGuarded("LoadSignalColorFile", [&] { ports.LoadSignalColorFile(); });
  RunGuarded("ReadSettings Study", [&] { services.ReadSettings(StartupSettings::Study); });
  // 33. The job lock released if anything left it held.
  RunGuarded([&] {
    if (JobState() > 0) EndJob();
  });
  RunGuarded("UnloadSplash", [&] { services.UnloadSplash(); });
  RunGuarded("SetMainWindowEnabled", [&] { services.SetMainWindowEnabled(true); });
  RunGuarded("FocusMainWindow", [&] { services.FocusMainWindow(); });
  state.StartupFinished = -1;
  if (!state.BatchJobFile.isEmpty()) {
    if (ports.RunBatchJobs) {
      // The runner never comes back to the user: the program ends at once,
      // without questions and without saving its settings.
      services.EndProgram(ports.RunBatchJobs(state.BatchJobFile));
    } else {
      std::fprintf(stdout, "zvwirn: batch job file %s: the batch job runner is not part of this build; ending\n",
                   qPrintable(QDir::toNativeSeparators(state.BatchJobFile)));
      services.EndProgram(0);
    }
  }
  return true;
}

}  // namespace core
