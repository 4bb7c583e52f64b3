#pragma once
// The GPS dialog: the live-position settings (the receiver, my unit, the
// channel, the GPS log and its replay), the restart of the connections with
// them, the replay of the GPS log and of a channel log.
#include <QDialog>

#include <array>
#include <functional>

#include "livepos/gpsdialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace livepos {

class frmGPS : public QDialog {
  Q_OBJECT

 public:
  explicit frmGPS(QWidget* owner = nullptr);

  QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5, *Frame8;
  QCheckBox *Check1, *Check2, *Check3, *Check4, *Check5, *Check7, *Check8, *Check9;
  std::array<QRadioButton*, 2> Option1{}, Option2{}, Option3{};
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11;
  QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text8, *Text9, *Text10;
  QComboBox* Combo1;
  QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;

  // The controls as values, and back.
  GpsDialogValues Values() const;
  void Show(const GpsDialogValues& v);

  // What the buttons call beyond the settings (tests replace them).
  std::function<void()> StartGpsAndMulticast;
  std::function<void()> ClearPictureOverlays;
  std::function<void(const QString& path)> ReplayMulticastLog;
  std::function<QString(QWidget* owner, const QString& initial, const QString& extension)> PickTextFile;

 public Q_SLOTS:
  void Form_Load();
  void Option3_Click();
  void Command1_Click();  // OK
  void Command2_Click();  // replay
  void Command3_Click();  // cancel
  void Command4_Click();  // browse
  void Command5_Click();  // read a channel log

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void update();
  bool placed_ = false;
};

}  // namespace livepos
