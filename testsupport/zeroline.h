#pragma once
// A file made up as it is read: some text, a line of zero bytes as long as
// asked (gigabytes cost nothing), more text; it counts the reads asked of
// it, so that a test sees whether a reader passes such a line in large
// reads or byte by byte.
#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstdint>

namespace testsupport {

class ZeroLineDevice : public QIODevice {
 public:
  ZeroLineDevice(QByteArray head, qint64 zeros, QByteArray tail)
      : head_(std::move(head)), zeros_(zeros), tail_(std::move(tail)) {}
  bool isSequential() const override { return false; }
  qint64 size() const override { return head_.size() + zeros_ + tail_.size(); }
  int64_t reads = 0;

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    ++reads;
    const qint64 at = pos();
    const qint64 n = std::max<qint64>(0, std::min(maxSize, size() - at));
    for (qint64 i = 0; i < n; ++i) {
      const qint64 k = at + i;
      data[i] = k < head_.size() ? head_[k] : k < head_.size() + zeros_ ? '\0' : tail_[k - head_.size() - zeros_];
    }
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray head_;
  qint64 zeros_;
  QByteArray tail_;
};

}  // namespace testsupport
