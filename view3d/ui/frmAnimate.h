#pragma once
// The animation window: one 320 x 200 picture box, a frame scroll bar and
// the Stop/Show button. The frame player drives it; the unit views draw a
// flight's frames into its box while they make them.
#include <QWidget>

#include "view3d/player.h"

class QPushButton;
class QScrollBar;

namespace view3d {

class ImageBox;

class frmAnimate : public QWidget, public PlayerWindow {
  Q_OBJECT
 public:
  explicit frmAnimate(QWidget* owner = nullptr);

  ImageBox* Picture1 = nullptr;
  QScrollBar* HScroll1 = nullptr;
  QPushButton* Command1 = nullptr;
  // True while a flight's frames are drawn into the box (set by the unit views).
  bool DrawingFlight = false;

  // PlayerWindow
  int32_t Value() const override;
  void SetValue(int32_t value) override;
  int32_t Maximum() const override;
  void SetMaximum(int32_t maximum) override;
  void ResetScroll(int32_t maximum, int32_t value, int32_t largeChange, int32_t smallChange) override;
  void SetButtonCaption(const QString& caption) override;
  bool ShowFrame(int32_t number) override;
  void Pump() override;
  // The job control's state: a stop request anywhere (a key here, the Stop
  // command, Escape in a picture window) ends the player.
  int16_t& State() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void KeyDown(int key);
  void StopOwnJob();
};

// The program's one animation window, made when first asked for.
frmAnimate* AnimateWindow();

// Closes the animation window when it is shown (a playing flight stops), as
// the project it played the frames of is closed.
void CloseAnimateWindow();

// Shows the animation window (no owner) and plays the flight frames at the
// given rate until the player is stopped.
void PlayFlightFrames(double framesPerSecond);

}  // namespace view3d
