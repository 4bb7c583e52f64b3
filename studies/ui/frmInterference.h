#pragma once
// The interference coverage dialog: the wanted and the interfering
// transmitter with each one's study antenna, the mobile unit and a net all
// three share, the minimum signal in a threshold unit, the required S/I, the
// cell size, the three result colours, and in delay mode the maximum delay
// and the transmitters' time offsets. Most controls write the program-wide
// study state as the user edits; Draw completes it, saves the settings,
// closes the dialog and asks for the study (DrawRequested).
#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

#include "network/keptsettings.h"
#include "studies/interference.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace studies {

class frmInterference : public QDialog {
  Q_OBJECT
 public:
  explicit frmInterference(QWidget* owner = nullptr);

  // ---- Controls (named as the form names them) ----
  QGroupBox* Frame4 = nullptr;  // criteria
  QLabel* Label11 = nullptr;
  QLineEdit* Text1 = nullptr;  // minimum signal
  std::array<QRadioButton*, 4> Option1{};  // threshold unit
  QLabel* Label14 = nullptr;
  QLineEdit* Text2 = nullptr;  // minimum S/I
  QLabel* Label6 = nullptr;
  QLineEdit* Text3 = nullptr;  // cell size
  QLabel* Label8 = nullptr;
  QLineEdit* Text6 = nullptr;  // maximum delay
  std::array<QLabel*, 3> Shape1{};         // colour swatches
  std::array<QPushButton*, 3> Command1{};  // their colour buttons
  QLabel* Label19 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label17 = nullptr;
  QLabel* Label15 = nullptr;
  QCheckBox* Check3 = nullptr;  // delay mode
  QGroupBox* Frame2 = nullptr;  // wanted
  std::array<QComboBox*, 3> Combo1{};  // wanted, interfering, mobile unit
  QLabel* Label4 = nullptr;
  QLabel* Label10 = nullptr;
  QComboBox* Combo4 = nullptr;  // wanted pattern
  QLabel* Label5 = nullptr;
  QLineEdit* Text4 = nullptr;   // wanted azimuth
  QLabel* Label22 = nullptr;
  QLineEdit* Text10 = nullptr;  // wanted tilt
  QCheckBox* Check1 = nullptr;
  QPushButton* Command4 = nullptr;
  QLabel* Label18 = nullptr;
  QLineEdit* Text7 = nullptr;   // time offset 1
  QGroupBox* Frame5 = nullptr;  // interferer
  QLabel* Label9 = nullptr;
  QLabel* Label13 = nullptr;
  QComboBox* Combo5 = nullptr;
  QLabel* Label12 = nullptr;
  QLineEdit* Text5 = nullptr;
  QLabel* Label21 = nullptr;
  QLineEdit* Text9 = nullptr;
  QCheckBox* Check2 = nullptr;
  QPushButton* Command5 = nullptr;
  QLabel* Label20 = nullptr;
  QLineEdit* Text8 = nullptr;   // time offset 2
  QGroupBox* Frame6 = nullptr;  // mobile
  QLabel* Label16 = nullptr;
  QLabel* Label7 = nullptr;
  QComboBox* Combo6 = nullptr;  // common nets
  QLabel* Label1 = nullptr;
  QCheckBox* Check8 = nullptr;  // network antennas
  QCheckBox* Check6 = nullptr;  // pattern background
  QCheckBox* Check7 = nullptr;  // small pattern
  QCheckBox* Check4 = nullptr;  // uniform
  QGroupBox* Frame3 = nullptr;
  std::array<QRadioButton*, 2> Option3{};  // whole picture, selection
  QPushButton* Command2 = nullptr;  // draw
  QPushButton* Command3 = nullptr;  // cancel
  QPushButton* Command6 = nullptr;  // swap

  // The net index of each entry of Combo6 (entry k at k).
  std::vector<int16_t> CommonNetList;

  bool DrawRequested() const { return drawRequested_; }
  // The study's request as Draw filled it.
  const InterferenceRequest& Request() const { return request_; }

  void Form_Load();
  void LoadInterferenceAntennas();
  void ShowInterferenceAntennas();

 public Q_SLOTS:
  void Check1_Click();
  void Check2_Click();
  void Check3_Click();
  void Check4_Click();
  void Check6_Click();
  void Check7_Click();
  void Check8_Click();
  void Combo1_Click();
  void Combo4_Click();
  void Combo5_Click();
  void Combo6_Click();
  void Command1_Click(int index);
  void Command2_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Option1_Click(int index);
  void Option3_Click(int index);
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Text4_Change();
  void Text5_Change();
  void Text9_Change();
  void Text10_Change();

  void done(int result) override;

 private:
  // The project's study settings as the load left them.
  network::KeptSettingsWatch keptSettings_;
  int16_t Unit(int k) const;
  int16_t ThresholdUnitChosen() const;
  void ViewPattern(int16_t unit, QLineEdit* azimuth, QLineEdit* tilt, QComboBox* pattern);
  void PatternChosen(int16_t unit, QComboBox* pattern, QLineEdit* azimuth, QLineEdit* tilt, QLabel* azimuthLabel,
                     QLabel* tiltLabel);
  bool drawRequested_ = false;
  InterferenceRequest request_;
};

// The dialog over the active map picture (a picture window of type 1 or 2
// made the current picture); Draw runs the study.
void ShowInterferenceCoverage(QWidget* owner);
// The dialog's request run on the current picture through the studies'
// window half (studyrun.h; the selection read from the picture's window);
// also LastInterferenceRun().
InterferenceRunResult RunInterferenceFromDialog(InterferenceRequest request);

}  // namespace studies
