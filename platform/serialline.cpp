#include "platform/serialline.h"

#include <QFile>
#include <QSerialPort>

#include <unistd.h>

#include "core/texts.h"

namespace platform {
namespace {

// ": line settings refused"
const char kSettingsRefused[] =
    "003A0020062A0646063806CC06450627062A0020062E06370020067E063006CC06310641062A0647002006460634062F";

// ": this port is held by another program"
const char kHeldByAnother[] =
    "003A0020062706CC06460020062F063106AF062706470020062F063100200627062E062A06CC0627063100200628063106460627064506470020"
    "062F06CC06AF063106CC002006270633062A";

}  // namespace

QString SerialDeviceForPort(int32_t port) { return QStringLiteral("/dev/ttyS%1").arg(port - 1); }

SerialLine::SerialLine() : port_(std::make_unique<QSerialPort>()) {}
SerialLine::~SerialLine() {
  if (port_ && port_->isOpen()) port_->close();
}

std::unique_ptr<SerialLine> SerialLine::Open(const QString& device, int32_t speed, Status* status, QString* error) {
  std::unique_ptr<SerialLine> line(new SerialLine());
  QSerialPort& p = *line->port_;
  p.setPortName(device);
  if (!p.open(QIODevice::ReadOnly)) {
    if (status) *status = Status::Failed;
    // A device this user may read and write that still gives a permission
    // error is locked by the program holding it (another copy of this one
    // reading the same receiver): said so, where the library's "Permission
    // error while locking the device" sent the user to the device's rights.
    const bool held = p.error() == QSerialPort::PermissionError &&
                      ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0;
    if (error) *error = device + (held ? core::ResolveText(kHeldByAnother) : QStringLiteral(": ") + p.errorString());
    return nullptr;
  }
  p.setReadBufferSize(kReadBufferBytes);
  bool accepted = p.setBaudRate(speed);
  accepted = p.setDataBits(QSerialPort::Data8) && accepted;
  accepted = p.setParity(QSerialPort::NoParity) && accepted;
  accepted = p.setStopBits(QSerialPort::OneStop) && accepted;
  accepted = p.setFlowControl(QSerialPort::NoFlowControl) && accepted;
  // Modem control lines are left low; a device without them refuses the
  // request, which is no failure for a line that is only read.
  p.setDataTerminalReady(false);
  p.setRequestToSend(false);
  p.clearError();
  if (status) *status = accepted ? Status::Open : Status::SettingsRefused;
  if (!accepted && error) *error = device + core::ResolveText(kSettingsRefused);
  return line;
}

int64_t SerialLine::BytesWaiting() {
  // The event loop fetches what arrives into the capped buffer.
  return port_->isOpen() ? port_->bytesAvailable() : 0;
}

int64_t SerialLine::Read(char* data, int64_t max) {
  if (!port_->isOpen() || max <= 0) return 0;
  return port_->read(data, max);
}

bool SerialLine::Broken() const {
  const QSerialPort::SerialPortError e = port_->error();
  return !port_->isOpen() || e == QSerialPort::ResourceError || e == QSerialPort::DeviceNotFoundError ||
         e == QSerialPort::PermissionError || e == QSerialPort::ReadError;
}

}  // namespace platform
