#include "pictures/ui/geocursor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QScrollBar>

#include <span>

#include "core/jobs.h"
#include "geodesy/geodesystate.h"
#include "pictures/ports.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"
#include "testsupport/fakeshell.h"

namespace pictures {
namespace {

class GeoCursorInPictures : public ::testing::Test {
 protected:
  void TearDown() override {
    for (frmPic* w : PictureWindows()) delete w;
    PicturePorts().LoadView3DParams = nullptr;
    core::SetJobUi(nullptr);
    LastSwitchedPicture() = 0;
    geodesy::ResetGeodesyState();
  }

  // A latitude/longitude picture of w x h pixels over 9 ... 10 E, 47 ... 48 N
  // in a window of W x H.
  frmPic* MapPicture(int w, int h, int W = 400, int H = 300) {
    auto* p = CreatePictureWindow();
    shell.AddChild(p);
    p->resize(W, H);
    p->Picture1->SetDrawingSize(w, h);
    p->Picture1->Cls();
    p->PicSet();
    p->Pic().Pictype = kMapPicture;
    p->Pic().lon1 = p->Pic().lon4 = 9;
    p->Pic().lon2 = p->Pic().lon3 = 10;
    p->Pic().lat1 = p->Pic().lat2 = 48;
    p->Pic().lat3 = p->Pic().lat4 = 47;
    return p;
  }

  testsupport::FakeShell shell;
};

// The cross and the status read-out name the same cell: on the map picture
// drawn from the grid (one pixel a grid point, rows from the north, grid y
// from the south) the horizontal line lies in row ny - 1 - y and the
// vertical one in column x, also where a position falls half-way between
// two cells (the map's centre on an even grid, where the cursor starts).
TEST_F(GeoCursorInPictures, CrossLiesOnTheCellTheReadOutNames) {
  for (const int side : {500, 501, 64}) {
    SCOPED_TRACE(side);
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    t.ElevationGrid.Resize(side, side);
    float size = 40;
    const float centreLon = 9.5f, centreLat = 47.45f;
    geodesy::ComputeMapCorners(centreLon, centreLat, size, side, side, std::span<float, 4>(t.MapCorners.Lon),
                               std::span<float, 4>(t.MapCorners.Lat));
    frmPic* map = MapPicture(side, side, side + 60, side + 60);
    map->Pic().lon1 = map->Pic().lon4 = t.MapCorners.Lon[0];
    map->Pic().lon2 = map->Pic().lon3 = t.MapCorners.Lon[1];
    map->Pic().lat1 = map->Pic().lat2 = t.MapCorners.Lat[0];
    map->Pic().lat3 = map->Pic().lat4 = t.MapCorners.Lat[2];
    const double dLon = double(t.MapCorners.Lon[1]) - t.MapCorners.Lon[0];
    const double dLat = double(t.MapCorners.Lat[0]) - t.MapCorners.Lat[2];
    // Fractions of the map from the west and from the north: the centre
    // (half-way between two rows and columns on an even grid) and pixel
    // centres. (Other half-way points are left out: there the picture's
    // single-precision fraction and the grid's double one may fall on either
    // side of the half.)
    const double h = 1.0 / (side - 1);
    const double where[][2] = {{0.5, 0.5}, {0, 0}, {1, 1}, {0.25, 0.75}, {37 * h, 11 * h}, {0.25 + 3 * h, 0.75 - 5 * h}};
    for (const auto& w : where) {
      const float lon = float(t.MapCorners.Lon[0] + w[0] * dLon), lat = float(t.MapCorners.Lat[0] - w[1] * dLat);
      ShowCursorInPictures(lon, lat, false);
      float gx = 0, gy = 0, e = 0;
      uint8_t c = 0;
      terrain::ConvertGeoToGridCell(lon, lat, gx, gy, e, -1, c);
      EXPECT_EQ(map->Line1->geometry().x(), int(gx)) << w[0] << " " << w[1];
      EXPECT_EQ(map->Line2->geometry().y(), side - 1 - int(gy)) << w[0] << " " << w[1];
    }
  }
  terrain::ResetTerrainState();
}

TEST_F(GeoCursorInPictures, CrossInEveryPictureThatShowsTheCursor) {
  frmPic* map = MapPicture(201, 101);
  frmPic* stereo = MapPicture(201, 101);
  stereo->Pic().Source = QStringLiteral("Stereo view");
  frmPic* view3d = MapPicture(201, 101);
  view3d->Pic().Pictype = kPerspectivePicture;
  frmPic* plain = MapPicture(50, 50);
  plain->Pic().Pictype = kPlainPicture;
  plain->Shape2->show();

  ShowCursorInPictures(9.5f, 47.25f, false);
  EXPECT_FALSE(map->Line1->isHidden());
  EXPECT_FALSE(map->Line2->isHidden());
  EXPECT_EQ(map->Line1->geometry(), QRect(100, 0, 1, 101));
  EXPECT_EQ(map->Line2->geometry(), QRect(0, 75, 201, 1));
  EXPECT_FLOAT_EQ(map->Line1X1, 100);
  EXPECT_FLOAT_EQ(map->Line2Y1, 75);
  EXPECT_TRUE(stereo->Line1->isHidden());  // stereo pictures place their own cursor
  EXPECT_TRUE(stereo->Line2->isHidden());
  EXPECT_TRUE(view3d->Line1->isHidden());  // no projection: nothing
  EXPECT_TRUE(plain->Line1->isHidden());   // no frame: the selection goes too
  EXPECT_TRUE(plain->Shape2->isHidden());

  // A 3-D picture that projects the point gets only the vertical line, from
  // the top down to the point.
  PicturePorts().LoadView3DParams = [](const PictureRecord&, float, float, float, float& x, float& y) {
    x = 30;
    y = 40;
    return true;
  };
  view3d->Line2->show();
  ShowCursorInPictures(9.5f, 47.25f, false);
  EXPECT_FALSE(view3d->Line1->isHidden());
  EXPECT_EQ(view3d->Line1->geometry(), QRect(30, 0, 1, 40));
  EXPECT_TRUE(view3d->Line2->isHidden());

  // Outside the picture every mark goes.
  map->Shape2->show();
  ShowCursorInPictures(11, 47.5f, false);
  EXPECT_TRUE(map->Line1->isHidden());
  EXPECT_TRUE(map->Line2->isHidden());
  EXPECT_TRUE(map->Shape2->isHidden());
}

TEST_F(GeoCursorInPictures, ActivePictureAddsItsSignalToTheStatusLabel) {
  frmPic* map = MapPicture(201, 101);
  map->DimSig(201, 101, 1);
  SignalGrid grid;
  ASSERT_TRUE(map->GetSig(grid));
  QString label = QStringLiteral("47N 9E");
  shell.statusLabel = label;
  // The status label is read through the shell and written through the job
  // control's window side.
  struct StatusLabel : core::JobUi {
    QString* label = nullptr;
    void SetProgressLabel(const QString& t) override { *label = t; }
  } ui;
  ui.label = &label;
  core::SetJobUi(&ui);
  ShowCursorInPictures(9.5f, 47.25f, false);
  const QString signal = map->CurSig(100, 75);
  EXPECT_EQ(label, signal.isEmpty() ? QStringLiteral("47N 9E") : QStringLiteral("47N 9E S=") + signal);
}

TEST_F(GeoCursorInPictures, ScrollingCentresThePointWithinTheScrollRange) {
  frmPic* big = MapPicture(1001, 1001, 200, 200);
  frmPic* small = MapPicture(101, 101, 200, 200);
  ASSERT_FALSE(big->HScroll1->isHidden());
  ASSERT_TRUE(small->HScroll1->isHidden());
  geodesy::KeepCursorPosition(9.5f, 47.5f);  // pixel (500, 500)
  ScrollAllPicturesToCursor(QString());
  const int w = big->HScroll1->width(), h = big->VScroll1->height();
  EXPECT_EQ(big->HScroll1->value(), 500 - w / 2);
  EXPECT_EQ(big->VScroll1->value(), 500 - h / 2);
  EXPECT_EQ(big->PictureLeft(), -(500 - w / 2));
  // Near the edge the value stops at the range's end.
  geodesy::KeepCursorPosition(9.001f, 47.999f);
  ScrollAllPicturesToCursor(QString());
  EXPECT_EQ(big->HScroll1->value(), 0);
  EXPECT_EQ(big->VScroll1->value(), 0);
  // Outside: nothing moves.
  big->HScroll1->setValue(77);
  ScrollPictureToPoint(big, 47.5f, 12, true);
  EXPECT_EQ(big->HScroll1->value(), 77);
  // The mark is drawn, not committed.
  ScrollPictureToPoint(small, 47.5f, 9.5f, true);
  EXPECT_EQ(small->Picture1->Image().pixel(52, 50), qRgb(0, 0, 0));
  small->PicCls();
  EXPECT_EQ(small->Picture1->Image().pixel(52, 50), qRgb(255, 255, 255));
}

TEST_F(GeoCursorInPictures, SwitchingKeysWithThreeWindows) {
  frmPic* w1 = MapPicture(10, 10);
  frmPic* w2 = MapPicture(10, 10);
  MapPicture(10, 10);
  SwitchPictureByKey(50, 2);  // Ctrl+2
  EXPECT_EQ(LastSwitchedPicture(), 2);
  for (auto [key, shift] : {std::pair{52, 2}, {48, 2}, {49, 3}}) {  // Ctrl+4, Ctrl+0, Ctrl+Shift+1
    SwitchPictureByKey(int16_t(key), int16_t(shift));
    EXPECT_EQ(LastSwitchedPicture(), 2) << key;
  }
  LastSwitchedPicture() = 0;
  SwitchPictureByKey(33, 0);  // PageUp first: nothing
  EXPECT_EQ(LastSwitchedPicture(), 0);
  SwitchPictureByKey(34, 0);
  EXPECT_EQ(LastSwitchedPicture(), 1);
  SwitchPictureByKey(34, 0);
  EXPECT_EQ(LastSwitchedPicture(), 2);
  (void)w1;
  (void)w2;
}

// The windows from the one last brought forward on closed: the remembered
// position lies past the list's end, and stepping back from it (PageUp,
// Ctrl+minus) aimed past the end again at every press, so the keys did
// nothing until a Ctrl+number. Stepping back brings the last window forward;
// stepping on still finds no next one.
TEST_F(GeoCursorInPictures, SteppingBackAfterTheLastWindowsClosedBringsTheLastForward) {
  struct Case {
    int16_t key, shift;
    int32_t last;  // what is remembered afterwards
  } cases[] = {{33, 0, 3}, {189, 2, 3}, {109, 2, 3}, {34, 0, 5}, {187, 2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << '+' << c.shift);
    for (int i = 0; i < 5; ++i) MapPicture(10, 10);
    for (int i = 0; i < 5; ++i) SwitchPictureByKey(34, 0);  // PageDown to the fifth
    ASSERT_EQ(LastSwitchedPicture(), 5);
    delete PictureWindows()[4];
    delete PictureWindows()[3];
    ASSERT_EQ(PictureWindows().size(), 3u);
    SwitchPictureByKey(c.key, c.shift);
    EXPECT_EQ(LastSwitchedPicture(), c.last);
    SwitchPictureByKey(33, 0);  // and back on from there
    EXPECT_EQ(LastSwitchedPicture(), c.last == 3 ? 2 : 3);
    for (frmPic* w : PictureWindows()) delete w;
    LastSwitchedPicture() = 0;
  }
}

TEST_F(GeoCursorInPictures, MagnifierSquareIsTheActivePictureAroundTheCursor) {
  frmPic* map = MapPicture(201, 101);
  map->Picture1->Image().setPixel(100, 75, qRgb(255, 0, 0));
  const QImage square = PictureAroundCursor(9.5f, 47.25f);
  ASSERT_EQ(square.size(), QSize(50, 50));
  EXPECT_EQ(square.pixel(25, 25), qRgb(255, 0, 0));
  EXPECT_TRUE(PictureAroundCursor(11, 47.5f).isNull());
}

}  // namespace
}  // namespace pictures
