#include "platform/serialline.h"

#include <QSerialPort>

#include "core/texts.h"

namespace platform {
namespace {

// ": line settings refused"
const char kSettingsRefused[] =
    "003A0020062A0646063806CC06450627062A0020062E06370020067E063006CC06310641062A0647002006460634062F";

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
    if (error) *error = device + QStringLiteral(": ") + p.errorString();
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
