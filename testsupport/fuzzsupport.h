#pragma once
// Helpers of the fuzz programs (header only: they link no test library).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzsupport {

// Writes the bytes as the file; with length > 0 the file is then cut or
// extended (sparsely, with zeros) to that length, so inputs of a few bytes
// stand for tiles of a real size. False when the file cannot be written.
inline bool WriteFile(const QString& path, const uint8_t* data, size_t size, qint64 length = 0) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  if (size > 0 && f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) return false;
  return length <= 0 || f.resize(length);
}

// The maker's library of this build: in the program folder beside the fuzz
// programs' folder (or in ZV_PROGRAM_DIR when set).
inline QString MakerLibraryPath() {
  QString folder = qEnvironmentVariable("ZV_PROGRAM_DIR");
  if (folder.isEmpty())
    folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/../program");
  return QDir(folder).filePath(QStringLiteral("libzvwdlx32.so"));
}

// Takes the input apart: fixed-size values first, the rest as a body.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <typename T>
  T Take() {
    T v{};
    if (size_ >= sizeof(T)) {
      std::memcpy(&v, data_, sizeof(T));
      data_ += sizeof(T);
      size_ -= sizeof(T);
    } else {
      size_ = 0;
    }
    return v;
  }
  const uint8_t* Rest() const { return data_; }
  size_t RestSize() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace fuzzsupport
