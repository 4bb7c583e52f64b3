#pragma once
// The main window's periodic tick as logic: what runs when, in which order,
// against an injected clock and services. The work of each task belongs to
// its owner (the splash, the lamps' writers, live positions, the network
// drawing, the point readers); each service is a port, so the whole-program
// gap test sees one left unbound; unbound, that task does nothing. A service that throws ends the tick; the
// remaining tasks run again from the next tick.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/port.h"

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
  // The GPS replay step ran out of its tick's budget before its position
  // line: it goes on at the next tick, not at the next replay time.
  bool ReplayStepGoesOn = false;
  // Time at which lamp i (0 GPS, 1 transmit, 2 receive) turns dark green; 0 none.
  std::array<double, 3> LampExpiry{};
  // A tick runs, at this event-loop level (-1 none). A tick that an event
  // pump inside it starts (at that level) returns at once. A tick inside a
  // window opened from such a pump (a modal dialog, a study: a deeper level)
  // runs, but skips the tasks under way beneath it (one bit a task): the one
  // that opened the window waits for it, the others go on.
  int TickLoopLevel = -1;
  uint32_t TasksUnderWay = 0;
};
// The program's tick state (the lamps' writers set LampExpiry).
TimerTickState& TimerState();

struct TimerServices {
  core::Port<double()> Now{"mainwindow.Timer1.Now"};
  // The splash window: shown, and one step of its animation.
  core::Port<bool()> SplashShown{"mainwindow.Timer1.SplashShown"};
  core::Port<void()> AnimateSplash{"mainwindow.Timer1.AnimateSplash"};
  // Lamp i turns dark green.
  core::Port<void(int lamp)> DarkenLamp{"mainwindow.Timer1.DarkenLamp"};
  // Flags and intervals of live positions: GPSstatus, GPSunit, GPStx,
  // GPSdraw, GPSplay, the APRS mode word; a job running.
  core::Port<int32_t()> GpsFlags{"mainwindow.Timer1.GpsFlags"};
  core::Port<void(int32_t)> SetGpsFlags{"mainwindow.Timer1.SetGpsFlags"};
  core::Port<int16_t()> OwnUnit{"mainwindow.Timer1.OwnUnit"};
  core::Port<float()> SendInterval{"mainwindow.Timer1.SendInterval"};
  core::Port<float()> RedrawInterval{"mainwindow.Timer1.RedrawInterval"};
  core::Port<float()> ReplayInterval{"mainwindow.Timer1.ReplayInterval"};
  core::Port<int16_t()> AprsMode{"mainwindow.Timer1.AprsMode"};
  core::Port<bool()> JobRunning{"mainwindow.Timer1.JobRunning"};
  // GPS replay: whether a log is open for it (none open: the replay step
  // does nothing and the replay bit stays), the next line of the log (none
  // at its end), the sentence parser, closing the log.
  core::Port<bool()> ReplayOpen{"mainwindow.Timer1.ReplayOpen"};
  core::Port<std::optional<QString>()> ReadReplayLine{"mainwindow.Timer1.ReadReplayLine"};
  core::Port<void(const QString& sentence)> ParseNmeaSentence{"mainwindow.Timer1.ParseNmeaSentence"};
  core::Port<void()> CloseReplay{"mainwindow.Timer1.CloseReplay"};
  core::Port<void(int16_t unit, int16_t mode)> DrawUnits{"mainwindow.Timer1.DrawUnits"};
  // Live input: true when a position was taken / a datagram was waiting /
  // a line was read.
  core::Port<bool()> ProcessGpsInput{"mainwindow.Timer1.ProcessGpsInput"};
  // True when a window procedure receives the datagrams; then the tick
  // leaves them to it.
  core::Port<bool()> WindowProcedureReplaced{"mainwindow.Timer1.WindowProcedureReplaced"};
  core::Port<bool()> ProcessMulticastInput{"mainwindow.Timer1.ProcessMulticastInput"};
  core::Port<void(int16_t unit)> SendUnitPosition{"mainwindow.Timer1.SendUnitPosition"};
  core::Port<bool()> ProcessAprsInput{"mainwindow.Timer1.ProcessAprsInput"};
  core::Port<void()> PumpEvents{"mainwindow.Timer1.PumpEvents"};
  // The depth of event loops now running (a modal dialog adds one).
  core::Port<int()> EventLoopLevel{"mainwindow.Timer1.EventLoopLevel"};
  // The network redraw: a unit moved since the last one; the redraw (which
  // refreshes a shown radio link window itself).
  core::Port<bool()> RedrawPending{"mainwindow.Timer1.RedrawPending"};
  core::Port<void()> ClearRedrawPending{"mainwindow.Timer1.ClearRedrawPending"};
  core::Port<void(int16_t mode)> RedrawNetwork{"mainwindow.Timer1.RedrawNetwork"};
  // Closes the point readers' data files idle for more than 5 s.
  core::Port<void()> CloseIdleReaderFiles{"mainwindow.Timer1.CloseIdleReaderFiles"};
};

// Each drain loop of a tick (datagrams, APRS lines) stops after this many
// items or this time; the rest waits in the system's socket buffer for the
// next tick, so a flood leaves the window responsive. A GPS replay step reads
// at most as many lines of its log in one tick and goes on at the next.
constexpr int kDrainBudgetItems = 100;
constexpr int kDrainBudgetMs = 50;
// The datagram drain is bounded by the time alone: more datagrams than a
// socket's buffer holds of them (about 256 at the system's default size).
// Bounded at 100 a tick, it took at most 500 a second however cheap each
// was, and a channel busier than that lost datagrams the socket could have
// held; one that draws its unit after each still ends at the 50 ms.
constexpr int kDatagramDrainBudgetItems = 4096;
// The APRS drain stops after this many calls (each handing at most a few
// lines to the parser, livepos::kAprsLinesPerRead).
constexpr int kAprsDrainBudgetReads = 32;

// One tick.
void RunTimerTick(TimerTickState& state, const TimerServices& services);

}  // namespace mainwindow
