#pragma once
// The network manager: how nets, units and systems depend on each other
// (choose a kind and an item; two lists show the items of the other kinds it
// depends on, and choosing one entry marks its partners in the other list),
// and enlarging the network with every value kept.
#include <QDialog>

#include <array>
#include <cstdint>

#include "network/managerlists.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace network {

// The arrow between the two dependency lists: 1 points from List1 to List2,
// 2 from List2 to List1; hidden otherwise.
class ManagerArrow : public QWidget {
 public:
  explicit ManagerArrow(QWidget* parent) : QWidget(parent) {}
  int Mode() const { return mode_; }
  void SetMode(int mode);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int mode_ = 0;
};

class frmManager : public QDialog {
  Q_OBJECT
 public:
  explicit frmManager(QWidget* owner = nullptr);

  QGroupBox* Frame1;
  std::array<QRadioButton*, 3> Option1{};
  QGroupBox* Frame2;
  QListWidget* List3;
  QGroupBox* Frame3;
  QLabel* Label1;
  QListWidget* List1;
  QLabel* Label2;
  QListWidget* List2;
  ManagerArrow* Line1;  // the arrow (shaft Line1, head Line2 and Line3)
  QGroupBox* Frame4;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLineEdit* Text1;
  QLineEdit* Text2;
  QLineEdit* Text3;
  QPushButton* Command1;

  int Mode() const { return mode_; }
  // The new sizes typed (nets, units, systems).
  int16_t NewNets() const { return newNets_; }
  int16_t NewUnits() const { return newUnits_; }
  int16_t NewSystems() const { return newSystems_; }

 public Q_SLOTS:
  void Option1_Click(int index);
  void List3_Click();
  void List1_Click();
  void List2_Click();
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Command1_Click();

 private:
  void Form_Load();
  void dArrow(int mode);
  void EnableEnlarge();

  int mode_ = 0;
  std::array<int, 3> remembered_{};  // 1-based choice per mode, 0 none
  ManagerLists lists_;
  bool guard_ = false;
  int16_t newNets_ = 0, newUnits_ = 0, newSystems_ = 0;
};

// Tools > network manager: the window, modal, owned by the main window.
void ShowManager(QWidget* owner);

}  // namespace network
