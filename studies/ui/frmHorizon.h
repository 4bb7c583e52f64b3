#pragma once
// The horizon window: the observer (a unit or the cursor) and its heights,
// the chart's scale, Draw (the scan and its chart), Copy (the chart to the
// clipboard) and Export (the horizon table). A click or the arrow keys on the
// chart read it out and put the geographic cursor on that bearing's farthest
// visible point.
#include <QDialog>
#include <QImage>

#include <cstdint>

#include "network/keptsettings.h"
#include "studies/horizon.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class Shell;
}

namespace studies {

class HorizonChart;

class frmHorizon : public QDialog {
  Q_OBJECT
 public:
  explicit frmHorizon(core::Shell* shell, QWidget* owner = nullptr);
  ~frmHorizon() override;

  QGroupBox* Frame1 = nullptr;
  QComboBox* Combo1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;  // the observer's ground elevation
  QLabel* Label4 = nullptr;
  QLineEdit* Text1 = nullptr;  // eye above ground
  QGroupBox* Frame3 = nullptr;
  QLineEdit* Text4 = nullptr;  // target above ground
  QGroupBox* Frame2 = nullptr;
  QCheckBox* Check1 = nullptr;  // automatic scale
  QLabel* Label6 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* Text3 = nullptr;
  QPushButton* Command1 = nullptr;  // draw
  QPushButton* Command2 = nullptr;  // copy
  QPushButton* Command3 = nullptr;  // export
  HorizonChart* Picture1 = nullptr;
  QFrame* Line1 = nullptr;          // the chart's cursor
  QLabel* Label5 = nullptr;         // read-out

  const HorizonTables& Tables() const { return tables_; }
  int32_t PlotLeft() const { return plotLeft_; }
  // The chart's picture.
  const QImage& Chart() const { return image_; }

 public Q_SLOTS:
  void Form_Load();
  void Combo1_Click();
  void Check1_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Picture1_MouseDown(double x);
  void Picture1_KeyDown(int key);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  // The project's study settings as the load left them.
  network::KeptSettingsWatch keptSettings_;
  void SaveScaleTexts();
  core::Shell* shell_;
  bool loaded_ = false;
  bool saved_ = false;
  bool readoutBusy_ = false;
  int32_t plotLeft_ = 0;
  bool unitObserver_ = false;
  HorizonTables tables_;
  QImage image_;
};

// Tools > horizon (F12).
void ShowHorizon(core::Shell* shell, QWidget* owner);

}  // namespace studies
