#pragma once
// The range-ring dialog: the centre (map cursor or ticked units), the unit,
// the step, what to draw and the colour. Draw stores the settings and the
// centre ticks and closes; the command then draws on the active picture.
#include <QDialog>

#include <array>

#include "overlays/rangerings.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace overlays {

class frmCircle : public QDialog {
  Q_OBJECT
 public:
  explicit frmCircle(QWidget* owner = nullptr);

  std::array<QRadioButton*, 3> Option3{};  // 1 cursor, 2 units
  QListWidget* List1 = nullptr;
  std::array<QRadioButton*, 6> Option1{};  // units 1..5
  std::array<QRadioButton*, 5> Option2{};  // steps 1..4
  QLineEdit* Text1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check3 = nullptr;
  QCheckBox* Check4 = nullptr;
  QFrame* Shape1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;

  // What Draw asks for (valid once the dialog was accepted).
  const RingRequest& Request() const { return request_; }

  void Form_Load();
  void UpdateColor();

 public Q_SLOTS:
  void Option3_Click(int index);
  void Option2_Click(int index);
  void Check1_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

 private:
  int32_t SwatchColor() const;
  void SetSwatchColor(int32_t color);
  RingRequest request_;
  int32_t swatch_ = 0x8080FF;
};

// mnuCircle: the dialog, modal, then the rings on the active picture window.
void ShowRangeRings(QWidget* owner);

}  // namespace overlays
