#pragma once
// The 3-D picture dialog: the view of a 3-D picture set with scroll bars
// over a wire-frame preview, the picture size, the network height, and the
// draw button that hands over to the perspective renderer.
#include <QDialog>
#include <array>
#include <memory>

#include "pictures/pictureset.h"
#include "view3d/view3dparams.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace view3d {

class ImageBox;

class frm3Dpic : public QDialog {
  Q_OBJECT
 public:
  explicit frm3Dpic(QWidget* owner);

  ImageBox* Picture3 = nullptr;
  QScrollBar *HScroll1 = nullptr, *VScroll1 = nullptr;  // ofx, ofy
  QScrollBar *HScroll2 = nullptr, *VScroll2 = nullptr;  // theta, phi
  QScrollBar *HScroll3 = nullptr, *HScroll4 = nullptr, *HScroll5 = nullptr;  // disto, amplx, aper
  QScrollBar* HScroll6 = nullptr;                                            // NetHeight
  QLineEdit *Text1 = nullptr, *Text2 = nullptr;                              // picture width, height
  std::array<QLabel*, 6> Label1{};
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;

  // Writes the view into the scroll bars and redraws the preview.
  void updatectl();
  void DrawPreview();

 protected:
  // Escape is the cancel button; closing by the title bar keeps the edits.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BarChanged(float View3DRecord::*field, int value);
  void SizeChanged(bool width);
  void Draw();
  void Cancel();
  void Defaults();

  View3DRecord kept_;
  bool updating_ = false;
  // The 3-D picture whose view the dialog shows (none for a new picture):
  // the one drawn over, even when the source check has drawn a new map
  // picture that is then the active one.
  std::shared_ptr<pictures::Picture> shown_;
};

// Opens the dialog modally over the main window (new3DPicture: for a new 3-D
// picture from the default view; else for the active 3-D picture).
void Show3DPictureDialog(QWidget* owner, bool new3DPicture);

}  // namespace view3d
