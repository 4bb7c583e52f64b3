// The position channel: its UDP socket, sending my unit, receiving and
// applying datagrams, the channel log and the monitor.
#include <QDate>
#include <QFile>
#include <QTime>

#include <algorithm>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/jobs.h"
#include "core/paths.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "livepos/datagram.h"
#include "livepos/liveinput.h"
#include "livepos/liveposstate.h"
#include "livepos/ports.h"
#include "mainwindow/timertick.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "platform/sockets.h"
#include "terrain/sampling.h"

namespace livepos {
namespace {

const char kReadyToReceive[] = "062206450627062F06470020062F063106CC06270641062A0020002E002E002E";  // ready to receive ...
const char kResolving[] = "0631064106390020";                                                    // resolving
const char kError[] = "062E063706270021";                                                         // error!
// the group cannot be confirmed, broadcasting the information
const char kNoGroup[] =
    "0639062F064500200627064506A9062706460020062A062706CC06CC062F002006AF0631064806470020060C0020062F06310020062D0627"
    "06440020067E062E06340020062706370644062706390627062A";
const char kUdpReceived[] = "0055004400500020062F063106CC06270641062A0020";  // UDP received

std::array<double, 3>& Deadlines() { return mainwindow::TimerState().LampExpiry; }

CompassPair Words() {
  const auto& w = core::TextState().CompassWords;
  return {w[geodesy::kEast], w[geodesy::kNorth]};
}

bool ElevationAt(float lon, float lat, float& elevation) {
  float x = 0, y = 0;
  uint8_t landCover = 0;
  return terrain::ConvertGeoToGridCell(lon, lat, x, y, elevation, 0, landCover) != 0;
}

}  // namespace

void CloseMulticastAndGpsSockets() {
  LivePosStateRecord& st = LivePosState();
  Ports& p = LivePosPorts();
  p.SetLampColour(kLampTransmit, kLampClosed);
  p.SetLampColour(kLampReceive, kLampClosed);
  st.Channel.reset();
  // A host name still being resolved: its answer is dropped.
  st.ChannelLookup.reset();
  st.ChannelResolving.reset();
  p.ShowLamp(kLampTransmit, false);
  if (!st.AprsSocketOpen) p.ShowLamp(kLampReceive, false);
  st.GpsTcp.reset();
}

namespace {

// The group of a multicast (or host) address joined; the socket becomes the
// channel and the lamps show.
void CompleteChannel(std::unique_ptr<platform::ChannelSocket> socket, uint32_t target, bool broadcast) {
  LivePosStateRecord& st = LivePosState();
  if (!broadcast) {
    if (!socket->JoinGroup(target)) core::SetStatusText(core::ResolveText(kNoGroup));
    socket->SetMulticastTtl(st.GPSTTL);
    socket->SetMulticastLoop(true);
  }
  st.Channel = std::move(socket);
  st.ChannelTargetAddress = target;
  const double now = Now();
  if (st.GPSstatus & (kChannelSend | kChannelReceive)) {
    LivePosPorts().ShowLamp(kLampTransmit, true);
    Deadlines()[kLampTransmit] = now + 1;
  }
  if ((st.GPSstatus & kChannelReceive) || st.AprsSocketOpen) {
    LivePosPorts().ShowLamp(kLampReceive, true);
    Deadlines()[kLampReceive] = now + 1;
  }
}

// The text shown while the channel's host name is looked up.
QString ResolvingText(const QString& host) { return core::ResolveText(kResolving) + host + QStringLiteral("..."); }

// The answer for the channel's host name: the channel opens on its address,
// or stays closed with the error after the resolving text. The lookup runs in
// the background, so the status line may show something else by now (a GPS
// fix): the text is the resolving text again, naming the host, not whatever
// the line holds when the answer comes.
void ChannelHostResolved(const QString& host, const QString& resolved) {
  LivePosStateRecord& st = LivePosState();
  std::unique_ptr<platform::ChannelSocket> socket = std::move(st.ChannelResolving);
  if (!socket) return;
  uint32_t target = 0;
  if (resolved.isEmpty() || !platform::ParseIPv4(resolved, target)) {
    core::SetStatusText(ResolvingText(host) + core::ResolveText(kError));
    return;
  }
  CompleteChannel(std::move(socket), target, false);
}

}  // namespace

void OpenMulticastSocket() {
  CloseMulticastAndGpsSockets();
  LivePosStateRecord& st = LivePosState();
  if (st.GPSport < 0 || st.GPSport > 65535) return;
  QString error;
  std::unique_ptr<platform::ChannelSocket> socket = platform::ChannelSocket::Open(uint16_t(st.GPSport), &error);
  if (!socket) {
    // The port is held by a program that does not share it (another copy of
    // this program shares it) or may not be taken: the status line names the
    // port and the reason, as it ends a host name that does not resolve, and
    // the channel stays closed without its lamps.
    core::SetStatusText(error + QLatin1Char(' ') + core::ResolveText(kError));
    return;
  }
  const QString address = st.GPSudp.trimmed();
  uint32_t target = 0;
  const bool dotted = platform::ParseIPv4(address, target);
  core::SetStatusText(core::ResolveText(kReadyToReceive));
  // A broadcast address ending in ".255" needs no group; the socket may broadcast.
  const bool broadcast = address.endsWith(QLatin1String(".255"));
  if (!broadcast && !dotted) {
    // A host name: resolved in the background, so the window goes on; the
    // channel opens when the answer comes (the timer's drains and sends
    // find no channel until then).
    core::SetStatusText(ResolvingText(address));
    st.ChannelResolving = std::move(socket);
    st.ChannelLookup = platform::ResolveHostName(
        address, kHostLookupTimeoutMs, [address](const QString& resolved) { ChannelHostResolved(address, resolved); });
    return;
  }
  CompleteChannel(std::move(socket), target, broadcast);
}

void SendUnitPosition(int16_t unit) {
  LivePosStateRecord& st = LivePosState();
  if (!st.Channel) return;
  const network::NetworkStateRecord& m = network::NetworkState();
  if (!m.IsUnit(unit) || size_t(unit) >= m.Units.size()) return;
  const network::UnitRecord& u = m.Units[size_t(unit)];
  // Its own place, also while another is lent to it for a while.
  float longitude = u.Longitude, latitude = u.Latitude;
  network::OwnPlaceOf(m, unit, longitude, latitude);
  geodesy::FormatLongitude(longitude);
  geodesy::FormatLatitude(latitude);
  const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
  const QString text =
      PositionDatagramText(unit, g.LongitudeTenthsText, g.LatitudeTenthsText, u.Name, st.GpsTimeText);
  st.Channel->SendTo(PositionDatagramBytes(text), st.ChannelTargetAddress, uint16_t(st.GPSport));
  LivePosPorts().SetLampColour(kLampTransmit, kLampData);
  Deadlines()[kLampTransmit] = Now() + 1;
}

QString ReceiveDatagram() {
  LivePosStateRecord& st = LivePosState();
  if (!st.Channel) return QString();
  QByteArray data;
  uint32_t sender = 0;
  if (st.Channel->ReceiveOne(data, sender, kMaxReceivedBytes) != platform::ChannelSocket::Receive::Datagram)
    return QString();
  return ReceivedLine(data, st.GpsTimeText, sender, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

bool ProcessMulticastInput() {
  LivePosStateRecord& st = LivePosState();
  QString s = ReceiveDatagram();
  if (s.isEmpty() || !(st.GPSstatus & kChannelReceive)) return false;
  if (!s.startsWith(QLatin1Char('$'))) {
    network::NetworkStateRecord& m = network::NetworkState();
    const DatagramOutcome out = ApplyReceivedLine(m, s, st.GPSunit, Words(), ElevationAt);
    if (!out.applied) {
      s += QLatin1Char('*');
    } else {
      if (out.moved) {
        SetPositionsChanged(true);
        if (core::JobState() == 0 && !(st.GPSstatus & kDeferredDrawing))
          network::DrawUnits(out.unit, network::kDrawUnitsClearFirst);
      }
      if (!st.MonitorOpen) {
        // The bracketed sender after the name.
        qsizetype t3 = -1;
        for (int i = 0, from = 0; i < 3; ++i) {
          t3 = s.indexOf(QLatin1Char('\t'), from);
          if (t3 < 0) break;
          from = int(t3) + 1;
        }
        const qsizetype bracket = t3 < 0 ? -1 : s.indexOf(QLatin1Char('['), t3 + 21);
        if (bracket >= 0)
          core::SetStatusText(core::ResolveText(kUdpReceived) + s.mid(bracket, 17) +
                              QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
      }
      s += QLatin1Char(' ');
    }
  }
  Deadlines()[kLampReceive] = Now() + 1;
  LivePosPorts().SetLampColour(kLampReceive, kLampData);
  LogDatagram(s);
  return true;
}

QString ChannelLogPath() {
  const LivePosStateRecord& st = LivePosState();
  const network::NetworkStateRecord& m = network::NetworkState();
  QString name;
  if (st.GPSunit > 0 && m.IsUnit(st.GPSunit) && size_t(st.GPSunit) < m.Units.size()) name = m.Units[size_t(st.GPSunit)].Name;
  const QDate d = QDate::currentDate();
  return core::ProgramFolder() + QLatin1Char('/') + ChannelLogName(name, d.month(), d.day(), d.year());
}

bool AppendToBoundedLog(const QString& path, const QByteArray& bytes, int64_t maxBytes) {
  const QByteArray name = QFile::encodeName(path);
  const QByteArray old = QFile::encodeName(path + QStringLiteral(".old"));
  // Opened and closed for every line, so the file can be read meanwhile;
  // only a regular file (a pipe with no reader would hold the open). Two
  // copies of the program logging the channel for one unit write one file:
  // each line, and the roll, is made holding a lock on the file, so one
  // copy's roll never takes the other's new log for the full one (and puts
  // it over the ".old" just made, losing that). A copy that finds the file
  // it locked rolled meanwhile opens the new log.
  for (int attempt = 0; attempt < 16; ++attempt) {
    QFile f;
    if (!core::OpenRegularFileForWriting(f, path, QIODevice::WriteOnly | QIODevice::Append)) return false;
    const int fd = f.handle();
    if (::flock(fd, LOCK_EX) != 0) return f.write(bytes) == bytes.size() && f.flush();  // no locks here
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0) return false;
    if (::stat(name.constData(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev)
      continue;
    if (held.st_size > 0 && int64_t(held.st_size) + bytes.size() > maxBytes) {
      // The full log becomes ".old" in one step (replacing the older one).
      if (::rename(name.constData(), old.constData()) != 0) ::unlink(name.constData());  // never past the bound
      continue;
    }
    return f.write(bytes) == bytes.size() && f.flush();
  }
  return false;
}

void LogDatagram(const QString& text) {
  const LivePosStateRecord& st = LivePosState();
  if (st.MonitorOpen) LivePosPorts().MonitorChange(MonitorUnit(text), MonitorText(text));
  if (st.GPSstatus & kChannelLog)
    AppendToBoundedLog(ChannelLogPath(), core::WideToCodePage(text) + "\r\n",
                       int64_t(std::max<int32_t>(st.ChannelLogKB, 1)) * 1024);
}

}  // namespace livepos
