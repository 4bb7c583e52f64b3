// The GPS receiver: serial line or TCP, sentence handling, the GPS log.
#include <QDir>
#include <QLocale>
#include <QTime>

#include "core/csv.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/texts.h"
#include "livepos/aprsclient.h"
#include "livepos/liveinput.h"
#include "livepos/liveposstate.h"
#include "livepos/nmea.h"
#include "livepos/ports.h"
#include "mainwindow/timertick.h"
#include "network/networkstate.h"
#include "platform/serialline.h"
#include "platform/sockets.h"
#include "terrain/sampling.h"

namespace livepos {
namespace {

// Brings GPS positions into the program. StartGpsAndMulticast closes what was open and then opens,
// from the flags in GPSstatus, either a log for replay or the live receiver and the log it writes.
// ProcessGpsInput moves waiting bytes from the serial line or TCP client into the sentence
// assembler, and ApplyNmeaSentence puts each completed sentence that passes the checksum setting
// on the user's unit. All of them work on the one LivePosState record, whose single GpsLog file
// serves both logging and replay, and share lamp 0 and its deadline with the main window's timer.
const char kGpsConnectionError[] = "0047005000530020062E0637062706CC00200627062A063506270644";  // GPS connection error
const char kSerialPort[] = "062F063106AF0627064700200633063106CC06270644";                   // serial port
constexpr int kConnectTimeoutMs = 5000;
constexpr qint64 kMaxLogLine = 4096;

// Empty until a test sets it; Now() then falls back to the timer's time of day, so setting an
// empty function brings the real clock back.
std::function<double()>& Clock() {
  static std::function<double()> clock;
  return clock;
}

// A reference into the timer's own state, so a deadline written here is the one the timer holds.
// The times are on the scale of Now().
std::array<double, 3>& Deadlines() { return mainwindow::TimerState().LampExpiry; }

// Does nothing unless the log is open for writing, so callers need not check, and a file open for
// replay is never written to. Each line is flushed at once rather than left in the buffer until
// the log closes.
void WriteJournalLine(QFile& file, const QString& line) {
  if (!file.isOpen() || !file.isWritable()) return;
  file.write(core::WideToCodePage(line) + "\r\n");
  file.flush();
}

// The input failed while open: the status text, lamp 0 dark red (and no
// deadline turning it green), the connection dropped.
void GpsInputFailed() {
  // With both pointers reset, the next ProcessGpsInput returns at its null check, so one failure
  // is reported once and not at each tick.
  LivePosStateRecord& st = LivePosState();
  st.GpsTcp.reset();
  st.GpsSerial.reset();
  core::SetStatusText(core::ResolveText(kGpsConnectionError));
  LivePosPorts().SetLampColour(kLampGps, kLampClosed);
  Deadlines()[kLampGps] = 0;
}

}  // namespace

double Now() { return Clock() ? Clock()() : mainwindow::TimeOfDaySeconds(); }
void SetClockForTests(std::function<double()> clock) { Clock() = std::move(clock); }

void OpenGpsSerial(int16_t port, int16_t speed) {
  LivePosStateRecord& st = LivePosState();
  if (st.GpsSerial) CloseGpsSerial();
  // Must follow CloseGpsSerial, which hides the lamp. It comes before the checks so that the lamp
  // is also visible when the line does not open.
  LivePosPorts().ShowLamp(kLampGps, true);
  // A line that does not open is said with the connection error, naming the
  // device and the reason (or the port number or speed out of range), as a
  // device failing once open is; lamp 0 alone, dark red, did not say which.
  auto notOpened = [](const QString& what) {
    core::SetStatusText(core::ResolveText(kGpsConnectionError) + QLatin1Char(' ') + what);
  };
  if (speed < 4800 || speed > 9600) {
    notOpened(QString::number(speed) + QStringLiteral(" bps"));
    return;
  }
  // A device path wins over the port number, which is checked against 1 to 256 only when no path
  // is set.
  QString device = st.GPSdevice.trimmed();
  if (device.isEmpty()) {
    if (port < 1 || port > 256) {
      notOpened(core::ResolveText(kSerialPort) + QLatin1Char(' ') + QString::number(port));
      return;
    }
    device = platform::SerialDeviceForPort(port);
  }
  platform::SerialLine::Status status = platform::SerialLine::Status::Failed;
  QString error;
  st.GpsSerial = platform::SerialLine::Open(device, speed, &status, &error);
  if (st.GpsSerial && status == platform::SerialLine::Status::Open) Deadlines()[kLampGps] = Now() + 1;
  else notOpened(error);
}

// Also harmless with no line open. The colour is reset before hiding, so the lamp does not
// reappear in the colour of earlier data.
void CloseGpsSerial() {
  LivePosPorts().SetLampColour(kLampGps, kLampClosed);
  LivePosState().GpsSerial.reset();
  LivePosPorts().ShowLamp(kLampGps, false);
}

void ConnectGpsTcp() {
  LivePosStateRecord& st = LivePosState();
  st.GpsTcp.reset();
  st.GpsInputFailed = false;
  // The port is checked before the cast to 16 bits, which would turn 70000 into 4464. When the
  // settings are refused GpsTcp stays null, and ProcessGpsInput has nothing to poll.
  if (st.LocalGPSport < 1 || st.LocalGPSport > 65535 || st.LocalGPSHost.trimmed().isEmpty()) {
    core::SetStatusText(core::ResolveText(kGpsConnectionError));
  } else {
    st.GpsTcp = std::make_unique<platform::TcpClient>();
    st.GpsTcp->Connect(st.LocalGPSHost, uint16_t(st.LocalGPSport), kConnectTimeoutMs);
  }
  LivePosPorts().ShowLamp(kLampGps, true);
}

bool ApplyNmeaSentence(const QString& sentence) {
  LivePosStateRecord& st = LivePosState();
  const NmeaFix fix = ParseNmeaSentence(sentence, (st.GPSstatus & kGpsUseGga) != 0, core::TextState().DegreeSign);
  if (!fix.accepted) return false;
  if (!fix.timeText.isEmpty()) st.GpsTimeText = fix.timeText;
  network::NetworkStateRecord& m = network::NetworkState();
  const int16_t unit = st.GPSunit;
  // Unit 0 means none is chosen. The tests run before the index is used, and a fix without a
  // usable unit still reaches the status line.
  if (unit > 0 && m.IsUnit(unit) && size_t(unit) < m.Units.size()) {
    network::UnitRecord& u = m.Units[size_t(unit)];
    // A locked unit is never moved by live input.
    if (u.Locked != 255 && (fix.longitude != u.Longitude || fix.latitude != u.Latitude)) {
      u.Longitude = fix.longitude;
      u.Latitude = fix.latitude;
      float x = 0, y = 0, e = 0;
      uint8_t landCover = 0;
      // When the conversion returns 0 the unit keeps its old elevation, though its position has
      // already moved.
      if (terrain::ConvertGeoToGridCell(fix.longitude, fix.latitude, x, y, e, 0, landCover) != 0) u.Elevation = e;
      u.Flags = int16_t(u.Flags | 1);
      SetPositionsChanged(true);
    }
  }
  core::SetStatusText(fix.statusText);
  return true;
}

bool ProcessGpsInput() {
  LivePosStateRecord& st = LivePosState();
  if (!(st.GPSstatus & kGpsInput)) return false;
  char buffer[4096];
  bool handled = false;
  auto feed = [&](const char* data, int64_t n) {
    // The assembler lives in the state, so a sentence split between two reads or two ticks is
    // still completed.
    st.Nmea.Feed(data, size_t(n), [&](std::string_view sentence, bool checksumMatches) {
      // With the checksum setting on, a mismatch leaves the lamp, the log and the result
      // untouched.
      if ((st.GPSstatus & kGpsChecksum) && !checksumMatches) return;
      const QString s = QString::fromLatin1(sentence.data(), qsizetype(sentence.size()));
      const bool accepted = ApplyNmeaSentence(s);
      const double now = Now();
      double& deadline = Deadlines()[kLampGps];
      if (accepted) {
        deadline = now + 1;
        if (st.GPSstatus & kGpsLog) WriteJournalLine(st.GpsLog, s);
      } else if (float(now) > float(deadline)) {
        // A sentence that was not accepted gets 0.2 s, and only once the earlier deadline has
        // passed, so it never shortens an accepted one's second. Accepted at 100.0 gives 101.0;
        // another kind at 100.5 leaves that, and at 101.3 gives 101.5.
        deadline = now + 0.2;
      }
      LivePosPorts().SetLampColour(kLampGps, kLampData);
      handled = true;
    });
  };
  if (st.GPSstatus & kGpsTcp) {
    if (!st.GpsTcp) return false;
    const platform::TcpClient::State state = st.GpsTcp->Poll();
    if (state == platform::TcpClient::State::Failed) {
      GpsInputFailed();
      return false;
    }
    // What came before the peer closed is still read.
    for (int64_t n = st.GpsTcp->BytesWaiting(); n > 0; n = st.GpsTcp->BytesWaiting()) {
      const int64_t got = st.GpsTcp->Read(buffer, std::min<int64_t>(n, int64_t(sizeof buffer)));
      // Without this, a read that yields nothing while bytes are still reported waiting would loop
      // forever.
      if (got <= 0) break;
      feed(buffer, got);
    }
    if (state == platform::TcpClient::State::Closed && st.GpsTcp->BytesWaiting() == 0) GpsInputFailed();
  } else {
    if (!st.GpsSerial) return false;
    for (int64_t n = st.GpsSerial->BytesWaiting(); n > 0; n = st.GpsSerial->BytesWaiting()) {
      const int64_t got = st.GpsSerial->Read(buffer, std::min<int64_t>(n, int64_t(sizeof buffer)));
      if (got <= 0) break;
      feed(buffer, got);
    }
    // Checked after the reading, so the last bytes before a break are still handled; the call
    // destroys the line object.
    if (st.GpsSerial->Broken()) GpsInputFailed();
  }
  return handled;
}

QString GpsLogPath() {
  const QString& name = LivePosState().GPSlog;
  if (core::GetFolderPart(name).isEmpty()) return core::ProgramFolder() + QLatin1Char('/') + name;
  return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Logging opens the same file write-only, so the open mode alone tells a replay from a log.
bool GpsReplayOpen() {
  const QFile& f = LivePosState().GpsLog;
  return f.isOpen() && f.isReadable() && !f.isWritable();
}

// A blank line comes back as an empty string, distinct from the end. The heading written at each
// start of logging is returned like any other line.
std::optional<QString> ReadGpsReplayLine() {
  QFile& f = LivePosState().GpsLog;
  if (!GpsReplayOpen()) return std::nullopt;
  while (!f.atEnd()) {
    bool overlong = false;
    QByteArray line = core::ReadBoundedLine(f, kMaxLogLine, &overlong);
    if (overlong) continue;  // over 4 KiB: the line is skipped
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return core::CodePageToWide(line);
  }
  return std::nullopt;
}

void CloseGpsLog() {
  QFile& f = LivePosState().GpsLog;
  if (f.isOpen()) f.close();
}

void StartGpsAndMulticast() {
  LivePosStateRecord& st = LivePosState();
  CloseGpsLog();
  CloseGpsSerial();
  CloseMulticastAndGpsSockets();
  const QString path = GpsLogPath();
  // Replay excludes the receiver, the channel and log writing, so live fixes do not mix with
  // replayed ones.
  if (st.GPSstatus & kGpsReplay) {
    st.GpsLog.setFileName(path);
    // Only a regular file is replayed: a pipe or a device under the log's
    // name would hold the program in its open.
    QString why;
    // A missing file gives no message; GpsReplayOpen then simply stays false.
    if (QFile::exists(path) && !core::OpenRegularFile(st.GpsLog, path, &why))
      core::ShowMessage(why, core::vbExclamation);
  } else {
    if (st.GPSstatus & (kChannelSend | kChannelReceive)) OpenMulticastSocket();
    if (st.GPSstatus & kGpsInput) {
      if (st.GPSstatus & kGpsTcp) ConnectGpsTcp();
      else OpenGpsSerial(st.GPSserial, st.GPSspeed);
    }
    if (st.GPSstatus & kGpsLog) {
      // Only a regular file: a pipe with no reader would hold the open.
      QString why;
      // Append keeps earlier sessions; each start adds its own heading line below them.
      if (!core::OpenRegularFileForWriting(st.GpsLog, path, QIODevice::WriteOnly | QIODevice::Append, &why)) {
        core::ShowMessage(why, core::vbExclamation);
      } else {
        const QLocale locale;
        const char kStartOfLogging[] = "0634063106480639002006AF0632062706310634002006AF06CC063106CC0020";
        WriteJournalLine(st.GpsLog, core::ResolveText(kStartOfLogging) +
                                        locale.toString(QTime::currentTime(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                        locale.toString(QDate::currentDate(), QLocale::ShortFormat));
      }
    }
  }
  mainwindow::TimerTickState& t = mainwindow::TimerState();
  // Cleared so that no time or half-done replay step from the previous settings carries over.
  t.NextSendTime = t.NextRedrawTime = t.NextReplayTime = 0;
  t.ReplayStepGoesOn = false;
}

// Makes the same three closings as StartGpsAndMulticast and also ends the APRS connection, which a
// restart from the settings does not ask for.
void CloseLivePositionConnections() {
  CloseGpsSerial();
  CloseMulticastAndGpsSockets();
  CloseGpsLog();
  CloseAprsConnection();
}

}  // namespace livepos
