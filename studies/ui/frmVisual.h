#pragma once
// The visual coverage dialog: the observer (a unit or the cursor), the eye and
// target heights, the azimuth, range and elevation-angle windows and the plot
// style. Draw stores the settings, closes the dialog and asks for the study
// (DrawRequested), which the command then runs.
#include <QDialog>

#include <array>
#include <cstdint>

#include "network/keptsettings.h"
#include "studies/visualcoverage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace studies {

class frmVisual : public QDialog {
  Q_OBJECT
 public:
  explicit frmVisual(QWidget* owner = nullptr);

  QGroupBox* Frame1 = nullptr;  // observer
  QComboBox* Combo1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Text1 = nullptr;   // eye above ground
  QGroupBox* Frame2 = nullptr;  // target
  std::array<QRadioButton*, 2> Option2{};
  QLabel* Label1 = nullptr;
  QLineEdit* Text2 = nullptr;   // target height
  QGroupBox* Frame3 = nullptr;  // azimuth range
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLineEdit* Text3 = nullptr;
  QLineEdit* Text4 = nullptr;
  QLineEdit* Text5 = nullptr;
  QGroupBox* Frame4 = nullptr;  // radial range
  QLabel* Label2 = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* Text6 = nullptr;
  QLineEdit* Text7 = nullptr;
  QGroupBox* Frame5 = nullptr;  // elevation angle range
  QLabel* Label6 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Text8 = nullptr;
  QLineEdit* Text9 = nullptr;
  QGroupBox* Frame6 = nullptr;  // plot
  std::array<QCheckBox*, 4> Check1{};       // 1 contour, 2 fill, 3 uniform
  std::array<QPushButton*, 3> Command2{};   // 1 contour colour, 2 fill colour
  QPushButton* Command4 = nullptr;          // bold contour
  QPushButton* Apply = nullptr;
  QPushButton* Cancel = nullptr;

  bool DrawRequested() const { return draw_; }
  // The run Draw asked for.
  const VisualRequest& Request() const { return request_; }
  bool BoldContour() const { return bold_; }

 public Q_SLOTS:
  void Form_Load();
  void Option2_Click(int index);
  void Check1_Click(int index);
  void Command2_Click(int index);
  void Command4_Click();
  void Apply_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // The project's study settings as the load left them.
  network::KeptSettingsWatch keptSettings_;
  bool loaded_ = false;
  VisualRequest request_;
  bool draw_ = false;
  bool bold_ = false;
};

// Tools > visual coverage (F11): the map picture of the current map (offering
// to draw it), the dialog, then the study.
void ShowVisualCoverage(QWidget* owner);

// The dialog's request run on the current picture with the window half
// (studies/ui/studyrun.h); nothing is shown or asked when it cannot be
// drawn there. True when the drawing went to its end.
bool RunVisualFromDialog(const VisualRequest& request, const QString& observerName = QString());

}  // namespace studies
