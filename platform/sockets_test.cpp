// Host names resolved in the background: the answer never comes inside the
// call that starts the lookup, comes once, and is dropped with the lookup.
// (The sockets themselves are tested through live positions, over real
// loopback connections.)
#include "platform/sockets.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "testsupport/steppedclock.h"

namespace {

// Pumps events until done() or ms have passed; nothing sleeps.
template <typename F>
bool PumpUntil(F done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(5);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

struct HostLookupTest : ::testing::Test {
  void TearDown() override { platform::SetHostLookupForTests(nullptr); }
  std::vector<QString> answers;
  std::unique_ptr<platform::HostLookup> Start(const QString& name, int timeoutMs = 5000) {
    return platform::ResolveHostName(name, timeoutMs, [this](const QString& a) { answers.push_back(a); });
  }
};

TEST_F(HostLookupTest, NamesAndAddressesAnswerFromTheEventLoopOnce) {
  struct Case {
    const char* name;
    const char* address;
  } cases[] = {
      {"localhost", "127.0.0.1"},       // the system's lookup (the hosts file), the IPv4 address
      {" 192.168.1.20 ", "192.168.1.20"},  // a dotted address as it stands
      {"", ""},                         // no name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    std::unique_ptr<platform::HostLookup> lookup = Start(QString::fromLatin1(c.name));
    EXPECT_TRUE(answers.empty());  // never inside the call
    EXPECT_TRUE(lookup->Pending());
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], QString::fromLatin1(c.address));
    EXPECT_FALSE(lookup->Pending());
    PumpUntil([] { return false; }, 30);
    EXPECT_EQ(answers.size(), 1u);
  }
}

TEST_F(HostLookupTest, NoAnswerEndsAtTheTimeOutAndADroppedLookupNeverAnswers) {
  std::vector<QString> asked;
  platform::SetHostLookupForTests([&](const QString& name) -> std::optional<QString> {
    asked.push_back(name);
    if (name == QLatin1String("silent.example")) return std::nullopt;
    return QStringLiteral("10.0.0.7");
  });
  std::unique_ptr<platform::HostLookup> silent = Start(QStringLiteral("silent.example"), 40);
  ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }, 2000));
  EXPECT_EQ(answers, std::vector<QString>{QString()});

  answers.clear();
  std::unique_ptr<platform::HostLookup> dropped = Start(QStringLiteral("gone.example"), 40);
  dropped.reset();
  PumpUntil([] { return false; }, 100);  // past its time-out too
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("silent.example"), QStringLiteral("gone.example")}));
}

// The connect time-out of a TCP client runs on a steady clock: a wall clock
// stepped during a connect neither ends the attempt early nor stretches it.
// The clock is stepped in a child run of this test under libfaketime; the
// child lets no events through, so its host lookup never answers and the connect stays under way.
TEST(TcpClientTimeOut, AWallClockSteppedDuringAConnectDoesNotMoveIt) {
  if (testsupport::InSteppedClockChild()) {
    platform::TcpClient client;
    // Stepped a day ahead: the attempt is not yet over.
    testsupport::StepWallClock("+0");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    client.Connect(QStringLiteral("gps.invalid"), 9, 60000);
    testsupport::StepWallClock("+1d");
    if (QDateTime::currentMSecsSinceEpoch() - before < 3600 * 1000) std::_Exit(testsupport::kClockDidNotMove);
    if (client.Poll() != platform::TcpClient::State::Connecting) std::_Exit(10);
    // Stepped a day back: the attempt still ends at its time-out.
    testsupport::StepWallClock("+0");
    client.Connect(QStringLiteral("gps.invalid"), 9, 200);
    testsupport::StepWallClock("-1d");
    QThread::msleep(400);
    if (client.Poll() != platform::TcpClient::State::Failed) std::_Exit(11);
    std::_Exit(0);
  }

  const testsupport::SteppedClockRun run =
      testsupport::RunWithSteppedClock(QStringLiteral("TcpClientTimeOut.AWallClockSteppedDuringAConnectDoesNotMoveIt"));
  if (run.skip) GTEST_SKIP() << run.why;
  EXPECT_NE(run.code, 10) << "a clock stepped ahead ended the connect";
  EXPECT_NE(run.code, 11) << "a clock stepped back stretched the connect";
  EXPECT_EQ(run.code, 0) << run.errors;
}

}  // namespace
