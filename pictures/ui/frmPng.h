#pragma once
// The image options dialog: whether white is transparent, whether the
// palette is optimised, and the opacity of the other palette entries of
// written GIF, PNG and TIFF files. Every change takes effect at once; there
// is no cancel.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pictures {

class frmPng : public QDialog {
  Q_OBJECT
 public:
  explicit frmPng(QWidget* owner = nullptr);

  QCheckBox* Check1;  // white is transparent: PngWhiteTrans
  QCheckBox* Check2;  // optimise the palette: PngOptPallette
  QLabel* Label1;
  QLineEdit* Text1;   // opacity 0..255: PngTransparency
  QPushButton* Command1;

 public Q_SLOTS:
  void Check1_Click();
  void Check2_Click();
  void Text1_Change();
  void Command1_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Load();
  bool loaded_ = false;
};

// Shows the dialog modally over the owner (the hook SavePicture and the PNG
// export use).
void ShowImageOptionsDialog(QWidget* owner);

}  // namespace pictures
