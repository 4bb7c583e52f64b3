/*
 * Shows the unit icons as a grid with a red frame around the chosen one, and writes each choice
 * straight into the current unit. LayoutIconGrid paints the icons into one picture and fills the
 * cell tables that mIcon uses to place the frame, so a layout has to come before any selection.
 * Mouse presses and arrow keys both end in mIcon, and a resize lays the grid out again. Closing
 * the window therefore has nothing left to store.
 */
#include "editors/ui/frmIcon.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <cmath>

#include "core/guard.h"
#include "core/texts.h"
#include "core/ui/clicks.h"
#include "editors/icongrid.h"
#include "editors/ui/unitports.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"

namespace editors {
namespace {
const char kCaption[] = "062206CC06A9064806460020";  // icon, with a trailing blank
// The column calculation takes the screen size in twips, so 800 pixels are passed as 12000.
constexpr double kTwipsPerPixel = 15;
}  // namespace

frmIcon::frmIcon(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmIcon"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowMinimizeButtonHint);
  setModal(true);
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A QLabel has no click signal, so the window watches its mouse events itself.
  Picture1->installEventFilter(this);
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->hide();
  // As a child of the picture the frame scrolls with it and is placed in the picture's own
  // coordinates.
  Shape1 = new QFrame(Picture1);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setStyleSheet(QStringLiteral("border: 3px solid rgb(255, 0, 0); background: transparent;"));
  Shape1->setGeometry(0, 0, 34, 34);
  // The frame lies over the chosen icon, and this lets presses there go to the picture.
  Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

  icons_ = UnitDialogPorts().UnitIcons();
  const int n = IconCount();
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QSize s = screen ? screen->availableGeometry().size() : QSize(800, 600);
  int rows = 0;
  const int columns = IconPickerColumns(s.width() * kTwipsPerPixel, s.height() * kTwipsPerPixel, kTwipsPerPixel,
                                        kTwipsPerPixel, n, &rows);
  // Without a column count that fits the screen the window is maximised instead. The scroll bar's
  // width is always added, because LayoutIconGrid subtracts it even while the bar is hidden.
  if (columns > 0) {
    resize(columns * kIconCell + 4 + VScroll1->sizeHint().width(), rows * kIconCell + 4);
    // Qt holds back the resize event of a window not yet shown, so the first layout is called
    // directly.
    LayoutIconGrid();
  } else {
    maximised_ = true;
    setWindowState(Qt::WindowMaximized);
    resize(s);
    LayoutIconGrid();
  }
  const network::NetworkStateRecord& m = network::NetworkState();
  core::RunGuarded("frmIcon.Load", [&] {
    if (m.IsUnit(m.CurrentUnit) && size_t(m.CurrentUnit) < m.Units.size())
      setWindowTitle(core::ResolveText(kCaption) + m.Units[size_t(m.CurrentUnit)].Name);
  });
}

void frmIcon::LayoutIconGrid() {
  const int scrollWidth = VScroll1->sizeHint().width();
  // A window narrower than one cell and the scroll bar (minimised) keeps its grid.
  if (isMinimized() || width() < kIconCell + scrollWidth) return;
  const int n = IconCount();
  // The order matters: the width gives the columns, and the columns give the height.
  Picture1->resize(width() - scrollWidth, Picture1->height());
  IconColumns = IconColumnsFor(Picture1->width());
  Picture1->resize(Picture1->width(), IconGridHeight(n, IconColumns));
  const IconGridCells cells = editors::LayoutIconGrid(n, IconColumns);
  IconCellX = cells.X;
  IconCellY = cells.Y;
  QImage box(Picture1->size(), QImage::Format_RGB32);
  // The format has no transparency, so the window colour must lie under the icons first.
  box.fill(palette().color(QPalette::Window));
  {
    // The inner scope ends the painter before the image is turned into a pixmap.
    QPainter p(&box);
    for (int k = 0; k < n; ++k) {
      const QImage& icon = icons_[size_t(k)];
      // The tables are indexed by icon number, which is one more than the index in icons_.
      const int x = IconCellX[size_t(k) + 1], y = IconCellY[size_t(k) + 1];
      // Small icons are moved in by 8, which centres a 16-pixel one in the 32 pixels the frame
      // encloses.
      if (icon.width() > 18)
        p.drawImage(x, y, icon);
      else
        p.drawImage(x + 8, y + 8, icon);
    }
  }
  Picture1->setPixmap(QPixmap::fromImage(box));
  Picture1->move(0, 0);
  if (Picture1->height() > height()) {
    VScroll1->setGeometry(Picture1->width(), 0, scrollWidth, height());
    VScroll1->setMaximum(IconScrollMaximum(Picture1->height(), height()));
    VScroll1->show();
  } else {
    VScroll1->setValue(0);
    VScroll1->hide();
  }
  // The grid shows the rows the scroll bar stands at (its value kept, or
  // lowered to the new maximum), not its top under a bar scrolled down.
  VScroll1_Change();
  laidOut_ = true;
  const network::NetworkStateRecord& m = network::NetworkState();
  // The cells may have moved, so the frame is placed anew. The number equals the stored one, so
  // this marks no change.
  mIcon(network::GetUnitIcon(network::NetworkState(), m.CurrentUnit));
}

void frmIcon::mIcon(int i) {
  // The size check also turns away calls made while the cell tables are still empty.
  if (i < 0 || i > IconCount() || size_t(i) >= IconCellX.size()) return;
  // The 34-pixel frame starts one pixel before the icon, leaving one pixel around a 32-pixel
  // image.
  Shape1->move(IconCellX[size_t(i)] - 1, IconCellY[size_t(i)] - 1);
  SelectedIcon = int16_t(i);
  network::NetworkStateRecord& m = network::NetworkState();
  if (!m.IsUnit(m.CurrentUnit)) return;
  // The comparison must come before the new icon is stored, or no difference would be left to
  // find.
  if (network::GetUnitIcon(m, m.CurrentUnit) != i) m.NetworkChanged = -1;
  network::SetUnitIcon(m, m.CurrentUnit, int16_t(i));
}

void frmIcon::Picture1_MouseDown(double x, double y) {
  const int cell = IconCellAt(x, y, IconColumns, IconCount());
  if (cell >= 0) mIcon(cell);
}

// One scroll step is one row, so a value of 3 moves the picture up by three cell heights.
void frmIcon::VScroll1_Change() { Picture1->move(Picture1->x(), -kIconCell * VScroll1->value()); }

void frmIcon::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  core::RunGuarded("frmIcon.Resize", [&] { LayoutIconGrid(); });
}

void frmIcon::keyPressEvent(QKeyEvent* event) {
  int next = -1;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // Escape accepts like Enter, since the choice is already in the unit and is not taken back.
      accept();
      return;
    case Qt::Key_Left: next = IconArrowMove(SelectedIcon, IconKey::Left, IconColumns, IconCount()); break;
    case Qt::Key_Right: next = IconArrowMove(SelectedIcon, IconKey::Right, IconColumns, IconCount()); break;
    case Qt::Key_Up: next = IconArrowMove(SelectedIcon, IconKey::Up, IconColumns, IconCount()); break;
    case Qt::Key_Down: next = IconArrowMove(SelectedIcon, IconKey::Down, IconColumns, IconCount()); break;
    default: QDialog::keyPressEvent(event); return;
  }
  if (next >= 0) mIcon(next);
}

bool frmIcon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Picture1) {
    if (event->type() == QEvent::MouseButtonPress) {
      // The cell the pointer is over, also at a screen scale other than 1,
      // where the library hands the place rounded to the next pixel (the
      // right half of a cell's last column picked the next icon).
      const QPointF p = core::ExactPointerPlace(*static_cast<QMouseEvent*>(event));
      Picture1_MouseDown(std::floor(p.x()), std::floor(p.y()));
      return true;
    }
    // Qt sends a plain press before the double click, so the icon is already chosen and only
    // closing remains.
    if (event->type() == QEvent::MouseButtonDblClick) {
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace editors
