#pragma once
// The S-meter scale dialog: the S9 level (or a scale relative to the
// receiver's sensitivity) and the dB per S-unit below and from 30 MHz,
// chosen from the program's default, the IARU Region 1 standard or set by
// hand, with the level of every S mark shown under the scale. OK stores the
// working copy into the program's scale; Cancel and Escape store nothing.
#include <QDialog>

#include <array>

#include "editors/smeterscale.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace editors {

class PlotBox;

class frmSunit : public QDialog {
  Q_OBJECT
 public:
  explicit frmSunit(QWidget* owner = nullptr);

  QGroupBox* Frame1 = nullptr;                 // presets
  std::array<QRadioButton*, 3> Option2{};      // default, IARU Region 1, custom
  QGroupBox* Frame2 = nullptr;                 // scale kind
  std::array<QRadioButton*, 2> Option1{};      // relative, absolute
  QGroupBox* Frame3 = nullptr;                 // below 30 MHz
  QGroupBox* Frame4 = nullptr;                 // 30 MHz and above
  QLabel* Label2 = nullptr;                    // S9 level (30 MHz and above)
  QLabel* Label3 = nullptr;                    // S9 level (below 30 MHz)
  QLabel* Label6 = nullptr;                    // step (below)
  QLabel* Label7 = nullptr;                    // step (above)
  std::array<QLineEdit*, 5> Text1{};           // 1..4: the working values
  PlotBox* Picture1 = nullptr;                 // the scale
  std::array<QLabel*, 34> Label5{};            // 1..13 below 30 MHz, 21..33 from 30 MHz
  QPushButton* Command1 = nullptr;             // OK
  QPushButton* Command2 = nullptr;             // Cancel

  SMeterValues Working{};  // the working copy, in the scale's order

  void Option2_Click(int index);
  void Option1_Click(int index);
  void Text1_Change(int index);
  void Command1_Click();

 private:
  void Form_Load();
  void DrawScale();
  void UpdateLevels();
  bool filling_ = false;
};

}  // namespace editors
