#pragma once
// Named pipes (FIFOs) for the tests of readers that open files by name: a
// pipe with no writer holds a plain open() for ever. RunsPastPipe runs a
// reader on a thread and, when it has not come back in time, plays the
// writer again and again until it does, so a reader that blocks fails its
// test instead of hanging it.
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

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

// Which end of the pipe the code under test opens.
enum class PipeEnd { Reads, Writes };

// The same with body run on the calling thread (widgets live there) while a
// watchdog thread waits; when body has not come back in time the watchdog
// plays the other end until it does: a writer that opens and closes the pipe
// for a held reader, a reader that stays and drains it for a held writer
// (so the writer's later writes neither block nor break the pipe).
inline bool RunsPastPipeHere(const QString& pipe, const std::function<void()>& body, PipeEnd bodyEnd = PipeEnd::Reads,
                             int ms = 3000) {
  std::atomic<bool> done{false}, helped{false};
  const QByteArray name = QFile::encodeName(pipe);
  std::thread watchdog([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done.load() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done.load()) return;
    helped = true;
    while (!done.load()) {
      if (bodyEnd == PipeEnd::Reads) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
      if (fd < 0) return;
      char buffer[4096];
      while (!done.load())
        if (::read(fd, buffer, sizeof buffer) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ::close(fd);
    }
  });
  body();
  done = true;
  watchdog.join();
  return !helped.load();
}

}  // namespace testsupport
