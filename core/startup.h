#pragma once
// Start-up of the planning program: `Main` runs the fixed sequence of steps
// that chooses the settings store, checks the maker's library, creates the
// main window, reads the program-wide settings and small data files, opens the
// file named on the command line (or the last project), starts the live
// connections and finally hands the interface to the user. Everything it
// needs from the windows goes through StartupServices, which the main
// window's subsystem implements and tests replace with a recorder; what it
// needs from later subsystems goes through core's ports (core/ports.h).
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace core {

// Program-wide values set by start-up. The text state (IsMainProgram,
// LanguageIndex, CompassWords, WorldMapName, the help file name) lives in
// core::TextState(), the settings' values (AppId, LastProject, ...) in
// core::ProgramSettings().
struct StartupStateRecord {
  float FixedElevationThreshold = 0;     // from fix_elev_thr.dat; 0 means none
  QString OpenStreetMapHost;             // tile servers from Map_Link.txt
  QString VirtualEarthHost;
  QString GoogleMapHost;
  QString AntennaFolder;                 // where antenna pattern files are looked for
  int16_t StartupFinished = 0;           // -1 at the very end of start-up
  // Set when the start-up update check has handed over to the updater: the
  // event loop does not run yet, so start-up ends there and the program with
  // it, before any project is opened and without saving anything.
  bool EndAfterUpdateCheck = false;
  QString MainCommandLine;               // the whole command line: one optional file path
  QString BatchJobFile;                  // a job file named on the command line, run last
};
StartupStateRecord& StartupState();

inline constexpr char kElevationThresholdFile[] = "fix_elev_thr.dat";
inline constexpr char kTileServerFile[] = "Map_Link.txt";
inline constexpr char kCoverageLogFile[] = "covlog.txt";
inline constexpr char kDefaultOpenStreetMapHost[] = "tile.zavrel.example";

// The groups of program-wide settings that start-up reads, in its order.
enum class StartupSettings {
  Home,            // HomeLat, HomeLon, HomeSize, CursLabel
  LandCoverFile,   // LandCoverFile
  LandCoverUse,    // UseLandCover, LandCoverIcon
  LandHeightFile,  // LandHeightFile
  General,         // LastProject to SetSlave, DATASOURCE/DRV of layers 0-4, IGNMIS, the subsystems' rows
  Gps,             // GPSstatus to GPSplay, LocalGPSHost, LocalGPSport
  Aprs,            // AprsHost to AprsLog
  SignalColors,    // the default signal colour table
  Study,           // StratLegend to CombSav
};

// The windows start-up drives. The main window's subsystem implements it;
// tests record the calls.
class StartupServices {
 public:
  virtual ~StartupServices() = default;

  // Windows.
  virtual void ShowSplash() = 0;                 // load it and make it top-most at its place
  virtual void UnloadSplash() = 0;
  virtual void CreateAndShowMainWindow() = 0;    // created disabled; its load runs when first shown
  virtual void SetMainWindowEnabled(bool enabled) = 0;
  virtual void FocusMainWindow() = 0;
  virtual void ClearMainWindowTitle() = 0;
  virtual void ApplyChildStateToFirstPicture() = 0;
  virtual void StartPollTimer() = 0;             // the main window's 200 ms timer
  virtual void PumpEvents() = 0;
  virtual void WaitSeconds(double seconds);      // default: core::WaitSeconds with PumpEvents
  virtual void EndProgram(int exitCode) = 0;     // ends the process at once

  // Program-wide settings of the given group, read into their program-wide
  // values; the default reads them from the settings store (ReadStartupSettings).
  virtual void ReadSettings(StartupSettings group);
};

// Reads one group of program-wide settings into core::ProgramSettings().
void ReadStartupSettings(StartupSettings group);

// Runs start-up. Returns false when the program must end (the library check
// failed); EndProgram has then been called.
bool Main(StartupServices& services);

// What a command line asks for.
enum class CommandLineKind { None, Network, BatchFile, Picture };
// Removes double quotes and trims, unless the line names a file as it
// stands; an empty line or one ending in "exe" (any letter case) counts as none.
QString CleanCommandLine(const QString& commandLine);
CommandLineKind ClassifyCommandLine(const QString& cleanedPath);

// Reads the first line of fix_elev_thr.dat: its leading number, 0 when none.
float ReadElevationThresholdFile(const QString& path);

struct TileServers {
  QString OpenStreetMapHost, VirtualEarthHost, GoogleMapHost;
};
// Reads Map_Link.txt; a missing file leaves all three empty.
TileServers ReadTileServerFile(const QString& path);

// Busy wait that keeps pumping window events: returns once the
// seconds-since-midnight clock differs from its value at the call by at least
// the given seconds (so a wait across midnight ends at once).
void WaitSeconds(double seconds, const std::function<void()>& pumpEvents);

}  // namespace core
