#pragma once
// The grid dialog: latitude/longitude steps, the locator grid or a UTM
// spacing, labels and colour. Draw stores the settings and closes; the
// command then draws on the active picture.
#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace overlays {

class frmDrawGrid : public QDialog {
  Q_OBJECT
 public:
  explicit frmDrawGrid(QWidget* owner = nullptr);

  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 3> Option1{};   // method 0..2
  QGroupBox* Frame2 = nullptr;
  std::array<QRadioButton*, 6> Option2{};   // latitude/longitude steps 0..5
  QGroupBox* Frame3 = nullptr;
  std::array<QRadioButton*, 12> Option3{};  // UTM spacings 8..11
  QLineEdit* Text1 = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QFrame* Shape1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;

  // What Draw chose (valid once the dialog was accepted).
  int StepIndex() const { return stepIndex_; }
  int32_t GridColor() const { return color_; }
  int16_t LabelFlags() const { return labelFlags_; }
  float OtherSpacing() const { return other_; }

  void Form_Load();

 public Q_SLOTS:
  void Option1_Click(int index);
  void Option3_Click(int index);
  void Check1_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetSwatchColor(int32_t color);
  int stepIndex_ = 0;
  int32_t color_ = 0;
  int16_t labelFlags_ = 0;
  float other_ = 0;
};

// mnuGRll: the dialog, modal, then the grid on the active picture window.
void ShowGridLines(QWidget* owner);

}  // namespace overlays
