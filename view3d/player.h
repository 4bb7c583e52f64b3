#pragma once
// The frame player: plays a flight's numbered frames (frames/flig0001.bmp,
// flig0002.bmp, ...) at a fixed rate, with a Stop/Show button and a scroll
// bar that gives the frame number. The player's state (1 playing, 2 paused,
// 0 or below stopped) is its window's (the animation window keeps it in the
// job control's state, as a stop request anywhere sets it, and starts no
// job). The loop runs on the window thread and lets pending events run while
// it waits, so the button, a key or closing the window change the state; the
// window it drives and the clock are passed in, so the loop runs the same in
// a test.
#include <QString>

#include <cstdint>
#include <functional>

namespace view3d {

// Seconds per frame for a rate in frames per second, clamped to 0.1 .. 10.
double FrameInterval(double framesPerSecond);
// "flig" + the number in four digits + ".bmp".
QString FlightFrameName(int32_t number);
// The program folder's "frames" folder (not created here).
QString FlightFramesFolder();

// What the player reads and changes of its window.
class PlayerWindow {
 public:
  virtual ~PlayerWindow() = default;
  virtual int32_t Value() const = 0;
  virtual void SetValue(int32_t value) = 0;
  virtual int32_t Maximum() const = 0;
  virtual void SetMaximum(int32_t maximum) = 0;
  // Scroll range 1 .. maximum, the value, the large and small changes.
  virtual void ResetScroll(int32_t maximum, int32_t value, int32_t largeChange, int32_t smallChange) = 0;
  virtual void SetButtonCaption(const QString& caption) = 0;
  // Loads frame `number` from its file into the picture; false when the file
  // is missing or unreadable (the picture keeps what it showed).
  virtual bool ShowFrame(int32_t number) = 0;
  // Lets pending events run once (the window may then have changed the
  // state or the scroll value).
  virtual void Pump() = 0;
  // The player's state: 1 playing, 2 paused, 0 or below stopped.
  virtual int16_t& State() = 0;
};

// Monotonic seconds.
using PlayerClock = std::function<double()>;

// The button's two captions.
QString StopCaption();
QString ShowCaption();

// Sets the scroll bar to 1 .. 100 at 1 and plays from there until the state
// drops to 0 or below; returns then. A frame that cannot be loaded is the
// end of the sequence: the player pauses there with the range cut to it.
void PlayFrames(double framesPerSecond, PlayerWindow& window, const PlayerClock& now);

// The Stop/Show button: pauses while playing; otherwise plays on (from frame
// 1 when the scroll bar stands at its maximum). Only while PlayFrames plays
// in that window: otherwise it does nothing.
void PressStopShow(PlayerWindow& window);

// Whether PlayFrames plays in that window now.
bool PlaysIn(const PlayerWindow& window);

}  // namespace view3d
