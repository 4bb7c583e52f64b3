#pragma once
// The new-network dialog: the numbers of nets, units and systems of a new
// project with the memory they take, and the home area the new map starts
// from (which can be taken from the current map). It has no cancel: every
// close re-creates the network arrays with the sizes shown and keeps them in
// the settings as the next proposal.
#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace network {

class frmNewNet : public QDialog {
  Q_OBJECT
 public:
  explicit frmNewNet(QWidget* owner = nullptr);

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;  // the estimate
  QLabel* Label6;  // home position and size
  QLineEdit* Text1;
  QLineEdit* Text2;
  QLineEdit* Text3;
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command3;

  // The sizes chosen (nets, units, systems).
  int32_t N = 0, U = 0, S = 0;

  void ShowNewNetEstimate();

 public Q_SLOTS:
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  // Every way of closing (confirm, Escape, the close box) ends here.
  void done(int result) override;

 private:
  void Form_Load();
  void Form_QueryUnload();
  bool unloaded_ = false;
};

}  // namespace network
