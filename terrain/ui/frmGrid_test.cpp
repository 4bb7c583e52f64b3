// The elevation grid window: cells around the cursor, cursor moves by key and
// click, the side picture and where the window reopens.
#include "terrain/ui/frmGrid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <gtest/gtest.h>

#include <vector>

#include "terrain/terrainstate.h"

namespace terrain {
namespace {

void PressKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

struct Move {
  float lon, lat;
  int16_t scroll;
};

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
    GridWindowHooksRecord() = GridWindowHooks{};
    GridWindowHooksRecord().SetCursorPosition = [this](float lon, float lat, int16_t scroll) {
      moves.push_back({lon, lat, scroll});
    };
  }
  void TearDown() override {
    if (frmGrid* w = frmGrid::Instance()) delete w;
    GridWindowHooksRecord() = GridWindowHooks{};
  }
  std::vector<Move> moves;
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

TEST_F(GridWindowTest, KeysAndClicksMoveTheCursorCellByCellWithinTheGrid) {
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45.2f, 0, 1);
  PressKey(w, Qt::Key_Left);  // column 0 stays column 0, pictures re-centred
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_FLOAT_EQ(moves[0].lon, 10);
  EXPECT_FLOAT_EQ(moves[0].lat, 45.2f);
  EXPECT_EQ(moves[0].scroll, -1);
  PressKey(w, Qt::Key_Right);
  EXPECT_FLOAT_EQ(moves[1].lon, 10.1f);
  PressKey(w, Qt::Key_Up);
  EXPECT_FLOAT_EQ(moves[2].lat, 45.4f);
  EXPECT_FLOAT_EQ(moves[2].lon, 10);

  frmGrid::ShowCursor(nullptr, 10.5f, 45.6f, 5, 3);
  w->Label1_Click(0);  // two columns west, two rows north (clamped to Y = 5)
  EXPECT_FLOAT_EQ(moves.back().lon, 10.3f);
  EXPECT_FLOAT_EQ(moves.back().lat, 46.0f);
  w->Label1_Click(12);  // onto its own cell's exact position
  EXPECT_FLOAT_EQ(moves.back().lon, 10.5f);
  EXPECT_FLOAT_EQ(moves.back().lat, 45.6f);
  w->Command2_Click();
  EXPECT_FLOAT_EQ(moves.back().lon, 10.5f);
  EXPECT_FLOAT_EQ(moves.back().lat, 45.5f);
}

TEST_F(GridWindowTest, EscapeKeepsTheMenuTickedAndTheWindowReopensWhereItWas) {
  int unticked = 0;
  GridWindowHooksRecord().UntickMenu = [&] { ++unticked; };
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  w->move(123, 77);
  PressKey(w, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(unticked, 0);
  EXPECT_EQ(GridWindowState().Left, 123);
  frmGrid* again = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  EXPECT_EQ(again->pos(), QPoint(123, 77));
  again->close();  // the close box: unticks the menu
  EXPECT_EQ(unticked, 1);
}

TEST_F(GridWindowTest, SidePictureWidensTheWindowAndShowsTheMagnifiedSquare) {
  GridWindowHooksRecord().SetCursorPosition = nullptr;
  QImage square(50, 50, QImage::Format_RGB32);
  square.fill(Qt::blue);
  GridWindowHooksRecord().PictureAroundCursor = [&](float, float) { return square; };
  frmGrid* w = frmGrid::ShowCursor(nullptr, 10, 45, 0, 0);
  const int narrow = w->width();
  w->Command1_Click();
  EXPECT_EQ(w->Command1->text(), "<");
  EXPECT_GT(w->width(), narrow);
  const QImage shown = w->Picture1->pixmap().toImage();
  EXPECT_EQ(shown.pixelColor(75, 75), QColor(Qt::blue));
  w->Command1_Click();
  EXPECT_EQ(w->Command1->text(), ">");
  EXPECT_EQ(w->width(), narrow);
}

}  // namespace
}  // namespace terrain
