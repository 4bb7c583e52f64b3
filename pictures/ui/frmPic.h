#pragma once
// The picture window: a view, in a child window of the main window, of one
// picture of the picture set (a map drawn from the elevation grid, an opened
// image, a derived or generated picture). The picture holds the committed
// image and the image it shows; the window's picture box `Picture1` shows
// that image: PicSet commits it into the picture's committed image, PicCls
// paints the committed image back (the commit/undo pair of every tool) and
// PicLoad replaces the committed image by a file's. The
// window lays the image out with scroll bars and a size grip when it is
// larger than the window, and holds the controls drawn over it (cursor
// cross, selection, unit labels and icons, link lines).
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pictures/picture.h"
#include "pictures/picturefiles.h"
#include "pictures/pictureset.h"

class QFrame;
class QLabel;
class QScrollBar;

namespace pictures {

class PictureBox;
class LineControl;
class OverlayWindow;
struct SelectionRect;

class frmPic : public QWidget, public PictureWindow {
  Q_OBJECT
 public:
  // The window of a picture of the program's picture set. Made by the set's
  // added listener (OpenPictureWindows), never by hand: the window is a view
  // of the picture and never its maker.
  explicit frmPic(pictures::Picture& picture, QWidget* parent = nullptr);
  ~frmPic() override;

  // The picture this window shows, a picture of the program's picture set;
  // closing the window closes it in the set, and closing it in the set
  // closes the window. Its image is what Picture1 shows; drawing on it from
  // outside the window is shown when the set hears of the change.
  pictures::Picture& Pic() { return *picture_; }
  const pictures::Picture& Pic() const { return *picture_; }

  // ---- Controls ----
  PictureBox* Picture1 = nullptr;  // the drawing surface
  QScrollBar* HScroll1 = nullptr;
  QScrollBar* VScroll1 = nullptr;
  QLabel* Picture2 = nullptr;       // size grip
  PictureBox* Picture3 = nullptr;   // scratch surface of the coordinate grid
  std::vector<QLabel*> Image1;      // unit icons, one per unit
  std::vector<QLabel*> Label4;      // unit labels, one per unit
  QFrame* Line1 = nullptr;          // cursor cross: vertical line (its column is Line1X1)
  QFrame* Line2 = nullptr;          // cursor cross: horizontal line (its row is Line2Y1)
  QFrame* Line3 = nullptr;          // selection diagonal
  QFrame* Line5 = nullptr;          // other overlay line
  std::array<LineControl*, 6> Line4{};  // the displayed link: shaft and arrow head, coloured 0-2, black 3-5
  std::array<QFrame*, 4> Shape1{};  // cursor marks of stereo and 3-D pictures
  QFrame* Shape2 = nullptr;         // selection rectangle
  QLabel* Label1 = nullptr;         // transient message label
  double Line1X1 = 0, Line2Y1 = 0;  // the cursor cross's column and row in pixels

  // ---- Public methods ----
  void PicCentre();
  void PicSet() override;
  void PicCls();
  void PicLoad(const QString& file) override;

  // The signal layer.
  void DimSig(int16_t w, int16_t h, int16_t pix) { picture_->signal.DimSig(w, h, pix); }
  QString CurSig(int32_t x, int32_t y) const { return picture_->signal.CurSig(x, y); }
  void SetSig(const SignalGrid& grid) { picture_->signal.SetSig(grid); }
  bool GetSig(SignalGrid& grid) const { return picture_->signal.GetSig(grid); }
  bool SigSavePic(const QString& file, QString* error = nullptr) { return picture_->signal.SigSavePic(file, error); }
  bool SigLoadPic(const QString& file, QString* error = nullptr) { return picture_->signal.SigLoadPic(file, error); }

  // Where Picture1 lies in the window, in pixels; may end in .5 (a centred
  // picture). The scroll bars move it.
  double PictureLeft() const { return pictureLeft_; }
  double PictureTop() const { return pictureTop_; }
  void SetPictureLeft(double left);
  void SetPictureTop(double top);

  // PictureWindow
  PictureRecord& Picture() override { return *picture_; }
  bool IsWorldMap() const override;
  Dib CopyBoxImage() override;
  int32_t PictureWidth() const override;
  int32_t PictureHeight() const override;
  void Layout() override;
  void Centre() override { PicCentre(); }
  void ShowPicture(bool hidden) override;

  // The window as the network drawing sees it.
  OverlayWindow& Overlays() { return *overlays_; }

  // The window's caption (the picture window's own title).
  QString Caption() const;
  void SetCaption(const QString& caption) override;
  // 0 normal, 1 minimised, 2 maximised (of the child window around it).
  int16_t WindowState() const;
  void SetWindowState(int16_t state);
  // The widget the window system shows: the child window around this one, or itself.
  QWidget* Frame() const;

  // Event handlers.
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  // The close request (mode 0 the window's own close, 1 from code); true when
  // the close is cancelled.
  bool Form_QueryUnload(int mode);
  void HScroll1_Change();
  void VScroll1_Change();

  // Pointer, keys and units (frmPic_pointer.cpp). Button codes 1 left,
  // 2 right, 4 middle; shift codes 1 Shift, 2 Ctrl, 4 Alt; positions in
  // pixels of Picture1 (of the label for Label4).
  void Picture1_MouseDown(int16_t button, int16_t shift, float x, float y);
  void Picture1_MouseMove(int16_t button, int16_t shift, float x, float y);
  void Picture1_MouseUp(int16_t button, int16_t shift, float x, float y);
  void Picture1_DblClick();
  void Form_KeyDown(int16_t key, int16_t shift);
  void putWaypoint();
  void Label4_MouseDown(int index, int16_t button, int16_t shift, float x, float y);
  void Label4_DblClick(int index);
  void Image1_MouseDown(int index, int16_t button, int16_t shift, float x, float y);
  void Image1_DblClick(int index) { Label4_DblClick(index); }
  void Label1_Click();
  // The selection rectangle as the searches take it (Shown false when hidden).
  SelectionRect Selection() const;

  // Pointer state of this window.
  int32_t DragStartX = 0, DragStartY = 0, DragEndX = 0, DragEndY = 0;
  float PanStartX = 0, PanStartY = 0;
  bool PanActive = false;
  // The drag under way selects nothing until the button is up: it began as a
  // pan (Ctrl alone), or Escape took its selection back.
  bool DragSelectsNothing = false;
  int16_t LastMouseCode = 0;  // button x 10 + shift of the last mouse-down
  QString SelectionText;
  float ReadoutLongitude = 0, ReadoutLatitude = 0;
  bool DragEnabled = false;
  bool LinkPickArmed = false;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Mouse and key events of the image, the unit icons and labels and the
  // scroll bars, turned into the handlers above; true when handled.
  bool PointerEvent(QObject* watched, QEvent* event);
  QPoint gripPress_;
  std::shared_ptr<pictures::Picture> picture_;
  int changedListener_ = 0;
  std::unique_ptr<OverlayWindow> overlays_;
  double pictureLeft_ = 0, pictureTop_ = 0;
};

// The picture window laid out last was in this state (0 normal, 2 maximised).
int16_t& LastPictureWindowState();

// Places the image, the scroll bars and the size grip, and refreshes the
// main window's caption.
void LayoutPictureWindow(frmPic* window);

// Brings the main window back from the minimised state, to the state it had
// before (core::RestoreMainWindow).
void RestoreMainWindow();


// Every open picture window, in the order they were loaded.
std::vector<frmPic*> PictureWindows();

// A new untitled picture window with the same frame and a white image of
// the same size as the source; it becomes CurrentPicture.
frmPic* DuplicatePictureWindow(frmPic* source);

// The program around a picture window's save and PNG export.
PictureDesk& PictureWindowDesk();

// A picture of the program's set (PictureSet::Open) in the window its added
// listener opens, shown: an empty map picture named by `name` (untitled for
// an empty name), or the image file `path` with the given type. Null when
// the set took no picture (a file found nowhere, an unreadable corner file).
frmPic* OpenEmptyPicture(const QString& name, bool hidden);
frmPic* OpenPictureFile(const QString& path, int16_t type);

// From now on every picture the program's picture set adds gets a picture
// window, added to the main window's window area (or a top-level window
// without one), loaded and not yet shown; a picture the set closes loses its
// window. The program's windows install it (once; later calls do nothing);
// a set without it, such as a batch run's, opens no window.
void OpenPictureWindows();

// A new empty picture of the program's set and the window the set's added
// listener opened for it (the first window asked for installs that
// listener).
frmPic* CreatePictureWindow();

// The picture window whose Picture1 is the box, or null.
frmPic* PictureWindowOf(QWidget* box);
// The open picture window showing the picture, or null (none shows it).
frmPic* PictureWindowFor(const Picture* picture);

}  // namespace pictures
