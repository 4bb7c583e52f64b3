#pragma once
// The network properties dialog: five pages (parameters, topology,
// membership, systems, style) over the network model, every change written
// through at once. A backup taken at every load is written back by Cancel
// (Escape); OK keeps the edits and stores the style page; the close box
// keeps the edits without the style page.
#include <QDialog>

#include <array>
#include <functional>

#include "editors/neteditor.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace editors {

class frmNet : public QDialog {
  Q_OBJECT
 public:
  explicit frmNet(QWidget* owner = nullptr);

  // Top row, page buttons, lists.
  QPushButton* Command1 = nullptr;  // OK
  QPushButton* Command2 = nullptr;  // default parameters
  QPushButton* Command3 = nullptr;  // Cancel
  QPushButton* Command5 = nullptr;  // copy network
  QPushButton* Command6 = nullptr;  // paste network
  std::array<QPushButton*, 5> Command4{};
  std::array<QWidget*, 5> tabframe{};
  QStackedWidget* Pages = nullptr;
  QLabel* Label13 = nullptr;
  QListWidget* List1 = nullptr;  // nets
  QLabel* Label12 = nullptr;
  QListWidget* List5 = nullptr;  // systems

  // Parameters page.
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
            *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text20 = nullptr;
  QGroupBox *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr, *Frame7 = nullptr;
  std::array<QRadioButton*, 2> Option1{};  // polarisation
  std::array<QRadioButton*, 4> Option2{};  // variability kind
  std::array<QRadioButton*, 8> Option3{};  // climate 1..7
  std::array<QRadioButton*, 3> Option7{};  // other source 1..2

  // Topology page.
  QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check6 = nullptr;
  std::array<QRadioButton*, 3> Option4{};
  QLabel* Label14 = nullptr;
  QLineEdit* Text11 = nullptr;

  // Membership page.
  QListWidget* List2 = nullptr;  // units, a tick per entry
  QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame8 = nullptr;
  QLabel *Label10 = nullptr, *Label20 = nullptr, *Label30 = nullptr, *Label34 = nullptr;
  QComboBox *Combo2 = nullptr, *Combo3 = nullptr, *Combo5 = nullptr;
  std::array<QRadioButton*, 2> Option5{};
  QLineEdit *Text17 = nullptr, *Text24 = nullptr, *Text25 = nullptr;
  QPushButton* Command10 = nullptr;

  // Systems page.
  QLineEdit *Text10 = nullptr, *Text12 = nullptr, *Text21 = nullptr, *Text13 = nullptr, *Text22 = nullptr,
            *Text14 = nullptr, *Text15 = nullptr, *Text23 = nullptr, *Text16 = nullptr, *Text19 = nullptr;
  QLabel* Label18 = nullptr;
  QComboBox* Combo4 = nullptr;  // antenna list
  QPushButton* Command9 = nullptr;
  QComboBox *Combo1 = nullptr, *Combo6 = nullptr;  // library names, library numbers
  QPushButton *Command7 = nullptr, *Command8 = nullptr;

  // Style page.
  QGroupBox* Frame6 = nullptr;
  QCheckBox *Check4 = nullptr, *Check5 = nullptr;
  std::array<QCheckBox*, 4> Check3{};  // 1..3
  std::array<QLineEdit*, 3> Text18{};  // 1..2
  std::array<QRadioButton*, 2> Option6{};
  QLabel* Label21 = nullptr;

  // Handlers.
  void Command4_Click(int index);
  void List1_Click();
  void Command1_Click();
  void Command3_Click();
  void Command5_Click();
  void Command6_Click();
  void Command2_Click();
  void updatefields();
  void ShowUnitMembership(int entry);
  void updateheight();
  void Combo2_Click(int role);  // a user's choice
  void Combo5_Click();
  void Command9_Click();
  void Command10_Click();
  void List5_Click();
  void SetRadioSysDat(int number);
  void Combo1_Click(int entry);
  void Command7_Click();
  void Command8_Click();

  // The page shown.
  int Page() const { return page_; }
  const NetEditorBackup& Backup() const { return backup_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Build();
  void Load();
  void Connect();
  void Closing();
  bool CtrlA(QKeyEvent* key);
  int Net() const;
  int SelectedUnit() const;  // List2 entry + 1, 0 none
  int SelectedSystem() const;  // List5 entry + 1, 0 none
  void SetPointingVisible(bool visible);
  void SelectOption(QButtonGroup* group, int id);
  void ClearOptions(QButtonGroup* group);
  // Twin boxes' rules.
  void TwinRule(const std::function<void(network::SystemRecord&)>& rule);
  void PowerWatts();
  void PowerDbm();
  void ThresholdMicrovolts();
  void ThresholdDbmBox();
  void GainDbi();
  void GainDbd();

  NetEditorBackup backup_;
  int page_ = 0;
  bool placed_ = false;
  bool closed_ = false;
  bool unitBoxBusy_ = false;  // UnitBoxBusy
  bool fillingUnits_ = false;  // updatefields fills the unit list's ticks
  QButtonGroup *group1_ = nullptr, *group2_ = nullptr, *group3_ = nullptr, *group4_ = nullptr,
               *group5_ = nullptr, *group6_ = nullptr, *group7_ = nullptr;
  QStringList libraryButtonCaptions_;
  QString libraryFileName_;
};

}  // namespace editors
