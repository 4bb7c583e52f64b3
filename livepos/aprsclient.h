#pragma once
// The APRS client over the program's state: the APRS settings, the
// connection to an APRS-IS server or an AGW packet engine, the received
// lines, the stations and the units they move or take over, the digipeater
// paths drawn on the map pictures, the APRS log and its replay. Runs on the
// window thread from the main window's timer and never waits: the connect
// and its host lookup run in the background and end after 10 s.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/jobsink.h"
#include "livepos/aprs.h"
#include "livepos/aprsstations.h"

namespace platform {
class TcpClient;
}

namespace livepos {

// Bits of AprsMode.
enum AprsModeBit : int16_t {
  kAprsOn = 1,         // connect, drain, parse
  kAprsDrawPaths = 2,  // draw each heard packet's digipeater path
};

struct AprsStateRecord {
  // Settings (keys as named; group Aprs of start-up).
  QString AprsHost;
  int32_t AprsPort = 0;
  int16_t AprsMode = 0, AprsMinUnit = 0;
  QString APRSserverFilter;
  int16_t AprsLog = 0;

  // Run time.
  std::unique_ptr<platform::TcpClient> Connection;  // none while closed
  bool LoginSent = false;
  AprsLineAssembler Line;
  // Bytes read from the connection and not yet fed to Line: [UnreadFrom, Unread.size()).
  QByteArray Unread;
  qsizetype UnreadFrom = 0;
  // Counts the closings: bytes read before the last one came from an
  // earlier connection (a new one may take the old one's address).
  uint32_t Closings = 0;
  AprsStationList Stations;
  bool ListFullShown = false;  // the full list's status text was shown
  int16_t NextAprsSlot = 0;    // the unit the next new station takes over; 0 until set
  // Units new stations took over this run (sorted): the dialog's Clear blanks these only.
  std::vector<int16_t> TakenUnits;

  AprsStateRecord();
  ~AprsStateRecord();
};

AprsStateRecord& AprsState();
// Closes the connection and puts the record back to its state at program start (tests).
void ResetAprsState();
// The rows AprsHost to AprsLog (start-up group Aprs).
void RegisterAprsSettings();

// Closes any connection and, with APRS on, starts a new one that sends the
// login once connected; lamp 2 shown while it is open or the channel receives.
void ConnectAprsServer();
// Handles at most kAprsLinesPerRead completed lines, and no further one once
// kAprsReadBudgetMs have passed: those of the bytes an earlier call read and
// left, else of one read of what is waiting (the rest is kept for the next
// calls). True when it handled bytes; false when no connection is open or
// nothing was waiting. A connection that fails, times out or is closed by the
// peer is reported and closed, after the lines that came before the closing.
bool ProcessAprsInput();
// Each report may move a unit and draw on every picture: a bounded share a
// call lets the timer run the window's events between two calls of a flood.
constexpr int kAprsLinesPerRead = 16;
constexpr int kAprsReadBudgetMs = 25;
// Closes the connection (the exit).
void CloseAprsConnection();
bool AprsConnectionOpen();

// Applies one report with a position: the station list, the APRS log, the
// unit named after the station or taken over for it (a locked unit is never
// moved), the digipeater path.
void UpdateAprsStation(const AprsReport& report);

// The units renumbered: NextAprsSlot and the taken-over units follow.
void RenumberAprsUnits(const std::vector<int16_t>& newIndex);
// The unit table replaced (a project opened, a new network): the units
// taken over were the previous project's, so the next Clear blanks none of
// the new one's.
void ForgetAprsTakenUnits();

// The stations' names and details, in list order (the unit click).
void AprsStationTexts(QStringList& names, QStringList& details);

// The dialog's Clear: the station list erased; every unlocked unit taken
// over this run blanked (name, position, icon, flags but bit 1); the next
// slot back to AprsMinUnit.
void ClearAprsStations();

// The dialog's "->": the station's name, icon and position given to the
// unit (its flags keep bit 1). False when no station has the name or the
// unit is none or locked.
bool AssignAprsStation(const QString& stationName, int16_t unit);

// APRS_log.txt in the program folder.
QString AprsLogPath();

// Replays an APRS log as job 20 of the sink: each line of more than 3 fields moves
// the unit named after its source, or one taken over by the next-slot rule,
// when the position is on the map or a server filter is set. Locked units
// stay; Stop ends it.
void ReplayAprsLog(const QString& path, core::JobSink& sink);

}  // namespace livepos
