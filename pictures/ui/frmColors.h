#pragma once
// The colour-scale dialog: edits one colour scale (LegendKind: 0 elevation,
// 1 signal, 2 percentage, 3 network-model colours, of which only the legend
// position): its colours, for the elevation scale its thresholds, scale mode
// and classed flag, for the signal scale the number of colours, and the
// legend position; loads and saves colour scale files.
#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pictures {

class frmColors : public QDialog {
  Q_OBJECT
 public:
  // minx and maxx: the ends of the map being edited (the relative scale).
  frmColors(QWidget* owner, float minx, float maxx);

  std::array<QFrame*, 12> Shape1{};
  std::array<QPushButton*, 12> Command1{};
  std::array<QLineEdit*, 11> Text1{};
  QLabel* Label8 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* Combo1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  std::array<QRadioButton*, 2> Option2{};
  QCheckBox* Check4 = nullptr;
  QCheckBox* Check1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 5> Option1{};  // 1..4 used
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;
  QPushButton* Command7 = nullptr;

  // The colours shown (0x00BBGGRR).
  std::array<uint32_t, 12> Colours{};

  void Form_Load();
  // The 27 lines of the colour scale file for what the dialog shows; false
  // (nothing made) when a value box does not hold a number.
  bool EncodeRows(QByteArray& out) const;
  // Every value box, rounded, fits the file's 16-bit thresholds.
  bool ThresholdsFitTheFile() const;

 public Q_SLOTS:
  void Check1_Click();
  void Command1_Click(int index);
  void Option2_Click(int index);
  void Combo1_Click();
  void Text1_Change(int index);
  void Command4_Click();
  void Command7_Click();
  void Command2_Click();
  void Command3_Click();

 protected:
  // Shift with a click in a height box opens the unit conversion tool on it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillRows();
  // The elevation scale's mode (option and scale choice) and classed flag as
  // the tables hold them.
  void ShowScaleChoices();
  void ShowColour(int index);
  float minx_ = 0, maxx_ = 0;
};

// The scale choice the dialog keeps from one opening to the next (0 relative, 1 absolute).
int16_t& ColourDialogScaleChoice();

}  // namespace pictures
