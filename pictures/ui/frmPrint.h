#pragma once
// The print dialog: the printer, a preview of the picture and up to two text
// lines (the picture's file name and its source) printed under it. The
// picture goes on one page, scaled to fit with its aspect kept, in landscape
// when it is wide.
#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pictures {

class Picture;
class frmPic;

class frmPrint : public QDialog {
  Q_OBJECT
 public:
  // The dialog on the picture of `source`.
  frmPrint(QWidget* owner, frmPic* source);

  QComboBox* Combo1 = nullptr;  // installed printers
  QLabel* Picture1 = nullptr;   // preview
  QCheckBox* Check1 = nullptr;
  QLineEdit* Text1 = nullptr;   // first line: the picture's file name
  QCheckBox* Check2 = nullptr;
  QLineEdit* Text2 = nullptr;   // second line: its source
  QPushButton* Command1 = nullptr;  // print
  QPushButton* Command2 = nullptr;  // cancel

  // False when there is no printer (the message was shown): do not show
  // the dialog then.
  bool Form_Load();
  // Prints the page and closes; a printer that fails is named in a message.
  void Command1_Click();
  void Command2_Click();

 protected:
  void done(int result) override;

 private:
  // The window may be closed while the dialog lets events through (the
  // preview's loading, the printing once the dialog is hidden): its picture
  // is held and printed whole, the window read only while it is open.
  QPointer<frmPic> source_;
  std::shared_ptr<Picture> picture_;
  double aspect_ = 1;
};

// The print command: the dialog on the active picture window, modal.
void mnuFilePrint_Click(QWidget* owner, frmPic* active);

}  // namespace pictures
