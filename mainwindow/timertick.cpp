#include "mainwindow/timertick.h"

#include <QElapsedTimer>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "pictures/overlaywindow.h"
#include "pictures/unitclicks.h"

namespace mainwindow {
namespace {

constexpr int32_t kReplayBit = 2;
constexpr int32_t kSendBit = 8;
constexpr int32_t kWholeNetworkBit = 0x20;
constexpr int32_t kTrackPointsBit = 0x100;
constexpr int16_t kAprsInputBit = 1;

template <typename R, typename... A>
R Call(const core::Port<R(A...)>& f, R fallback, A... args) {
  return f ? f(args...) : fallback;
}

// Runs one item after the other, pumping events between, until none is
// left or the tick's budget is spent.
void Drain(const core::Port<bool()>& next, const core::Port<void()>& pump, int maxItems = kDrainBudgetItems) {
  QElapsedTimer clock;
  clock.start();
  for (int n = 0; n < maxItems && clock.elapsed() < kDrainBudgetMs; ++n) {
    if (!next()) break;
    if (pump) pump();
  }
}

// The tasks of a tick that may run the event pump (and so a window's
// event loop) inside them.
constexpr uint32_t kTaskGps = 1, kTaskDatagrams = 2, kTaskSend = 4, kTaskRedraw = 8, kTaskAprs = 16;

// Puts a value back as it was when the scope ends, also when a service throws.
template <typename T>
struct Restore {
  Restore(T& value, T now) : value_(value), old_(value) { value_ = now; }
  ~Restore() { value_ = old_; }
  T& value_;
  T old_;
};

// A task under way; false when it is already under way beneath this tick.
struct TaskGuard {
  TaskGuard(TimerTickState& s, uint32_t task) : s_(s), task_(task), free_(!(s.TasksUnderWay & task)) {
    if (free_) s_.TasksUnderWay |= task_;
  }
  ~TaskGuard() {
    if (free_) s_.TasksUnderWay &= ~task_;
  }
  TimerTickState& s_;
  uint32_t task_;
  bool free_;
};

}  // namespace

double TimeOfDaySeconds() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

double NextDueTime(double next, double interval, double now) {
  next += interval;
  if (now > next) next = now + interval;
  return next;
}

TimerTickState& TimerState() {
  static TimerTickState state;
  return state;
}

void RunTimerTick(TimerTickState& s, const TimerServices& sv) {
  // A tick started by an event pump inside a tick returns at once; one
  // inside a window opened from there (a deeper event loop) runs the tasks
  // not under way beneath it, so the live positions, lamps and sending go
  // on while that window is open.
  const int level = Call(sv.EventLoopLevel, 0);
  if (s.TickLoopLevel >= 0 && level <= s.TickLoopLevel) return;
  const Restore<int> tickLevel(s.TickLoopLevel, level);
  // 1. While the splash is shown only its animation runs.
  if (Call(sv.SplashShown, false)) {
    if (sv.AnimateSplash) sv.AnimateSplash();
    return;
  }
  // 2. The clock; 3. midnight (or the clock put back): everything pending is
  // due now. Only lamps with a deadline are: a lamp without one is dark red
  // (its port failed or is closed) and stays so until data passes.
  const double now = sv.Now ? sv.Now() : TimeOfDaySeconds();
  if (now < s.LastTickTime) {
    // A tick at 0.000 s keeps the deadline above 0, which means none.
    for (double& expiry : s.LampExpiry)
      if (expiry > 0) expiry = std::max(now, std::numeric_limits<double>::min());
    s.NextRedrawTime = s.NextSendTime = s.NextReplayTime = now;
  }
  // 4. Lamps whose bright time is over turn dark green.
  for (int i = 0; i < 3; ++i) {
    if (s.LampExpiry[size_t(i)] > 0 && now > s.LampExpiry[size_t(i)]) {
      if (sv.DarkenLamp) sv.DarkenLamp(i);
      s.LampExpiry[size_t(i)] = 0;
    }
  }
  // 5. The time of this tick.
  s.LastTickTime = now;
  // 6. Picture labels shown more than 20 s ago.
  const double shown = pictures::PictureLabelShownTime();
  if (shown > 0 && std::fabs(shown - now) > 20) {
    pictures::HidePictureLabels();
  }
  const int32_t flags = Call(sv.GpsFlags, int32_t{0});
  const int16_t ownUnit = Call(sv.OwnUnit, int16_t{0});
  const bool jobRunning = Call(sv.JobRunning, false);
  auto drawOwnUnit = [&] {
    if ((flags & kWholeNetworkBit) == 0 && !jobRunning && ownUnit > 0 && sv.DrawUnits)
      sv.DrawUnits(ownUnit, (flags & kTrackPointsBit) ? 2 : 1);
  };
  // A task not under way beneath this tick.
  auto free = [&](uint32_t task) { return !(s.TasksUnderWay & task); };
  // 7. GPS: replay or live input, datagrams and sending.
  if (flags & kReplayBit) {
    const float replay = Call(sv.ReplayInterval, 0.0f);
    // No log open for the replay (a missing file): nothing happens and the
    // replay bit stays until the settings are confirmed again.
    const bool open = sv.ReplayOpen ? sv.ReplayOpen() : true;
    if (free(kTaskGps) && open && replay > 0 && (s.ReplayStepGoesOn || now > s.NextReplayTime)) {
      const TaskGuard gps(s, kTaskGps);
      if (!s.ReplayStepGoesOn) s.NextReplayTime = NextDueTime(s.NextReplayTime, replay, now);
      s.ReplayStepGoesOn = false;
      // A step reads up to its position line within the tick's budget and
      // goes on at the next tick: a file of no GPS sentences (chosen as the
      // log by mistake) was read whole in one tick, my unit drawn after every
      // line, and the window held until its end.
      QElapsedTimer clock;
      clock.start();
      for (int read = 0;; ++read) {
        if (read == kDrainBudgetItems || clock.elapsed() >= kDrainBudgetMs) {
          s.ReplayStepGoesOn = true;
          break;
        }
        const std::optional<QString> line = Call(sv.ReadReplayLine, std::optional<QString>());
        if (!line) {
          // The end of the log: replay is over.
          if (sv.SetGpsFlags) sv.SetGpsFlags(Call(sv.GpsFlags, flags) & ~kReplayBit);
          if (sv.CloseReplay) sv.CloseReplay();
          break;
        }
        // Each line loses its last four characters; a shorter one ends the tick.
        if (line->size() < 4) throw std::runtime_error("replayed line shorter than four characters");
        if (sv.ParseNmeaSentence) sv.ParseNmeaSentence(line->left(line->size() - 4));
        drawOwnUnit();
        // Talkers GP and GN (multi-system receivers).
        const QStringView kind = QStringView(*line).mid(3, 3);
        if ((line->startsWith(QLatin1String("$GP")) || line->startsWith(QLatin1String("$GN"))) &&
            (kind == QLatin1String("RMC") || kind == QLatin1String("GGA")))
          break;
      }
    }
  } else {
    if (free(kTaskGps)) {
      const TaskGuard gps(s, kTaskGps);
      if (Call(sv.ProcessGpsInput, false)) drawOwnUnit();
    }
    if (free(kTaskDatagrams) && !Call(sv.WindowProcedureReplaced, false) && sv.ProcessMulticastInput) {
      const TaskGuard datagrams(s, kTaskDatagrams);
      Drain(sv.ProcessMulticastInput, sv.PumpEvents, kDatagramDrainBudgetItems);
    }
    const float send = Call(sv.SendInterval, 0.0f);
    if (free(kTaskSend) && send > 0 && now > s.NextSendTime && (flags & kSendBit)) {
      const TaskGuard sending(s, kTaskSend);
      s.NextSendTime = NextDueTime(s.NextSendTime, send, now);
      if (ownUnit > 0 && sv.SendUnitPosition) sv.SendUnitPosition(ownUnit);
    }
  }
  // 8. The periodic redraw of the whole network, when a unit moved.
  const float redraw = Call(sv.RedrawInterval, 0.0f);
  if (free(kTaskRedraw) && redraw > 0 && now > s.NextRedrawTime && !jobRunning && (flags & kWholeNetworkBit)) {
    const TaskGuard redrawing(s, kTaskRedraw);
    s.NextRedrawTime = NextDueTime(s.NextRedrawTime, redraw, now);
    if (Call(sv.RedrawPending, false)) {
      if (sv.RedrawNetwork) sv.RedrawNetwork(0);
      if (sv.ClearRedrawPending) sv.ClearRedrawPending();
    }
  }
  // 9. APRS lines.
  if (free(kTaskAprs) && !jobRunning && (Call(sv.AprsMode, int16_t{0}) & kAprsInputBit) && sv.ProcessAprsInput) {
    const TaskGuard aprs(s, kTaskAprs);
    Drain(sv.ProcessAprsInput, sv.PumpEvents, kAprsDrainBudgetReads);
  }
  // 10. Data files of the point readers idle for more than 5 s.
  if (sv.CloseIdleReaderFiles) sv.CloseIdleReaderFiles();
}

}  // namespace mainwindow
