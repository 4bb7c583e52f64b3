// The elevation grid window: cells around the cursor, cursor moves by key and
// click, the side picture and where the window reopens.
#include "terrain/ui/frmGrid.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "terrain/ports.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"
#include "core/ui/bidi.h"
#include "core/ui/shell.h"
#include "testsupport/fakeshell.h"

namespace terrain {
namespace {

void PressKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

// The close box: the window system asks the window to close, and the widget
// gets the close as a spontaneous event.
void PressCloseBox(QWidget* w) {
  ASSERT_NE(w->windowHandle(), nullptr);
  QCloseEvent close;
  QApplication::sendEvent(w->windowHandle(), &close);
}

class GridWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTerrainState();
    GridWindowState() = GridWindowStateRecord{};
    TerrainStateRecord& s = TerrainState();
    s.ElevationGrid.Resize(11, 6);  // X = 10, Y = 5
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 11; ++x) s.ElevationGrid.At(x, y) = int16_t(100 * y + x);
    s.MapCorners.Lon = {10, 11, 11, 10};
    s.MapCorners.Lat = {46, 46, 45, 45};
    s.MapRecord.CentreLongitude = 10.5f;
    s.MapRecord.CentreLatitude = 45.5f;
    TerrainPorts() = Ports{};
    shell = std::make_unique<testsupport::FakeShell>();
  }
  void TearDown() override {
    if (frmGrid* w = frmGrid::Instance()) delete w;
    shell.reset();
    TerrainPorts() = Ports{};
  }
  // The cursor moves the window asked of the main window.
  const std::vector<testsupport::FakeShell::CursorMove>& moves() const { return shell->cursorMoves; }
  std::unique_ptr<testsupport::FakeShell> shell;
};

TEST_F(GridWindowTest, CellsAroundTheCursorAndDashesOutsideTheGrid) {
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  ASSERT_TRUE(w->isVisible());
  for (int i = 0; i < 25; ++i) {
    const bool inside = (i / 5 <= 2) && (i % 5 >= 2);
    EXPECT_EQ(w->Label1[i]->text() != "-", inside) << i;
  }
  EXPECT_EQ(w->Label1[12]->text(), "0");
  EXPECT_EQ(w->Label1[2]->text(), "200");  // two rows north
  EXPECT_EQ(w->Label1[14]->text(), "2");
  EXPECT_FALSE(w->Label2->text().isEmpty());
}

// The coordinate lines were cut at both ends and the "+" button covered
// them: each line now shows whole, clear of both buttons.
TEST_F(GridWindowTest, CoordinateLinesShowWholeBesideTheButtons) {
  frmGrid* w = frmGrid::ShowCursor(nullptr, -179.99f, -45.5f, 0, 0);
  for (QLabel* line : {w->Label2, w->Label4}) {
    SCOPED_TRACE(line->objectName().toStdString());
    EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->width());
    for (QPushButton* b : {w->Command1, w->Command2}) EXPECT_FALSE(line->geometry().intersects(b->geometry()));
  }
}

TEST_F(GridWindowTest, KeysAndClicksMoveTheCursorCellByCellWithinTheGrid) {
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45.2f, 0, 1);
  PressKey(w, Qt::Key_Left);  // column 0 stays column 0, pictures re-centred
  ASSERT_EQ(moves().size(), 1u);
  EXPECT_FLOAT_EQ(moves()[0].longitude, 10);
  EXPECT_FLOAT_EQ(moves()[0].latitude, 45.2f);
  EXPECT_TRUE(moves()[0].scroll);
  PressKey(w, Qt::Key_Right);
  EXPECT_FLOAT_EQ(moves()[1].longitude, 10.1f);
  PressKey(w, Qt::Key_Up);
  EXPECT_FLOAT_EQ(moves()[2].latitude, 45.4f);
  EXPECT_FLOAT_EQ(moves()[2].longitude, 10);

  frmGrid::ShowCursor(nullptr, 10.5f, 45.6f, 5, 3);
  w->Label1_Click(0);  // two columns west, two rows north (clamped to Y = 5)
  EXPECT_FLOAT_EQ(moves().back().longitude, 10.3f);
  EXPECT_FLOAT_EQ(moves().back().latitude, 46.0f);
  w->Label1_Click(12);  // onto its own cell's exact position
  EXPECT_FLOAT_EQ(moves().back().longitude, 10.5f);
  EXPECT_FLOAT_EQ(moves().back().latitude, 45.6f);
  w->Command2_Click();
  EXPECT_FLOAT_EQ(moves().back().longitude, 10.5f);
  EXPECT_FLOAT_EQ(moves().back().latitude, 45.5f);
}

// A cell is taken by a click as the window library counts one: a double
// click moved the cursor twice (to twice the cell's offset, the grid having
// centred on the first move), and a right click or a press taken back by
// sliding off the cell moved it too.
TEST_F(GridWindowTest, ACellMovesTheCursorOnlyByALeftClickAndOnceForADoubleClick) {
  // As the program does: every cursor move centres the grid on its cell.
  shell->AddCursorListener([](float longitude, float latitude, bool) {
    int32_t x = 0, y = 0;
    KeepCursorCell(longitude, latitude, x, y);
    frmGrid::ShowCursor(nullptr, longitude, latitude, x, y);
  });
  using Type = QEvent::Type;
  struct Step {
    Type type;
    Qt::MouseButton button;
    QPoint at;  // in the cell; (-5, -5) lies outside it
  };
  const QPoint in(3, 3), off(-5, -5);
  struct Case {
    const char* name;
    std::vector<Step> steps;
    size_t moves;
  };
  const std::vector<Case> cases = {
      {"click", {{Type::MouseButtonPress, Qt::LeftButton, in}, {Type::MouseButtonRelease, Qt::LeftButton, in}}, 1},
      {"double click",
       {{Type::MouseButtonPress, Qt::LeftButton, in},
        {Type::MouseButtonRelease, Qt::LeftButton, in},
        {Type::MouseButtonDblClick, Qt::LeftButton, in},
        {Type::MouseButtonRelease, Qt::LeftButton, in}},
       1},
      {"right click", {{Type::MouseButtonPress, Qt::RightButton, in}, {Type::MouseButtonRelease, Qt::RightButton, in}}, 0},
      {"slid off", {{Type::MouseButtonPress, Qt::LeftButton, in}, {Type::MouseButtonRelease, Qt::LeftButton, off}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmGrid* w = frmGrid::ShowCursor(nullptr, 10.5f, 45.2f, 5, 1);
    const size_t before = moves().size();
    for (const Step& s : c.steps) {
      const bool down = s.type != Type::MouseButtonRelease;
      QMouseEvent e(s.type, QPointF(s.at), QPointF(w->Label1[11]->mapToGlobal(s.at)), s.button,
                    down ? Qt::MouseButtons(s.button) : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w->Label1[11], &e);
    }
    EXPECT_EQ(moves().size() - before, c.moves);
    if (c.moves == 1 && moves().size() > before) {  // one column west of the cursor's cell
      EXPECT_FLOAT_EQ(moves().back().longitude, 10.4f);
      EXPECT_FLOAT_EQ(moves().back().latitude, 45.2f);
    }
  }
}

// Every key goes to the picture windows' switching keys first, as the
// virtual-key and shift codes the other windows send (Ctrl+2: 50 with 2).
TEST_F(GridWindowTest, KeysReachThePictureSwitchingAsVirtualKeyCodes) {
  std::vector<std::pair<int16_t, int16_t>> keys;
  TerrainPorts().SwitchPictureByKey = [&](int16_t key, int16_t shift) { keys.push_back({key, shift}); };
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  QKeyEvent ctrl2(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier);
  QApplication::sendEvent(w, &ctrl2);
  PressKey(w, Qt::Key_PageDown);
  EXPECT_EQ(keys, (std::vector<std::pair<int16_t, int16_t>>{{50, 2}, {34, 0}}));
}

TEST_F(GridWindowTest, EscapeKeepsTheMenuTickedAndTheWindowReopensWhereItWas) {
  QAction* grid = shell->Item(QStringLiteral("mnuViewGrid"));
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  w->move(123, 77);
  PressKey(w, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(grid->isChecked());
  EXPECT_EQ(GridWindowState().Left, 123);
  frmGrid* again = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  EXPECT_EQ(again->pos(), QPoint(123, 77));
  PressCloseBox(again);  // the close box: unticks the menu
  EXPECT_FALSE(grid->isChecked());
}

// Only the user's close box unticks View > elevation and grid: the window
// closed by the program (the unit and network dialogs' shortcuts and the
// network manager close the tool windows before they open) keeps the tick,
// so the next cursor move brings the window back.
TEST_F(GridWindowTest, OnlyTheCloseBoxUnticksTheMenu) {
  QAction* grid = shell->Item(QStringLiteral("mnuViewGrid"));
  grid->setChecked(true);
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  ASSERT_TRUE(w->isVisible());
  core::CloseToolWindows({core::ToolWindow::Grid});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(grid->isChecked());
  w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  ASSERT_TRUE(w->isVisible());
  w->close();  // by code
  EXPECT_TRUE(grid->isChecked());
  w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  PressCloseBox(w);
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(grid->isChecked());
}

TEST_F(GridWindowTest, SidePictureWidensTheWindowAndShowsTheMagnifiedSquare) {
  shell.reset();  // no main window: the window fills itself
  QImage square(50, 50, QImage::Format_RGB32);
  square.fill(Qt::blue);
  TerrainPorts().PictureAroundCursor = [&](float, float) { return square; };
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  const int narrow = w->width();
  w->Command1_Click();
  EXPECT_EQ(core::WithoutDisplayMarks(w->Command1->text()), "<");
  EXPECT_GT(w->width(), narrow);
  const QImage shown = w->Picture1->pixmap().toImage();
  EXPECT_EQ(shown.pixelColor(75, 75), QColor(Qt::blue));
  w->Command1_Click();
  EXPECT_EQ(core::WithoutDisplayMarks(w->Command1->text()), ">");
  EXPECT_EQ(w->width(), narrow);
}

// Where the arrow drawn on the button points: right (1) when its dark
// pixels in the middle band of rows lie further right than those of the top
// and bottom bands, as in ">"; left (-1) as in "<"; 0 when none is drawn.
int ArrowPoints(QWidget* button) {
  const QImage image = button->grab().toImage();
  const QColor text = button->palette().color(QPalette::ButtonText);
  double sum[3] = {0, 0, 0};
  int count[3] = {0, 0, 0};
  int top = image.height(), bottom = -1;
  auto dark = [&](int x, int y) { return std::abs(image.pixelColor(x, y).lightness() - text.lightness()) < 60; };
  for (int y = 3; y < image.height() - 3; ++y)
    for (int x = 3; x < image.width() - 3; ++x)
      if (dark(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
  if (bottom <= top) return 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = 3; x < image.width() - 3; ++x)
      if (dark(x, y)) {
        const int band = std::min(2, 3 * (y - top) / (bottom - top + 1));
        sum[band] += x, ++count[band];
      }
  if (!count[0] || !count[1] || !count[2]) return 0;
  return sum[1] / count[1] > (sum[0] / count[0] + sum[2] / count[2]) / 2 ? 1 : -1;
}

// The magnifier opens right of the cells, and the button's arrow points
// there (">"), back again once it shows ("<"). In the right-to-left window the
// text's direction drew each arrow mirrored, pointing away.
TEST_F(GridWindowTest, TheMagnifierButtonPointsWhereTheMagnifierOpens) {
  shell.reset();
  // The program's direction, as Qt's Persian texts set it.
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  ASSERT_EQ(w->layoutDirection(), Qt::RightToLeft);
  QApplication::processEvents();
  EXPECT_EQ(ArrowPoints(w->Command1), 1) << "closed: \">\"";
  w->Command1_Click();
  QApplication::processEvents();
  EXPECT_GT(w->Picture1->x(), w->Command1->mapTo(w, QPoint(0, 0)).x());
  EXPECT_EQ(ArrowPoints(w->Command1), -1) << "open: \"<\"";
}

// The first place lies on the main screen wherever that screen lies among
// the screens: with a monitor left of it or above it (the main screen at
// 1920, 0 or 0, 1024) the window opened on the other monitor or between the
// two, out of sight.
TEST(GridWindowPlace, TheFirstPlaceIsLowOnTheRightOfTheMainScreen) {
  const QSize frame(215, 180);
  const struct {
    QRect screen;
    QPoint place;
  } cases[] = {
      {QRect(0, 0, 1366, 768), QPoint(1325 - 215, 675 - 180)},
      {QRect(1920, 0, 1366, 768), QPoint(1920 + 1325 - 215, 675 - 180)},
      {QRect(0, 1024, 1920, 1080), QPoint(1862 - 215, 1024 + 950 - 180)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GridWindowFirstPlace(c.screen, frame), c.place) << c.screen.x() << "," << c.screen.y();
    EXPECT_TRUE(c.screen.contains(QRect(GridWindowFirstPlace(c.screen, frame), frame)));
  }
}

// At its first place, low on the right of the screen, the window widened
// past the screen's right edge: the magnifier showed a sliver and the title
// bar's buttons went off the screen. It keeps its right edge on the work
// area (and its height and top); narrowed again it stays where it is.
TEST_F(GridWindowTest, TheWindowWidenedAtTheScreensRightEdgeStaysOnTheScreen) {
  shell.reset();
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  w->move(area.right() - w->frameGeometry().width() - 10, area.top() + 100);
  const int top = w->y();
  w->Command1_Click();
  EXPECT_LE(w->frameGeometry().right(), area.right());
  EXPECT_EQ(w->y(), top);
  EXPECT_TRUE(area.contains(w->Picture1->mapToGlobal(w->Picture1->rect().bottomRight())));
  const QPoint widened = w->pos();
  w->Command1_Click();
  EXPECT_EQ(w->pos(), widened);
}

// The place the window had when it closed is where it reopens, but only on
// a screen there still is: a place on a second monitor unplugged since (or
// a screen made smaller) brought the window back where no screen was, and
// the cursor's read-out could not be reached or closed. A place that fits
// is kept as it was.
TEST_F(GridWindowTest, TheRememberedPlaceOffEveryScreenReopensOnTheMainScreen) {
  shell.reset();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect whole = QGuiApplication::primaryScreen()->geometry();
  const struct {
    const char* name;
    QPoint remembered;
    bool kept;
  } cases[] = {
      {"on the screen", area.topLeft() + QPoint(40, 60), true},
      {"on a monitor right of it, gone", QPoint(whole.right() + 300, area.top() + 100), false},
      {"below the screen", QPoint(area.left() + 40, whole.bottom() + 50), false},
      {"half past the right edge", QPoint(whole.right() - 50, area.top() + 100), false},
  };
  for (const auto& c : cases) {
    GridWindowState().Left = c.remembered.x();
    GridWindowState().Top = c.remembered.y();
    frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
    if (c.kept) EXPECT_EQ(w->pos(), c.remembered) << c.name;
    EXPECT_TRUE(whole.contains(w->frameGeometry())) << c.name << ": at " << w->x() << "," << w->y();
    delete w;
  }
}

}  // namespace
}  // namespace terrain
