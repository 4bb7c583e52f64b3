#pragma once
// The unit import dialog: the unit table on the left, the units read from a
// unit list file on the right; "<-" copies the selected entries into
// consecutive slots from the chosen start slot of a private working copy,
// OK writes the filled slots back, Cancel, Escape or the close box drop it.
#include <QDialog>

#include "editors/unitimport.h"

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace editors {

class frmUnitEx : public QDialog {
  Q_OBJECT
 public:
  explicit frmUnitEx(QWidget* owner = nullptr);

  QListWidget* List1 = nullptr;  // unit slots; the selection is the start slot
  QListWidget* List2 = nullptr;  // the loaded entries
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;      // the reader's summary
  QGroupBox* Frame1 = nullptr;
  QPushButton* Command2 = nullptr;  // "<-"
  QLabel* Label3 = nullptr;      // the start slot
  QLabel* Label4 = nullptr;      // the selection count
  QAction* mnuLoad = nullptr;
  QAction* mnuExit = nullptr;
  QAction* mnuCancel = nullptr;
  QAction* mnuApply = nullptr;

  // OK wrote imported units into the unit table.
  bool Wrote = false;
  // The remembered or chosen list file.
  QString UnitFilePath;
  const UnitImport& Working() const { return import_; }

  void List1_Click();
  void List2_Click();
  void Command2_Click();
  void mnuLoad_Click();
  void mnuApply_Click();
  // Reads a list file into the right-hand list (KML by its extension).
  void LoadListFile(const QString& path);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Layout();
  UnitImport import_;
};

}  // namespace editors
