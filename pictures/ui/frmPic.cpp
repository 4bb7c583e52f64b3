/*
 * Runs the windows that each show one picture of the program's picture set, and the functions that
 * open, find, duplicate and lay them out. Adding a picture to the set calls a listener that
 * creates its window; destroying the window closes the picture, and closing the picture removes
 * the window. A picture has two images: the committed bitmap in dib and the working image the box
 * draws on. PicSet copies the box into dib, PicCls copies dib back over the box.
 * OpenPictureWindows must run before a picture is added, as the window comes from its listener.
 * LayoutPictureWindow places the picture, scroll bars and grip after each such change.
 */
#include "pictures/ui/frmPic.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>

#include <FreeImage.h>

#include <cmath>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/ports.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/shell.h"
#include "core/ui/translate.h"
#include "pictures/ports.h"
#include "pictures/ui/currentpicture.h"
#include "pictures/ui/frmPicOverlays.h"
#include "pictures/ui/frmPng.h"
#include "pictures/ui/linecontrol.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/picturewindowsize.h"
#include "pictures/ui/uniticons.h"
#include "pictures/ui/windowservices.h"

namespace pictures {
namespace {

// Stored texts of the picture window.
const char kUnitLabel[] = "X";

// Registry of the picture windows. A window enters near the end of its constructor and leaves at
// the start of its destructor or in the set's removed listener, whichever comes first. Entries are
// guarded pointers, so readers test them for null.
std::vector<QPointer<frmPic>>& OpenWindows() {
  static std::vector<QPointer<frmPic>> windows;
  return windows;
}

// The open project's file as the main window knows it; empty without one.
QString ProjectFileName() {
  const core::Shell* shell = core::CurrentShell();
  return shell ? shell->ProjectFileName() : QString();
}

// Builds a hidden, flat frame filled with one colour. Width and pen style do not affect how the
// frame paints; they are stored as properties only.
QFrame* OverlayLine(QWidget* parent, const char* name, const QColor& colour, int width, Qt::PenStyle style) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::NoFrame);
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, colour);
  line->setPalette(p);
  line->setProperty("BorderWidth", width);
  line->setProperty("BorderStyle", int(style));
  line->hide();
  return line;
}

}  // namespace

// Holds the state seen by the last layout: 0 normal or 2 maximised. LayoutPictureWindow returns
// before writing it for a minimised window, so it does not store 1 here.
int16_t& LastPictureWindowState() {
  static int16_t state = 0;
  return state;
}

QWidget* MainWindow() {
  core::Shell* shell = core::CurrentShell();
  return shell ? shell->Window() : nullptr;
}

PictureWindowServicesRecord& PictureWindowServices() {
  static PictureWindowServicesRecord services;
  return services;
}

frmPic::frmPic(pictures::Picture& picture, QWidget* parent) : QWidget(parent) {
  PictureSet& set = Pictures();
  // The shared pointer keeps the picture alive as long as the window. If Hold gives none, the
  // fallback below wraps the reference with an empty deleter, so ownership stays with the caller,
  // whose picture must then outlive the window.
  picture_ = set.Hold(&picture);
  // A picture of no set (a caller's mistake) still gets a window that works.
  if (!picture_) picture_ = std::shared_ptr<pictures::Picture>(&picture, [](pictures::Picture*) {});
  // What the picture shows already (a picture added with its image) stays:
  // binding the box hands it the box's own blank image.
  const QImage shown = picture_->image;
  setObjectName(QStringLiteral("frmPic"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  // First size 5550 x 2505 twips.
  resize(5550 / 15, 2505 / 15);

  Picture1 = new PictureBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setFocusPolicy(Qt::StrongFocus);
  Picture1->BindImage(&picture_->image);
  if (!shown.isNull()) {
    picture_->image = shown;
    Picture1->resize(shown.size());
  }
  Picture1->hide();
  HScroll1 = new QScrollBar(Qt::Horizontal, this);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  // The bar runs the way the picture is laid out, left to right: mirrored
  // with the right-to-left window, its right end showed the picture's left
  // part and its right arrow moved the picture the other way.
  HScroll1->setLayoutDirection(Qt::LeftToRight);
  HScroll1->hide();
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->hide();
  Picture2 = new QLabel(this);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  Picture2->setCursor(Qt::SizeFDiagCursor);
  Picture2->resize(240 / 15, 240 / 15);
  Picture2->installEventFilter(this);
  Picture2->hide();
  Picture3 = new PictureBox(this);
  Picture3->setObjectName(QStringLiteral("Picture3"));
  Picture3->SetDrawingSize(375 / 15, 375 / 15);
  Picture3->hide();

  Line1 = OverlayLine(Picture1, "Line1", Qt::red, 1, Qt::DotLine);
  Line2 = OverlayLine(Picture1, "Line2", Qt::red, 1, Qt::DotLine);
  Line3 = OverlayLine(Picture1, "Line3", Qt::yellow, 1, Qt::DotLine);
  Line5 = OverlayLine(Picture1, "Line5", Qt::darkGray, 3, Qt::SolidLine);
  for (int i = 0; i < 6; ++i) {
    Line4[i] = new LineControl(Picture1, i < 3 ? Qt::green : Qt::black, i < 3 ? 2 : 4);
    Line4[i]->setObjectName(QStringLiteral("Line4"));
    Line4[i]->setProperty("Index", i);
  }
  for (int i = 0; i < 4; ++i) {
    Shape1[i] = OverlayLine(Picture1, "Shape1", Qt::red, 1, Qt::SolidLine);
    Shape1[i]->setProperty("Index", i);
  }
  Shape2 = new QFrame(Picture1);
  Shape2->setObjectName(QStringLiteral("Shape2"));
  Shape2->setFrameShape(QFrame::Box);
  Shape2->hide();
  Label1 = new QLabel(Picture1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setStyleSheet(QStringLiteral("background: #ffffe1; border: 1px solid black;"));
  // Plain text: it shows a unit's description or a station's APRS report.
  Label1->setTextFormat(Qt::PlainText);
  Label1->hide();

  for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(HScroll1), static_cast<QWidget*>(VScroll1)})
    w->installEventFilter(this);
  // The overlays let the pointer through to the image; the diagonals paint
  // themselves and the message label hides on a click.
  for (QWidget* w : {Line1, Line2, Line3, Line5, Shape2}) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (QWidget* w : {static_cast<QWidget*>(Line3), static_cast<QWidget*>(Line5), static_cast<QWidget*>(Label1)})
    w->installEventFilter(this);
  Picture1->setMouseTracking(true);
  connect(HScroll1, &QScrollBar::valueChanged, this, &frmPic::HScroll1_Change);
  connect(VScroll1, &QScrollBar::valueChanged, this, &frmPic::VScroll1_Change);

  // Drawing on the picture from outside the window (an engine on the set's
  // picture) shows once the set hears of it, at the image's size.
  changedListener_ = set.AddChangedListener([this](pictures::Picture& picture, const CanvasRect& region) {
    // The set reports changes of its other pictures to this listener too; they are dropped here.
    if (&picture != picture_.get()) return;
    FollowPicture(*this);
    // A QRect built from two points includes both corners: a region from 10, 10 to 19, 19 repaints
    // 10 by 10 pixels.
    Picture1->update(QRect(QPoint(region.x0, region.y0), QPoint(region.x1, region.y1)));
  });
  overlays_ = std::make_unique<frmPicOverlays>(*this);
  // The static initialiser runs once per process, with the first window. The lister asks
  // PictureWindows at each call, so windows opened later are included.
  static const bool listerSet = [] {
    SetSurfaceIcons(&ImgIcons());
    SetPictureTextRule();
    SetOverlayWindowLister([] {
      std::vector<OverlayWindow*> list;
      for (frmPic* w : PictureWindows()) list.push_back(&w->Overlays());
      return list;
    });
    return true;
  }();
  (void)listerSet;
  OpenWindows().push_back(this);
  Form_Load();
  if (picture_->dib) {
    Picture1->show();
    LayoutPictureWindow(this);
  }
}

frmPic::~frmPic() {
  // Unload: the committed image goes with the window, and the picture leaves
  // the set (anyone still holding it sees it closed).
  // Out of the window list first, so the set's removed listeners find no
  // window left to close.
  auto& windows = OpenWindows();
  windows.erase(std::remove_if(windows.begin(), windows.end(),
                               [this](const QPointer<frmPic>& w) { return w.isNull() || w.data() == this; }),
                windows.end());
  picture_->dib.reset();
  PictureSet& set = Pictures();
  // The listener captures this window, so it is taken out before the set is told to close the
  // picture.
  set.RemoveListener(changedListener_);
  // Qt deletes the child box only after this class's members are gone, picture_ among them.
  // Unbinding now keeps the box from holding a pointer to an image that may already be freed.
  Picture1->BindImage(nullptr);
  set.Close(picture_.get());
}

void frmPic::Form_Load() {
  // A failing translation is swallowed, so the window still opens with the texts it has.
  try {
    core::TranslateForm(this);
  } catch (...) {
  }
  // A picture that comes with its committed image (read from a file, made
  // by the set) keeps its signal layer; a blank one starts without.
  if (!picture_->dib) picture_->signal.DimSig(0, 0, 0);
  // One unit icon and label per unit of the project; element 0 always.
  if (Image1.empty()) {
    auto* icon = new QLabel(Picture1);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->hide();
    Image1.push_back(icon);
    auto* label = new QLabel(QString::fromLatin1(kUnitLabel), Picture1);
    label->setObjectName(QStringLiteral("Label4"));
    QFont f(QStringLiteral("Small Fonts"));
    f.setPointSizeF(7.5);
    label->setFont(f);
    label->adjustSize();
    label->setEnabled(false);
    label->hide();
    Label4.push_back(label);
  }
  // Starting at the present size makes a repeated call add only what is missing: with a last index
  // of 3 and just element 0 there, it creates 1, 2 and 3. With a last index of 0 or below it adds
  // nothing. Image1 and Label4 grow in step, so one index serves both.
  const int32_t units = core::CorePorts().UnitLastIndex();
  for (int32_t i = int32_t(Image1.size()); i <= units; ++i) {
    auto* icon = new QLabel(Picture1);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setProperty("Index", i);
    icon->hide();
    Image1.push_back(icon);
    auto* label = new QLabel(QString::fromLatin1(kUnitLabel), Picture1);
    label->setObjectName(QStringLiteral("Label4"));
    label->setProperty("Index", i);
    label->setFont(Label4[0]->font());
    label->adjustSize();
    label->setEnabled(false);
    label->hide();
    Label4.push_back(label);
  }
  // While this is false, PicSet and PicCls return at once and PicLoad only lays the window out.
  picture_->WithFreeImage = FreeImageVersion();
  LayoutPictureWindow(this);
}

// Inside an MDI area the sub-window around this widget carries the title, the window state and the
// visible size; standing alone, the widget does so itself. State, caption, show and hide therefore
// go through here.
QWidget* frmPic::Frame() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<frmPic*>(this);
}

// Qt can report minimised and maximised together; testing minimised first makes such a window
// count as 1.
int16_t frmPic::WindowState() const {
  const Qt::WindowStates s = Frame()->windowState();
  if (s & Qt::WindowMinimized) return 1;
  if (s & Qt::WindowMaximized) return 2;
  return 0;
}

// Takes the same numbers WindowState returns: 1 minimised, 2 maximised, anything else normal. The
// opposite flag is cleared, while flags such as the active one are kept.
void frmPic::SetWindowState(int16_t state) {
  QWidget* f = Frame();
  switch (state) {
    case 1: f->setWindowState((f->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); break;
    case 2: f->setWindowState((f->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); break;
    default: f->setWindowState(f->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); break;
  }
}

QString frmPic::Caption() const { return Frame()->windowTitle().trimmed(); }

void frmPic::SetCaption(const QString& caption) {
  QString text = caption;
  core::SetControlCaption(Frame(), text);
  // The title is read back from the frame, so the widget and the picture's caption follow what was
  // really set there. The picture's copy is also trimmed, by Caption.
  if (Frame() != this) setWindowTitle(Frame()->windowTitle());
  picture_->caption = Caption();
}

// Scrolls to the middle by setting the bars, whose change signals then move the picture. A hidden
// bar is skipped, because the layout has already centred that direction. Halves round to the even
// number: a maximum of 101 gives 50, one of 103 gives 52.
void frmPic::PicCentre() {
  if (HScroll1->isVisible() || HScroll1->isVisibleTo(this))
    if (!HScroll1->isHidden()) HScroll1->setValue(int(core::RoundHalfEven(HScroll1->maximum() / 2.0)));
  if (!VScroll1->isHidden()) VScroll1->setValue(int(core::RoundHalfEven(VScroll1->maximum() / 2.0)));
}

// Commits what stands in the box, drawings included, to dib. The old size is read before the copy
// replaces the bitmap, and counts as 0 by 0 without one. The view is centred again only when the
// size changed, so committing a drawing of the same size keeps the scroll position.
void frmPic::PicSet() {
  Dib& dib = picture_->dib;
  if (!picture_->WithFreeImage) return;
  const int32_t oldWidth = dib ? int32_t(FreeImage_GetWidth(dib.get())) : 0;
  const int32_t oldHeight = dib ? int32_t(FreeImage_GetHeight(dib.get())) : 0;
  CopyPictureBoxToFreeImage(*Picture1, dib);
  Picture1->setVisible(dib != nullptr);
  LayoutPictureWindow(this);
  if (dib && (int32_t(FreeImage_GetWidth(dib.get())) != oldWidth ||
              int32_t(FreeImage_GetHeight(dib.get())) != oldHeight))
    PicCentre();
}

// Puts the committed bitmap back into the box, which discards drawing not yet committed by PicSet.
// Without a bitmap the box is hidden.
void frmPic::PicCls() {
  const Dib& dib = picture_->dib;
  if (!picture_->WithFreeImage) return;
  CopyFreeImageToPictureBox(*Picture1, dib.get());
  Picture1->setVisible(dib != nullptr);
}

void frmPic::PicLoad(const QString& file) {
  Dib& dib = picture_->dib;
  if (picture_->WithFreeImage) {
    // The old bitmap goes before the new one is read, so an empty file name or a load that yields
    // no bitmap leaves an empty, hidden box rather than the previous picture.
    dib.reset();
    if (!file.isEmpty()) dib = LoadImageBitmap(file);
    PicCls();
  }
  LayoutPictureWindow(this);
}

// The bar's value is the number of pixels scrolled off, so 120 puts the picture's left edge at
// -120.
void frmPic::HScroll1_Change() { SetPictureLeft(-HScroll1->value()); }
void frmPic::VScroll1_Change() { SetPictureTop(-VScroll1->value()); }

// The exact position is kept as a double and only the widget is moved to whole pixels. Centring
// 201 pixels in 300 stores 49.5 and places the box at 49; floor also rounds negative values down,
// so -0.5 becomes -1.
void frmPic::SetPictureLeft(double left) {
  pictureLeft_ = left;
  Picture1->move(int(std::floor(pictureLeft_)), int(std::floor(pictureTop_)));
}

void frmPic::SetPictureTop(double top) {
  pictureTop_ = top;
  Picture1->move(int(std::floor(pictureLeft_)), int(std::floor(pictureTop_)));
}

bool frmPic::IsWorldMap() const { return Caption() == core::TextState().WorldMapName; }

Dib frmPic::CopyBoxImage() { return PictureBoxBitmap(*Picture1); }

int32_t frmPic::PictureWidth() const { return Picture1->ScaleWidth(); }
int32_t frmPic::PictureHeight() const { return Picture1->ScaleHeight(); }

void frmPic::Layout() { LayoutPictureWindow(this); }

void frmPic::ShowPicture(bool hidden) {
  if (hidden) {
    Frame()->hide();
    return;
  }
  QApplication::processEvents();
  Frame()->show();
}

void frmPic::Form_Activate() {
  // The picture becomes the active one even during a job; the status texts below are touched only
  // when the job state is 0.
  Pictures().SetActive(picture_.get());
  if (core::JobState() != 0) return;
  try {
    // The status label keeps the part before " S=" and, with the cursor
    // cross shown and no selection, the signal under the cursor.
    const core::Shell* shell = core::CurrentShell();
    QString caption = shell ? shell->StatusLabelText() : QString();
    const int cut = caption.indexOf(QStringLiteral(" S="));
    // Cutting the old reading first keeps them from piling up: "A S=40" is reduced to "A" before
    // the new value is appended.
    if (cut >= 0) caption = caption.left(cut);
    if (!Line1->isHidden() && Shape2->isHidden()) {
      const QString s = CurSig(int32_t(core::RoundHalfEven(Line1X1)), int32_t(core::RoundHalfEven(Line2Y1)));
      if (!s.isEmpty()) caption += QStringLiteral(" S=") + s;
    }
    if (shell) core::CurrentJobUi().SetProgressLabel(caption);
    core::SetStatusText(picture_->Source);
  } catch (...) {
  }
}

void frmPic::Form_Resize() {
  LayoutPictureWindow(this);
  // A minimised state is not passed on to the shell.
  if (WindowState() != 1) {
    if (core::Shell* shell = core::CurrentShell()) shell->SetChildWindowState(WindowState());
  }
}

// Returns true to refuse the close. With mode 0 or 1 during a job, the job state is set to 0 and
// the window stays open; a later close finds no job and goes through. Modes above 1 are let
// through without touching the job or the set.
bool frmPic::Form_QueryUnload(int mode) {
  if (mode > 1) return false;
  if (core::JobState() > 0) {
    core::JobState() = 0;
    return true;
  }
  // The set must not go on naming a picture as current whose window is closing.
  if (Pictures().Current() == picture_.get()) Pictures().SetCurrent(nullptr);
  return false;
}

void frmPic::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmPic::closeEvent(QCloseEvent* event) {
  // A spontaneous event comes from the window system and counts as mode 0; a close called by the
  // program is mode 1. Either can be refused while a job runs.
  if (Form_QueryUnload(event->spontaneous() ? 0 : 1)) {
    event->ignore();
    return;
  }
  event->accept();
}

void frmPic::focusOutEvent(QFocusEvent* event) {
  picture_->inFocus = false;
  QWidget::focusOutEvent(event);
}

bool frmPic::eventFilter(QObject* watched, QEvent* event) {
  // The pointer handling comes first, and an event it consumes reaches neither the grip code nor
  // the base class.
  if (PointerEvent(watched, event)) return true;
  if (watched == Picture2) {
    if (event->type() == QEvent::MouseButtonPress) {
      gripPress_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      // Only a normal window is resized by the grip. The frame changes once, at the release, so
      // the grip stays put during the drag and its local positions can be compared: a press at 5,
      // 5 and a release at 25, -3 make the frame 20 wider and 8 lower.
      if (WindowState() == 0) {
        const QPoint release = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QPoint delta = release - gripPress_;
        if (delta.x() != 0 || delta.y() != 0) {
          QWidget* f = Frame();
          f->resize(f->width() + delta.x(), f->height() + delta.y());
        }
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Fits the picture, the scroll bars and the grip to the window. A null or minimised window is left
// as it is. W and H are the room left beside the bars, w and h the visible part of the picture.
void LayoutPictureWindow(frmPic* window) {
  if (!window) return;
  try {
    if (window->WindowState() == 1) return;
    LastPictureWindowState() = window->WindowState();
    int32_t W = window->width(), H = window->height();
    int32_t w = window->Picture1->ScaleWidth(), h = window->Picture1->ScaleHeight();
    const int32_t barHeight = window->HScroll1->sizeHint().height();
    const int32_t barWidth = window->VScroll1->sizeHint().width();
    bool needH = false, needV = false;
    // A bar takes room and can make the other one necessary, hence the loop. With a window of 300
    // by 200, a picture of 290 by 400 and bars of 17, the height overflows first: h becomes 200
    // and W 283. Now 290 no longer fits, so w becomes 283, H 183 and h 183. Each bar is subtracted
    // once, so the loop ends.
    while (W < w || H < h) {
      if (W < w) {
        w = W;
        if (!needH) {
          needH = true;
          H -= barHeight;
        }
      }
      if (H < h) {
        h = H;
        if (!needV) {
          needV = true;
          W -= barWidth;
        }
      }
    }
    PictureBox* box = window->Picture1;
    if (needH) {
      // A positive offset remains from an earlier centring and would leave a gap before the
      // picture. A negative one is the scroll position and is kept.
      if (window->PictureLeft() > 0) window->SetPictureLeft(0);
    } else {
      window->SetPictureLeft((W - w) / 2.0);
    }
    if (needV) {
      if (window->PictureTop() > 0) window->SetPictureTop(0);
    } else {
      window->SetPictureTop((H - h) / 2.0);
    }
    const bool hasImage = window->Pic().dib != nullptr;
    QScrollBar* v = window->VScroll1;
    if (needV) {
      v->setGeometry(window->width() - barWidth, 0, barWidth, h);
      v->setPageStep(10);
      v->setMinimum(0);
      // The maximum is the hidden part: 400 pixels with 183 visible give 217, so the end of the
      // bar shows the picture's last row. Lowering it below the present value makes Qt clamp the
      // value and signal the change, which moves the picture too.
      v->setMaximum(box->ScaleHeight() - h);
      // Without a committed bitmap the bar gets its geometry and range but is not shown by this
      // layout.
      if (hasImage) {
        v->show();
        v->raise();
      }
    } else {
      v->hide();
    }
    QScrollBar* hs = window->HScroll1;
    if (needH) {
      hs->setGeometry(0, window->height() - barHeight, w, barHeight);
      hs->setPageStep(10);
      hs->setMinimum(0);
      hs->setMaximum(box->ScaleWidth() - w);
      if (hasImage) {
        hs->show();
        hs->raise();
      }
    } else {
      hs->hide();
    }
    QLabel* grip = window->Picture2;
    // The grip fills the corner that both bars leave free. Its image appears only in the normal
    // state, the one in which the event filter lets it resize the frame.
    if (needH && needV) {
      grip->setGeometry(w, h, barWidth, barHeight);
      if (hasImage) {
        grip->show();
        grip->raise();
      }
      if (window->WindowState() != 0) {
        grip->setPixmap(QPixmap());
      } else if (grip->pixmap().isNull()) {
        if (const core::Shell* shell = core::CurrentShell()) grip->setPixmap(shell->SizeGripPicture());
      }
    } else {
      grip->hide();
    }
    // isVisible is also false while a parent is hidden, so laying out a window not yet shown does
    // not ask for the focus.
    if (box->isVisible()) box->setFocus();
    // The main window's caption names the project and, when the picture
    // window is maximised, the picture.
    if (core::TextState().UnicodeMode != 0) {
      if (core::Shell* shell = core::CurrentShell()) {
        const QString network = ProjectFileName();
        QString caption = core::ShortenedPath(network) + QStringLiteral(" - ") +
                          core::TextState().ProgramTitle;
        if (window->WindowState() == 2) caption += window->Caption();
        shell->SetMainTitle(caption);
      }
    }
  } catch (...) {
  }
}

void RestoreMainWindow() { core::RestoreMainWindow(MainWindow()); }

// Finds the window by the picture's address, not by its name; null when there is none.
frmPic* PictureWindowFor(const Picture* picture) {
  if (!picture) return nullptr;
  for (const QPointer<frmPic>& w : OpenWindows())
    if (w && &w->Pic() == picture) return w.data();
  return nullptr;
}

// Returns a separate list, so a caller may open or close windows while walking it without
// disturbing the registry. The pointers in it are plain and do not turn null when a window is
// destroyed.
std::vector<frmPic*> PictureWindows() {
  std::vector<frmPic*> out;
  for (const QPointer<frmPic>& w : OpenWindows())
    if (w) out.push_back(w.data());
  return out;
}

void OpenPictureWindows() {
  static bool installed = false;
  // Installing the listeners twice would create two windows for each picture added.
  if (installed) return;
  installed = true;
  PictureSet& set = Pictures();
  set.AddAddedListener([](pictures::Picture& picture) {
    auto* window = new frmPic(picture);
    // With a shell the window becomes its child; without one it stays a parentless window of its
    // own. It deletes itself on close either way.
    if (core::Shell* shell = core::CurrentShell()) shell->AddChild(window);
  });
  // A picture closed in the set (not by its window): its window goes too.
  set.AddRemovedListener([](pictures::Picture& picture) {
    frmPic* window = PictureWindowFor(&picture);
    if (!window) return;
    auto& windows = OpenWindows();
    // The entry goes at once although the window is deleted later, so lookups no longer find a
    // window that is on its way out. Deferring the deletion lets code of that window still on the
    // call stack finish.
    windows.erase(std::remove(windows.begin(), windows.end(), QPointer<frmPic>(window)), windows.end());
    window->Frame()->hide();
    window->Frame()->deleteLater();
  });
}

frmPic* CreatePictureWindow() {
  OpenPictureWindows();
  // The lookup follows directly, so it relies on the added listener creating the window within the
  // call to Add.
  return PictureWindowFor(&Pictures().Add());
}

// Opens a new picture window with the source's type, origin, coordinates and size. The source's
// pixels are not copied: the new window gets a freshly allocated bitmap, which a caller such as
// AskKeepOverlay then fills. Returns null without a source or when no window could be opened.
frmPic* DuplicatePictureWindow(frmPic* source) {
  if (!source) return nullptr;
  // Lets pending events run with the main window disabled, so that it takes no input in the middle
  // of the duplication, and waits 100 ms before or after them. Without a main window it still
  // pumps and waits.
  auto pause = [](bool pumpFirst) {
    QWidget* main = MainWindow();
    if (main) main->setEnabled(false);
    if (pumpFirst) QApplication::processEvents();
    QThread::msleep(100);
    if (!pumpFirst) QApplication::processEvents();
    if (main) main->setEnabled(true);
  };
  pause(true);
  frmPic* target = OpenEmptyPicture(QString(), false);
  Pictures().SetCurrent(PictureOfWindow(target));
  pause(false);
  if (!target) return nullptr;
  target->Pic().Source = source->Pic().Source;
  target->Pic().Pictype = source->Pic().Pictype;
  target->Pic().lon1 = source->Pic().lon1;
  target->Pic().lon2 = source->Pic().lon2;
  target->Pic().lon3 = source->Pic().lon3;
  target->Pic().lon4 = source->Pic().lon4;
  target->Pic().lat1 = source->Pic().lat1;
  target->Pic().lat2 = source->Pic().lat2;
  target->Pic().lat3 = source->Pic().lat3;
  target->Pic().lat4 = source->Pic().lat4;
  target->Pic().dib.reset();
  const int32_t width = source->Picture1->ScaleWidth(), height = source->Picture1->ScaleHeight();
  target->Picture1->SetDrawingSize(width, height);
  target->Pic().dib = AllocDib(width, height);
  // Brings the box in line with the new bitmap before the layout measures the box.
  target->PicCls();
  LayoutPictureWindow(target);
  target->PicCentre();
  target->Pic().PicIsNew = true;
  return target;
}

}  // namespace pictures

namespace pictures {
namespace {

// The program around a picture window's save and PNG export.
class WindowDesk : public PictureDesk {
 public:
  // Override cursors form a stack, so each call with true needs its own call with false.
  void SetBusy(bool busy) override {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }
  void ShowImageOptions() override {
    QWidget* owner = MainWindow();
    frmPng dialog(owner);
    dialog.exec();
  }
  void PumpEvents() override { QApplication::processEvents(); }
  PictureWindow* DuplicatePictureWindow(PictureWindow& source) override {
    // The qualifier is needed: the bare name would find this member again. A source that is not a
    // frmPic casts to null, for which the free function returns null.
    return pictures::DuplicatePictureWindow(dynamic_cast<frmPic*>(&source));
  }
};

}  // namespace

PictureDesk& PictureWindowDesk() {
  static WindowDesk desk;
  return desk;
}

namespace {

// The hourglass pointer for as long as it lives.
class BusyPointer {
 public:
  // Restoring in the destructor covers the early return and exceptions as well. Copying is
  // disabled because a copy would restore the pointer a second time.
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The program's set opens the file (or an empty map picture) and its added
// listener a window for it; the window then shows the picture: its caption,
// its image in the box, laid out, centred and shown unless hidden.
frmPic* OpenPictureWindow(const QString& file, int16_t type, bool hidden) {
  OpenPictureWindows();
  BusyPointer busy;
  Picture* picture = Pictures().Open(file, type, ProjectFileName());
  frmPic* window = PictureWindowFor(picture);
  // Null when the set opened no picture or no window was made for it; nothing has been shown by
  // then.
  if (!window) return nullptr;
  window->SetCaption(picture->caption);
  window->PicCls();
  LayoutPictureWindow(window);
  // A hidden picture is still loaded and laid out, but it is not centred and its frame is hidden.
  if (!hidden) {
    window->PicCentre();
    QApplication::processEvents();
  }
  window->ShowPicture(hidden);
  return window;
}

}  // namespace

frmPic* OpenEmptyPicture(const QString& name, bool hidden) { return OpenPictureWindow(name, -1, hidden); }

frmPic* OpenPictureFile(const QString& path, int16_t type) { return OpenPictureWindow(path, type, false); }

frmPic* PictureWindowOf(QWidget* box) {
  frmPic* w = box ? qobject_cast<frmPic*>(box->parentWidget()) : nullptr;
  // The window also owns Picture3, a box of the same type, so the parent alone is not enough: only
  // its Picture1 counts as the picture.
  return w && box == w->Picture1 ? w : nullptr;
}

}  // namespace pictures
