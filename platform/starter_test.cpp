#include "platform/starter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Call {
  QString program;
  QStringList arguments;
  QString folder;
};

TEST(Starter, DocumentsGoToTheDesktopHandlerAsOneArgument) {
  std::vector<Call> calls;
  ProgramStarter old = SetProgramStarter([&](const QString& p, const QStringList& a, const QString& f) {
    calls.push_back({p, a, f});
    return true;
  });
  const QString awkward = QStringLiteral("/tmp/my report; rm -rf $HOME \"x\".txt");
  EXPECT_TRUE(OpenWithDesktop(awkward));
  EXPECT_FALSE(OpenWithDesktop(QString()));
  EXPECT_FALSE(StartProgram(QString(), {}));
  SetProgramStarter(old);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].program, QStringLiteral("xdg-open"));
  EXPECT_EQ(calls[0].arguments, QStringList{awkward});
}

TEST(Starter, StartsARealProgramWithoutAShellAndReportsAMissingOne) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("a b;c"));
  // touch receives the name as one argument: a shell would have split it.
  ASSERT_TRUE(StartProgram(QStringLiteral("touch"), {target}, dir.path()));
  for (int i = 0; i < 100 && !QFile::exists(target); ++i) QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a b"))));
  EXPECT_FALSE(StartProgram(dir.filePath(QStringLiteral("no-such-program")), {}));
}

// The desktop's handler finder as found on the path: one that says nothing
// opens the document (as xdg-open does with no handler for the type), one
// that opens it, and one that runs the viewer itself for a while.
TEST(Starter, ADesktopHandlerThatFindsNoViewerIsNoViewer) {
  QTemporaryDir dir;
  const QString script = dir.filePath(QStringLiteral("xdg-open"));
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
  const struct {
    const char* body;
    bool opened;
  } cases[] = {
      {"echo 'xdg-open: no method available' >&2; exit 3", false},
      {"exit 0", true},
      {"sleep 4; : > \"$0.ended\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("#!/bin/sh\n") + c.body + '\n');
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(OpenWithDesktop(dir.filePath(QStringLiteral("Haat.txt"))), c.opened);
    EXPECT_LT(clock.elapsed(), 3500);
  }
  // The handler left running deletes itself through the event loop once it
  // ends; let it end and be deleted, so the test leaves no object behind.
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(script + QStringLiteral(".ended")) && clock.elapsed() < 10000) QThread::msleep(20);
  QElapsedTimer pumped;
  pumped.start();
  while (pumped.elapsed() < 500) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(10);
  }
  qputenv("PATH", path);
}

}  // namespace
}  // namespace platform
