#include "mainwindow/timertick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "pictures/unitclicks.h"

namespace mainwindow {
namespace {

// Recorded services around a settable clock.
struct Fake {
  double now = 1000;
  bool splash = false;
  int32_t flags = 0;
  int16_t ownUnit = 0, aprsMode = 0;
  float tx = 0, draw = 0, play = 0;
  bool job = false, redrawPending = false;
  std::deque<QString> replay;
  int datagrams = 0, aprsLines = 0;
  std::vector<std::string> log;
  TimerServices services;

  Fake() {
    TimerServices& s = services;
    s.Now = [this] { return now; };
    s.SplashShown = [this] { return splash; };
    s.AnimateSplash = [this] { log.push_back("splash"); };
    s.DarkenLamp = [this](int i) { log.push_back("lamp" + std::to_string(i)); };
    // The pictures' time of the last label shown: none pending.
    pictures::PictureLabelShownTime() = 0;
    s.GpsFlags = [this] { return flags; };
    s.SetGpsFlags = [this](int32_t f) { flags = f; };
    s.OwnUnit = [this] { return ownUnit; };
    s.SendInterval = [this] { return tx; };
    s.RedrawInterval = [this] { return draw; };
    s.ReplayInterval = [this] { return play; };
    s.AprsMode = [this] { return aprsMode; };
    s.JobRunning = [this] { return job; };
    s.ReadReplayLine = [this]() -> std::optional<QString> {
      if (replay.empty()) return std::nullopt;
      QString l = replay.front();
      replay.pop_front();
      return l;
    };
    s.ParseNmeaSentence = [this](const QString& l) { log.push_back("parse " + l.toStdString()); };
    s.CloseReplay = [this] { log.push_back("close replay"); };
    s.DrawUnits = [this](int16_t u, int16_t m) { log.push_back("draw " + std::to_string(u) + " " + std::to_string(m)); };
    s.ProcessGpsInput = [this] {
      log.push_back("gps");
      return false;
    };
    s.ProcessMulticastInput = [this] {
      if (datagrams == 0) return false;
      --datagrams;
      log.push_back("datagram");
      return true;
    };
    s.SendUnitPosition = [this](int16_t u) { log.push_back("send " + std::to_string(u)); };
    s.ProcessAprsInput = [this] {
      if (aprsLines == 0) return false;
      --aprsLines;
      log.push_back("aprs");
      return true;
    };
    s.RedrawPending = [this] { return redrawPending; };
    s.ClearRedrawPending = [this] { redrawPending = false; };
    s.RedrawNetwork = [this](int16_t) { log.push_back("redraw"); };
    s.CloseIdleReaderFiles = [this] { log.push_back("idle files"); };
  }
  ~Fake() { pictures::PictureLabelShownTime() = 0; }
  int Count(const std::string& what) const { return int(std::count(log.begin(), log.end(), what)); }
};

TEST(TimerTick, IntervalRule) {
  EXPECT_DOUBLE_EQ(NextDueTime(100, 5, 101), 105);
  EXPECT_DOUBLE_EQ(NextDueTime(100, 5, 116), 121);  // three periods late: from now
}

TEST(TimerTick, SplashOnlyAnimates) {
  Fake f;
  TimerTickState s;
  f.splash = true;
  s.LampExpiry[0] = 1;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.log, std::vector<std::string>{"splash"});
}

TEST(TimerTick, LampsTurnDarkAfterTheirSecondAndAtMidnight) {
  Fake f;
  TimerTickState s;
  s.LampExpiry[1] = 1001;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("lamp1"), 0);
  f.now = 1001.2;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("lamp1"), 1);
  EXPECT_EQ(s.LampExpiry[1], 0);
  // Midnight: the clock goes back; on the next tick the lit lamps darken and
  // sending, redraw and replay are due.
  f.flags = 8 | 0x20;
  f.tx = 10, f.draw = 10, f.ownUnit = 3, f.redrawPending = true;
  s.NextSendTime = s.NextRedrawTime = 86000;
  f.now = 86390;
  RunTimerTick(s, f.services);
  s.LampExpiry = {86391, 0, 86391};  // lamps 0 and 2 lit, lamp 1 without a deadline
  f.log.clear();
  f.redrawPending = true;
  f.now = 0.1;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("lamp0"), 0);
  EXPECT_EQ(f.Count("send 3"), 0);
  f.now = 0.3;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("lamp0"), 1);
  EXPECT_EQ(f.Count("lamp2"), 1);
  EXPECT_EQ(f.Count("send 3"), 1);
  EXPECT_EQ(f.Count("redraw"), 1);
  // A lamp without a deadline (dark red: its port failed or is closed) is not
  // turned dark green, the colour of an open input, by midnight or by the
  // clock put back an hour at the end of summer time.
  EXPECT_EQ(f.Count("lamp1"), 0);
  EXPECT_EQ(s.LampExpiry[1], 0);
}

TEST(TimerTick, ALitLampDarkensAfterMidnightWhereverTheFirstTickFalls) {
  // The first tick of the day may read exactly 0 s.
  for (const double first : {0.0, 0.15}) {
    Fake f;
    TimerTickState s;
    f.now = 86399.9;
    RunTimerTick(s, f.services);
    s.LampExpiry[0] = 86400.5;
    f.now = first;
    RunTimerTick(s, f.services);
    f.now = first + 0.2;
    RunTimerTick(s, f.services);
    EXPECT_EQ(f.Count("lamp0"), 1) << "first tick at " << first;
    EXPECT_EQ(s.LampExpiry[0], 0) << "first tick at " << first;
  }
}

TEST(TimerTick, PictureLabelsHideAfterTwentySeconds) {
  for (const auto& [age, hidden] : {std::pair{21.0, true}, std::pair{19.0, false}}) {
    Fake f;
    TimerTickState s;
    const double shown = f.now - age;
    pictures::PictureLabelShownTime() = shown;
    RunTimerTick(s, f.services);
    // Hidden, the pictures forget when a label was shown.
    EXPECT_EQ(pictures::PictureLabelShownTime(), hidden ? 0 : shown) << age;
  }
}

// A label shown at 00:00:00.000 is hidden 20 s later too: it was noted as
// shown at 0, which means none, and stayed until a click.
TEST(TimerTick, APictureLabelShownAtMidnightIsHiddenToo) {
  Fake f;
  TimerTickState s;
  pictures::NotePictureLabelShown(0.0);
  f.now = 19;
  RunTimerTick(s, f.services);
  EXPECT_GT(pictures::PictureLabelShownTime(), 0);
  f.now = 21;
  RunTimerTick(s, f.services);
  EXPECT_EQ(pictures::PictureLabelShownTime(), 0);
}

TEST(TimerTick, SendingFollowsItsIntervalAndALateTickSendsOnce) {
  Fake f;
  TimerTickState s;
  f.flags = 8;
  f.ownUnit = 2;
  RunTimerTick(s, f.services);  // GPStx 0: nothing sent
  EXPECT_EQ(f.Count("send 2"), 0);
  f.tx = 5;
  s.NextSendTime = 1000;
  f.now = 1016;  // three intervals late
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("send 2"), 1);
  EXPECT_DOUBLE_EQ(s.NextSendTime, 1021);
  f.now = 1020;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("send 2"), 1);
  f.now = 1021.1;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("send 2"), 2);
}

TEST(TimerTick, ReplayReadsUpToOnePositionAndEndsAtTheLogsEnd) {
  Fake f;
  TimerTickState s;
  f.flags = 2 | 8;
  f.play = 1, f.tx = 1, f.ownUnit = 4;
  f.datagrams = 5;
  f.replay = {QStringLiteral("$GPGSV,1*4A\r\n"), QStringLiteral("$GPRMC,2*4B\r\n"), QStringLiteral("$GPGGA,3*4C\r\n")};
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("parse $GPGSV,1*"), 1);
  EXPECT_EQ(f.Count("parse $GPRMC,2*"), 1);
  EXPECT_EQ(f.Count("parse $GPGGA,3*"), 0);
  EXPECT_EQ(f.Count("draw 4 1"), 2);
  // In replay no datagram is received and nothing is sent.
  EXPECT_EQ(f.Count("datagram"), 0);
  EXPECT_EQ(f.Count("send 4"), 0);
  f.now += 1.5;
  RunTimerTick(s, f.services);
  f.now += 1.5;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("close replay"), 1);
  EXPECT_EQ(f.flags & 2, 0);
  // A line shorter than four characters ends that tick; idle files wait for the next.
  f.flags = 2;
  f.replay = {QStringLiteral("ab")};
  f.log.clear();
  f.now += 1.5;
  EXPECT_THROW(RunTimerTick(s, f.services), std::runtime_error);
  EXPECT_EQ(f.Count("idle files"), 0);
}

// A file of no GPS sentences chosen as the log is read a tick's budget at a
// time, the step going on at the next tick until the file's end: it was read
// whole in one tick, my unit drawn after every line, the window held. A log
// of sentences is paced as before: the step after a position waits its time.
TEST(TimerTick, ReplayOfAFileWithoutPositionsIsReadATicksBudgetAtATime) {
  Fake f;
  TimerTickState s;
  f.flags = 2;
  f.play = 10, f.ownUnit = 4;
  for (int i = 0; i < 1000; ++i) f.replay.push_back(QStringLiteral("name,%1,47.5,9.5,station").arg(i));
  f.replay.push_back(QStringLiteral("$GPRMC,2*4B"));
  f.replay.push_back(QStringLiteral("$GPGSV,3*4C"));
  int ticks = 0;
  size_t mostInATick = 0;
  while (!f.replay.empty() && f.replay.front().startsWith(QStringLiteral("name")) && ticks < 2000) {
    const size_t before = f.replay.size();
    RunTimerTick(s, f.services);
    f.now += 0.2;  // the next tick, within the replay interval
    mostInATick = std::max(mostInATick, before - f.replay.size());
    ++ticks;
  }
  EXPECT_LE(mostInATick, size_t(kDrainBudgetItems));
  EXPECT_GE(ticks, 10);
  EXPECT_EQ(f.flags & 2, 2);  // replaying still
  EXPECT_EQ(f.Count("draw 4 1"), 1000);
  // The position line ends its step; the next line waits the replay interval.
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("parse $GPRMC,"), 1);
  f.now += 0.2;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.replay.size(), 1u);
  f.now += 10;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("parse $GPGSV,"), 1);
}

TEST(TimerTick, ReplayWithoutAnOpenLogDoesNothingAndKeepsItsBit) {
  Fake f;
  TimerTickState s;
  f.flags = 2;
  f.play = 1;
  f.services.ReplayOpen = [] { return false; };
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.flags & 2, 2);
  EXPECT_EQ(f.Count("close replay"), 0);
  // Multi-system receivers: a GN position line ends the step as a GP one does.
  f.services.ReplayOpen = [] { return true; };
  f.replay = {QStringLiteral("$GNGSA,1*4A"), QStringLiteral("$GNRMC,2*4B"), QStringLiteral("$GNGGA,3*4C")};
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("parse $GNRMC,"), 1);
  EXPECT_EQ(f.Count("parse $GNGGA,"), 0);
}

// A flood of datagrams is drained for the tick's 50 ms, then waits in the
// socket for the next tick; APRS lines 32 reads a tick.
TEST(TimerTick, AFloodIsDrainedForATicksTimeAnd32AprsReadsATick) {
  Fake f;
  TimerTickState s;
  f.aprsMode = 1, f.aprsLines = 70;
  // Cheap datagrams (each applied without drawing): what a socket holds at
  // the system's default size goes in one tick, where 100 a tick took at
  // most 500 a second and a busier channel lost datagrams the socket held.
  f.datagrams = 256;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("datagram"), 256);
  EXPECT_EQ(f.Count("aprs"), kAprsDrainBudgetReads);
  RunTimerTick(s, f.services);
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("aprs"), 70);
  // Costly ones (each drawing its unit, 2 ms here): the tick ends at 50 ms.
  f.datagrams = 250;
  f.log.clear();
  f.services.ProcessMulticastInput = [&f] {
    if (f.datagrams == 0) return false;
    --f.datagrams;
    f.log.push_back("datagram");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
  };
  RunTimerTick(s, f.services);
  EXPECT_GE(f.Count("datagram"), 1);
  EXPECT_LE(f.Count("datagram"), kDrainBudgetMs / 2 + 1);
}

TEST(TimerTick, WholeNetworkModeRedrawsOnlyWhenAUnitMoved) {
  Fake f;
  TimerTickState s;
  f.flags = 0x20;
  f.draw = 2, f.ownUnit = 1;
  f.log.clear();
  f.services.ProcessGpsInput = [&] { return true; };  // a position was taken
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("draw 1 1"), 0);  // never the own unit alone
  EXPECT_EQ(f.Count("redraw"), 0);    // nothing moved
  f.redrawPending = true;
  f.now += 2.5;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("redraw"), 1);
  EXPECT_FALSE(f.redrawPending);
  f.now += 0.5;
  f.redrawPending = true;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("redraw"), 1);  // not due yet
  // While a job runs the redraw and APRS input wait.
  f.job = true;
  f.aprsMode = 1, f.aprsLines = 2;
  f.now += 5;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("redraw"), 1);
  EXPECT_EQ(f.Count("aprs"), 0);
  f.job = false;
  RunTimerTick(s, f.services);
  EXPECT_EQ(f.Count("aprs"), 2);
}

TEST(TimerTick, ATickInsideADrainLoopReturnsAtOnce) {
  Fake f;
  TimerTickState s;
  f.datagrams = 2;
  int nested = 0;
  f.services.PumpEvents = [&] {
    const size_t before = f.log.size();
    RunTimerTick(s, f.services);
    if (f.log.size() == before) ++nested;
  };
  RunTimerTick(s, f.services);
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(f.Count("datagram"), 2);
  EXPECT_EQ(s.TasksUnderWay, 0u);  // no drain left marked under way
  EXPECT_EQ(f.Count("idle files"), 1);
}

TEST(TimerTick, AWindowOpenedInsideATickLeavesTheOtherTasksRunning) {
  // A user's double click or menu command taken by a drain's event pump
  // opens a modal window (the GPS options, a study dialog): its event loop
  // is one deeper. Its ticks go on with the lamps, GPS, sending and the
  // other drain; only the drain that opened it waits (the APRS one has a
  // line half read), and takes the rest when the window closes.
  for (const bool fromAprs : {true, false}) {
    SCOPED_TRACE(fromAprs ? "opened from the APRS drain" : "opened from the datagram drain");
    Fake f;
    TimerTickState s;
    int level = 1;
    f.services.EventLoopLevel = [&] { return level; };
    f.flags = 8, f.ownUnit = 3, f.tx = 1;
    f.aprsMode = 1;
    (fromAprs ? f.aprsLines : f.datagrams) = 2;
    std::vector<std::string> inWindow;
    int sameLevel = 0;
    bool opened = false;
    f.services.PumpEvents = [&] {
      const size_t before = f.log.size();
      RunTimerTick(s, f.services);  // the drain's own pump: returns at once
      if (f.log.size() == before) ++sameLevel;
      if (opened) return;
      opened = true;
      ++level;  // the window's event loop
      f.now += 2;
      f.datagrams += 2, f.aprsLines += 2;
      const size_t from = f.log.size();
      RunTimerTick(s, f.services);
      inWindow.assign(f.log.begin() + std::ptrdiff_t(from), f.log.end());
      --level;
    };
    RunTimerTick(s, f.services);
    auto count = [&](const std::string& what) { return int(std::count(inWindow.begin(), inWindow.end(), what)); };
    EXPECT_EQ(count("gps"), 1);
    EXPECT_EQ(count("send 3"), 1);
    EXPECT_EQ(count("idle files"), 1);
    EXPECT_EQ(count("datagram"), fromAprs ? 2 : 0);
    EXPECT_EQ(count("aprs"), fromAprs ? 0 : 2);
    EXPECT_GE(sameLevel, 1);
    EXPECT_EQ(s.TickLoopLevel, -1);
    EXPECT_EQ(s.TasksUnderWay, 0u);
    // Nothing is lost: the drain under the window takes the rest.
    EXPECT_EQ(f.Count("aprs"), fromAprs ? 4 : 2);
    EXPECT_EQ(f.Count("datagram"), fromAprs ? 2 : 4);
  }
}

}  // namespace
}  // namespace mainwindow
