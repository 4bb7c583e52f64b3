#include "view3d/player.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>


namespace {

// A player window over `frames` frame files, a fake clock that each pump
// moves on by 10 ms, and a script of user actions run from the pumps.
struct FakeWindow : view3d::PlayerWindow {
  int32_t frames = 0;
  int16_t state = 0;
  int32_t value = 0, maximum = 0;
  QString caption;
  std::vector<int32_t> shown;       // frames loaded, in order
  std::vector<double> shownAt;      // clock at each load
  double clock = 0;
  int64_t pumps = 0;
  // Run once, at the first pump for which `when` is true.
  struct Step {
    std::function<bool(const FakeWindow&)> when;
    std::function<void(FakeWindow&)> act;
    bool done = false;
  };
  std::vector<Step> script;

  int32_t Value() const override { return value; }
  void SetValue(int32_t v) override { value = v; }
  int32_t Maximum() const override { return maximum; }
  void SetMaximum(int32_t m) override { maximum = m; }
  void ResetScroll(int32_t max, int32_t v, int32_t, int32_t) override {
    maximum = max;
    value = v;
  }
  void SetButtonCaption(const QString& c) override { caption = c; }
  bool ShowFrame(int32_t n) override {
    if (n < 1 || n > frames) return false;
    shown.push_back(n);
    shownAt.push_back(clock);
    return true;
  }
  void Pump() override {
    clock += 0.01;
    if (++pumps > 2'000'000) state = 0;  // a runaway loop ends the test
    for (Step& s : script)
      if (!s.done && s.when(*this)) {
        s.done = true;
        s.act(*this);
        break;
      }
  }
  int16_t& State() override { return state; }
  void Then(std::function<bool(const FakeWindow&)> when, std::function<void(FakeWindow&)> act) {
    script.push_back({std::move(when), std::move(act)});
  }
};

void Play(FakeWindow& w, double rate = 3.0) {
  view3d::PlayFrames(rate, w, [&w] { return w.clock; });
}

TEST(FramePlayer, IntervalIsClampedToTenFramesAndOneFramePerTenSeconds) {
  const std::pair<double, double> cases[] = {{3.0, 1.0 / 3.0}, {0.0, 10.0}, {50.0, 0.1}, {0.1, 10.0}, {10.0, 0.1}};
  for (auto [rate, interval] : cases) EXPECT_DOUBLE_EQ(view3d::FrameInterval(rate), interval) << rate;
  EXPECT_EQ(view3d::FlightFrameName(7), QStringLiteral("flig0007.bmp"));
  EXPECT_EQ(view3d::FlightFrameName(9999), QStringLiteral("flig9999.bmp"));
}

TEST(FramePlayer, ASequencePlaysToItsEndPausesThereAndShowStartsAgain) {
  FakeWindow w;
  w.frames = 60;
  // Paused at the end: press Show once, then stop with a key after frame 3.
  w.Then([](const FakeWindow& f) { return f.state == 2; },
         [](FakeWindow& f) {
           EXPECT_EQ(f.shown.size(), 60u);
           EXPECT_EQ(f.shown.back(), 60);
           EXPECT_EQ(f.value, 61);
           EXPECT_EQ(f.maximum, 61);
           EXPECT_EQ(f.caption, view3d::ShowCaption());
           view3d::PressStopShow(f);
         });
  w.Then([](const FakeWindow& f) { return f.shown.size() == 63; }, [](FakeWindow& f) { f.state = 0; });
  Play(w);
  EXPECT_EQ(w.state, 0);
  ASSERT_GE(w.shown.size(), 63u);
  EXPECT_EQ(w.shown[60], 1) << "Show at the end plays from frame 1";
  EXPECT_EQ(w.shown[62], 3);
  // Frames one interval apart on the clock (the fake clock moves in 10 ms pumps).
  for (size_t i = 1; i < 60; ++i) EXPECT_NEAR(w.shownAt[i] - w.shownAt[i - 1], 1.0 / 3.0, 0.0101) << i;
  EXPECT_EQ(w.caption, view3d::StopCaption());
}

TEST(FramePlayer, StopPausesOneAheadAndAPickedFrameIsShownAndKept) {
  FakeWindow w;
  w.frames = 60;
  // Stop after frame 5 was shown: the scroll bar already stands at 6.
  w.Then([](const FakeWindow& f) { return f.shown.size() == 5; },
         [](FakeWindow& f) {
           view3d::PressStopShow(f);
           EXPECT_EQ(f.state, 2);
           EXPECT_EQ(f.value, 6);
         });
  // While paused, pick frame 20: it is shown, the player stays paused.
  w.Then([](const FakeWindow& f) { return f.clock > 3.0; }, [](FakeWindow& f) { f.value = 20; });
  w.Then([](const FakeWindow& f) { return f.clock > 5.0; },
         [](FakeWindow& f) {
           EXPECT_EQ(f.shown.back(), 20);
           EXPECT_EQ(f.state, 2);
           EXPECT_EQ(f.value, 20);
           view3d::PressStopShow(f);  // Show: 20 once more, then 21
         });
  w.Then([](const FakeWindow& f) { return f.shown.size() == 9; }, [](FakeWindow& f) { f.state = 0; });
  Play(w);
  const std::vector<int32_t> expected = {1, 2, 3, 4, 5, 20, 20, 21};
  ASSERT_GE(w.shown.size(), expected.size());
  EXPECT_EQ(std::vector<int32_t>(w.shown.begin(), w.shown.begin() + 8), expected);
}

TEST(FramePlayer, StopAndShowWithoutAPauseContinueWithTheNextFrame) {
  FakeWindow w;
  w.frames = 60;
  w.Then([](const FakeWindow& f) { return f.shown.size() == 2; }, [](FakeWindow& f) { view3d::PressStopShow(f); });
  w.Then([](const FakeWindow& f) { return f.clock > 2.0; }, [](FakeWindow& f) { view3d::PressStopShow(f); });
  w.Then([](const FakeWindow& f) { return f.shown.size() == 4; }, [](FakeWindow& f) { f.state = -1; });
  Play(w);
  EXPECT_EQ(w.shown, (std::vector<int32_t>{1, 2, 3, 4}));
}

// Show after a pause plays on from the frame the scroll bar stands at, and
// that frame stays one interval like every other. Its turn was timed from
// before the pause, long past, so it went by at once: a replay from the
// end flashed frame 1 and went on from frame 2, and a frame picked and
// shown again was replaced at once by the next.
TEST(FramePlayer, AfterShowTheFirstFrameStaysOneInterval) {
  struct Case {
    const char* what;
    std::function<void(FakeWindow&)> script;
    int32_t first;  // the frame shown at Show
  };
  const Case cases[] = {
      {"Show at the end, from frame 1",
       [](FakeWindow& w) {
         w.frames = 4;
         w.Then([](const FakeWindow& f) { return f.state == 2 && f.clock > 3.0; },
                [](FakeWindow& f) { view3d::PressStopShow(f); });
       },
       1},
      {"Show after a pause and a picked frame",
       [](FakeWindow& w) {
         w.frames = 60;
         w.Then([](const FakeWindow& f) { return f.shown.size() == 3; },
                [](FakeWindow& f) { view3d::PressStopShow(f); });
         w.Then([](const FakeWindow& f) { return f.clock > 3.0; }, [](FakeWindow& f) { f.value = 20; });
         w.Then([](const FakeWindow& f) { return f.clock > 5.0; },
                [](FakeWindow& f) { view3d::PressStopShow(f); });
       },
       20},
  };
  for (const Case& c : cases) {
    FakeWindow w;
    c.script(w);
    w.Then([](const FakeWindow& f) { return f.clock > 8.0; }, [](FakeWindow& f) { f.state = 0; });
    Play(w);
    // The last time the first frame was shown is Show's; the next frame
    // comes one interval later.
    size_t at = w.shown.size();
    for (size_t i = 0; i < w.shown.size(); ++i)
      if (w.shown[i] == c.first && w.shownAt[i] > 3.0) at = i;
    ASSERT_LT(at + 1, w.shown.size()) << c.what;
    EXPECT_EQ(w.shown[at + 1], c.first + 1) << c.what;
    EXPECT_NEAR(w.shownAt[at + 1] - w.shownAt[at], 1.0 / 3.0, 0.0101) << c.what;
  }
}

TEST(FramePlayer, AnEmptyFolderPausesAtOnceWithTheRangeOneToOne) {
  FakeWindow w;
  w.Then([](const FakeWindow& f) { return f.state == 2; },
         [](FakeWindow& f) {
           EXPECT_EQ(f.value, 1);
           EXPECT_EQ(f.maximum, 1);
           f.state = 0;  // a key in the window
         });
  Play(w);
  EXPECT_TRUE(w.shown.empty());
  EXPECT_EQ(w.state, 0);
}

}  // namespace

// After a key has stopped the player its window stays open with the button.
// The button once set the state to playing with no player left to play:
// the program then took a job to be running (the cursor stopped following
// clicks, the first close of the main window was swallowed), and during a
// flight it changed the flight job's state. Without a player the button
// does nothing.
TEST(FramePlayer, TheButtonDoesNothingOnceThePlayerHasEnded) {
  FakeWindow w;
  w.frames = 60;
  w.Then([](const FakeWindow& f) { return f.shown.size() == 2; }, [](FakeWindow& f) { f.state = 0; });
  Play(w);
  ASSERT_EQ(w.state, 0);
  const QString caption = w.caption;
  for (int16_t state : {int16_t(0), int16_t(9)}) {  // stopped; a flight being drawn into the window
    w.state = state;
    view3d::PressStopShow(w);
    EXPECT_EQ(w.state, state);
    EXPECT_EQ(w.caption, caption);
  }
  // Played again, the button works as before.
  w.state = 0;
  w.shown.clear();
  w.script.clear();
  w.Then([](const FakeWindow& f) { return f.shown.size() == 2; },
         [](FakeWindow& f) {
           view3d::PressStopShow(f);
           EXPECT_EQ(f.state, 2);
           f.state = 0;
         });
  Play(w);
  EXPECT_EQ(w.shown.size(), 2u);
}
