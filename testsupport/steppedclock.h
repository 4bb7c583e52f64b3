#pragma once
// Tests of code that must not be moved by the wall clock being stepped (the
// clock put right, the end of summer time, midnight). The test runs itself
// again as a child under libfaketime: the child sees InSteppedClockChild(),
// steps its wall clock with StepWallClock (an offset such as "-1h", "+1d" or
// "+0") and ends by std::_Exit with a code the parent checks (or
// kClockDidNotMove); the monotonic clock stays real. Without libfaketime the
// parent skips.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// The exit code of a child whose clock did not move (libfaketime not at work).
constexpr int kClockDidNotMove = 77;

inline bool InSteppedClockChild() { return !qgetenv("ZV_CLOCK_STEP_FILE").isEmpty(); }

// In the child: sets the wall clock's offset from the real time.
inline void StepWallClock(const char* offset) {
  QFile f(QString::fromLocal8Bit(qgetenv("ZV_CLOCK_STEP_FILE")));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::_Exit(3);
  f.write(offset);
}

// The library, or empty when it is not installed.
inline QString FakeTimeLibrary() {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1"})
    if (QFile::exists(QString::fromLatin1(path))) return QString::fromLatin1(path);
  return QString();
}

// What a child run gave: skip (with why) when libfaketime is missing or did
// not move the clock; otherwise the child's exit code and standard error.
struct SteppedClockRun {
  bool skip = false;
  std::string why;
  int code = -1;
  std::string errors;
};

// In the parent: runs the test named "Suite.Name" of this program as the
// child, its wall clock at the real time until the child steps it. A child
// that cannot be run or does not end normally is a gtest failure (code -1).
inline SteppedClockRun RunWithSteppedClock(const QString& testName) {
  SteppedClockRun run;
  const QString library = FakeTimeLibrary();
  if (library.isEmpty()) {
    run.skip = true;
    run.why = "libfaketime is not installed";
    return run;
  }
  QTemporaryDir dir;
  if (!dir.isValid()) {
    ADD_FAILURE() << "no temporary folder";
    return run;
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LD_PRELOAD"), library);
  env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), dir.filePath(QStringLiteral("step")));
  env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
  env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
  env.insert(QStringLiteral("ZV_CLOCK_STEP_FILE"), dir.filePath(QStringLiteral("step")));
  // The child's own settings and runtime folders go under this folder: it
  // ends by _Exit, which removes nothing.
  env.insert(QStringLiteral("TMPDIR"), dir.path());
  // Under AddressSanitizer the preloaded library comes before its runtime,
  // which it otherwise refuses.
  QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  if (!asan.isEmpty()) asan += QLatin1Char(':');
  env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral("verify_asan_link_order=0"));
  child.setProcessEnvironment(env);
  // An earlier test of the same program may have left the working folder in
  // a temporary folder since removed (a save dialog moves it there); the test
  // framework of the child cannot start without one.
  child.setWorkingDirectory(dir.path());
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
  if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit) {
    ADD_FAILURE() << "the child run of " << testName.toStdString() << " did not end normally: "
                  << child.errorString().toStdString() << "\n" << child.readAllStandardError().toStdString();
    return run;
  }
  run.code = child.exitCode();
  run.errors = child.readAllStandardError().toStdString();
  if (run.code == kClockDidNotMove) {
    run.skip = true;
    run.why = "libfaketime did not step the clock";
  }
  return run;
}

}  // namespace testsupport
