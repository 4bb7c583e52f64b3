#pragma once
// The scale-bar dialog: proposes a distance that gives a bar of a handy
// length on the current picture; Draw draws the bar and asks whether it
// stays in the picture.
#include <QDialog>

#include <array>
#include <cstdint>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pictures {
class OverlayWindow;
}

namespace overlays {

class frmScale : public QDialog {
  Q_OBJECT
 public:
  // The target is the picture the bar goes on (CurrentPicture).
  frmScale(QWidget* owner, pictures::OverlayWindow* target);

  QLineEdit* Text1 = nullptr;
  std::array<QRadioButton*, 5> Option2{};  // corners 1..4
  std::array<QRadioButton*, 6> Option1{};  // units 1..5
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;

  double PixelsPerKm() const { return pixelsPerKm_; }

  void Form_Load();

 public Q_SLOTS:
  void Option2_Click(int index);
  void Option1_Click(int index);
  void Command1_Click();
  void Command2_Click();

 private:
  pictures::OverlayWindow* target_;
  double pixelsPerKm_ = 0;
  int16_t corner_ = 0;
  int16_t unit_ = 0;
};

// mnuPicScale: the active picture window becomes the current picture; on a
// georeferenced one the dialog opens, modal.
void ShowScaleBar(QWidget* owner);

}  // namespace overlays
