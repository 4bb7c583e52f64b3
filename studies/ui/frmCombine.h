#pragma once
// The combined cartesian coverage dialog: the mobile unit and its net, the
// fixed units that serve it with each one's study antenna, the link
// direction, the signal range and its colours, the cell size and what the
// study saves. Every control writes the program-wide study state as the
// user edits; Draw completes it, closes the dialog and asks for the study
// (DrawRequested), which the command then runs.
#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>

#include "network/keptsettings.h"
#include "studies/combinedcoverage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace studies {

class frmCombine : public QDialog {
  Q_OBJECT
 public:
  explicit frmCombine(QWidget* owner = nullptr);

  // ---- Controls (named as the form names them) ----
  QLabel* Label2 = nullptr;
  QComboBox* Combo1 = nullptr;  // mobile unit
  QLabel* Label3 = nullptr;
  QComboBox* Combo2 = nullptr;  // net
  QGroupBox* Frame2 = nullptr;
  QListWidget* List1 = nullptr;  // every unit, checked when it takes part
  QGroupBox* Frame4 = nullptr;   // the current unit's antenna
  QLabel* Label10 = nullptr;
  QComboBox* Combo3 = nullptr;  // pattern files
  QLabel* Label1 = nullptr;
  QLineEdit* Text3 = nullptr;  // azimuth
  QLabel* Label4 = nullptr;
  QLineEdit* Text6 = nullptr;  // elevation angle
  QCheckBox* Check3 = nullptr;  // draw the pattern
  QPushButton* Command6 = nullptr;  // view pattern
  QLabel* Label7 = nullptr;
  QLineEdit* Text4 = nullptr;  // antenna height
  QPushButton* Command9 = nullptr;  // background colour
  QLabel* Shape2 = nullptr;
  QGroupBox* Frame5 = nullptr;
  QCheckBox* Check6 = nullptr;  // pattern background
  QCheckBox* Check7 = nullptr;  // small pattern
  QPushButton* Command8 = nullptr;  // preview
  QCheckBox* Check8 = nullptr;   // network antennas
  QCheckBox* Check2 = nullptr;   // save data (TXT)
  QCheckBox* Check15 = nullptr;  // keep the signal grid (SIG)
  QCheckBox* Check5 = nullptr;   // save unselected units
  QCheckBox* Check11 = nullptr;  // completion sound
  QCheckBox* Check4 = nullptr;   // save pictures
  QCheckBox* Check17 = nullptr;  // as PNG
  QCheckBox* Check9 = nullptr;   // limit the range
  QLineEdit* Text5 = nullptr;    // maximum range km
  QGroupBox* Frame6 = nullptr;
  std::array<QRadioButton*, 2> Option2{};  // link direction
  QGroupBox* Frame3 = nullptr;
  std::array<QRadioButton*, 2> Option3{};  // whole picture, selection
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 4> Option1{};  // threshold unit
  QLabel* Label11 = nullptr;
  QLabel* Label5 = nullptr;
  std::array<QLineEdit*, 2> Text1{};  // from, to
  QCheckBox* Check13 = nullptr;  // threshold rule
  QCheckBox* Check12 = nullptr;  // best unit
  QLabel* Label8 = nullptr;
  QLineEdit* Text7 = nullptr;    // minimum S/I
  QCheckBox* Check14 = nullptr;  // power sum
  QCheckBox* Check16 = nullptr;  // network model colours
  QPushButton* Command1 = nullptr;  // colour
  QLabel* Shape1 = nullptr;
  QCheckBox* Check1 = nullptr;   // rainbow
  QCheckBox* Check10 = nullptr;  // uniform
  QLabel* Label6 = nullptr;
  QLineEdit* Text2 = nullptr;    // cell size
  QPushButton* Command2 = nullptr;  // draw
  QPushButton* Command3 = nullptr;  // cancel
  QPushButton* Command4 = nullptr;  // load settings
  QPushButton* Command5 = nullptr;  // save settings
  QPushButton* Command7 = nullptr;  // load data

  bool DrawRequested() const { return drawRequested_; }
  // The data file chosen by Load data (the dialog closed to plot it), or empty.
  const QString& PlotRequested() const { return plotPath_; }
  // The run Draw asked for.
  const CombinedRequest& Request() const { return request_; }

  void Form_Load();
  void FillCombineLists();
  void UpdateCombineButtons();

 public Q_SLOTS:
  void OptionCheck_Click(QCheckBox* box, int16_t bit, bool setWhenCleared);
  void Check1_Click();
  void Check3_Click();
  void Check4_Click();
  void Check8_Click();
  void Check9_Click();
  void Check12_Click();
  void Check13_Click();
  void Check16_Click();
  void Combo1_Click();
  void Combo2_Click();
  void Combo3_Click();
  void List1_Click();
  void Option1_Click(int index);
  void Option2_Click(int index);
  void Option3_Click(int index);
  void Text1_Change(int index);
  void Text2_Change();
  void Text3_Change();
  void Text4_Change();
  void Text5_Change();
  void Text6_Change();
  void Text7_Change();
  void Command1_Click();
  void Command2_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command8_Click();
  void Command9_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  // The project's study settings as the load left them.
  network::KeptSettingsWatch keptSettings_;
  int16_t CurrentListUnit() const;
  void StoreSelection();
  void BuildColourScale();
  CombinedRequest request_;
  bool drawRequested_ = false;
  QString plotPath_;
  bool loading_ = false;
  // The system gain of the unit chosen in the list, set for the pattern
  // viewer, which shows it; until then the viewer shows the program's link
  // gain. A redraw of the network under the open dialog (live positions)
  // leaves another pair's gain as the program's link gain.
  std::optional<double> viewGain_;
};

// F4: the dialog over the active map picture (a picture window of type 1 or
// 2 made the current picture); Draw runs the study.
void ShowCombinedCoverage(QWidget* owner);

// The dialog's request run on the current picture with the window half
// (studies/ui/studyrun.h): the frames folder and per-unit pictures, the keep
// question, the signal layer, the coverage log, the data file, the area on
// the status line after the job and the last cell kept program-wide.
CombinedRunResult RunCombinedFromDialog(CombinedRequest request);

}  // namespace studies
