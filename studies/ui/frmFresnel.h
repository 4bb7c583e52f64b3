#pragma once
// The Fresnel-zone coverage dialog: the centre and mobile units and a net
// holding both, the clearance window, the colour and the azimuth and range
// windows. Draw stores them, closes the dialog and asks for the study.
#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

#include "network/keptsettings.h"
#include "studies/fresnelcoverage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace studies {

class frmFresnel : public QDialog {
  Q_OBJECT
 public:
  explicit frmFresnel(QWidget* owner = nullptr);

  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  std::array<QComboBox*, 2> Combo2{};  // centre, mobile
  QComboBox* Combo3 = nullptr;         // common nets
  QGroupBox* Frame1 = nullptr;         // clearance window
  QLabel* Label1 = nullptr;
  QLabel* Label10 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QCheckBox* Check1 = nullptr;         // uniform
  QPushButton* Command2 = nullptr;     // colour
  QLabel* Shape1 = nullptr;
  QGroupBox* Frame2 = nullptr;         // azimuth range
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLineEdit* Text5 = nullptr;
  QLineEdit* Text6 = nullptr;
  QGroupBox* Frame3 = nullptr;         // radial range
  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Text3 = nullptr;
  QLineEdit* Text4 = nullptr;
  QPushButton* Command1 = nullptr;     // draw
  QPushButton* Command3 = nullptr;     // cancel

  bool DrawRequested() const { return draw_; }
  // The run Draw asked for.
  const FresnelRequest& Request() const { return request_; }
  const std::vector<int16_t>& CommonNetList() const { return commonNets_; }

 public Q_SLOTS:
  void Form_Load();
  void Combo2_Click();
  void Check1_Click();
  void Command2_Click();
  void ClearanceText_Change();
  void RangeText_Change();
  void AzimuthText_Change();
  void Command1_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // The project's study settings as the load left them.
  network::KeptSettingsWatch keptSettings_;
  bool loaded_ = false;
  FresnelRequest request_;
  bool draw_ = false;
  int16_t centre_ = 0, mobile_ = 0;
  std::vector<int16_t> commonNets_;
};

// Tools > radio coverage > Fresnel zone: the map picture of the current map
// (offering to draw it), the dialog, then the study.
void ShowFresnelCoverage(QWidget* owner);

// The dialog's request run on the current picture with the window half
// (studies/ui/studyrun.h); nothing is shown or asked when it cannot be
// drawn there. True when the drawing went to its end.
bool RunFresnelFromDialog(const FresnelRequest& request, const QString& centreName = QString());

}  // namespace studies
