#pragma once
// The unit properties dialog: the list of every unit on the left, the
// current unit's name, elevation, position with its lock, style, colours,
// icon and description on the right, with a preview of its icon and label as
// the maps draw them. Every edit goes at once into the network model and
// marks the network changed; undo puts the unit back as it was when it was
// chosen. Sort, move, apply style, clear, import, export and the position's
// copy and paste work on the whole table from here.
#include <QDialog>

#include <array>
#include <cstdint>

#include "editors/unitfields.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace editors {

class frmUnit : public QDialog {
  Q_OBJECT
 public:
  explicit frmUnit(QWidget* owner = nullptr);

  QListWidget* List1 = nullptr;
  QFrame* Frame3 = nullptr;  // name and elevation
  QLineEdit* Text1 = nullptr;
  QPushButton* Command19 = nullptr;  // "+": description
  QLineEdit* Text2 = nullptr;
  QLabel* Label3 = nullptr;          // "elevation (m)"
  QGroupBox* Frame1 = nullptr;       // position
  QLabel* Label2 = nullptr;          // latitude and longitude
  QLabel* Label1 = nullptr;          // map reference
  QPushButton* Command10 = nullptr;  // copy position
  QPushButton* Command11 = nullptr;  // paste position
  QCheckBox* Check4 = nullptr;       // locked
  QPushButton* Command4 = nullptr;   // enter coordinates
  QPushButton* Command5 = nullptr;   // unit at the cursor
  QPushButton* Command6 = nullptr;   // cursor at the unit
  QFrame* Frame4 = nullptr;          // buttons
  QPushButton* Command7 = nullptr;   // undo
  QPushButton* Command18 = nullptr;  // move up
  QPushButton* Command17 = nullptr;  // move down
  QPushButton* Command13 = nullptr;  // import
  QPushButton* Command15 = nullptr;  // sort
  QGroupBox* Frame2 = nullptr;       // style
  QCheckBox* Check1 = nullptr;       // enabled
  QCheckBox* Check2 = nullptr;       // transparent
  QCheckBox* Check5 = nullptr;       // no label
  std::array<QRadioButton*, 3> Option1{};  // centre, right, left
  QPushButton* Command8 = nullptr;   // background colour
  QPushButton* Command9 = nullptr;   // text colour
  QLabel* Label6 = nullptr;          // icon text
  QScrollBar* HScroll1 = nullptr;    // icon code
  QPushButton* Command20 = nullptr;  // "+": icon picker
  QGroupBox* Frame5 = nullptr;       // find
  QLineEdit* Text3 = nullptr;
  QPushButton* Command1 = nullptr;   // "?"
  QPushButton* Command2 = nullptr;   // OK
  QPushButton* Command12 = nullptr;  // clear
  QPushButton* Command14 = nullptr;  // export
  QPushButton* Command16 = nullptr;  // apply style
  QCheckBox* Check6 = nullptr;       // small font
  QLabel* Image1 = nullptr;          // preview icon
  QLabel* Label4 = nullptr;          // preview label
  QCheckBox* Check3 = nullptr;       // only members of a visible net

  // Fills the window from the model (run again after import, sort, move, clear).
  void Form_Load();
  void updatefields();
  void drawlabel();

  void List1_Click();
  void Check1_Click();
  void Check2_Click();
  void Check3_Click() {}
  void Check4_Click();
  void Check5_Click();
  void Check6_Click();
  void Option1_Click(int index);
  void HScroll1_Change();
  void Text1_Change();
  void Text2_Change();
  void Command1_Click();   // find
  void Command2_Click();   // OK
  void Command4_Click();   // enter coordinates
  void Command5_Click();   // unit at the cursor
  void Command6_Click();   // cursor at the unit
  void Command7_Click();   // undo
  void Command8_Click();   // background colour
  void Command9_Click();   // text colour
  void Command10_Click();  // copy position
  void Command11_Click();  // paste position
  void Command12_Click();  // clear
  void Command13_Click();  // import
  void Command14_Click();  // export
  void Command15_Click();  // sort
  void Command16_Click();  // apply style
  void Command17_Click();  // move down
  void Command18_Click();  // move up
  void Command19_Click();  // description
  void Command20_Click();  // icon picker
  void Text2_MouseUp(int shift);
  // F3 and Ctrl+F: the find layout.
  void ShowFind();
  // Sorting and moving: ArrangeUnits over the program's model, then the load.
  void ArrangeUnits(int16_t mode);
  // While a job runs (the main window's job lock) sort, move, clear and
  // import are greyed: a study names its units by number when it ends, and
  // these edits renumber or overwrite them under it.
  void LockForJob(bool locked);

  bool Updating() const { return updating_; }
  bool Changed() const { return changed_; }
  const UnitUndoCopy& UndoCopy() const { return undo_; }
  // The preview's anchor: the middle of Check6, in pixels of the window.
  double PreviewAnchorX() const;
  // The selection of List1, entry e for unit e + 1.
  std::vector<bool> Selection() const;

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetChanged();
  void ApplyLockRule();
  void ShowEditingLayout(bool single);
  network::UnitRecord* Current();
  bool updating_ = false;
  bool changed_ = false;
  bool loaded_ = false;
  bool jobLocked_ = false;
  UnitUndoCopy undo_;
  QString styleFrameCaption_;
  bool styleCaptionTaken_ = false;
};

// The unit dialog, modal over owner, on CurrentUnit.
void ShowUnitDialog(QWidget* owner);
// The main window's job lock, told to the unit dialog open now and to each
// made later until it changes (see frmUnit::LockForJob).
void SetUnitDialogJobLocked(bool locked);

}  // namespace editors
