#pragma once
// Sockets as live positions use them, over QtNetwork, IPv4 only: the
// position channel's UDP socket (shared port, multicast group, time to live,
// loop-back of its own datagrams, broadcast, datagrams with their sender), a
// TCP client whose connect and host lookup run without blocking and end
// after a time-out, and host name resolution in the background. Nothing here waits: the
// callers poll from the window's timer and read only what is waiting. Every
// read buffer is capped.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QUdpSocket;
class QTcpSocket;

namespace platform {

// A host name being resolved in the background (the system's lookup runs on
// a thread of its own, so the window never waits for a name server).
class HostLookup {
 public:
  using Done = std::function<void(const QString& address)>;
  HostLookup(const QString& name, int timeoutMs, Done done);
  // Dropping the lookup before its answer drops the answer.
  ~HostLookup();
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;
  bool Pending() const { return static_cast<bool>(done_); }

 private:
  void Finish(const QString& address);
  std::unique_ptr<QObject> context_;
  int lookupId_ = -1;
  Done done_;
};

// Starts resolving a host name. The answer comes once, from this thread's
// event loop, never before this returns: the first IPv4 address as dotted
// decimal text (a dotted address as it stands), or "" when the name does not
// resolve or no answer came within the time-out. `done` must not destroy the
// lookup that calls it.
std::unique_ptr<HostLookup> ResolveHostName(const QString& name, int timeoutMs, HostLookup::Done done);

// Tests: answers for every later lookup instead of the system's (nullopt:
// no answer, so the time-out gives ""); a null function gives the system
// back.
void SetHostLookupForTests(std::function<std::optional<QString>(const QString& name)> answer);

// A dotted IPv4 address as a number in host order; false when the text is
// none (a host name).
bool ParseIPv4(const QString& text, uint32_t& address);
QString IPv4Text(uint32_t address);

// A host box's text as stored (the GPS relay, the channel, the APRS server,
// the proxy): a dotted IPv4 address typed with a Persian or Arabic keyboard's
// digits (and the momayyez for its points) as the plain address; any other
// text, a host name, as typed, without surrounding blanks.
QString TypedHostAddress(const QString& typed);

// The UDP socket of the position channel.
class ChannelSocket {
 public:
  // Binds the any-address at the port, shared with other sockets (also of
  // other programs) on the same port; null when that fails.
  static std::unique_ptr<ChannelSocket> Open(uint16_t port, QString* error = nullptr);
  ~ChannelSocket();
  ChannelSocket(const ChannelSocket&) = delete;
  ChannelSocket& operator=(const ChannelSocket&) = delete;

  // Joins the multicast group on the default interface (or the one pinned
  // for tests); false when the address is no group or the system refuses.
  bool JoinGroup(uint32_t group);
  void SetMulticastTtl(int ttl);
  void SetMulticastLoop(bool on);
  // Sends one datagram; false when the system refused it.
  bool SendTo(const QByteArray& data, uint32_t address, uint16_t port);

  enum class Receive {
    None,      // nothing waiting (or a receive error)
    Datagram,  // one datagram, within the size
    TooLarge,  // one datagram over the size: read and dropped
  };
  // Takes the next waiting datagram of at most maxBytes.
  Receive ReceiveOne(QByteArray& data, uint32_t& sender, int maxBytes);

  uint16_t LocalPort() const;
  static constexpr int kReceiveBufferBytes = 64 * 1024;

 private:
  ChannelSocket();
  std::unique_ptr<QUdpSocket> socket_;
};

// Multicast goes through the named interface ("lo" in tests) instead of the
// system's choice; "" gives the choice back.
void PinMulticastInterfaceForTests(const QString& interfaceName);

// A TCP client that reads a byte stream (a GPS relay, an APRS server).
class TcpClient {
 public:
  enum class State {
    Idle,        // never connected
    Connecting,  // host lookup or connect under way
    Connected,
    Failed,      // lookup, connect or time-out failed
    Closed,      // the peer closed the connection or it broke
  };
  TcpClient();
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Starts the lookup and connect; the outcome shows in Poll.
  void Connect(const QString& host, uint16_t port, int timeoutMs);
  // The state now; a connect past its time-out is given up here.
  State Poll();
  // Bytes that can be read now (also after the peer closed, until read).
  int64_t BytesWaiting();
  int64_t Read(char* data, int64_t max);
  // Queues bytes for sending; false when not connected.
  bool Send(const QByteArray& data);
  void Close();
  QString ErrorText() const;

  static constexpr int64_t kReadBufferBytes = 64 * 1024;

 private:
  std::unique_ptr<QTcpSocket> socket_;
  State state_ = State::Idle;
  int64_t deadlineMs_ = 0;
  bool reached_ = false;  // the connect succeeded (also when the peer has closed since)
};

}  // namespace platform
