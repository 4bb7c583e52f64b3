#include "platform/termination.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <csignal>
#include <thread>
#include <memory>

#include <gtest/gtest.h>

namespace platform {
namespace {

bool TerminationHasItsDefaultAction() {
  bool asDefault = true;
  for (const int signal : {SIGTERM, SIGHUP}) {
    struct sigaction now = {};
    ::sigaction(signal, nullptr, &now);
    asDefault = asDefault && now.sa_handler == SIG_DFL;
  }
  return asDefault;
}

// Events until the handler has run `count` times (or a generous while).
void PumpUntil(const int& calls, int count) {
  QElapsedTimer t;
  t.start();
  while (calls < count && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(TerminationRequests, ARequestReachesTheHandlerFromTheEventLoopAndEndsNothing) {
  auto context = std::make_unique<QObject>();
  int calls = 0;
  ASSERT_TRUE(CatchTerminationRequests(context.get(), [&] { ++calls; }));
  EXPECT_FALSE(TerminationRequested());
  ASSERT_EQ(::raise(SIGTERM), 0);  // without the catch this test program would end here
  EXPECT_EQ(calls, 0) << "the handler runs from the event loop, not inside the signal";
  EXPECT_TRUE(TerminationRequested()) << "work without an event loop sees it at once";
  EXPECT_EQ(TerminationSignal(), SIGTERM);
  PumpUntil(calls, 1);
  EXPECT_EQ(calls, 1);
  // Requests before the loop takes them are one: a logout's SIGTERM and
  // the SIGHUP right after it.
  ::raise(SIGTERM);
  ::raise(SIGHUP);
  PumpUntil(calls, 2);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(TerminationSignal(), SIGTERM) << "the first request's signal names the end";
  // Once the context goes, nobody takes a request: it ends the program again.
  context.reset();
  EXPECT_TRUE(TerminationHasItsDefaultAction());
}

TEST(TerminationRequests, ALaterCatchReplacesTheHandlerAndAReleaseGivesTheDefaultBack) {
  QObject first, second;
  int firstCalls = 0, secondCalls = 0;
  ASSERT_TRUE(CatchTerminationRequests(&first, [&] { ++firstCalls; }));
  ASSERT_TRUE(CatchTerminationRequests(&second, [&] { ++secondCalls; }));
  EXPECT_FALSE(TerminationHasItsDefaultAction());
  ::raise(SIGTERM);
  PumpUntil(secondCalls, 1);
  EXPECT_EQ(firstCalls, 0);
  EXPECT_EQ(secondCalls, 1);
  ReleaseTerminationRequests();
  EXPECT_TRUE(TerminationHasItsDefaultAction());
  EXPECT_FALSE(TerminationRequested());
}

// Ctrl+C in a terminal (SIGINT) is a request when the catch asks for it (a
// job file's run), and keeps its default action otherwise (the windows,
// whose user has the window's own close) and after a release.
TEST(TerminationRequests, TheInterruptIsARequestOnlyWhenAskedFor) {
  auto interruptHandler = [] {
    struct sigaction now = {};
    ::sigaction(SIGINT, nullptr, &now);
    return now.sa_handler;
  };
  QObject context;
  int calls = 0;
  ASSERT_TRUE(CatchTerminationRequests(&context, [&] { ++calls; }, true));
  ASSERT_EQ(::raise(SIGINT), 0);  // without the catch this test program would end here
  EXPECT_TRUE(TerminationRequested());
  EXPECT_EQ(TerminationSignal(), SIGINT);
  PumpUntil(calls, 1);
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(CatchTerminationRequests(&context, [&] { ++calls; }));
  EXPECT_EQ(interruptHandler(), SIG_DFL) << "a catch without the interrupt gives it its default back";
  ASSERT_TRUE(CatchTerminationRequests(&context, [&] { ++calls; }, true));
  ReleaseTerminationRequests();
  EXPECT_EQ(interruptHandler(), SIG_DFL);
  EXPECT_TRUE(TerminationHasItsDefaultAction());
}

// Ctrl+C pressed again while the first still waits for a step that looks at
// it (a long record of a job file) ends the program at once, as an uncaught
// interrupt does; the first one says on the standard error that it was taken.
// The second was taken as the first, and a user at the terminal was left to
// wait for the record's end with no way out.
TEST(TerminationRequestsDeathTest, ASecondInterruptEndsTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        QObject context;
        CatchTerminationRequests(&context, [] {}, true);
        SetInterruptNotice("zvwirn: stopping\n");
        ::raise(SIGINT);
        if (!TerminationRequested()) std::_Exit(3);  // the first is a request: the program goes on
        ::raise(SIGINT);
        std::_Exit(4);  // still running after the second
      },
      ::testing::KilledBySignal(SIGINT), "zvwirn: stopping");
}

// Work that never returns (a window waiting for the user) does not keep the
// process: it ends with the status given once the time is up.
TEST(TerminationRequestsDeathTest, TheProcessEndsWithItsStatusWhateverStillWaits) {
  EXPECT_EXIT(
      {
        EndProcessAfter(0.05, 143);
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
      },
      ::testing::ExitedWithCode(143), "");
}

// A program started to ignore the terminal's hang-up (nohup) goes on
// ignoring it.
TEST(TerminationRequests, AnIgnoredHangUpStaysIgnored) {
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
  QObject context;
  ASSERT_TRUE(CatchTerminationRequests(&context, [] {}));
  struct sigaction now = {};
  ::sigaction(SIGHUP, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  ::sigaction(SIGTERM, nullptr, &now);
  EXPECT_NE(now.sa_handler, SIG_DFL);
  ReleaseTerminationRequests();
  ::sigaction(SIGHUP, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  ::sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
}  // namespace platform
