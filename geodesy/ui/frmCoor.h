#pragma once
// The coordinate options window: the coordinate system of grid references
// (locator, UTM, MGRS or the coordinate-system file) and the items of the
// cursor read-out in the status bar. OK selects the system and saves both
// choices (settings Coor and CursLabel).
#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace geodesy {

class frmCoor : public QDialog {
  Q_OBJECT
 public:
  explicit frmCoor(QWidget* owner = nullptr);

  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  std::array<QRadioButton*, 4> Option1{};  // QRA, UTM, MGRS, GEOSYS.DAT
  std::array<QCheckBox*, 5> Check1{};      // lat-lon, grid reference, X Y, elevation, land cover
  QPushButton* Command1 = nullptr;         // OK
  QPushButton* Command2 = nullptr;         // cancel

  // The system chosen in the window (the caption of the checked option).
  const QString& ChosenName() const { return chosen_; }

 public Q_SLOTS:
  void Option1_Click(int index);
  void Command1_Click();
  void Command2_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Load();
  bool loaded_ = false;
  QString chosen_;
};

}  // namespace geodesy
