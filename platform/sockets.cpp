/*
 * Resolves IPv4 host names, exchanges UDP datagrams and reads TCP streams on top of Qt's event
 * loop, so that loop must run for lookups, time-outs and arriving stream bytes to make progress. A
 * lookup ends in Finish, whichever of the reply and the timer comes first. TcpClient instead moves
 * its state when Poll is called, so a connect past its deadline stays under way until the next
 * poll. Addresses travel as 32-bit numbers in host order. Two function-local statics hold the test
 * overrides for name lookup and multicast interface.
 */
#include "platform/sockets.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <chrono>

#include "core/numbertext.h"
#include "core/texts.h"

namespace platform {
namespace {

// "UDP port %1: "
const char kUdpPort[] = "062F063106AF062706470020005500440050002000250031003A0020";

// Empty means the system chooses. Open reads it for sending and JoinGroup for receiving, so a name
// pinned after Open affects later joins but not where that socket sends.
QString& PinnedInterface() {
  static QString name;
  return name;
}

// Milliseconds on a steady clock: a connect's time-out is not moved by a
// step of the wall clock (a time server setting it, or the user) during the
// attempt.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::function<std::optional<QString>(const QString&)>& HostLookupForTests() {
  static std::function<std::optional<QString>(const QString&)> answer;
  return answer;
}

}  // namespace

bool ParseIPv4(const QString& text, uint32_t& address) {
  const QStringList parts = text.trimmed().split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  uint32_t a = 0;
  for (const QString& p : parts) {
    bool ok = false;
    const uint v = p.toUInt(&ok, 10);
    // The length limit refuses "0001", while "010" passes and means ten because the base is fixed.
    // The caller's address stays untouched on a refusal.
    if (!ok || p.isEmpty() || p.size() > 3 || v > 255) return false;
    a = (a << 8) | v;
  }
  address = a;
  return true;
}

QString TypedHostAddress(const QString& typed) {
  const QString plain = core::PlainTypedText(typed).trimmed();
  uint32_t address = 0;
  // The converted text is used just to recognise an address; a host name goes back as typed, so
  // the digit conversion cannot alter it.
  return ParseIPv4(plain, address) ? plain : typed.trimmed();
}

QString IPv4Text(uint32_t a) {
  return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 255).arg((a >> 8) & 255).arg(a & 255);
}

// The timer and the callbacks hang on context_, so destroying it cancels whatever is still queued
// and no callback reaches a dead object. Answers known at once still go through a zero timer,
// which keeps them out of the constructor.
HostLookup::HostLookup(const QString& name, int timeoutMs, Done done)
    : context_(std::make_unique<QObject>()), done_(std::move(done)) {
  const QString host = name.trimmed();
  auto* timer = new QTimer(context_.get());
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, context_.get(), [this] { Finish(QString()); });
  timer->start(std::max(0, timeoutMs));
  uint32_t a = 0;
  if (ParseIPv4(host, a)) {
    QTimer::singleShot(0, context_.get(), [this, a] { Finish(IPv4Text(a)); });
  } else if (HostLookupForTests()) {
    // Without an answer nothing is queued here, and the timer started above ends the lookup with
    // an empty address.
    if (const std::optional<QString> answer = HostLookupForTests()(host))
      QTimer::singleShot(0, context_.get(), [this, address = *answer] { Finish(address); });
  } else if (host.isEmpty()) {
    QTimer::singleShot(0, context_.get(), [this] { Finish(QString()); });
  } else {
    lookupId_ = QHostInfo::lookupHost(host, context_.get(), [this](const QHostInfo& info) {
      // Cleared first, so that Finish does not abort a lookup that has already replied.
      lookupId_ = -1;
      for (const QHostAddress& address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol) return Finish(IPv4Text(address.toIPv4Address()));
      Finish(QString());
    });
  }
}

HostLookup::~HostLookup() {
  if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
}

void HostLookup::Finish(const QString& address) {
  if (!done_) return;
  if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
  lookupId_ = -1;
  // Answered once: a later time-out or reply finds done_ empty.
  const Done done = std::move(done_);
  // A moved-from function has no guaranteed state, so it is emptied explicitly. This happens
  // before the call, so Pending is already false inside the callback.
  done_ = nullptr;
  done(address);
}

std::unique_ptr<HostLookup> ResolveHostName(const QString& name, int timeoutMs, HostLookup::Done done) {
  return std::make_unique<HostLookup>(name, timeoutMs, std::move(done));
}

void SetHostLookupForTests(std::function<std::optional<QString>(const QString& name)> answer) {
  HostLookupForTests() = std::move(answer);
}

void PinMulticastInterfaceForTests(const QString& interfaceName) { PinnedInterface() = interfaceName; }

ChannelSocket::ChannelSocket() : socket_(std::make_unique<QUdpSocket>()) {}
ChannelSocket::~ChannelSocket() = default;

std::unique_ptr<ChannelSocket> ChannelSocket::Open(uint16_t port, QString* error) {
  std::unique_ptr<ChannelSocket> s(new ChannelSocket());
  // Bound to the IPv4 any-address, not the dual-stack one, because Qt cannot join an IPv4 group on
  // a dual-stack socket.
  if (!s->socket_->bind(QHostAddress(QHostAddress::AnyIPv4), port,
                        QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
    if (error) *error = core::ResolveText(kUdpPort).arg(port) + s->socket_->errorString();
    return nullptr;
  }
  s->socket_->setReadBufferSize(kReceiveBufferBytes);
  if (!PinnedInterface().isEmpty()) {
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(PinnedInterface());
    if (iface.isValid()) s->socket_->setMulticastInterface(iface);
  }
  return s;
}

bool ChannelSocket::JoinGroup(uint32_t group) {
  const QHostAddress address(group);
  if (!address.isMulticast()) return false;
  if (!PinnedInterface().isEmpty()) {
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(PinnedInterface());
    if (iface.isValid()) return socket_->joinMulticastGroup(address, iface);
  }
  return socket_->joinMulticastGroup(address);
}

void ChannelSocket::SetMulticastTtl(int ttl) { socket_->setSocketOption(QAbstractSocket::MulticastTtlOption, ttl); }

void ChannelSocket::SetMulticastLoop(bool on) {
  socket_->setSocketOption(QAbstractSocket::MulticastLoopbackOption, on ? 1 : 0);
}

bool ChannelSocket::SendTo(const QByteArray& data, uint32_t address, uint16_t port) {
  // A failed write gives -1, which never equals a size; an empty datagram that is sent counts as
  // success.
  return socket_->writeDatagram(data, QHostAddress(address), port) == data.size();
}

// The sender is written just for Datagram. With TooLarge the data keeps its old content, so
// callers must go by the result and not by the buffer.
ChannelSocket::Receive ChannelSocket::ReceiveOne(QByteArray& data, uint32_t& sender, int maxBytes) {
  if (!socket_->hasPendingDatagrams()) return Receive::None;
  const int64_t size = socket_->pendingDatagramSize();
  if (size < 0) return Receive::None;
  if (size > maxBytes) {
    // Read into a one-byte buffer: the system drops the rest of it.
    char skip = 0;
    socket_->readDatagram(&skip, 1);
    return Receive::TooLarge;
  }
  data.resize(qsizetype(size));
  QHostAddress from;
  const int64_t n = socket_->readDatagram(data.data(), size, &from);
  if (n < 0) {
    data.clear();
    return Receive::None;
  }
  data.resize(qsizetype(n));
  bool ok = false;
  const uint32_t a = from.toIPv4Address(&ok);
  sender = ok ? a : 0;
  return Receive::Datagram;
}

uint16_t ChannelSocket::LocalPort() const { return socket_->localPort(); }

TcpClient::TcpClient() = default;
TcpClient::~TcpClient() { Close(); }

// Drops any earlier connection with its unread bytes. The one deadline covers both the host lookup
// and the connect.
void TcpClient::Connect(const QString& host, uint16_t port, int timeoutMs) {
  Close();
  socket_ = std::make_unique<QTcpSocket>();
  socket_->setReadBufferSize(kReadBufferBytes);
  state_ = State::Connecting;
  deadlineMs_ = NowMs() + timeoutMs;
  // A peer that accepts, sends and hangs up between two polls is never seen
  // connected by Poll: the signal tells it had been.
  reached_ = false;
  // The socket is also the receiver, so the connection ends with it and an old socket cannot set
  // the flag for a new attempt.
  QObject::connect(socket_.get(), &QAbstractSocket::connected, socket_.get(), [this] { reached_ = true; });
  socket_->connectToHost(host.trimmed(), port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

// Failed and Closed stay until the next Connect or Close. The socket state is checked before the
// deadline, so a connect that succeeded late but before this poll still counts. With a deadline of
// 1200 ms, a poll at 1200 keeps waiting and one at 1201 gives up.
TcpClient::State TcpClient::Poll() {
  if (!socket_) return state_;
  const QAbstractSocket::SocketState s = socket_->state();
  if (state_ == State::Connecting) {
    if (s == QAbstractSocket::ConnectedState) {
      state_ = State::Connected;
    } else if (s == QAbstractSocket::UnconnectedState) {
      // Connected and closed already: what it sent is still to be read.
      state_ = reached_ ? State::Closed : State::Failed;
    } else if (NowMs() > deadlineMs_) {
      socket_->abort();
      state_ = State::Failed;
    }
  } else if (state_ == State::Connected) {
    // The socket is kept here, so bytes received before the close can still be read.
    if (s != QAbstractSocket::ConnectedState) state_ = State::Closed;
  }
  return state_;
}

int64_t TcpClient::BytesWaiting() {
  // The event loop fetches what arrives into the capped buffer.
  return socket_ ? socket_->bytesAvailable() : 0;
}

int64_t TcpClient::Read(char* data, int64_t max) {
  if (!socket_ || max <= 0) return 0;
  return socket_->read(data, max);
}

bool TcpClient::Send(const QByteArray& data) {
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return false;
  // True means the bytes were queued, not that the peer received them.
  return socket_->write(data) == data.size();
}

// Aborts without waiting, so unsent and unread bytes are lost. ErrorText is empty afterwards, so
// it has to be read before closing.
void TcpClient::Close() {
  if (socket_) {
    socket_->abort();
    socket_.reset();
  }
  state_ = State::Idle;
}

QString TcpClient::ErrorText() const { return socket_ ? socket_->errorString() : QString(); }

}  // namespace platform
