#pragma once
// For tests only: HTTP, HTTPS, proxy and FTP servers on 127.0.0.1, run by
// platform/testdata/internet_testserver.py in a child process that ends with
// the test (or by itself after a bounded lifetime). Header-only, so the tests
// of every subsystem that downloads can use it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern char** environ;

namespace platform::testing {

// The folder of this header's fixtures.
// The source folder comes from the test environment: a compiler cache may
// give this header a name relative to the build folder, which the tests (run
// from their own folders) cannot resolve.
inline QString InternetTestDataDir() {
  const QString source = qEnvironmentVariable("ZV_SOURCE_DIR");
  if (!source.isEmpty()) return source + QStringLiteral("/platform/testdata");
  const QString here = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath();
  return here + QStringLiteral("/testdata");
}

// Forgets the system's proxy settings, so loopback requests of a test go
// straight to its own servers.
inline void ClearProxyEnvironment() {
  for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy",
                        "ftp_proxy", "FTP_PROXY"})
    qunsetenv(v);
}

// The Python that has the FTP server library (Debian's own, when a second
// Python is first on the path).
inline QString TestPython() {
  if (QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) return QStringLiteral("/usr/bin/python3");
  return QStringLiteral("python3");
}

// Child processes of the tests are started with posix_spawn rather than
// QProcess: QProcess starts its child in the parent's memory (vfork
// semantics), where the ThreadSanitizer runtime's per-thread state is changed
// by the child and then reports the test's later, properly locked accesses as
// races. posix_spawn's child runs no intercepted code before its program.
inline std::vector<QByteArray> SpawnArguments(const QString& program, const QStringList& args) {
  std::vector<QByteArray> bytes{program.toLocal8Bit()};
  for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
  return bytes;
}

// Waits up to ms for the child to end; true with its exit status when it did.
inline bool WaitForChild(pid_t pid, int ms, int* status = nullptr) {
  for (int waited = 0;; waited += 10) {
    int s = 0;
    if (::waitpid(pid, &s, WNOHANG) == pid) {
      if (status) *status = s;
      return true;
    }
    if (waited >= ms) return false;
    ::usleep(10000);
  }
}

// Runs a program to its end, its output discarded; true when it ended by
// itself with status 0 within ms (else it is killed).
inline bool RunToEnd(const QString& program, const QStringList& args, int ms = 60000) {
  std::vector<QByteArray> bytes = SpawnArguments(program, args);
  std::vector<char*> argv;
  for (QByteArray& a : bytes) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (!WaitForChild(pid, ms, &status)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class LoopbackServer {
 public:
  LoopbackServer() = default;
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() { Stop(); }

  // kind: "http" (with cert: HTTPS), "proxy" or "ftp"; root: the folder
  // served; logPath: where the requests are written. False when the server
  // did not come up within 30 s (*error says why): generous, for a busy
  // machine with few cores, and still bounded.
  // Started with posix_spawn (see SpawnArguments).
  bool Start(const QString& kind, const QString& root, const QString& logPath, const QString& cert = {},
             QString* error = nullptr) {
    logPath_ = logPath;
    QStringList args{InternetTestDataDir() + QStringLiteral("/internet_testserver.py"), kind};
    if (kind != QLatin1String("proxy")) args << root;
    args << logPath;
    if (!cert.isEmpty()) args << cert;
    auto fail = [&](const QString& why) {
      if (error) *error = why;
      Stop();
      return false;
    };
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0) return fail(QStringLiteral("no pipe"));
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
      ::close(toChild[0]);
      ::close(toChild[1]);
      return fail(QStringLiteral("no pipe"));
    }
    std::vector<QByteArray> argBytes = SpawnArguments(TestPython(), args);
    std::vector<char*> argv;
    for (QByteArray& a : argBytes) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    const int spawned = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    if (spawned != 0) {
      pid_ = 0;
      return fail(QStringLiteral("the server program did not start: ") + QString::fromLocal8Bit(std::strerror(spawned)));
    }
    // Its first line is "PORT <n>"; anything else (or nothing within 30 s) is
    // the reason it failed.
    QByteArray out;
    while (!out.contains('\n')) {
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, 30000) <= 0) return fail(QStringLiteral("the server said nothing within 30 s"));
      char buffer[256];
      const ssize_t n = ::read(output_, buffer, sizeof buffer);
      if (n <= 0) return fail(QStringLiteral("the server ended before saying its port (its errors are above)"));
      out.append(buffer, qsizetype(n));
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT ")) return fail(QString::fromLocal8Bit(line));
    port_ = line.mid(5).toInt();
    return port_ > 0;
  }

  // Closes the server's standard input, which ends it; kills it when it is
  // still there after 3 s.
  void Stop() {
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
    input_ = output_ = -1;
    if (pid_ <= 0) return;
    if (!WaitForChild(pid_, 3000)) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
  }

  int Port() const { return port_; }

  QString Log() const {
    QFile f(logPath_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1, output_ = -1;
  QString logPath_;
  int port_ = 0;
};

// A self-signed certificate for 127.0.0.1 (or for the names of altNames, in
// the openssl tool's subjectAltName form), key and certificate in one PEM
// file, made with the openssl tool; empty when the tool is missing.
inline QString MakeLoopbackCertificate(const QString& folder,
                                       const QString& altNames = QStringLiteral("IP:127.0.0.1")) {
  const QString pem = folder + QStringLiteral("/loopback.pem");
  const QString key = folder + QStringLiteral("/key.pem");
  const QString crt = folder + QStringLiteral("/crt.pem");
  if (!RunToEnd(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), crt,
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=") + altNames.section(QLatin1Char(':'), 1),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + altNames}))
    return {};
  QFile k(key), c(crt), out(pem);
  if (!k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return {};
  out.write(k.readAll());
  out.write(c.readAll());
  return pem;
}

}  // namespace platform::testing
