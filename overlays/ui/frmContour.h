#pragma once
// The contour window: interval, bold lines, colour and mode (add or
// multiply), the default button. Draw stores the settings and burns the
// contours into the current map picture.
#include <QDialog>

#include <array>
#include <cstdint>

#include "overlays/overlaysettings.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace overlays {

class frmContour : public QDialog {
  Q_OBJECT
 public:
  explicit frmContour(QWidget* owner = nullptr);

  QLabel* Label1 = nullptr;  // bold while the lines are to be bold
  QLineEdit* Text1 = nullptr;
  QPushButton* Command4 = nullptr;
  QFrame* Shape1 = nullptr;
  QPushButton* Command2 = nullptr;
  std::array<QRadioButton*, 2> Option1{};  // add, multiply
  QPushButton* Command3 = nullptr;
  QPushButton* Command1 = nullptr;

  void Form_Load();
  int32_t SwatchColor() const { return color_; }

 public Q_SLOTS:
  void Command4_Click();
  void Command2_Click();
  void Command3_Click();
  void Command1_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetColor(int32_t color);
  int32_t color_ = 0;
};

// mnuContour: only on the two-dimensional map picture of the current map.
void ShowContours(QWidget* owner);

// The default contour colour, RGB(200, 180, 160).
constexpr int32_t kDefaultContourColor = kDefaultOverlayLineColor;

}  // namespace overlays
