#pragma once
// The main window's periodic tick as logic: what runs when, in which order,
// against an injected clock and services. The work of each task belongs to
// its owner (the splash, the lamps' writers, live positions, the network
// drawing, the point readers); every service may be left empty, and then
// that task does nothing. A service that throws ends the tick; the
// remaining tasks run again from the next tick.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace mainwindow {

// The time of day in seconds, as the system clock gives it.
double TimeOfDaySeconds();

// The interval rule of replay, sending and redraw: the next time moves on by
// the interval; when the clock is still past it, the next time becomes the
// clock plus the interval (a late tick runs the task once; missed periods
// are not made up).
double NextDueTime(double next, double interval, double now);

struct TimerTickState {
  double LastTickTime = 0;
  double NextSendTime = 0, NextRedrawTime = 0, NextReplayTime = 0;
  // Time at which lamp i (0 GPS, 1 transmit, 2 receive) turns dark green; 0 none.
  std::array<double, 3> LampExpiry{};
  // A tick is inside a drain loop; a tick that begins then returns at once.
  bool Draining = false;
};
// The program's tick state (the lamps' writers set LampExpiry).
TimerTickState& TimerState();

struct TimerServices {
  std::function<double()> Now;
  // The splash window: shown, and one step of its animation.
  std::function<bool()> SplashShown;
  std::function<void()> AnimateSplash;
  // Lamp i turns dark green.
  std::function<void(int lamp)> DarkenLamp;
  // When a picture window's message label was last shown (0 none), and
  // hiding every such label.
  std::function<double()> PictureLabelShownTime;
  std::function<void()> HidePictureLabels;
  // Flags and intervals of live positions: GPSstatus, GPSunit, GPStx,
  // GPSdraw, GPSplay, the APRS mode word; a job running.
  std::function<int32_t()> GpsFlags;
  std::function<void(int32_t)> SetGpsFlags;
  std::function<int16_t()> OwnUnit;
  std::function<float()> SendInterval, RedrawInterval, ReplayInterval;
  std::function<int16_t()> AprsMode;
  std::function<bool()> JobRunning;
  // GPS replay: whether a log is open for it (none open: the replay step
  // does nothing and the replay bit stays), the next line of the log (none
  // at its end), the sentence parser, closing the log.
  std::function<bool()> ReplayOpen;
  std::function<std::optional<QString>()> ReadReplayLine;
  std::function<void(const QString& sentence)> ParseNmeaSentence;
  std::function<void()> CloseReplay;
  std::function<void(int16_t unit, int16_t mode)> DrawUnits;
  // Live input: true when a position was taken / a datagram was waiting /
  // a line was read.
  std::function<bool()> ProcessGpsInput;
  std::function<bool()> WindowProcedureReplaced;
  std::function<bool()> ProcessMulticastInput;
  std::function<void(int16_t unit)> SendUnitPosition;
  std::function<bool()> ProcessAprsInput;
  std::function<void()> PumpEvents;
  // The network redraw: a unit moved since the last one; the redraw; the
  // radio link window's refresh when it is shown.
  std::function<bool()> RedrawPending;
  std::function<void()> ClearRedrawPending;
  std::function<void(int16_t mode)> RedrawNetwork;
  std::function<void()> RefreshLinkWindow;
  // Closes the point readers' data files idle for more than 5 s.
  std::function<void()> CloseIdleReaderFiles;
};

// Each drain loop of a tick (datagrams, APRS lines) stops after this many
// items or this time; the rest waits in the system's socket buffer for the
// next tick, so a flood leaves the window responsive.
constexpr int kDrainBudgetItems = 100;
constexpr int kDrainBudgetMs = 50;
// The APRS drain stops after this many reads (each up to the 64 KiB read buffer).
constexpr int kAprsDrainBudgetReads = 32;

// One tick.
void RunTimerTick(TimerTickState& state, const TimerServices& services);

}  // namespace mainwindow
