#include "view3d/player.h"

#include <QDir>

#include <algorithm>
#include <vector>

#include "core/paths.h"
#include "core/texts.h"

namespace view3d {

namespace {
constexpr int16_t kPlaying = 1;
constexpr int16_t kPaused = 2;
// The windows whose player loop runs now (the button acts only on those).
std::vector<const PlayerWindow*> g_playing;
}  // namespace

double FrameInterval(double framesPerSecond) { return 1.0 / std::min(10.0, std::max(0.1, framesPerSecond)); }

QString FlightFrameName(int32_t number) {
  return QStringLiteral("flig%1.bmp").arg(number, 4, 10, QLatin1Char('0'));
}

QString FlightFramesFolder() { return QDir(core::ProgramFolder()).filePath(QStringLiteral("frames")); }

QString StopCaption() { return core::ResolveText("062A064806420641"); }  // stop
QString ShowCaption() { return core::ResolveText("06460645062706CC0634"); }  // show

void PlayFrames(double framesPerSecond, PlayerWindow& window, const PlayerClock& now) {
  const double interval = FrameInterval(framesPerSecond);
  window.ResetScroll(100, 1, 10, 1);
  g_playing.push_back(&window);
  struct Playing {
    const PlayerWindow* window;
    ~Playing() { std::erase(g_playing, window); }
  } playing{&window};
  int16_t& state = window.State();
  state = kPlaying;
  window.SetButtonCaption(StopCaption());
  while (state > 0) {
    double deadline = now() + interval;
    int32_t n = window.Value();
    // Paused: wait until the user picks a frame or plays on. Played on, the
    // frame's turn starts now: timed from before the pause it would go by
    // at once.
    if (state == kPaused) {
      while (state == kPaused && window.Value() == n) window.Pump();
      if (state == kPlaying) deadline = now() + interval;
    }
    if (state <= 0) return;
    n = window.Value();
    if (!window.ShowFrame(n)) {
      state = kPaused;
      window.SetMaximum(window.Value());
      window.SetButtonCaption(ShowCaption());
    }
    if (state == kPlaying) {
      if (window.Value() == window.Maximum()) window.SetMaximum(window.Maximum() + 1);
      window.SetValue(std::min(window.Maximum(), window.Value() + 1));
    }
    // The interval runs from the start of this frame's turn, so a slow load
    // shortens the wait instead of adding to it.
    window.Pump();
    while (now() < deadline) window.Pump();
  }
}

bool PlaysIn(const PlayerWindow& window) {
  return std::find(g_playing.begin(), g_playing.end(), &window) != g_playing.end();
}

void PressStopShow(PlayerWindow& window) {
  // Without its player the state is no player's: the button leaves it (a
  // stopped player's window stays open; a flight draws its frames in it).
  if (!PlaysIn(window)) return;
  int16_t& state = window.State();
  if (state == kPlaying) {
    window.SetButtonCaption(ShowCaption());
    state = kPaused;
    return;
  }
  window.SetButtonCaption(StopCaption());
  if (window.Value() == window.Maximum()) window.SetValue(1);
  state = kPlaying;
}

}  // namespace view3d
