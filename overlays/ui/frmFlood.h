#pragma once
// The flood window: water height or flat at the cursor, colour and mode.
// Draw stores the settings and floods the map picture from the cursor cell.
#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace overlays {

class frmFlood : public QDialog {
  Q_OBJECT
 public:
  explicit frmFlood(QWidget* owner = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QCheckBox* Check1 = nullptr;
  QFrame* Shape1 = nullptr;
  QPushButton* Command1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 3> Mode{};  // copy, add, multiply
  QPushButton* Command2 = nullptr;

  void Form_Load();
  int16_t CurrentMode() const { return mode_; }

 public Q_SLOTS:
  void Check1_Click();
  void Command1_Click();
  void Mode_Click(int index);
  void Command2_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int32_t color_ = 0;
  int16_t mode_ = 0;
};

// mnuFlood: the window at once; the flood checks its picture itself.
void ShowFlood(QWidget* owner);

}  // namespace overlays
