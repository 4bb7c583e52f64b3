#include "livepos/aprsclient.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <utility>

#include "core/csv.h"
#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "core/version.h"
#include "livepos/liveinput.h"
#include "livepos/liveposstate.h"
#include "livepos/ports.h"
#include "mainwindow/timertick.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "network/unitrenumber.h"
#include "pictures/overlaywindow.h"
#include "platform/sockets.h"
#include "terrain/sampling.h"

namespace livepos {
namespace {

const char kTryingToConnect[] = "062A064406270634002006280631062706CC00200627062A0635062706440020";  // trying to connect
// waiting to receive from the packet data access point
const char kWaiting[] =
    "062F0631002006270646062A0638062706310020062F063106CC06270641062A002006270632002006460642063706470020067E0634062A"
    "06CC06280627064606CC0020062F0627062F0647002006280633062A06470020062706CC";
// cannot connect to the packet data access point
const char kCannotConnect[] =
    "0639062F064500200627064506A90627064600200627062A063506270644002006280647002006460642063706470020067E0634062A06CC"
    "06280627064606CC0020062F0627062F0647002006280633062A06470020062706CC";
// error in the packet data link
const char kLinkError[] = "062E063706270020062F06310020067E06CC06480646062F0020062F0627062F0647002006280633062A06470020062706CC";
// the list of APRS stations is full
const char kListFull[] =
    "0641064706310633062A0020062706CC0633062A06AF062706470647062706CC002000410050005200530020067E0631002006270633062A";

constexpr int kConnectTimeoutMs = 10000;
constexpr int kUnitNameLength = 20;
// Path drawing: ring radius, colours (0x00BBGGRR).
constexpr double kHopRadius = 25;
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kHeardGreen = 0x80FF80;   // RGB(128, 255, 128)
constexpr int32_t kPaleYellow = 0x80FFFF;   // RGB(255, 255, 128)
constexpr int32_t kHopNameText = 0xFFFFFF;  // on the black box

std::array<double, 3>& Deadlines() { return mainwindow::TimerState().LampExpiry; }

// Lamp 2 shown while the APRS connection is open or the channel receives.
void UpdateReceiveLamp() {
  const bool open = AprsConnectionOpen();
  LivePosState().AprsSocketOpen = open;
  if (open || (LivePosState().GPSstatus & kChannelReceive)) {
    LivePosPorts().ShowLamp(kLampReceive, true);
    Deadlines()[kLampReceive] = Now() + 1;
  } else {
    LivePosPorts().ShowLamp(kLampReceive, false);
  }
}

void Close() {
  AprsStateRecord& a = AprsState();
  a.Connection.reset();
  a.LoginSent = false;
  a.Unread.clear();
  a.UnreadFrom = 0;
  ++a.Closings;
  LivePosState().AprsSocketOpen = false;
}

// The connection failed or broke: the status text, closed, the lamp by its rule.
void Failed(const char* text) {
  core::SetStatusText(core::ResolveText(text));
  Close();
  UpdateReceiveLamp();
}

bool InsideMap(float longitude, float latitude, float& elevation) {
  float x = 0, y = 0;
  uint8_t landCover = 0;
  return terrain::ConvertGeoToGridCell(longitude, latitude, x, y, elevation, 0, landCover) != 0;
}

void AppendLogLine(const QString& line) {
  // Only a regular file: a pipe with no reader would hold the open.
  QFile f;
  if (core::OpenRegularFileForWriting(f, AprsLogPath(), QIODevice::WriteOnly | QIODevice::Append))
    f.write(core::WideToCodePage(line) + "\r\n");
}

void RecordTaken(int16_t unit) {
  std::vector<int16_t>& t = AprsState().TakenUnits;
  const auto at = std::lower_bound(t.begin(), t.end(), unit);
  if (at == t.end() || *at != unit) t.insert(at, unit);
}

// The unit for a station: the one named after it, else the next slot's.
int16_t UnitForStation(network::NetworkModel& m, const QString& name) {
  AprsStateRecord& a = AprsState();
  int16_t unit = FindUnitByName(m, name);
  if (unit < 1) {
    unit = TakeAprsSlot(a.NextAprsSlot, a.AprsMinUnit, m.UnitCount);
    if (m.IsUnit(unit)) RecordTaken(unit);
  }
  return unit;
}

void MoveUnit(network::NetworkModel& m, int16_t unit, const QString& name, int16_t icon, float longitude,
              float latitude, float elevation) {
  network::UnitRecord& u = m.Units[size_t(unit)];
  u.Elevation = elevation;
  // Cut between whole characters: a log saved as UTF-8 may name a station
  // with an emoji, whose half alone no file writes back.
  u.Name = network::FixedText(name, kUnitNameLength);
  if (icon >= 0 && size_t(unit) < m.UnitIconByte.size()) m.UnitIconByte[size_t(unit)] = uint8_t(icon);
  u.Longitude = longitude;
  u.Latitude = latitude;
}

struct Hop {
  float longitude = 0, latitude = 0;
  int16_t unit = 0;
  QString name;
  bool heard = false;
};

void DrawPath(const std::array<Hop, 9>& hops) {
  for (pictures::OverlayWindow* w : pictures::OverlayWindows()) {
    core::RunGuarded("DrawAprsPath", [&] {
      const pictures::PictureRecord& r = w->Record();
      if (!geodesy::HasGeographicFrame(r.Pictype) || r.Source.toLower().startsWith(QLatin1String("stereo"))) return;
      pictures::Surface& paint = w->Paint();
      bool first = true, previous = false;
      double px = 0, py = 0;
      for (size_t k = 0; k < hops.size(); ++k) {
        const Hop& h = hops[k];
        double x = 0, y = 0;
        if ((h.longitude == 0 && h.latitude == 0) || !network::UnitPixelIn(*w, h.longitude, h.latitude, x, y)) {
          previous = false;
          continue;
        }
        if (first) w->PicCls();  // the previous path goes
        first = false;
        paint.PaintCircleStroke(x, y, kHopRadius, kBlack, k == 0 ? 4 : 3, false);
        paint.PaintCircleStroke(x, y, kHopRadius, h.heard ? kHeardGreen : kPaleYellow, k == 0 ? 2 : 1, true);
        if (!h.name.isEmpty()) {
          paint.PaintBox(x, y, x + paint.TextWidth(h.name), y + paint.TextHeight(h.name), kBlack);
          paint.PaintText(x, y, h.name, kHopNameText);
        }
        if (previous) {
          paint.PaintLine(px, py, x, y, kBlack, 3, true);
          paint.PaintLine(px, py, x, y, kPaleYellow, 1, true);
        }
        px = x;
        py = y;
        previous = true;
      }
      w->RaiseMessageLabel();
    });
  }
  for (const Hop& h : hops)
    if (h.unit >= 1) network::DrawUnits(h.unit, network::kDrawUnitsPaint);
}

}  // namespace

AprsStateRecord::AprsStateRecord() = default;
AprsStateRecord::~AprsStateRecord() = default;

AprsStateRecord& AprsState() {
  static AprsStateRecord state;
  return state;
}

void ResetAprsState() {
  AprsStateRecord& a = AprsState();
  Close();
  a.AprsHost.clear();
  a.AprsPort = 0;
  a.AprsMode = a.AprsMinUnit = a.AprsLog = 0;
  a.APRSserverFilter.clear();
  a.Line.Reset();
  a.Stations.Clear();
  a.ListFullShown = false;
  a.NextAprsSlot = 0;
  a.TakenUnits.clear();
}

void RegisterAprsSettings() {
  using C = core::SettingConversion;
  AprsStateRecord& a = AprsState();
  auto row = [](const char* key, const char* defaultText, C conversion, core::SettingTarget target) {
    core::SettingRow r;
    r.key = QString::fromLatin1(key);
    r.defaultText = QString::fromLatin1(defaultText);
    r.conversion = conversion;
    r.target = target;
    r.group = core::SettingGroup::Aprs;
    return r;
  };
  core::RegisterProgramSettings({
      row("AprsHost", "127.0.0.1", C::Text, &a.AprsHost),
      row("AprsPort", "8000", C::Number, &a.AprsPort),
      row("AprsMode", "2", C::Number, &a.AprsMode),
      row("AprsMinUnit", "10", C::Number, &a.AprsMinUnit),
      row("APRSserverFilter", "t/p", C::Text, &a.APRSserverFilter),
      row("AprsLog", "0", C::Number, &a.AprsLog),
  });
}

bool AprsConnectionOpen() { return AprsState().Connection != nullptr; }

void ConnectAprsServer() {
  AprsStateRecord& a = AprsState();
  network::NetworkStateRecord& m = network::NetworkState();
  if (a.NextAprsSlot == 0) a.NextAprsSlot = FirstAprsSlot(m, a.AprsMinUnit);
  Close();
  // A new peer starts with a fresh line.
  a.Line.Reset();
  if (a.AprsMode & kAprsOn) {
    if (a.AprsLog > 0) pictures::ClearPictureOverlays();
    const QString host = a.AprsHost.trimmed();
    if (host.isEmpty() || a.AprsPort < 1 || a.AprsPort > 65535) {
      Failed(kCannotConnect);
      return;
    }
    core::SetStatusText(core::ResolveText(kTryingToConnect) + a.AprsHost + QStringLiteral("..."));
    LivePosPorts().PumpEvents();
    a.Connection = std::make_unique<platform::TcpClient>();
    a.Connection->Connect(host, uint16_t(a.AprsPort), kConnectTimeoutMs);
  }
  UpdateReceiveLamp();
}

namespace {

// Feeds the unread bytes to the line assembly, at most kAprsLinesPerRead
// lines and no more once kAprsReadBudgetMs have passed; the rest stays for
// the next call.
void FeedUnread() {
  AprsStateRecord& a = AprsState();
  // The bytes are taken out while they are fed: nothing a report does can
  // change them under the feed.
  const uint32_t closings = a.Closings;
  const QByteArray bytes = std::exchange(a.Unread, QByteArray());
  qsizetype from = std::exchange(a.UnreadFrom, 0);
  const auto sink = [](std::span<const uint8_t> line) {
    Deadlines()[kLampReceive] = Now() + 1;
    LivePosPorts().SetLampColour(kLampReceive, kLampData);
    core::RunGuarded("ParseAprsPacket", [&] {
      const std::optional<AprsReport> report = ParseAprsPacket(line);
      if (!report) return;
      core::SetStatusText(report->statusText);
      if (report->hasPosition) UpdateAprsStation(*report);
    });
  };
  QElapsedTimer clock;
  clock.start();
  // A line a feed: a report that draws on large pictures may take long. Its
  // drawing runs the window's events, where APRS may be turned off or
  // connected anew: the lines of the connection they came from end there.
  for (int lines = 0; from < bytes.size() && lines < kAprsLinesPerRead && clock.elapsed() < kAprsReadBudgetMs &&
                      a.Closings == closings;
       ++lines)
    from += qsizetype(a.Line.Feed(bytes.constData() + from, size_t(bytes.size() - from), sink, 1));
  // Kept only while the connection they came from is open.
  if (a.Closings == closings && from < bytes.size()) {
    a.Unread = bytes;
    a.UnreadFrom = from;
  }
}

}  // namespace

bool ProcessAprsInput() {
  AprsStateRecord& a = AprsState();
  if (!a.Connection) return false;
  // Lines read before and not yet handled come first, also after the peer closed.
  if (a.UnreadFrom < a.Unread.size()) {
    FeedUnread();
    return true;
  }
  const platform::TcpClient::State state = a.Connection->Poll();
  if (state == platform::TcpClient::State::Connecting || state == platform::TcpClient::State::Idle) return false;
  if (state == platform::TcpClient::State::Failed && !a.LoginSent) {
    Failed(kCannotConnect);
    return false;
  }
  if (state == platform::TcpClient::State::Connected && !a.LoginSent) {
    // The login in one send.
    if (!a.Connection->Send(AprsLogin(QString::fromLatin1(core::kProgramVersion), a.APRSserverFilter))) {
      Failed(kCannotConnect);
      return false;
    }
    a.LoginSent = true;
    core::SetStatusText(core::ResolveText(kWaiting));
  }
  const int64_t waiting = a.Connection->BytesWaiting();
  if (waiting <= 0) {
    // The peer closed or the link broke: noticed, reported, closed.
    if (state == platform::TcpClient::State::Closed || state == platform::TcpClient::State::Failed)
      Failed(kLinkError);
    return false;
  }
  QByteArray bytes(qsizetype(std::min<int64_t>(waiting, platform::TcpClient::kReadBufferBytes)), Qt::Uninitialized);
  const int64_t got = a.Connection->Read(bytes.data(), bytes.size());
  if (got <= 0) return true;
  bytes.truncate(qsizetype(got));
  a.Unread = std::move(bytes);
  a.UnreadFrom = 0;
  FeedUnread();
  return true;
}

void CloseAprsConnection() {
  Close();
  UpdateReceiveLamp();
}

void UpdateAprsStation(const AprsReport& report) {
  AprsStateRecord& a = AprsState();
  network::NetworkStateRecord& m = network::NetworkState();
  // 1. Off the map, only with a server filter.
  float elevation = 0;
  const bool inside = InsideMap(report.longitude, report.latitude, elevation);
  if (!inside && a.APRSserverFilter.isEmpty()) return;
  // 2, 3. The station's entry.
  const int index = a.Stations.Take(report.source);
  if (index < 0) {
    if (!a.ListFullShown) core::SetStatusText(core::ResolveText(kListFull));
    a.ListFullShown = true;
    return;
  }
  AprsStation& s = a.Stations[index];
  s.latitude = report.latitude;
  s.longitude = report.longitude;
  if (report.icon >= 0) s.icon = uint8_t(report.icon);
  s.details = AprsDetails(report.latitude, report.longitude, report.header, report.info,
                          QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));

  std::array<Hop, 9> hops;
  hops[0].heard = true;
  int pathIndex = index;
  // 4. The log and the unit, while no long job runs.
  if (core::JobState() == 0) {
    if (a.AprsLog > 0)
      AppendLogLine(AprsLogLine(report.source, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                                report.latitude, report.longitude, s.icon));
    const int16_t unit = UnitForStation(m, report.source);
    pathIndex = unit;
    // No first unit set aside (AprsMinUnit below 1): the station takes over
    // no unit (0), and its path is drawn all the same, as when the first unit
    // set aside lies beyond the unit list (an index above the last unit).
    if (unit == 0 && a.AprsMinUnit < 1) pathIndex = m.UnitCount + 1;
    hops[0].unit = unit;
    if (m.IsUnit(unit) && size_t(unit) < m.Units.size()) {
      network::UnitRecord& u = m.Units[size_t(unit)];
      if (u.Locked == 255) {
        hops[0].longitude = u.Longitude;
        hops[0].latitude = u.Latitude;
      } else {
        MoveUnit(m, unit, report.source, report.icon, report.longitude, report.latitude, elevation);
        hops[0].longitude = report.longitude;
        hops[0].latitude = report.latitude;
        network::DrawUnits(unit, network::kDrawUnitsTrail);
      }
    }
  }
  // 5, 6. The path of a monitor header ("Via ...").
  if (pathIndex <= 0 || a.AprsLog != 0) return;
  const std::optional<AprsHopNames> names = ReadHopPath(report.header);
  if (!names) return;
  // A hop named by a call: a unit of that name, else a station of the list.
  const auto place = [&](Hop& hop, const QString& call) {
    const int16_t unit = FindUnitByName(m, call);
    if (unit >= 1 && size_t(unit) < m.Units.size()) {
      hop.unit = unit;
      hop.longitude = m.Units[size_t(unit)].Longitude;
      hop.latitude = m.Units[size_t(unit)].Latitude;
    } else if (const int station = a.Stations.Find(call); station >= 0) {
      hop.name = call;
      hop.longitude = a.Stations[station].longitude;
      hop.latitude = a.Stations[station].latitude;
    }
  };
  for (size_t k = 0; k < hops.size(); ++k) {
    hops[k].heard = names->heard[k];
    if (k == 0 || names->name[k].isEmpty()) continue;
    place(hops[k], names->name[k]);
  }
  // A relayed packet went on the air from the station that relayed it (an
  // IGate sending an Internet station's report): the path heard begins
  // there, not at the sender, who may be anywhere.
  const int16_t sender = hops[0].unit;
  if (!report.relayedBy.isEmpty()) {
    hops[0] = Hop{};
    hops[0].heard = names->heard[0];
    place(hops[0], report.relayedBy);
  }
  // 7. Drawn on the map pictures; the path restores each picture's image
  // first, so the sender's unit, no hop of it then, is drawn again too.
  if (a.AprsMode & kAprsDrawPaths) {
    DrawPath(hops);
    if (sender >= 1 && sender != hops[0].unit) network::DrawUnits(sender, network::kDrawUnitsPaint);
  }
}

void RenumberAprsUnits(const std::vector<int16_t>& newIndex) {
  AprsStateRecord& a = AprsState();
  a.NextAprsSlot = network::RenumberedUnit(a.NextAprsSlot, newIndex);
  for (int16_t& u : a.TakenUnits) u = network::RenumberedUnit(u, newIndex);
  std::sort(a.TakenUnits.begin(), a.TakenUnits.end());
}

void ForgetAprsTakenUnits() { AprsState().TakenUnits.clear(); }

void AprsStationTexts(QStringList& names, QStringList& details) {
  names.clear();
  details.clear();
  for (const AprsStation& s : AprsState().Stations.Stations()) {
    names << s.name;
    details << s.details;
  }
}

void ClearAprsStations() {
  AprsStateRecord& a = AprsState();
  network::NetworkStateRecord& m = network::NetworkState();
  a.Stations.Clear();
  a.ListFullShown = false;
  a.NextAprsSlot = a.AprsMinUnit;
  for (const int16_t unit : a.TakenUnits) {
    if (!m.IsUnit(unit) || size_t(unit) >= m.Units.size()) continue;
    network::UnitRecord& u = m.Units[size_t(unit)];
    if (u.Locked == 255) continue;
    u.Name = QString(kUnitNameLength, QLatin1Char(' '));
    u.Latitude = u.Longitude = 0;
    if (size_t(unit) < m.UnitIconByte.size()) m.UnitIconByte[size_t(unit)] = 0;
    u.Flags = int16_t(u.Flags & 1);
  }
  a.TakenUnits.clear();
}

bool AssignAprsStation(const QString& stationName, int16_t unit) {
  AprsStateRecord& a = AprsState();
  network::NetworkStateRecord& m = network::NetworkState();
  const int index = a.Stations.Find(stationName);
  if (index < 0 || !m.IsUnit(unit) || size_t(unit) >= m.Units.size()) return false;
  network::UnitRecord& u = m.Units[size_t(unit)];
  if (u.Locked == 255) return false;
  const AprsStation& s = a.Stations[index];
  u.Name = network::FixedText(s.name, kUnitNameLength);
  if (size_t(unit) < m.UnitIconByte.size()) m.UnitIconByte[size_t(unit)] = s.icon;
  u.Flags = int16_t(u.Flags & 1);
  m.CurrentUnit = unit;
  network::SetUnitPosition(s.longitude, s.latitude);
  return true;
}

QString AprsLogPath() { return core::ProgramFolder() + QStringLiteral("/APRS_log.txt"); }

void ReplayAprsLog(const QString& path, core::JobSink& sink) {
  constexpr qint64 kMaxLine = 4096;
  sink.Begin(20);
  pictures::ClearPictureOverlays();
  QFile file(path);
  // Only a regular file: a pipe or a device named here would hold the job in
  // its open or never end. A missing file ends the job without a word.
  QString why;
  const bool opened = core::OpenRegularFile(file, path, &why);
  if (!opened && QFileInfo::exists(path)) sink.Message(why, core::vbExclamation);
  if (opened) {
    AprsStateRecord& a = AprsState();
    // A log saved as marked UTF-8 by an editor is UTF-8 after the mark.
    const bool utf8 = core::SkipUtf8Mark(file);
    // The bar follows the part of the log read, as the channel-log replay's.
    const double length = double(file.size());
    int lastPercent = 0;
    sink.SetMaximum(100);
    while (!file.atEnd() && !sink.Stopped()) {
      bool overlong = false;
      QByteArray bytes = core::ReadBoundedLine(file, kMaxLine, &overlong);
      if (overlong) continue;  // a line over 4 KiB is skipped
      while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
      QStringList fields = core::ReadCsvRecord(utf8 ? QString::fromUtf8(bytes) : core::CodePageToWide(bytes), 1);
      if (fields.size() > 8) fields = fields.mid(0, 8);
      if (const std::optional<AprsLogRecord> r = ReadAprsLogRecord(fields)) {
        network::NetworkStateRecord& m = network::NetworkState();
        float elevation = 0;
        const bool inside = InsideMap(r->longitude, r->latitude, elevation);
        const bool onGlobe = std::abs(r->latitude) <= 90 && std::abs(r->longitude) <= 180;
        if (onGlobe && (inside || !a.APRSserverFilter.isEmpty())) {
          const int16_t unit = UnitForStation(m, r->source);
          // A locked unit is never moved, by the replay either.
          if (m.IsUnit(unit) && size_t(unit) < m.Units.size() && m.Units[size_t(unit)].Locked != 255) {
            MoveUnit(m, unit, r->source, r->icon, r->longitude, r->latitude, elevation);
            network::DrawUnits(unit, network::kDrawUnitsTrail);
          }
        }
      }
      const int percent = length > 0 ? int(double(file.pos()) / length * 100) : 100;
      if (percent > lastPercent) {
        lastPercent = percent;
        sink.ShowProgress(float(percent));
      }
      LivePosPorts().PumpEvents();
    }
    file.close();
  }
  sink.End();
}

}  // namespace livepos
