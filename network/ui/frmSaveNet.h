#pragma once
// The save-files dialog: the network file, the map file and every open
// picture but the world map, one ticked row for each that needs saving. Yes
// saves the ticked files, asking for a name where none exists yet, and the
// network file last; No closes; Cancel (Escape, the close box) is the
// caller's cancel, as is a file dialog cancelled while saving or a network
// file not written.
#include <QDialog>
#include <QString>

#include <vector>

#include "network/savefiles.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace network {

class frmSaveNet : public QDialog {
  Q_OBJECT
 public:
  // pictures: the open pictures in the order they were opened.
  frmSaveNet(QWidget* owner, const std::vector<pictures::Picture*>& pictures);

  QLabel* Label1;
  QListWidget* List1;
  QPushButton* Command1;  // yes
  QPushButton* Command2;  // no
  QPushButton* Command3;  // cancel

  // The rows as loaded (the ticks are read from List1 when saving).
  const std::vector<SaveFileRow>& Rows() const { return rows_; }
  // Cancel, Escape or the close box, or Yes did not save everything.
  bool Cancelled() const { return cancelled_; }

 public Q_SLOTS:
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

 protected:
  // Escape and the close box: the cancel.
  void reject() override;

 private:
  void Form_Load(const std::vector<pictures::Picture*>& pictures);
  QWidget* owner_;
  std::vector<SaveFileRow> rows_;
  bool cancelled_ = false;
};

// What saving asks the user and writes, from the program's own services:
// the file dialogs owned by the owner, the map file, the pictures through
// the network's ports, the network file.
SaveFileActions ProjectSaveActions(QWidget* owner);

// File > save (Ctrl+S): the dialog, modal, over the open pictures.
void ShowSaveNet(QWidget* owner);

// The main window's offer before its child windows close: a new picture
// (the world map left out) marks the project changed; a changed map or
// project shows the dialog. True when the user cancelled (the caller keeps
// its windows open).
bool OfferProjectSave(QWidget* owner);

}  // namespace network
