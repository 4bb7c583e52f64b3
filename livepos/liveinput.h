#pragma once
// The procedures of live positions over the program-wide state: the GPS
// receiver (serial line or TCP) with its log and replay, the position
// channel, its log and monitor, the start of everything from the settings
// and the closing at exit. They run on the window thread from the main
// window's timer (mainwindow/timertick.h), never wait, and report through
// the status line and the lamps (livepos/ports.h).
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace livepos {

// The time of day in seconds on the timer's clock; tests set their own.
double Now();
void SetClockForTests(std::function<double()> clock);

// --- the GPS receiver ---
void OpenGpsSerial(int16_t port, int16_t speed);
void CloseGpsSerial();
// Starts the connection to LocalGPSHost:LocalGPSport (5 s to connect).
void ConnectGpsTcp();
// Reads what is waiting and handles the completed sentences; true when one was handled.
bool ProcessGpsInput();
// Parses one sentence and applies it to my unit, GpsTimeText and the
// status line; true when it was accepted.
bool ApplyNmeaSentence(const QString& sentence);

// The GPS log opened for reading by a replay: whether one is open, and its
// next line (none at its end; lines over 4 KiB are skipped).
bool GpsReplayOpen();
std::optional<QString> ReadGpsReplayLine();
void CloseGpsLog();

// --- the position channel ---
// Opens the channel on GPSudp:GPSport. A host name is resolved in the
// background (at most kHostLookupTimeoutMs): the channel opens, or the
// status line reports the error, when the answer comes.
void OpenMulticastSocket();
constexpr int kHostLookupTimeoutMs = 5000;
void SendUnitPosition(int16_t unit);
// The received line of the next waiting datagram; "" when none (or one too large).
QString ReceiveDatagram();
// Handles one waiting datagram; false when none was waiting or receiving is off.
bool ProcessMulticastInput();
// To the monitor when it is open and to the channel log with bit 0x200,
// which is held within ChannelLogKB (AppendToBoundedLog).
void LogDatagram(const QString& text);
// Appends bytes to the file; when the file would then exceed maxBytes it is
// first renamed to its name + ".old" (replacing an older one) and the bytes
// begin a new file, so the log and its predecessor together stay within
// twice the bound. False when the file cannot be written.
bool AppendToBoundedLog(const QString& path, const QByteArray& bytes, int64_t maxBytes);
// The channel log's path for today.
QString ChannelLogPath();

// --- start and exit ---
void CloseMulticastAndGpsSockets();
void StartGpsAndMulticast();
// The exit: the serial line, the channel and GPS sockets, the GPS log.
void CloseLivePositionConnections();
// The path of the GPS log (GPSlog, in the program folder when it names none).
QString GpsLogPath();

}  // namespace livepos
