#include "platform/termination.h"

#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// The session's end: a logout sends SIGTERM and, right after it, SIGHUP to
// every process of the session, so both are one request.
constexpr int kRequests[] = {SIGTERM, SIGHUP};
// Every signal a catch may take, the terminal's interrupt among them.
constexpr int kAllRequests[] = {SIGTERM, SIGHUP, SIGINT};

// The signal handler may only write: one byte into a socket pair whose other
// end the event loop watches. Both ends are made once and kept for the run.
int g_pair[2] = {-1, -1};
volatile std::sig_atomic_t g_requested = 0;
volatile std::sig_atomic_t g_signal = 0;

struct Catcher {
  QPointer<QSocketNotifier> notifier;
  std::function<void()> handler;
};

Catcher& TheCatcher() {
  static Catcher catcher;
  return catcher;
}

// What the first caught interrupt writes to the standard error, and its length.
char g_interruptNotice[256] = {};
volatile std::sig_atomic_t g_interruptNoticeBytes = 0;

extern "C" void OnTerminationSignal(int signal) {
  const int saved = errno;
  if (signal == SIGINT && g_requested) {
    // Ctrl+C again while the first request waits for a step that looks at it
    // (a long record of a job file): the interrupt's own action, the end at
    // once, as a terminal's user expects of a second Ctrl+C.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGINT, &byDefault, nullptr);
    ::raise(SIGINT);
    errno = saved;
    return;
  }
  if (signal == SIGINT && g_interruptNoticeBytes > 0) {
    [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, g_interruptNotice, size_t(g_interruptNoticeBytes));
  }
  if (!g_requested) g_signal = signal;
  g_requested = 1;
  const char byte = 1;
  // A full pair already holds a request that has not been taken yet.
  [[maybe_unused]] const ssize_t written = ::write(g_pair[1], &byte, 1);
  errno = saved;
}

bool MakePair() {
  if (g_pair[0] >= 0) return true;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) return false;
  g_pair[0] = pair[0];
  g_pair[1] = pair[1];
  return true;
}

// Every byte waiting is taken: requests that came together are one.
void DrainPair() {
  char bytes[64];
  while (::read(g_pair[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

bool CatchTerminationRequests(QObject* context, std::function<void()> handler, bool interrupt) {
  if (!context || !MakePair()) return false;
  Catcher& c = TheCatcher();
  delete c.notifier.data();
  g_requested = 0;
  g_signal = 0;
  c.handler = std::move(handler);
  auto* notifier = new QSocketNotifier(qintptr(g_pair[0]), QSocketNotifier::Read, context);
  c.notifier = notifier;
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    DrainPair();
    // A copy: the handler may catch the requests anew or release them.
    const std::function<void()> handler = TheCatcher().handler;
    if (handler) handler();
  });
  // Once nobody takes the requests, a request ends the program again.
  QObject::connect(notifier, &QObject::destroyed, [] { ReleaseTerminationRequests(); });
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  bool caught = true;
  auto take = [&](int signal) {
    // A request the program was started to ignore (nohup, a job started in
    // the background) stays ignored.
    struct sigaction before = {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) return;
    caught = ::sigaction(signal, &action, nullptr) == 0 && caught;
  };
  for (const int signal : kRequests) take(signal);
  if (interrupt) {
    take(SIGINT);
  } else {
    // A catch without it leaves the interrupt as it found it, or gives back
    // its default when an earlier catch took it.
    struct sigaction now = {};
    if (::sigaction(SIGINT, nullptr, &now) == 0 && now.sa_handler == OnTerminationSignal) {
      struct sigaction byDefault = {};
      byDefault.sa_handler = SIG_DFL;
      sigemptyset(&byDefault.sa_mask);
      ::sigaction(SIGINT, &byDefault, nullptr);
    }
  }
  return caught;
}

void SetInterruptNotice(const QByteArray& line) {
  g_interruptNoticeBytes = 0;
  const qsizetype n = std::min<qsizetype>(line.size(), qsizetype(sizeof g_interruptNotice));
  std::copy_n(line.constData(), n, g_interruptNotice);
  g_interruptNoticeBytes = std::sig_atomic_t(n);
}

bool TerminationRequested() { return g_requested != 0; }

int TerminationSignal() { return g_signal; }

void EndProcessAfter(double seconds, int status) {
  // A thread of its own: the window thread may be the one that waits.
  std::thread([seconds, status] {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    std::_Exit(status);
  }).detach();
}

void ReleaseTerminationRequests() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signal : kAllRequests) {
    struct sigaction now = {};
    if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == OnTerminationSignal)
      ::sigaction(signal, &action, nullptr);
  }
  Catcher& c = TheCatcher();
  c.handler = nullptr;
  QSocketNotifier* notifier = c.notifier.data();
  c.notifier = nullptr;
  delete notifier;
  if (g_pair[0] >= 0) DrainPair();
  g_requested = 0;
  g_signal = 0;
}

}  // namespace platform
