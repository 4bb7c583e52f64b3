#pragma once
// The elevation-band window: lowest and highest elevation, colour and the
// uniform box. Draw stores the settings and runs the band on the current
// picture.
#include <QDialog>

#include <cstdint>

#include "network/keptsettings.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace overlays {

class frmStrat : public QDialog {
  Q_OBJECT
 public:
  explicit frmStrat(QWidget* owner = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Text2 = nullptr;
  QFrame* Shape1 = nullptr;
  QPushButton* Command1 = nullptr;
  QCheckBox* Check1 = nullptr;
  QPushButton* Command2 = nullptr;

  void Form_Load();

 public Q_SLOTS:
  void Command1_Click();
  void Check1_Click();
  void Command2_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // However the window closes: the uniform box's write marks the project.
  void done(int result) override;

 private:
  void SetSwatchColor(int32_t color);
  int32_t color_ = 0;
  network::KeptSettingsWatch keptSettings_;
};

// mnuStrat: only on the two-dimensional map picture of the current map.
void ShowElevationBand(QWidget* owner);

}  // namespace overlays
