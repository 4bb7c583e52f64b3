#include "terrain/ui/frmGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTime>

#include <algorithm>

#include "core/rounding.h"
#include "core/ui/bidi.h"
#include "core/ui/clicks.h"
#include "core/ui/keypreview.h"
#include "core/ui/shell.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "geodesy/coordtext.h"
#include "core/keycodes.h"
#include "terrain/ports.h"
#include "terrain/terrainstate.h"

namespace terrain {
namespace {

// Stored texts of the elevation grid window.
const char kCaption[] = "$!0634062806A90647002006270631062A06410627063900200028006D0029";  // elevation grid (m)

constexpr double kTwipsPerPixel = 15.0;
int Px(double twips) { return int(core::RoundHalfEven(twips / kTwipsPerPixel)); }

QPointer<frmGrid> g_window;

// The magnifier button's caption: its arrow, ">" to open the magnifier right
// of the cells and "<" to close it, drawn as it is in the right-to-left
// program too, where a lone arrow took the program's direction and was
// drawn mirrored, pointing away from the magnifier.
QString ArrowCaption(const char* arrow) { return core::LeftToRightIsolate(QString::fromLatin1(arrow)); }

std::function<double()>& ClockForTests() {
  static std::function<double()> clock;
  return clock;
}

double Now() {
  if (ClockForTests()) return ClockForTests()();
  return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

// Moves the program's geographic cursor; false without a main window.
bool MoveCursor(float longitude, float latitude, bool scroll) {
  core::Shell* shell = core::CurrentShell();
  if (!shell) return false;
  shell->SetCursorPosition(longitude, latitude, scroll);
  return true;
}

}  // namespace

void SetGridWindowClockForTests(std::function<double()> clock) { ClockForTests() = std::move(clock); }

GridWindowStateRecord& GridWindowState() {
  static GridWindowStateRecord state;
  return state;
}

frmGrid* frmGrid::Instance() { return g_window.data(); }

frmGrid::frmGrid(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmGrid"));
  core::RegisterToolWindow(this, core::ToolWindow::Grid);
  setWindowTitle(QString::fromLatin1(kCaption));
  setAttribute(Qt::WA_DeleteOnClose, true);
  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setGeometry(0, 0, Px(3195), Px(2355));
  const int xs[5] = {120, 720, 1320, 1920, 2520};
  const int ys[5] = {240, 550, 860, 1170, 1480};
  for (int i = 0; i < 25; ++i) {
    QLabel* l = new QLabel(QStringLiteral("-"), Frame1);
    l->setObjectName(QStringLiteral("Label1(%1)").arg(i));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setGeometry(Px(xs[i % 5]), Px(ys[i / 5]), Px(550), Px(250));
    if (i == 12) l->setStyleSheet(QStringLiteral("background: white"));
    l->installEventFilter(this);
    Label1[i] = l;
  }
  Label2 = new QLabel(Frame1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setStyleSheet(QStringLiteral("color: green"));
  // The coordinate lines end before the two buttons at their right, which
  // covered their end.
  Label2->setGeometry(Px(120), Px(1800), Px(2640) - 2, Px(252));
  Label4 = new QLabel(Frame1);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setAlignment(Qt::AlignCenter);
  Label4->setStyleSheet(QStringLiteral("color: blue"));
  Label4->setGeometry(Px(120), Px(2040), Px(2640) - 2, Px(255));
  Command2 = new QPushButton(QStringLiteral("+"), Frame1);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(Px(2760), Px(1740), Px(375), Px(255));
  Command1 = new QPushButton(ArrowCaption(">"), Frame1);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(Px(2760), Px(2040), Px(375), Px(255));
  for (QPushButton* b : {Command1, Command2}) b->setFocusPolicy(Qt::NoFocus);  // the arrow keys reach the window
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Line1 = new QFrame(Picture1);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line2 = new QFrame(Picture1);
  Line2->setObjectName(QStringLiteral("Line2"));
  for (QFrame* line : {Line1, Line2}) line->setStyleSheet(QStringLiteral("border: 1px dotted red"));
  connect(Command1, &QPushButton::clicked, this, &frmGrid::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmGrid::Command2_Click);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(Frame1->width(), Frame1->height());
  Form_Load();
}

void frmGrid::Form_Load() {
  core::TranslateForm(this);
  const int inner = height();
  Picture1->setGeometry(Px(3240), (inner - 151) / 2, 151, 151);
  Line1->setGeometry(76, 0, 1, 151);
  Line2->setGeometry(0, 76, 151, 1);
  GridWindowStateRecord& s = GridWindowState();
  if (s.SidePicture != 0) {
    Fill(s.CursorLongitude, s.CursorLatitude, s.CursorGridX, s.CursorGridY);
    QString caption = ArrowCaption("<");
    core::SetControlCaption(Command1, caption);
    SetWidthForPicture(true);
  }
  if (s.Left != 0) {
    // Where it closed, on a screen there still is: a place on a monitor
    // unplugged since (or a screen made smaller) is moved onto the main one.
    move(core::SavedPlaceKeptOnScreens(this, QPoint(s.Left, s.Top)));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(GridWindowFirstPlace(screen->geometry(), frameGeometry().size()));
  }
}

QPoint GridWindowFirstPlace(const QRect& screen, const QSize& frame) {
  // Low on the right, but above the main window's status line.
  return QPoint(screen.x() + int(0.97 * screen.width()) - frame.width(),
                screen.y() + int(0.88 * screen.height()) - frame.height());
}

void frmGrid::SetWidthForPicture(bool shown) {
  const int width = shown ? Picture1->x() + Picture1->width() + 2 : Frame1->x() + Frame1->width();
  setFixedSize(width, height());
  // Widened near the right edge of the screen (its first place is there),
  // the window moves left to keep its right edge on the work area, so the
  // magnifier and the title bar's buttons stay on the screen.
  if (!shown || !isVisible()) return;
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    const int over = frameGeometry().right() - area.right();
    if (over > 0) move(std::max(area.left(), x() - over), y());
  }
}

frmGrid* frmGrid::ShowCursor(QWidget* owner, float longitude, float latitude, int32_t gridX, int32_t gridY) {
  GridWindowStateRecord& s = GridWindowState();
  s.CursorLongitude = longitude;
  s.CursorLatitude = latitude;
  s.CursorGridX = gridX;
  s.CursorGridY = gridY;
  if (!g_window) g_window = new frmGrid(owner);
  g_window->Fill(longitude, latitude, gridX, gridY);
  if (!g_window->isVisible()) g_window->show();
  return g_window.data();
}

void frmGrid::Fill(float longitude, float latitude, int32_t gx, int32_t gy) {
  const ElevationGrid& grid = TerrainState().ElevationGrid;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) {
      const int32_t x = gx + c - 2, y = gy + 2 - r;
      Label1[5 * r + c]->setText(grid.Contains(x, y) ? QString::number(grid.At(x, y)) : QStringLiteral("-"));
    }
  Label2->setText(core::RightToLeftLine(core::LeftToRightIsolate(geodesy::FormatLatitude(latitude)) +
                                        QStringLiteral("  ") +
                                        core::LeftToRightIsolate(geodesy::FormatLongitude(longitude))));
  Label4->setText(core::ItemDisplayText(geodesy::FormatMapReference(longitude, latitude)));
  // Each line whole: in a smaller font where the default one is too wide.
  for (QLabel* line : {Label2, Label4}) {
    QFont font = Frame1->font();
    for (int step = 0; step < 8 && QFontMetrics(font).horizontalAdvance(line->text()) > line->width() - 2; ++step) {
      if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.9);
      else font.setPixelSize(std::max(6, int(font.pixelSize() * 0.9)));
    }
    line->setFont(font);
  }
  GridWindowStateRecord& s = GridWindowState();
  const double now = Now();
  if (s.SidePicture != 0 && (now >= s.RedrawAfter || now + 0.25 < s.RedrawAfter)) {
    s.RedrawAfter = now + 0.25;
    QImage view(151, 151, QImage::Format_RGB32);
    view.fill(Qt::white);
    const QImage square = TerrainPorts().PictureAroundCursor(longitude, latitude);
    if (!square.isNull()) {
      QPainter p(&view);
      p.drawImage(QRect(0, 0, 150, 150), square);
    }
    Picture1->setPixmap(QPixmap::fromImage(view));
  }
}

void frmGrid::MoveCursorTo(int32_t x, int32_t y, bool keepLatitude, bool keepLongitude) {
  const TerrainStateRecord& t = TerrainState();
  const int32_t X = t.ElevationGrid.LastX(), Y = t.ElevationGrid.LastY();
  if (X <= 0 || Y <= 0) return;  // a single column or row: no cell positions
  const GridWindowStateRecord& s = GridWindowState();
  const float lon = keepLongitude ? s.CursorLongitude
                                  : t.MapCorners.Lon[0] + (t.MapCorners.Lon[1] - t.MapCorners.Lon[0]) * float(x) / float(X);
  const float lat = keepLatitude ? s.CursorLatitude
                                 : t.MapCorners.Lat[2] + (t.MapCorners.Lat[1] - t.MapCorners.Lat[2]) * float(y) / float(Y);
  MoveCursor(lon, lat, true);
}

void frmGrid::keyPressEvent(QKeyEvent* event) {
  TerrainPorts().SwitchPictureByKey(core::VirtualKeyCodeOf(*event),
                                    core::ShiftCode(event->modifiers()));
  const GridWindowStateRecord& s = GridWindowState();
  const int32_t X = TerrainState().ElevationGrid.LastX(), Y = TerrainState().ElevationGrid.LastY();
  switch (event->key()) {
    case Qt::Key_Escape:
      unloadingByCode_ = true;
      close();
      return;
    case Qt::Key_Left: MoveCursorTo(std::max(0, s.CursorGridX - 1), 0, true, false); return;
    case Qt::Key_Right: MoveCursorTo(std::min(s.CursorGridX + 1, X), 0, true, false); return;
    case Qt::Key_Up: MoveCursorTo(0, std::min(s.CursorGridY + 1, Y), false, true); return;
    case Qt::Key_Down: MoveCursorTo(0, std::max(0, s.CursorGridY - 1), false, true); return;
    default: QWidget::keyPressEvent(event);
  }
}

bool frmGrid::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 25; ++i)
    if (watched == Label1[i]) {
      // A double click is one click (its second release moved the cursor
      // again, from the cell the first had centred).
      if (core::IsClickRelease(watched, event)) {
        Label1_Click(i);
        return true;
      }
      break;
    }
  return QWidget::eventFilter(watched, event);
}

void frmGrid::Label1_Click(int index) {
  const GridWindowStateRecord& s = GridWindowState();
  const int32_t X = TerrainState().ElevationGrid.LastX(), Y = TerrainState().ElevationGrid.LastY();
  const int32_t x = std::max(0, std::min(s.CursorGridX + index % 5 - 2, X));
  const int32_t y = std::max(0, std::min(s.CursorGridY - index / 5 + 2, Y));
  MoveCursorTo(x, y, false, false);
}

void frmGrid::Command1_Click() {
  GridWindowStateRecord& s = GridWindowState();
  if (s.SidePicture != 0) {
    s.SidePicture = 0;
    QString caption = ArrowCaption(">");
    core::SetControlCaption(Command1, caption);
    SetWidthForPicture(false);
  } else {
    s.SidePicture = -1;
    s.RedrawAfter = 0;
    if (!MoveCursor(s.CursorLongitude, s.CursorLatitude, false))
      Fill(s.CursorLongitude, s.CursorLatitude, s.CursorGridX, s.CursorGridY);
    QString caption = ArrowCaption("<");
    core::SetControlCaption(Command1, caption);
    SetWidthForPicture(true);
  }
}

void frmGrid::Command2_Click() {
  const MapRecord& m = TerrainState().MapRecord;
  MoveCursor(m.CentreLongitude, m.CentreLatitude, true);
}

void frmGrid::closeEvent(QCloseEvent* event) {
  GridWindowStateRecord& s = GridWindowState();
  s.Left = pos().x();
  s.Top = pos().y();
  // Closed by the user (the close box: a close the window system sends), it
  // unticks View > elevation and grid. A close by the program (a menu, the
  // unit or network dialog, the network manager) leaves the tick, so the next
  // cursor move shows the window again.
  if (!unloadingByCode_ && event->spontaneous())
    if (core::Shell* shell = core::CurrentShell())
      if (QAction* item = shell->Item(QStringLiteral("mnuViewGrid"))) item->setChecked(false);
  unloadingByCode_ = false;
  QWidget::closeEvent(event);
}

}  // namespace terrain
