#pragma once
// The full-screen view: a copy of the active picture at its own pixel size
// on a borderless window over the main window's screen, grey around it. A
// picture larger than the screen pans with the arrow keys (10 pixels, 1
// with a modifier) or by a drag, which moves it once, at the release; any
// other key without a modifier, or a double click, closes the view.
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "pictures/fullview.h"

class QLabel;

namespace pictures {

class frmFull : public QWidget {
  Q_OBJECT
 public:
  frmFull(QWidget* owner, const QImage& picture);

  QLabel* Picture1 = nullptr;
  const FullViewPlace& Place() const { return place_; }

  // Centres the picture and decides the pan directions (each activation).
  void Form_Activate();
  void Form_KeyDown(int16_t key, int16_t shift);
  void Picture1_MouseDown(const QPoint& at);
  void Picture1_MouseMove(const QPoint& at);
  void Picture1_MouseUp();

  // The open view, if any.
  static frmFull* Instance();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Place(const FullViewPlace& place);
  FullViewPlace place_;
  QPoint press_, last_;
};

// The full-screen command: the view of the active picture window (nothing
// for any other window).
void mnuViewFull_Click(QWidget* owner, QWidget* active);

}  // namespace pictures
