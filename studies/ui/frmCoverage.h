#pragma once
// The single polar coverage dialog: the centre and mobile units and a net
// holding both, the link direction, the radial and azimuth ranges, the
// centre antenna, the thresholds in one of four units and the plot style
// with a small preview. Handlers write the shared study state as the user
// edits; Draw completes it, closes the dialog and asks for the study
// (DrawRequested), which the command then runs.
#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "network/keptsettings.h"
#include "studies/polarcoverage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace studies {

class frmCoverage : public QDialog {
  Q_OBJECT
 public:
  explicit frmCoverage(QWidget* owner = nullptr);

  // ---- Controls (named as the form names them) ----
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  std::array<QComboBox*, 2> Combo2{};  // centre and mobile unit
  QComboBox* Combo3 = nullptr;         // nets holding both
  QPushButton* Command1 = nullptr;     // draw
  QPushButton* Command3 = nullptr;     // cancel
  QGroupBox* Frame6 = nullptr;
  std::array<QRadioButton*, 3> Option2{};  // link direction
  QGroupBox* Frame5 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Text8 = nullptr;  // minimum range km
  QLineEdit* Text5 = nullptr;  // maximum range km
  QGroupBox* Frame3 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLineEdit* Text1 = nullptr;  // azimuth min
  QLineEdit* Text2 = nullptr;  // azimuth max
  QLineEdit* Text3 = nullptr;  // azimuth step
  QGroupBox* Frame2 = nullptr;  // Frame2(1), the style
  std::array<QCheckBox*, 5> Check1{};      // 1 contour, 2 fill, 3 uniform, 4 graded
  std::array<QPushButton*, 3> Command2{};  // 1 contour colour, 2 fill colour
  QPushButton* Command4 = nullptr;         // bold contour
  QCheckBox* Check10 = nullptr;            // network model
  QCheckBox* Check3 = nullptr;             // colour table
  QCheckBox* Check9 = nullptr;             // completion sound
  QLabel* Picture1 = nullptr;              // the preview
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 4> Option1{};  // threshold unit
  QCheckBox* Check5 = nullptr;             // automatic thresholds
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QLineEdit* Text6 = nullptr;  // from
  QLineEdit* Text7 = nullptr;  // to
  QCheckBox* Check2 = nullptr; // use the upper threshold
  QGroupBox* Frame4 = nullptr;
  QCheckBox* Check8 = nullptr;  // network antennas
  QComboBox* Combo1 = nullptr;  // pattern files
  QLabel* Label1 = nullptr;
  QLabel* Label10 = nullptr;
  QLineEdit* Text4 = nullptr;   // antenna azimuth
  QLineEdit* Text9 = nullptr;   // antenna elevation angle
  QPushButton* Command5 = nullptr;  // view pattern
  QCheckBox* Check4 = nullptr;  // draw the pattern
  QCheckBox* Check6 = nullptr;  // pattern background
  QCheckBox* Check7 = nullptr;  // small pattern
  QCheckBox* Check11 = nullptr; // save coverage data

  // Private state of the dialog.
  int16_t CentreUnit = 0, MobileUnit = 0;
  std::vector<int16_t> ListedNets;
  int32_t ContourColour = 0, FillColour = 0;
  // The centre's system gain the dialog set for the pattern viewer, which
  // shows it; until then the viewer shows the program's link gain. A redraw
  // of the network under the open dialog (live positions) leaves another
  // pair's gain as the program's link gain.
  std::optional<double> ViewGain;

  // True once Draw has filled the study state and closed the dialog.
  bool DrawRequested() const { return drawRequested_; }
  // The run it asked for (when DrawRequested).
  const PolarRequest& Request() const { return request_; }
  // The preview as last drawn.
  const QImage& Preview() const { return preview_; }
  // Whether the contour caption is bold (Draw's bold contour).
  bool ContourBold() const;

  void Form_Load();
  void UpdatePlotStyleControls();
  void LoadCentreAntennaSettings();
  void DrawCov();

 public Q_SLOTS:
  void Option1_Click(int index);
  void Check1_Click(int index);
  void Check2_Click();
  void Check3_Click();
  void Check4_Click();
  void Check5_Click();
  void Check6_Click();
  void Check7_Click();
  void Check8_Click();
  void Check9_Click();
  void Check10_Click();
  void Check11_Click();
  void Combo1_Click();
  // The centre antenna as the dialog holds it, in the pattern viewer.
  void Command5_Click();
  void Combo2_Click(int index);
  void Combo3_Click();
  void Command1_Click();
  void Command2_Click(int index);
  void Command3_Click();
  void Command4_Click();
  void AzimuthText_Change();
  void RangeText_Change();
  void ThresholdText_Change();
  void Text4_Change();
  void Text9_Change();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int16_t SelectedUnit() const;  // threshold unit of the selected Option1
  void SaveSettings();
  bool loaded_ = false;
  bool saved_ = false;
  bool drawRequested_ = false;
  // The project's coverage settings as the load left them: the dialog marks
  // the network changed when it closes on others.
  network::KeptSettingsWatch keptSettings_;
  PolarRequest request_;
  QImage preview_;
};

// The single polar coverage command: the 2-D map picture, the dialog, the study.
void ShowPolarCoverage(QWidget* owner);
// The dialog's request run on the current picture through the studies'
// window half (studyrun.h), then the coverage log, the area on the status
// line and the table's save dialog; also LastPolarRun().
PolarResult RunPolarFromDialog(const PolarRequest& request);

}  // namespace studies
