#pragma once
// Named pipes (FIFOs) for the tests of readers that open files by name: a
// pipe with no writer holds a plain open() for ever. RunsPastPipe runs a
// reader on a thread and, when it has not come back in time, plays the
// writer again and again until it does, so a reader that blocks fails its
// test instead of hanging it.
#include <QFile>
#include <QString>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// Makes a named pipe at path; true when made.
inline bool MakePipe(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// Runs body; true when it came back within ms without help. When it did not,
// the pipe is opened and closed for writing (which releases a reader held in
// its open) until body ends, and the answer is false.
inline bool RunsPastPipe(const QString& pipe, const std::function<void()>& body, int ms = 3000) {
  std::future<void> done = std::async(std::launch::async, body);
  if (done.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready) return true;
  const QByteArray name = QFile::encodeName(pipe);
  while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  return false;
}

}  // namespace testsupport
