// The GPS input and the channel over real components: a pseudo-terminal as
// the serial line, a loopback TCP server of the test as the GPS relay, and
// a socket of the test as a stranger on the channel (multicast on the
// loopback interface, and loopback broadcast). The clock is the test's;
// only events are pumped, nothing sleeps.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/jobs.h"
#include "core/messages.h"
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
#include "platform/sockets.h"
#include "testsupport/fifo.h"
#include "testsupport/testsupport.h"
#include "testsupport/together.h"

namespace livepos {
namespace {

const QByteArray kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
const char kConnectionError[] = "0047005000530020062E0637062706CC00200627062A063506270644";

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

struct LiveInput : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core::SetProgramFolderForTests(dir.path());
    core::LoadLanguage();
    core::ResolveProgramWords();
    ResetLivePosState();
    network::ResetNetworkState();
    network::NetworkStateRecord& m = network::NetworkState();
    m.Units.resize(13);
    m.UnitCount = 12;
    for (int i = 1; i <= 12; ++i) m.Units[size_t(i)].Name = QStringLiteral("Unit %1").arg(i).leftJustified(20);
    mainwindow::TimerState() = mainwindow::TimerTickState();
    SetClockForTests([this] { return now; });
    Ports& p = LivePosPorts();
    p.SetLampColour = [this](int lamp, int32_t colour) { colours[lamp] = colour; };
    p.ShowLamp = [this](int lamp, bool shown) { this->shown[lamp] = shown; };
    p.MonitorChange = [this](int u, const QString& text) { monitor.emplace_back(u, text); };
    p.PumpEvents = [] { QCoreApplication::processEvents(); };
  }
  void TearDown() override {
    ResetLivePosState();
    SetClockForTests(nullptr);
    LivePosPorts() = Ports();
    platform::PinMulticastInterfaceForTests(QString());
    platform::SetHostLookupForTests(nullptr);
    network::ResetNetworkState();
  }
  static QString Status() { return core::JobControl().StatusText; }
  static QStringList FileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return core::CodePageToWide(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  QTemporaryDir dir;
  double now = 1000;
  std::map<int, int32_t> colours;
  std::map<int, bool> shown;
  std::vector<std::pair<int, QString>> monitor;
};

TEST_F(LiveInput, GpsOverTcpMovesMyUnitLogsAndReportsThePeerClosing) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  LivePosStateRecord& st = LivePosState();
  st.GPSstatus = kGpsInput | kGpsTcp | kGpsChecksum | kGpsLog;
  st.LocalGPSHost = QStringLiteral("127.0.0.1");
  st.LocalGPSport = server.serverPort();
  st.GPSunit = 10;
  st.GPSlog = QStringLiteral("GPS.TXT");
  StartGpsAndMulticast();
  EXPECT_TRUE(shown[kLampGps]);
  ASSERT_TRUE(PumpUntil([&] { return server.hasPendingConnections(); }));
  QTcpSocket* peer = server.nextPendingConnection();
  QByteArray bad = kRmc;
  bad[bad.size() - 3] = 'B';
  peer->write(bad + kRmc + "$GPGSV,1*4A\r\n");
  bool handled = false;
  ASSERT_TRUE(PumpUntil([&] { return handled = ProcessGpsInput(); }));
  const network::UnitRecord& u = network::NetworkState().Units[10];
  EXPECT_NEAR(u.Latitude, 48.1173, 1e-4);
  EXPECT_NEAR(u.Longitude, 11.516667, 1e-4);
  EXPECT_EQ(u.Flags & 1, 1);
  EXPECT_TRUE(PositionsChanged());
  EXPECT_EQ(st.GpsTimeText, "12:35:19");
  EXPECT_TRUE(Status().startsWith(QStringLiteral("12:35:19UTC 041.5km/hr 084.4")));
  EXPECT_EQ(colours[kLampGps], kLampData);
  EXPECT_DOUBLE_EQ(mainwindow::TimerState().LampExpiry[kLampGps], now + 1);  // the GSV's rejection keeps it
  // The peer closes: the connection error, lamp 0 dark red.
  peer->close();
  ASSERT_TRUE(PumpUntil([&] {
    ProcessGpsInput();
    return Status() == core::ResolveText(kConnectionError);
  }));
  EXPECT_EQ(colours[kLampGps], kLampClosed);
  EXPECT_EQ(st.GpsTcp, nullptr);
  CloseLivePositionConnections();
  const QStringList log = FileLines(QDir(dir.path()).filePath("GPS.TXT"));
  ASSERT_EQ(log.size(), 2);  // the start line and the one accepted sentence
  EXPECT_TRUE(log[1].endsWith(QStringLiteral(",W6A")));
}

TEST_F(LiveInput, ARelayThatSendsAndClosesBeforeTheFirstPollIsReadNotRefused) {
  // A relay that writes its sentences and hangs up at once (a recorded track
  // served by a one-shot relay): the connection had succeeded, so what came
  // is read before the closing is reported.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  LivePosStateRecord& st = LivePosState();
  st.GPSstatus = kGpsInput | kGpsTcp | kGpsChecksum;
  st.LocalGPSHost = QStringLiteral("127.0.0.1");
  st.LocalGPSport = server.serverPort();
  st.GPSunit = 10;
  StartGpsAndMulticast();
  ASSERT_TRUE(PumpUntil([&] { return server.hasPendingConnections(); }));
  QTcpSocket* peer = server.nextPendingConnection();
  peer->write(kRmc);
  peer->disconnectFromHost();
  ASSERT_TRUE(PumpUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
  // The client side sees the data and the end before the timer polls it.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(ProcessGpsInput());
  const network::UnitRecord& u = network::NetworkState().Units[10];
  EXPECT_NEAR(u.Latitude, 48.1173, 1e-4);
  EXPECT_NEAR(u.Longitude, 11.516667, 1e-4);
  // Then the closing: the connection error, lamp 0 dark red.
  ASSERT_TRUE(PumpUntil([&] {
    ProcessGpsInput();
    return st.GpsTcp == nullptr;
  }));
  EXPECT_EQ(Status(), core::ResolveText(kConnectionError));
  EXPECT_EQ(colours[kLampGps], kLampClosed);
}

TEST_F(LiveInput, TheGpsReplaySkipsALineOver4KiBWhole) {
  // The tail of an overlong line is no line of its own, even when it reads
  // like a sentence.
  QFile f(QDir(dir.path()).filePath("GPS.TXT"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x') + "$GPRMC,1,A,0100.000,N,00100.000,E,0,0,1,0,W6A\r\n");
  f.write(kRmc);
  f.close();
  LivePosStateRecord& st = LivePosState();
  st.GPSstatus = kGpsReplay;
  st.GPSlog = QStringLiteral("GPS.TXT");
  StartGpsAndMulticast();
  ASSERT_TRUE(GpsReplayOpen());
  EXPECT_EQ(ReadGpsReplayLine(), QString::fromLatin1(kRmc.trimmed()));
  EXPECT_EQ(ReadGpsReplayLine(), std::nullopt);
}

TEST_F(LiveInput, ARefusedGpsConnectionIsReported) {
  quint16 port = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  LivePosStateRecord& st = LivePosState();
  st.GPSstatus = kGpsInput | kGpsTcp;
  st.LocalGPSHost = QStringLiteral("127.0.0.1");
  st.LocalGPSport = port;
  StartGpsAndMulticast();
  ASSERT_TRUE(PumpUntil([&] {
    ProcessGpsInput();
    return Status() == core::ResolveText(kConnectionError);
  }));
  EXPECT_TRUE(shown[kLampGps]);
  EXPECT_EQ(colours[kLampGps], kLampClosed);
}

TEST_F(LiveInput, GpsOverASerialLineAndTheDeviceGoingAway) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  LivePosStateRecord& st = LivePosState();
  st.GPSdevice = QString::fromLatin1(ptsname(master));
  st.GPSstatus = kGpsInput | kGpsChecksum;
  st.GPSserial = 1;
  st.GPSspeed = 4800;
  st.GPSunit = 3;
  StartGpsAndMulticast();
  ASSERT_NE(st.GpsSerial, nullptr);
  EXPECT_DOUBLE_EQ(mainwindow::TimerState().LampExpiry[kLampGps], now + 1);  // line settings accepted
  ASSERT_EQ(write(master, kRmc.constData(), size_t(kRmc.size())), kRmc.size());
  ASSERT_TRUE(PumpUntil([&] { return ProcessGpsInput(); }));
  EXPECT_NEAR(network::NetworkState().Units[3].Latitude, 48.1173, 1e-4);
  // A speed out of range opens nothing, and shows the dark red lamp.
  CloseGpsSerial();
  EXPECT_FALSE(shown[kLampGps]);
  OpenGpsSerial(1, 2400);
  EXPECT_EQ(st.GpsSerial, nullptr);
  EXPECT_TRUE(shown[kLampGps]);
  // The device goes away.
  OpenGpsSerial(1, 9600);
  ASSERT_NE(st.GpsSerial, nullptr);
  close(master);
  ASSERT_TRUE(PumpUntil([&] {
    ProcessGpsInput();
    return Status() == core::ResolveText(kConnectionError);
  }));
  EXPECT_EQ(colours[kLampGps], kLampClosed);
}

// A serial line that does not open is said on the status line, naming the
// device (or the port number or speed out of range): only lamp 0 showed it,
// dark red, where the same device failing once open was said.
TEST_F(LiveInput, ASerialLineThatDoesNotOpenIsSaid) {
  const QString plainFile = QDir(dir.path()).filePath("gps.txt");
  {
    QFile f(plainFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kRmc);
  }
  const QString missing = QDir(dir.path()).filePath("ttyGPS");
  struct Case {
    QString device;
    int16_t port, speed;
    QString named;  // what the status line names
  } cases[] = {
      {missing, 1, 4800, missing},                                   // no such device
      {plainFile, 1, 4800, plainFile},                               // a file, not a terminal
      {QStringLiteral("/dev/null"), 1, 9600, QStringLiteral("/dev/null")},  // a device, not a terminal
      {QString(), 0, 4800, QStringLiteral(" 0")},                   // a port number typed as text
      {QString(), 257, 4800, QStringLiteral(" 257")},
      {QString(), 1, 2400, QStringLiteral("2400")},
  };
  LivePosStateRecord& st = LivePosState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device.toStdString() + " " + std::to_string(c.port) + " " + std::to_string(c.speed));
    st.GPSdevice = c.device;
    core::SetStatusText(QString());
    colours.clear();
    OpenGpsSerial(c.port, c.speed);
    EXPECT_EQ(st.GpsSerial, nullptr);
    EXPECT_TRUE(shown[kLampGps]);
    EXPECT_NE(colours[kLampGps], kLampData);
    EXPECT_DOUBLE_EQ(mainwindow::TimerState().LampExpiry[kLampGps], 0);  // no deadline turning it green
    EXPECT_TRUE(Status().startsWith(core::ResolveText(kConnectionError))) << Status().toStdString();
    EXPECT_TRUE(Status().contains(c.named)) << Status().toStdString();
    CloseGpsSerial();
  }
}

// The channel against a stranger on the same port: what it may and may not do.
struct Channel : LiveInput {
  void Open(const QString& address) {
    std::unique_ptr<platform::ChannelSocket> probe = platform::ChannelSocket::Open(0);
    ASSERT_NE(probe, nullptr);
    port = probe->LocalPort();
    probe.reset();
    stranger = platform::ChannelSocket::Open(port);
    ASSERT_NE(stranger, nullptr);
    ASSERT_TRUE(platform::ParseIPv4(address, target));
    if (address.startsWith(QLatin1String("231."))) {
      ASSERT_TRUE(stranger->JoinGroup(target));
      stranger->SetMulticastLoop(true);
    }
    LivePosStateRecord& st = LivePosState();
    st.GPSstatus = kChannelSend | kChannelReceive | kChannelLog;
    st.GPSudp = address;
    st.GPSport = port;
    st.GPSTTL = 0;
    st.GPSunit = 1;
    network::NetworkState().Units[2].Locked = 255;
    StartGpsAndMulticast();
    ASSERT_NE(st.Channel, nullptr);
    EXPECT_TRUE(shown[kLampTransmit]);
    EXPECT_TRUE(shown[kLampReceive]);
  }
  QByteArray Datagram(int16_t unit, float lon, float lat, const QString& name) {
    geodesy::FormatLongitude(lon);
    geodesy::FormatLatitude(lat);
    const auto& g = geodesy::GeodesyState();
    return PositionDatagramBytes(PositionDatagramText(unit, g.LongitudeTenthsText, g.LatitudeTenthsText, name, {}));
  }
  // Drains the program's channel until n datagrams were handled.
  int Drain(int n) {
    int handled = 0;
    PumpUntil([&] {
      while (ProcessMulticastInput()) ++handled;
      return handled >= n;
    });
    return handled;
  }
  void Run(const QString& address) {
    Open(address);
    if (HasFatalFailure()) return;
    const QByteArray sent[] = {
        Datagram(5, 9.5f, 47.5f, QStringLiteral("Boat")),     // applied
        Datagram(1, 9.6f, 47.6f, QStringLiteral("Mine")),     // my unit: ignored
        Datagram(2, 9.7f, 47.7f, QStringLiteral("Locked")),   // locked: ignored
        Datagram(13, 9.7f, 47.7f, QStringLiteral("Nobody")),  // beyond the units
        core::WideToCodePage(QStringLiteral("0004\t999") + core::TextState().DegreeSign + "00'00.0\"x\t1\tn\t"),
        QByteArray("0006\x01\x02garbage"),
        QByteArray(2000, 'x'),  // over 1536 bytes: dropped, ends that drain
    };
    for (const QByteArray& d : sent) ASSERT_TRUE(stranger->SendTo(d, target, port));
    EXPECT_EQ(Drain(6), 6);
    const network::NetworkStateRecord& m = network::NetworkState();
    EXPECT_NEAR(m.Units[5].Longitude, 9.5, 1e-4);
    EXPECT_EQ(m.Units[5].Name.trimmed(), "Boat");
    EXPECT_EQ(m.Units[1].Longitude, 0);
    EXPECT_EQ(m.Units[2].Longitude, 0);
    EXPECT_EQ(m.Units[4].Longitude, 0);
    EXPECT_EQ(m.Units[6].Name.trimmed(), "Unit 6");
    EXPECT_EQ(colours[kLampReceive], kLampData);
    const QStringList log = FileLines(ChannelLogPath());
    ASSERT_EQ(log.size(), 6);
    EXPECT_TRUE(log[0].endsWith(u' ') && log[0].contains(QStringLiteral("[127.000.000.001]"))) << log[0].toStdString();
    for (int i = 1; i < 6; ++i) EXPECT_TRUE(log[i].endsWith(u'*')) << log[i].toStdString();
    // Sending my unit: the stranger hears it, and the copy's own datagram
    // comes back and is logged with "*".
    network::NetworkState().Units[1].Longitude = 9.25f;
    network::NetworkState().Units[1].Latitude = 47.25f;
    SendUnitPosition(1);
    EXPECT_EQ(colours[kLampTransmit], kLampData);
    QByteArray heard;
    uint32_t from = 0;
    ASSERT_TRUE(PumpUntil([&] {
      return stranger->ReceiveOne(heard, from, kMaxReceivedBytes) == platform::ChannelSocket::Receive::Datagram &&
             heard.startsWith("0001\t");
    }));
    EXPECT_EQ(heard.size(), 73);
    EXPECT_EQ(Drain(1), 1);
    EXPECT_TRUE(FileLines(ChannelLogPath()).last().startsWith(QStringLiteral("0001\t")));
    EXPECT_TRUE(FileLines(ChannelLogPath()).last().endsWith(u'*'));
    EXPECT_EQ(m.Units[1].Longitude, 9.25f);
  }
  uint16_t port = 0;
  uint32_t target = 0;
  std::unique_ptr<platform::ChannelSocket> stranger;
};

TEST_F(Channel, MulticastGroupOnTheLoopbackInterface) {
  platform::PinMulticastInterfaceForTests(QStringLiteral("lo"));
  Run(QStringLiteral("231.31.31.31"));
}

TEST_F(Channel, LoopbackBroadcast) { Run(QStringLiteral("127.255.255.255")); }

TEST_F(Channel, TheMonitorCountsAndReceivingOffDropsOneDatagramATick) {
  Open(QStringLiteral("127.255.255.255"));
  if (HasFatalFailure()) return;
  LivePosState().MonitorOpen = true;
  for (int i = 0; i < 2; ++i) stranger->SendTo(Datagram(7, 9.5f, 47.5f, QStringLiteral("Seven")), target, port);
  EXPECT_EQ(Drain(2), 2);
  ASSERT_EQ(monitor.size(), 2u);
  EXPECT_EQ(monitor[1].first, 7);
  EXPECT_TRUE(monitor[1].second.endsWith(QStringLiteral("  ")));  // the marker and the added blank
  // Receiving off: each drain reads one datagram, drops it and answers false.
  LivePosState().GPSstatus = kChannelSend;
  stranger->SendTo(Datagram(8, 9.5f, 47.5f, QStringLiteral("Eight")), target, port);
  PumpUntil([&] { return ProcessMulticastInput(); }, 300);
  LivePosState().GPSstatus = kChannelSend | kChannelReceive;
  stranger->SendTo(Datagram(9, 9.5f, 47.5f, QStringLiteral("Nine")), target, port);
  EXPECT_EQ(Drain(1), 1);
  EXPECT_EQ(network::NetworkState().Units[8].Longitude, 0);
  EXPECT_NEAR(network::NetworkState().Units[9].Longitude, 9.5, 1e-4);
}

// My unit lent a place for a while (the route window's link at a route
// point) is still told at its own place: the channel heard the route point
// as my position. A fix that moved it meanwhile is told as it is.
TEST_F(Channel, MyUnitLentAPlaceIsToldAtItsOwn) {
  Open(QStringLiteral("127.255.255.255"));
  if (HasFatalFailure()) return;
  network::NetworkStateRecord& m = network::NetworkState();
  auto heardAfterSending = [&] {
    SendUnitPosition(1);
    QByteArray heard;
    uint32_t from = 0;
    EXPECT_TRUE(PumpUntil([&] {
      return stranger->ReceiveOne(heard, from, kMaxReceivedBytes) == platform::ChannelSocket::Receive::Datagram &&
             heard.startsWith("0001\t");
    }));
    Drain(1);  // the copy's own datagram back
    return heard;
  };
  m.Units[1].Longitude = 9.25f, m.Units[1].Latitude = 47.25f;
  const QByteArray own = heardAfterSending();
  m.LentPlace = {1, 9.25f, 47.25f, 9.75f, 47.75f};
  m.Units[1].Longitude = 9.75f, m.Units[1].Latitude = 47.75f;
  EXPECT_EQ(heardAfterSending(), own);
  m.Units[1].Longitude = 9.5f;  // a fix
  const QByteArray fixed = heardAfterSending();
  EXPECT_NE(fixed, own);
  m.LentPlace = {};
  EXPECT_EQ(heardAfterSending(), fixed);
}

// A flood of datagrams once grew the channel log without end: it is held
// within ChannelLogKB, the lines before the last roll kept under ".old".
TEST_F(LiveInput, TheChannelLogStaysWithinItsBound) {
  LivePosStateRecord& st = LivePosState();
  EXPECT_EQ(st.ChannelLogKB, 65536);  // the default: 64 MiB
  st.GPSstatus = kChannelLog;
  st.ChannelLogKB = 2;
  const QString line = QStringLiteral("0005\t9") + QString(60, u'x');  // 67 bytes with its CR LF
  for (int i = 0; i < 200; ++i) LogDatagram(line + QString::number(i % 10));
  const QString path = ChannelLogPath();
  EXPECT_LE(QFileInfo(path).size(), 2048);
  EXPECT_LE(QFileInfo(path + QStringLiteral(".old")).size(), 2048);
  EXPECT_GT(QFileInfo(path + QStringLiteral(".old")).size(), 2048 - 70);
  const QStringList now = FileLines(path);
  ASSERT_FALSE(now.isEmpty());
  EXPECT_TRUE(now.last().endsWith(u'9'));  // the last line written is in the log
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Log_*")}, QDir::Files).size(), 2);
}

// Two copies of the program logging the channel for one unit append to one
// file. When the log reaches its bound together in both, the full log must
// become ".old" once, whole, and every copy's line go to the new log: a roll
// made from a size looked at before the other copy's roll put the other's
// new log over the full one.
TEST(ChannelLogRoll, CopiesAtTheBoundTogetherKeepTheFullLogAndEveryLine) {
  constexpr int kCopies = 4;
  constexpr int64_t kBound = 1000;
  const QByteArray full(kBound - 1, 'x');
  for (int round = 0; round < 50; ++round) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log_unit.txt"));
    ASSERT_TRUE(testsupport::WriteWholeFile(path, full));
    testsupport::RunTogether(kCopies, [&](int i) {
      AppendToBoundedLog(path, "copy " + QByteArray::number(i) + "\r\n", kBound);
    });
    ASSERT_EQ(testsupport::ReadWholeFile(path + QStringLiteral(".old")), full) << "round " << round;
    QByteArrayList lines = testsupport::ReadWholeFile(path).split('\n');
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines, QByteArrayList({"copy 0\r", "copy 1\r", "copy 2\r", "copy 3\r"})) << "round " << round;
  }
}

// A pipe under a log's name holds nothing: the GPS log is neither written
// nor replayed and the refusal names it; a channel log line is not written.
TEST_F(LiveInput, APipeUnderALogsNameIsRefusedWithoutWaiting) {
  const QString pipe = QDir(dir.path()).filePath(QStringLiteral("pipe.txt"));
  ASSERT_TRUE(testsupport::MakePipe(pipe));
  QStringList messages;
  const core::MessageSink previous = core::SetMessageSink([&](const QString& text, int32_t) {
    messages << text;
    return 1;
  });
  LivePosStateRecord& st = LivePosState();
  st.GPSlog = pipe;
  const struct {
    int status;
    testsupport::PipeEnd end;
  } cases[] = {{kGpsLog, testsupport::PipeEnd::Writes}, {kGpsReplay, testsupport::PipeEnd::Reads}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    messages.clear();
    st.GPSstatus = c.status;
    EXPECT_TRUE(testsupport::RunsPastPipeHere(pipe, [] { StartGpsAndMulticast(); }, c.end));
    EXPECT_FALSE(st.GpsLog.isOpen());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(pipe)) << messages[0].toStdString();
  }
  core::SetMessageSink(previous);
  bool written = true;
  EXPECT_TRUE(testsupport::RunsPastPipeHere(pipe, [&] { written = AppendToBoundedLog(pipe, "line\r\n", 1 << 20); },
                                            testsupport::PipeEnd::Writes));
  EXPECT_FALSE(written);
}

// A port that another program holds without sharing it (another copy of
// this program shares it, as the tests above show): the channel cannot open,
// and the status line says so, naming the port; no lamps.
TEST_F(LiveInput, AChannelPortHeldByAnotherProgramIsSaid) {
  const int holder = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  socklen_t length = sizeof any;
  ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&any), &length), 0);
  const int port = ntohs(any.sin_port);
  LivePosStateRecord& st = LivePosState();
  st.GPSstatus = kChannelSend | kChannelReceive;
  st.GPSudp = QStringLiteral("231.31.31.31");
  st.GPSport = port;
  core::SetStatusText(QString());
  StartGpsAndMulticast();
  close(holder);
  EXPECT_EQ(st.Channel, nullptr);
  EXPECT_TRUE(Status().contains(QStringLiteral("UDP %1: ").arg(port))) << Status().toStdString();
  EXPECT_TRUE(Status().endsWith(core::ResolveText("062E063706270021"))) << Status().toStdString();  // "error!"
  EXPECT_FALSE(shown[kLampTransmit]);
  EXPECT_FALSE(shown[kLampReceive]);
}

// A host name as the channel's address is resolved in the background: the
// start returns at once, showing "resolving <name>...", with no channel and
// no lamps; the answer opens the channel (a host address: the membership
// warning, my unit sent to that host) or ends the status text in the error.
TEST_F(Channel, AHostNameIsResolvedWithoutHoldingTheWindow) {
  const QString resolving = core::ResolveText("0631064106390020");  // "resolving "
  const QString error = core::ResolveText("062E063706270021");      // "error!"
  std::unique_ptr<platform::ChannelSocket> probe = platform::ChannelSocket::Open(0);
  ASSERT_NE(probe, nullptr);
  port = probe->LocalPort();
  probe.reset();
  LivePosStateRecord& st = LivePosState();
  st.MonitorOpen = true;
  st.GPSstatus = kChannelSend | kChannelReceive;
  st.GPSport = port;
  st.GPSunit = 1;

  // The system's lookup of "localhost" (the hosts file).
  st.GPSudp = QStringLiteral("localhost");
  StartGpsAndMulticast();
  EXPECT_EQ(st.Channel, nullptr);
  EXPECT_EQ(Status(), resolving + QStringLiteral("localhost..."));
  EXPECT_FALSE(shown[kLampTransmit]);
  ASSERT_TRUE(PumpUntil([&] { return st.Channel != nullptr; }));
  EXPECT_EQ(st.ChannelTargetAddress, 0x7F000001u);
  EXPECT_TRUE(shown[kLampTransmit]);
  EXPECT_TRUE(shown[kLampReceive]);
  // My unit sent to the host comes back to the channel (the only socket on
  // the port) and is logged as my own, with "*".
  network::NetworkState().Units[1].Longitude = 9.25f;
  SendUnitPosition(1);
  EXPECT_EQ(Drain(1), 1);
  ASSERT_EQ(monitor.size(), 1u);
  EXPECT_EQ(monitor[0].first, 1);
  EXPECT_TRUE(monitor[0].second.endsWith(QStringLiteral("* "))) << monitor[0].second.toStdString();

  // Names that do not resolve, and a restart while an answer is on its way:
  // the late answer is dropped.
  std::vector<QString> asked;
  platform::SetHostLookupForTests([&](const QString& name) -> std::optional<QString> {
    asked.push_back(name);
    return name == QLatin1String("peer.example") ? QStringLiteral("127.0.0.1") : QString();
  });
  st.GPSudp = QStringLiteral("nowhere.example");
  StartGpsAndMulticast();
  // Meanwhile the status line shows something else (a GPS fix's time and
  // speed): the failure still names the host that did not resolve.
  core::SetStatusText(QStringLiteral("12:35:19UTC 041.5km/hr"));
  ASSERT_TRUE(PumpUntil([&] { return Status().endsWith(error); }));
  EXPECT_EQ(Status(), resolving + QStringLiteral("nowhere.example...") + error);
  EXPECT_EQ(st.Channel, nullptr);
  EXPECT_FALSE(shown[kLampTransmit]);

  st.GPSudp = QStringLiteral("peer.example");
  StartGpsAndMulticast();
  st.GPSudp = QStringLiteral("127.255.255.255");
  StartGpsAndMulticast();
  ASSERT_NE(st.Channel, nullptr);
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(st.ChannelTargetAddress, 0x7FFFFFFFu);
  EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("nowhere.example"), QStringLiteral("peer.example")}));
}

}  // namespace
}  // namespace livepos
