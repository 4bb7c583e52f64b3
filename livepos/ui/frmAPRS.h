#pragma once
// The APRS dialog: the server or AGW host and port with a history of five,
// the server filter, the enable, path and log switches, the first unit new
// stations may take over, the received stations with their details, a
// station given to a unit by hand, the clearing of the APRS units and the
// replay of an APRS log.
#include <QDialog>

#include <functional>

#include "livepos/aprsdialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace livepos {

class frmAPRS : public QDialog {
  Q_OBJECT

 public:
  explicit frmAPRS(QWidget* owner = nullptr);

  QGroupBox *Frame1, *Frame3;
  QCheckBox *Check1, *Check3, *Check4;
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
  QComboBox* combo1;
  QLineEdit *Text1, *Text2;
  QListWidget *List1, *List2;
  QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8;

  // The first unit new stations may take over, as the unit list's ticks chose it.
  int16_t FirstUnitChoice() const { return firstUnit_; }
  const AprsServerHistory& History() const { return history_; }

  // What the buttons call beyond the dialog (tests replace them).
  std::function<void()> ConnectAprsServer;
  std::function<void(const QString& path)> ReplayAprsLog;
  std::function<QString(QWidget* owner, const QString& initial)> PickTextFile;

 public Q_SLOTS:
  void Form_Load();
  void Check1_Click();
  void Combo1_Click(int index);
  void Command1_Click();  // OK
  void Command2_Click();  // "->"
  void Command3_Click();  // received stations
  void Command4_Click();  // clear
  void Command5_Click();  // cancel
  void Command6_Click();  // read a log
  void Command7_Click();  // "R"
  void Command8_Click();  // filter by the map
  void List1_Click();
  void List2_ItemCheck(int item);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void update();
  void LoadAprsServerList();

  AprsServerHistory history_;
  int16_t firstUnit_ = 0;
  bool ticking_ = false;
  bool placed_ = false;
};

}  // namespace livepos
