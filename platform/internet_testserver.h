#pragma once
// For tests only: HTTP, HTTPS, proxy and FTP servers on 127.0.0.1, run by
// platform/testdata/internet_testserver.py in a child process that ends with
// the test (or by itself after a bounded lifetime). Header-only, so the tests
// of every subsystem that downloads can use it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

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
  bool Start(const QString& kind, const QString& root, const QString& logPath, const QString& cert = {},
             QString* error = nullptr) {
    logPath_ = logPath;
    QStringList args{InternetTestDataDir() + QStringLiteral("/internet_testserver.py"), kind};
    if (kind != QLatin1String("proxy")) args << root;
    args << logPath;
    if (!cert.isEmpty()) args << cert;
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(TestPython(), args);
    if (!process_.waitForStarted(30000)) {
      if (error) *error = QStringLiteral("the server program did not start");
      return false;
    }
    QByteArray out;
    while (!out.contains('\n')) {
      if (!process_.waitForReadyRead(30000)) {
        if (error) *error = QString::fromLocal8Bit(process_.readAllStandardError());
        return false;
      }
      out += process_.readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT ")) {
      if (error) *error = QString::fromLocal8Bit(line);
      return false;
    }
    port_ = line.mid(5).toInt();
    return port_ > 0;
  }

  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }

  int Port() const { return port_; }

  QString Log() const {
    QFile f(logPath_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
  }

 private:
  QProcess process_;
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
  QProcess p;
  p.start(QStringLiteral("openssl"),
          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
           QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), crt,
           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
           QStringLiteral("/CN=") + altNames.section(QLatin1Char(':'), 1),
           QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + altNames});
  if (!p.waitForStarted(30000) || !p.waitForFinished(60000) || p.exitCode() != 0) return {};
  QFile k(key), c(crt), out(pem);
  if (!k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return {};
  out.write(k.readAll());
  out.write(c.readAll());
  return pem;
}

}  // namespace platform::testing
