#include "platform/starter.h"

#include <QDir>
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

}  // namespace
}  // namespace platform
