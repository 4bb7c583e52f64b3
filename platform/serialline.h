#pragma once
// A serial line read as a GPS receiver speaks: read only, 8 data bits, no
// parity, one stop bit, no flow control, at a given speed. Reads never wait:
// the caller asks how many bytes are waiting and reads at most those. The
// read buffer is capped, so a fast sender is held back by the line, not by
// our memory.
#include <QString>

#include <cstdint>
#include <memory>

class QSerialPort;

namespace platform {

// The device of a port number as the settings count them: 1 is the first
// serial port (/dev/ttyS0).
QString SerialDeviceForPort(int32_t port);

class SerialLine {
 public:
  enum class Status {
    Open,             // open with the line settings applied
    SettingsRefused,  // open, but the speed or framing was refused
    Failed,           // the device did not open
  };
  // Opens the device; null when it did not open (status Failed, error says why).
  static std::unique_ptr<SerialLine> Open(const QString& device, int32_t speed, Status* status,
                                          QString* error = nullptr);
  ~SerialLine();
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Bytes that can be read now without waiting.
  int64_t BytesWaiting();
  // Reads at most max bytes; the count read (0 none, -1 a failure).
  int64_t Read(char* data, int64_t max);
  // The device went away or failed since it was opened.
  bool Broken() const;

  static constexpr int64_t kReadBufferBytes = 64 * 1024;

 private:
  SerialLine();
  std::unique_ptr<QSerialPort> port_;
};

}  // namespace platform
