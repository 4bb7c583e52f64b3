// The APRS client over real components: a loopback APRS-IS server and a
// loopback AGW packet engine of the test, the station list, the units, the
// APRS log and its replay, and a recording picture for the digipeater paths.
// The clock is the test's; only events are pumped, nothing sleeps.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "livepos/aprsclient.h"
#include "livepos/aprsstations.h"
#include "livepos/liveinput.h"
#include "livepos/liveposstate.h"
#include "livepos/ports.h"
#include "mainwindow/timertick.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/unitdrawing.h"
#include "pictures/overlaywindow.h"
#include "pictures/testsurface.h"
#include "platform/sockets.h"
#include "testsupport/barrecorder.h"
#include "testsupport/fifo.h"

namespace livepos {
namespace {

const char kCannotConnect[] =
    "0639062F064500200627064506A90627064600200627062A063506270644002006280647002006460642063706470020067E0634062A06CC"
    "06280627064606CC0020062F0627062F0647002006280633062A06470020062706CC";
const char kLinkError[] = "062E063706270020062F06310020067E06CC06480646062F0020062F0627062F0647002006280633062A06470020062706CC";
const char kWaiting[] =
    "062F0631002006270646062A0638062706310020062F063106CC06270641062A002006270632002006460642063706470020067E0634062A"
    "06CC06280627064606CC0020062F0627062F0647002006280633062A06470020062706CC";

// The path drawing among what a picture painted (rings, lines, boxes and
// texts), in order.
std::vector<std::string> PathDrawing(const std::vector<std::string>& painted) {
  std::vector<std::string> drawn;
  for (const std::string& p : painted)
    if (p.rfind("ring", 0) == 0 || p.rfind("line", 0) == 0 || p.rfind("box", 0) == 0 || p.rfind("text", 0) == 0)
      drawn.push_back(p);
  return drawn;
}

template <typename F>
bool PumpUntil(F done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(5);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// A map picture from 9 E to 10 E and 47 N to 48 N, 100 x 100 pixels, that
// records what is painted on it.
class RecordingPicture : public pictures::OverlayWindow {
 public:
  RecordingPicture() {
    record.Pictype = 1;
    record.lon1 = record.lon4 = 9;
    record.lon2 = record.lon3 = 10;
    record.lat1 = record.lat2 = 48;
    record.lat3 = record.lat4 = 47;
  }
  // Records lines, boxes, texts, points, icons and digipeater rings in this
  // test's own terms; filled circles and discs are not recorded.
  class Surface : public pictures::testing::RecordingSurface {
   public:
    Surface() : RecordingSurface(101, 101) { iconCount = 100; }
    void SetPaintFont(const QString&, double, bool) override {}
    void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) override {
      Add("line %g,%g-%g,%g c%x w%d%s", x1, y1, x2, y2, color, width, dotted ? " dotted" : "");
    }
    void PaintBox(double x1, double y1, double x2, double y2, int32_t color) override {
      Add("box %g,%g-%g,%g c%x", x1, y1, x2, y2, color);
    }
    void PaintText(double x, double y, const QString& text, int32_t) override { Add("text %g,%g '%s'", x, y, qPrintable(text)); }
    void PaintCircle(double, double, double, int32_t, int32_t) override {}
    void PaintCircleStroke(double x, double y, double r, int32_t color, int width, bool dotted) override {
      Add("ring %g,%g r%g c%x w%d%s", x, y, r, color, width, dotted ? " dotted" : "");
    }
    void PaintMaskDisc(double, double, double, int32_t) override {}
    void PaintPoint(double x, double y, int32_t) override { Add("point %g,%g", x, y); }
    void PaintIcon(int icon, int32_t x, int32_t y) override { Add("icon %d at %d,%d", icon, x, y); }

   private:
    template <typename... A>
    void Add(const char* format, A... args) {
      char text[200];
      std::snprintf(text, sizeof text, format, args...);
      calls.emplace_back(text);
    }
  };

  pictures::PictureRecord record;
  Surface surface;
  std::vector<std::string>& painted = surface.calls;
  int cleared = 0, labelRaised = 0;

  const pictures::PictureRecord& Record() const override { return record; }
  int32_t BoxWidth() const override { return 101; }
  int32_t BoxHeight() const override { return 101; }
  void PicCls() override {
    ++cleared;
    painted.clear();
  }
  void Refresh() override {}
  pictures::Surface& Paint() override { return surface; }
  void RaiseMessageLabel() override { ++labelRaised; }
  int32_t UnitControlLastIndex() const override { return 20; }
  void HideUnit(int32_t) override {}
  double SetUnitLabel(int32_t, const pictures::UnitLabelLook&) override { return 40; }
  void PlaceUnitLabel(int32_t, double, double, bool) override {}
  void PlaceUnitIcon(int32_t, int, double, double) override {}
  void SetLinkLine(int, double, double, double, double) override {}
  void ShowLinkLine(int, bool, int32_t) override {}
  void HideToolOverlays() override {}

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& p : painted) n += p.rfind(prefix, 0) == 0;
    return n;
  }

};

struct AprsClient : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core::SetProgramFolderForTests(dir.path());
    core::LoadLanguage();
    core::ResolveProgramWords();
    ResetLivePosState();
    ResetAprsState();
    network::ResetNetworkState();
    network::NetworkStateRecord& m = network::NetworkState();
    // Units 1 to 9 placed, 10 to 15 free; unit 5 locked, named after a station.
    m.UnitCount = 15;
    m.Units.resize(16);
    m.UnitIconByte.resize(16);
    for (int i = 1; i <= 15; ++i) {
      m.Units[size_t(i)].Name = QStringLiteral("Unit %1").arg(i).leftJustified(20);
      if (i <= 9) {
        m.Units[size_t(i)].Longitude = 9.1f;
        m.Units[size_t(i)].Latitude = 47.1f;
      }
    }
    m.Units[5].Name = QStringLiteral("LOCKED").leftJustified(20);
    m.Units[5].Locked = 255;
    mainwindow::TimerState() = mainwindow::TimerTickState();
    SetClockForTests([this] { return now; });
    Ports& p = LivePosPorts();
    p.SetLampColour = [this](int lamp, int32_t colour) { colours[lamp] = colour; };
    p.ShowLamp = [this](int lamp, bool shown) { this->shown[lamp] = shown; };
    p.PumpEvents = [] { QCoreApplication::processEvents(); };
    pictures::SetOverlayWindowLister([this] { return std::vector<pictures::OverlayWindow*>{&picture}; });
    AprsStateRecord& a = AprsState();
    a.AprsHost = QStringLiteral("127.0.0.1");
    a.AprsMode = kAprsOn;
    a.AprsMinUnit = 10;
    a.APRSserverFilter = QStringLiteral("r/47.45/9.5/51");
  }
  void TearDown() override {
    ResetAprsState();
    ResetLivePosState();
    SetClockForTests(nullptr);
    LivePosPorts() = Ports();
    pictures::SetOverlayWindowLister(nullptr);
    network::ResetNetworkState();
    core::ResetJobControl();
  }
  static QString Status() { return core::JobControl().StatusText; }
  // Connects to the server and returns the peer once the whole login arrived.
  QTcpSocket* ConnectAndLogin(QTcpServer& server, QByteArray& login) {
    AprsState().AprsPort = server.serverPort();
    ConnectAprsServer();
    if (!PumpUntil([&] { return server.hasPendingConnections(); })) return nullptr;
    QTcpSocket* peer = server.nextPendingConnection();
    PumpUntil([&] {
      ProcessAprsInput();
      login += peer->readAll();
      return login.endsWith("\r\n");
    });
    return peer;
  }
  void DrainUntilClosed() {
    ASSERT_TRUE(PumpUntil([&] {
      ProcessAprsInput();
      return !AprsConnectionOpen();
    }));
  }
  QStringList LogLines() const {
    QFile f(AprsLogPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  static const network::UnitRecord& Unit(int u) { return network::NetworkState().Units[size_t(u)]; }

  QTemporaryDir dir;
  double now = 1000;
  std::map<int, int32_t> colours;
  std::map<int, bool> shown;
  RecordingPicture picture;
};

TEST_F(AprsClient, AnAprsIsFeedTakesOverUnitsLogsAndReportsThePeerClosing) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  AprsState().AprsLog = 1;
  QByteArray login;
  QTcpSocket* peer = ConnectAndLogin(server, login);
  ASSERT_TRUE(peer);
  EXPECT_TRUE(shown[kLampReceive]);
  EXPECT_EQ(Status(), core::ResolveText(kWaiting));
  // 36 zero bytes but "m" at offset 4, then the login line with the filter.
  ASSERT_GT(login.size(), 36);
  EXPECT_EQ(login.left(36), QByteArray(4, '\0') + 'm' + QByteArray(31, '\0'));
  EXPECT_EQ(login.mid(36), "\r\nuser nocall pass -1 vers zvw 1.0.0 filter r/47.45/9.5/51\r\n");

  peer->write("# aprsc 2.1.4 13 Dec 2026 08:00:00 GMT\r\n"
              "N0CALL-9>APRS,WIDE1-1,qAR,IGATE:!4903.50N/07201.75W>Test\r\n"
              "CMP>APRS,WIDE:=/5L!!<*e7>7P[\r\n"
              "MIC>S32U6T,WIDE:`(#f!!!>/\r\n"
              "SRC>APRS,WIDE:}THIRD>APRS,TCPIP*:!4730.00N/00930.00E-\r\n"
              "GPS-9>GPS,WIDE:$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
              "LOCKED>APRS,WIDE:!4700.00N/00900.00E>\r\n");
  peer->flush();
  ASSERT_TRUE(PumpUntil([&] {
    ProcessAprsInput();
    return AprsState().Stations.Size() == 6;
  }));
  peer->disconnectFromHost();
  DrainUntilClosed();
  EXPECT_EQ(Status(), core::ResolveText(kLinkError));
  EXPECT_FALSE(shown[kLampReceive]);

  // Units 10.. taken over in the order the stations came; the locked unit untouched.
  const char* const names[] = {"N0CALL-9", "CMP", "MIC", "THIRD", "GPS-9"};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Unit(10 + k).Name.trimmed(), names[k]) << k;
  EXPECT_NEAR(Unit(10).Latitude, 49.058333, 1e-5);
  EXPECT_NEAR(Unit(11).Longitude, -72.75, 1e-4);
  EXPECT_NEAR(Unit(12).Latitude, 33.427333, 1e-5);
  EXPECT_NEAR(Unit(13).Latitude, 47.5, 1e-5);
  EXPECT_NEAR(Unit(14).Longitude, 11.516667, 1e-5);
  EXPECT_EQ(network::NetworkState().UnitIconByte[10], 1);
  EXPECT_EQ(network::NetworkState().UnitIconByte[14], 1);  // SSID 9
  EXPECT_EQ(Unit(15).Name.trimmed(), "Unit 15");
  EXPECT_FLOAT_EQ(Unit(5).Latitude, 47.1f);
  EXPECT_EQ(AprsState().TakenUnits, (std::vector<int16_t>{10, 11, 12, 13, 14}));
  // The log: one line a report, points for decimals.
  const QStringList log = LogLines();
  ASSERT_EQ(log.size(), 6);
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("N0CALL-9\t")));
  EXPECT_TRUE(log[0].endsWith(QStringLiteral("\t49.05833\t-72.02917\t1"))) << log[0].toStdString();
  // No path is drawn while every report is logged.
  EXPECT_EQ(picture.Count("ring"), 0);
}

TEST_F(AprsClient, AFloodIsParsedAFewLinesACallAndNoLineIsLost) {
  // A burst of reports (a server's backlog, or a flood) then the peer hangs
  // up. Each report may draw on every picture, so one call parses a bounded
  // number of lines and the timer runs the window's events between calls.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QByteArray login;
  QTcpSocket* peer = ConnectAndLogin(server, login);
  ASSERT_TRUE(peer);
  constexpr int kReports = 200;
  QByteArray burst;
  for (int i = 0; i < kReports; ++i) burst += "FL" + QByteArray::number(i) + ">APRS,TCPIP*:!4727.00N/00930.00E-\r\n";
  peer->write(burst);
  peer->flush();
  peer->disconnectFromHost();
  ASSERT_TRUE(PumpUntil([&] { return AprsState().Connection->BytesWaiting() >= burst.size(); }));
  EXPECT_TRUE(ProcessAprsInput());
  EXPECT_GE(AprsState().Stations.Size(), 1);
  EXPECT_LE(AprsState().Stations.Size(), kAprsLinesPerRead);
  // The rest on the next calls, in order; the closing only after the last line.
  int calls = 1;
  while (AprsConnectionOpen() && calls < 10 * kReports) {
    ProcessAprsInput();
    QCoreApplication::processEvents();
    ++calls;
    if (AprsConnectionOpen()) {
      EXPECT_NE(Status(), core::ResolveText(kLinkError));
    }
  }
  EXPECT_FALSE(AprsConnectionOpen());
  EXPECT_EQ(Status(), core::ResolveText(kLinkError));
  ASSERT_EQ(AprsState().Stations.Size(), kReports);
  for (int i = 0; i < kReports; ++i) EXPECT_EQ(AprsState().Stations[i].name, QStringLiteral("FL%1").arg(i)) << i;
}

// APRS turned off, or connected anew, while a report of a flood draws (its
// drawing runs the window's events): the lines read before from that
// connection are not handled any more, where the rest of the call's lines
// still moved units after the user had turned it off, and went into the new
// connection's first line.
TEST_F(AprsClient, LinesReadBeforeTheConnectionClosedDuringAReportAreNotHandled) {
  const std::vector<network::UnitRecord> units = network::NetworkState().Units;
  for (const bool anew : {false, true}) {
    SCOPED_TRACE(anew ? "connected anew" : "turned off");
    ResetAprsState();
    AprsState().AprsHost = QStringLiteral("127.0.0.1");
    AprsState().AprsMode = kAprsOn;
    AprsState().AprsMinUnit = 10;
    AprsState().APRSserverFilter = QStringLiteral("r/47.45/9.5/51");
    network::NetworkState().Units = units;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray login;
    QTcpSocket* peer = ConnectAndLogin(server, login);
    ASSERT_TRUE(peer);
    QByteArray burst;
    for (int i = 0; i < 6; ++i) burst += "FL" + QByteArray::number(i) + ">APRS,TCPIP*:!4727.00N/00930.00E-\r\n";
    burst += "FL6>APRS,TCPIP*:!4727.00N/009";  // cut by the read
    peer->write(burst);
    peer->flush();
    ASSERT_TRUE(PumpUntil([&] { return AprsState().Connection->BytesWaiting() >= burst.size(); }));
    int pumps = 0;
    network::NetworkPorts().PumpEvents = [&pumps, anew] {
      if (++pumps == 1) anew ? ConnectAprsServer() : CloseAprsConnection();
    };
    EXPECT_TRUE(ProcessAprsInput());
    network::NetworkPorts().PumpEvents = nullptr;
    EXPECT_EQ(AprsConnectionOpen(), anew);
    EXPECT_EQ(AprsState().Stations.Size(), 1);
    EXPECT_EQ(Unit(11).Name.trimmed(), "Unit 11");
    CloseAprsConnection();
  }
}

TEST_F(AprsClient, AReportOffTheMapIsDroppedWithoutAFilter) {
  AprsState().APRSserverFilter.clear();
  AprsReport r;
  r.source = QStringLiteral("FAR");
  r.hasPosition = true;
  r.latitude = 10;
  r.longitude = 10;
  UpdateAprsStation(r);
  EXPECT_EQ(AprsState().Stations.Size(), 0);
}

TEST_F(AprsClient, ARefusedConnectionIsReportedAndTheLampFollowsTheChannel) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  AprsState().AprsPort = server.serverPort();
  server.close();  // nobody listens there now
  LivePosState().GPSstatus = kChannelReceive;
  ConnectAprsServer();
  ASSERT_TRUE(PumpUntil([&] {
    ProcessAprsInput();
    return !AprsConnectionOpen();
  }));
  EXPECT_EQ(Status(), core::ResolveText(kCannotConnect));
  EXPECT_TRUE(shown[kLampReceive]);  // the channel receives
  // APRS off: only closes and updates the lamp; no status text.
  LivePosState().GPSstatus = 0;
  core::SetStatusText(QStringLiteral("before"));
  AprsState().AprsMode = 0;
  ConnectAprsServer();
  EXPECT_FALSE(AprsConnectionOpen());
  EXPECT_FALSE(shown[kLampReceive]);
  EXPECT_EQ(Status(), "before");
}

// An AGW frame of the engine's monitor data: kind "U", the from call, the
// monitor header and the data, ending CR NUL.
QByteArray AgwFrame(const QByteArray& from, const QByteArray& text) {
  QByteArray f(36, '\0');
  f[4] = 'U';
  for (int i = 0; i < from.size() && i < 10; ++i) f[8 + i] = from[i];
  const int length = int(text.size()) + 2;
  f[28] = char(length & 255);
  f[29] = char(length >> 8);
  return f + text + QByteArray("\r\0", 2);
}

// Unit 3, named `name`, stands at pixel (50, 50) of the test picture.
void UnitAtFiftyFifty(const char* name) {
  network::NetworkStateRecord& m = network::NetworkState();
  m.Units[3].Name = QString::fromLatin1(name).leftJustified(20);
  m.Units[3].Longitude = 9.5f;
  m.Units[3].Latitude = 47.5f;
}

// An engine's monitor frame sent, and the input taken until `stations` are
// known.
bool SendAgwUntil(QTcpSocket* peer, const char* from, const QByteArray& text, int stations) {
  peer->write(AgwFrame(from, text));
  peer->flush();
  return PumpUntil([&] {
    ProcessAprsInput();
    return AprsState().Stations.Size() == stations;
  });
}

TEST_F(AprsClient, AnAgwEngineFeedDrawsHopCirclesAndLinks) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  AprsStateRecord& a = AprsState();
  a.AprsMode = kAprsOn | kAprsDrawPaths;
  // RELAY is a unit at pixel (50, 50); WIDE2 a station heard before at (80, 20).
  UnitAtFiftyFifty("RELAY");
  QByteArray login;
  QTcpSocket* peer = ConnectAndLogin(server, login);
  ASSERT_TRUE(peer);
  ASSERT_TRUE(SendAgwUntil(peer, "WIDE2", " 1:Fm WIDE2 To APRS <UI pid=F0 Len=20 >\r!4748.00N/00948.00E#", 1));
  // The unit WIDE2 took over is given another name: WIDE2 is a station only.
  network::NetworkState().Units[10].Name = QStringLiteral("Unit 10").leftJustified(20);
  ASSERT_TRUE(SendAgwUntil(peer, "N0CALL-9",
                           " 1:Fm N0CALL-9 To APRS Via RELAY,WIDE2* <UI pid=F0 Len=20 >\r"
                           "!4718.00N/00912.00E>Test",
                           2));
  // The station (unit 11) at (20, 70), RELAY, WIDE2: three rings of two
  // strokes each, RELAY and WIDE2 joined to the one before, WIDE2 heard.
  EXPECT_EQ(Unit(11).Name.trimmed(), "N0CALL-9");
  const std::vector<std::string> want = {
      "ring 20,70 r25 c0 w4",          "ring 20,70 r25 c80ffff w2 dotted",
      "ring 50,50 r25 c0 w3",          "ring 50,50 r25 c80ffff w1 dotted",
      "line 20,70-50,50 c0 w3 dotted", "line 20,70-50,50 c80ffff w1 dotted",
      "ring 80,20 r25 c0 w3",          "ring 80,20 r25 c80ff80 w1 dotted",
      "box 80,20-110,30 c0",           "text 80,20 'WIDE2'",
      "line 50,50-80,20 c0 w3 dotted", "line 50,50-80,20 c80ffff w1 dotted",
  };
  const std::vector<std::string> rings = PathDrawing(picture.painted);
  // What DrawUnits paints for RELAY afterwards follows the path.
  ASSERT_GE(rings.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(rings.begin(), rings.begin() + long(want.size())), want);
  EXPECT_GE(picture.labelRaised, 1);
}

// With no first unit set aside a new station takes over no unit, and the
// path of its monitor header is drawn all the same, from its first relay on,
// as when the first unit set aside lies beyond the unit list.
TEST_F(AprsClient, WithNoFirstUnitSetAsideTheRelayPathIsStillDrawn) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  AprsStateRecord& a = AprsState();
  a.AprsMode = kAprsOn | kAprsDrawPaths;
  a.AprsMinUnit = 0;
  a.NextAprsSlot = 0;
  UnitAtFiftyFifty("RELAY");
  const network::NetworkStateRecord before = network::NetworkState();
  QByteArray login;
  QTcpSocket* peer = ConnectAndLogin(server, login);
  ASSERT_TRUE(peer);
  peer->write(AgwFrame("WIDE2", " 1:Fm WIDE2 To APRS <UI pid=F0 Len=20 >\r!4748.00N/00948.00E#"));
  peer->write(AgwFrame("N0CALL-9", " 1:Fm N0CALL-9 To APRS Via RELAY,WIDE2* <UI pid=F0 Len=20 >\r"
                                   "!4718.00N/00912.00E>Test"));
  peer->flush();
  ASSERT_TRUE(PumpUntil([&] {
    ProcessAprsInput();
    return a.Stations.Size() == 2;
  }));
  EXPECT_TRUE(a.TakenUnits.empty());
  for (int u = 1; u <= 15; ++u) EXPECT_EQ(Unit(u).Name, before.Units[size_t(u)].Name) << "unit " << u;
  // RELAY and WIDE2 joined; the station itself, on no unit, has no ring.
  const std::vector<std::string> want = {
      "ring 50,50 r25 c0 w3",          "ring 50,50 r25 c80ffff w1 dotted",
      "ring 80,20 r25 c0 w3",          "ring 80,20 r25 c80ff80 w1 dotted",
      "box 80,20-110,30 c0",           "text 80,20 'WIDE2'",
      "line 50,50-80,20 c0 w3 dotted", "line 50,50-80,20 c80ffff w1 dotted",
  };
  const std::vector<std::string> drawn = PathDrawing(picture.painted);
  ASSERT_GE(drawn.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.begin() + long(want.size())), want);
}

// A relayed packet ("}") heard from an engine went on the air at the
// station that relayed it (an IGate): its path begins there. The sender is
// moved to its own place all the same.
TEST_F(AprsClient, ARelayedPacketsPathBeginsAtTheStationThatRelayedIt) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  AprsStateRecord& a = AprsState();
  a.AprsMode = kAprsOn | kAprsDrawPaths;
  // IGATE is a unit at pixel (50, 50); WIDE2 a station heard before at (80, 20).
  UnitAtFiftyFifty("IGATE");
  QByteArray login;
  QTcpSocket* peer = ConnectAndLogin(server, login);
  ASSERT_TRUE(peer);
  ASSERT_TRUE(SendAgwUntil(peer, "WIDE2", " 1:Fm WIDE2 To APRS <UI pid=F0 Len=20 >\r!4748.00N/00948.00E#", 1));
  network::NetworkState().Units[10].Name = QStringLiteral("Unit 10").leftJustified(20);
  ASSERT_TRUE(SendAgwUntil(peer, "IGATE",
                           " 1:Fm IGATE To APRS Via WIDE2* <UI pid=F0 Len=50 >\r"
                           "}FAR>APRS,TCPIP,IGATE*:!4718.00N/00912.00E>Relayed",
                           2));
  // FAR (unit 11) is at (20, 70); the path is IGATE, then WIDE2, heard.
  EXPECT_EQ(Unit(11).Name.trimmed(), "FAR");
  EXPECT_NEAR(Unit(11).Latitude, 47.3, 1e-5);
  const std::vector<std::string> want = {
      "ring 50,50 r25 c0 w4",          "ring 50,50 r25 c80ffff w2 dotted",
      "ring 80,20 r25 c0 w3",          "ring 80,20 r25 c80ff80 w1 dotted",
      "box 80,20-110,30 c0",           "text 80,20 'WIDE2'",
      "line 50,50-80,20 c0 w3 dotted", "line 50,50-80,20 c80ffff w1 dotted",
  };
  const std::vector<std::string> drawn = PathDrawing(picture.painted);
  ASSERT_GE(drawn.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.begin() + long(want.size())), want);
  // The path began by restoring the picture's image: FAR, moved before it,
  // is drawn again after it, as the units of the hops are.
  EXPECT_NE(std::find_if(drawn.begin() + long(want.size()), drawn.end(),
                         [](const std::string& p) { return p.rfind("text", 0) == 0 && p.find("'FAR") != std::string::npos; }),
            drawn.end());
}

TEST_F(AprsClient, TheReplayMovesUnitsAgainButNotLockedOnes) {
  core::JobControlSink job;
  const QString path = QDir(dir.path()).filePath("APRS_log.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("N0CALL-9\t12:00:00\t47.5\t9.5\t1\r\n"
          "LOCKED\t12:00:01\t47.6\t9.6\t1\r\n"
          "SHORT\t12:00:02\t47.7\r\n"
          "COMMA\t12:00:03\t47,25\t9,75\t26\r\n");
  f.close();
  // The bar follows the part of the log read, to its end (it stood at 1 %).
  {
    testsupport::BarRecorder bar;
    ReplayAprsLog(path, job);
    ASSERT_GE(bar.shown.size(), 3u);
    EXPECT_EQ(bar.shown.back(), 0);
    const std::vector<int> drawn(bar.shown.begin(), bar.shown.end() - 1);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end())) << ::testing::PrintToString(drawn);
    EXPECT_EQ(drawn.back(), 100) << ::testing::PrintToString(drawn);
  }
  EXPECT_EQ(Unit(10).Name.trimmed(), "N0CALL-9");
  EXPECT_FLOAT_EQ(Unit(10).Latitude, 47.5f);
  EXPECT_EQ(Unit(11).Name.trimmed(), "COMMA");
  EXPECT_FLOAT_EQ(Unit(11).Longitude, 9.75f);
  EXPECT_EQ(network::NetworkState().UnitIconByte[11], 26);
  EXPECT_FLOAT_EQ(Unit(5).Latitude, 47.1f);  // locked
  EXPECT_EQ(core::JobState(), 0);
  // Replayed again: the same units move, no new ones are taken.
  ReplayAprsLog(path, job);
  EXPECT_EQ(AprsState().TakenUnits, (std::vector<int16_t>{10, 11}));
}

// A line whose latitude or longitude is no number is no position: read as 0,
// with a server filter set (as by default) it took over a unit set aside for
// stations and put it at 0 degrees, renamed after its first field. A channel
// log chosen by mistake (it lies beside the APRS log) did so with every line.
TEST_F(AprsClient, TheReplayMovesNoUnitForALineWithoutNumbers) {
  core::JobControlSink job;
  const QString path = QDir(dir.path()).filePath("Log_Car_1_12_16_2026.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const QString deg = core::TextState().DegreeSign;
  const auto& w = core::TextState().CompassWords;
  f.write(core::WideToCodePage(QStringLiteral("0001\t009") + deg + "22'44.0\"" + w[geodesy::kEast] + "\t47" + deg +
                               "33'56.2\"" + w[geodesy::kNorth] + "\tCar-1               \t09:00:00\t\t09:00:00\t"
                               "[127.000.000.001]\t22:39:16*\r\n"));
  f.write("not\ta\tlog\tline\r\n"
          "NOLAT\t12:00:00\t\t9.5\t1\r\n"
          "NOLON\t12:00:00\t47.5\tx\t1\r\n");
  f.close();
  ReplayAprsLog(path, job);
  for (int u = 10; u <= 15; ++u) {
    EXPECT_EQ(Unit(u).Name.trimmed(), QStringLiteral("Unit %1").arg(u)) << u;
    EXPECT_EQ(Unit(u).Longitude, 0) << u;
    EXPECT_EQ(Unit(u).Latitude, 0) << u;
  }
  EXPECT_TRUE(AprsState().TakenUnits.empty());
  // A whole line after them is replayed.
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("N0CALL-9\t12:00:00\t47.5\t9.5\t1\r\n");
  f.close();
  ReplayAprsLog(path, job);
  EXPECT_EQ(Unit(10).Name.trimmed(), "N0CALL-9");
  EXPECT_FLOAT_EQ(Unit(10).Longitude, 9.5f);
}

// A log saved as marked UTF-8 by an editor: the mark is no part of the first
// station's name (read as code page text it took over a unit of its own,
// named "ï»؟N0CALL-9").
TEST_F(AprsClient, TheReplayReadsALogSavedAsMarkedUtf8) {
  core::JobControlSink job;
  const QString path = QDir(dir.path()).filePath("APRS_log.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(core::kUtf8Mark.toByteArray() + "N0CALL-9\t12:00:00\t47.5\t9.5\t1\r\nN0CALL-9\t12:00:10\t47.6\t9.6\t1\r\n");
  f.close();
  ReplayAprsLog(path, job);
  EXPECT_EQ(Unit(10).Name.trimmed(), "N0CALL-9");
  EXPECT_FLOAT_EQ(Unit(10).Latitude, 47.6f);
  EXPECT_EQ(AprsState().TakenUnits, (std::vector<int16_t>{10}));
}

// A station named in a UTF-8 log past a unit's 20 places is cut between
// whole characters: an emoji straddling the last place is left out, where
// its first half alone was kept and written back as a question mark.
TEST_F(AprsClient, TheReplayCutsALongNameBetweenWholeCharacters) {
  core::JobControlSink job;
  const QString path = QDir(dir.path()).filePath("APRS_log.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(core::kUtf8Mark.toByteArray() + QByteArray(19, 'N') + "\xF0\x9F\x93\xA1\t12:00:00\t47.5\t9.5\t1\r\n");
  f.close();
  ReplayAprsLog(path, job);
  EXPECT_TRUE(Unit(10).Name.isValidUtf16());
  EXPECT_EQ(Unit(10).Name, QString(19, QLatin1Char('N')) + QLatin1Char(' '));
}

// A line over 4 KiB is skipped whole: its tail is no record of its own.
TEST_F(AprsClient, TheReplaySkipsALineOver4KiBWhole) {
  core::JobControlSink job;
  const QString path = QDir(dir.path()).filePath("APRS_log.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x') + "TAIL\t12:00:00\t47.5\t9.5\t1\r\n");
  f.write("N0CALL-9\t12:00:01\t47.5\t9.5\t1\r\n");
  f.close();
  ReplayAprsLog(path, job);
  EXPECT_EQ(Unit(10).Name.trimmed(), "N0CALL-9");
  EXPECT_EQ(AprsState().TakenUnits, (std::vector<int16_t>{10}));
}

// A pipe named as the log is refused with a message naming it, instead of
// holding the job in its open.
TEST_F(AprsClient, TheReplayRefusesAPipeNamingIt) {
  core::JobControlSink job;
  const QString pipe = QDir(dir.path()).filePath("pipe.txt");
  ASSERT_TRUE(testsupport::MakePipe(pipe));
  QStringList messages;
  const core::MessageSink previous = core::SetMessageSink([&](const QString& text, int32_t) {
    messages << text;
    return 1;
  });
  EXPECT_TRUE(testsupport::RunsPastPipe(pipe, [&] { ReplayAprsLog(pipe, job); }));
  core::SetMessageSink(previous);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(pipe)) << messages[0].toStdString();
  EXPECT_TRUE(AprsState().TakenUnits.empty());
}

// The APRS dialog's OK stores a first unit of 0 when the one set aside lay
// beyond the project's units. New stations then took units 1, 2, ... and
// overwrote the user's own; they now take over no unit (the free run at the
// end included), and stay in the station list.
TEST_F(AprsClient, WithNoFirstUnitSetAsideNoUnitIsTakenOver) {
  AprsReport r;
  r.hasPosition = true;
  r.latitude = 47.5f;
  r.longitude = 9.5f;
  const network::NetworkStateRecord before = network::NetworkState();
  for (const int16_t next : {int16_t(0), FirstAprsSlot(network::NetworkState(), 0)}) {
    AprsState().Stations.Clear();
    AprsState().AprsMinUnit = 0;
    AprsState().NextAprsSlot = next;
    for (const char* source : {"A1", "A2", "A3"}) {
      r.source = QString::fromLatin1(source);
      UpdateAprsStation(r);
    }
    EXPECT_EQ(AprsState().Stations.Size(), 3) << next;
    EXPECT_TRUE(AprsState().TakenUnits.empty()) << next;
    for (int u = 1; u <= 15; ++u) {
      EXPECT_EQ(Unit(u).Name, before.Units[size_t(u)].Name) << next << " unit " << u;
      EXPECT_EQ(Unit(u).Latitude, before.Units[size_t(u)].Latitude) << next << " unit " << u;
    }
  }
}

TEST_F(AprsClient, ClearBlanksOnlyUnlockedUnitsTakenOverThisRun) {
  AprsReport r;
  r.hasPosition = true;
  r.latitude = 47.5f;
  r.longitude = 9.5f;
  for (const char* source : {"A1", "A2", "LOCKED"}) {
    r.source = QString::fromLatin1(source);
    UpdateAprsStation(r);
  }
  ASSERT_EQ(AprsState().TakenUnits, (std::vector<int16_t>{10, 11}));
  network::NetworkState().Units[11].Locked = 255;  // locked since
  ClearAprsStations();
  EXPECT_EQ(AprsState().Stations.Size(), 0);
  EXPECT_EQ(Unit(10).Name.trimmed(), "");
  EXPECT_EQ(Unit(10).Latitude, 0);
  EXPECT_EQ(Unit(11).Name.trimmed(), "A2");
  EXPECT_EQ(Unit(5).Name.trimmed(), "LOCKED");
  EXPECT_EQ(Unit(12).Name.trimmed(), "Unit 12");  // never taken: kept
  EXPECT_EQ(AprsState().NextAprsSlot, 10);
}

}  // namespace
}  // namespace livepos
