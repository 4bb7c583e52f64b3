// The 3-D picture dialog's layout: no caption runs under a scroll bar or a
// button, and each caption's line fits its height.
#include "view3d/ui/frm3Dpic.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "terrain/terrainstate.h"
#include "view3d/perspective.h"
#include "view3d/preview.h"
#include "view3d/ui/imagebox.h"

namespace view3d {
namespace {

TEST(Picture3DDialog, CaptionsKeepClearOfTheBarsAndButtons) {
  terrain::ResetTerrainState();
  New3DPicture() = true;
  frm3Dpic dialog(nullptr);
  const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  std::vector<QWidget*> controls;
  for (QScrollBar* b : dialog.findChildren<QScrollBar*>()) controls.push_back(b);
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) controls.push_back(b);
  ASSERT_EQ(controls.size(), 12u);
  int captions = 0;
  for (QLabel* label : labels) {
    if (!label->objectName().startsWith(QStringLiteral("Label1_"))) continue;
    ++captions;
    for (QWidget* c : controls)
      EXPECT_FALSE(label->geometry().intersects(c->geometry()))
          << label->objectName().toStdString() << " over " << c->objectName().toStdString();
    EXPECT_LE(QFontMetrics(label->font()).height(), label->height()) << label->objectName().toStdString();
  }
  EXPECT_EQ(captions, 6);
}

// A new picture's preview is the picture the drawing makes: over the map's
// north-south extent (50 km here) and its mean elevation, as the drawing
// takes them, not over the record's default 10 km, whose top stood five
// times as high above the floor.
TEST(Picture3DDialog, ANewPicturesPreviewTakesTheMapsExtentAndMeanElevation) {
  terrain::ResetTerrainState();
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.ElevationGrid.Resize(201, 201);
  t.MapRecord.SizeKm = 50;
  t.MapRecord.hmin = 0, t.MapRecord.hmax = 1500, t.MapRecord.hmoy = 400;
  New3DPicture() = true;
  frm3Dpic dialog(nullptr);
  const QImage shown = dialog.Picture3->Image().copy();
  auto preview = [&](float size, float hmoy) {
    View3DRecord view = View3DState().View3DParams;
    view.size = size, view.hmoy = hmoy;
    ProjectionTerms terms;
    SetView3DParams(view, terms, true, 200, 200, view.PictureWidth, view.PictureHeight);
    QImage image(shown.size(), shown.format());
    studies::StudyCanvas canvas(studies::StudyImage{reinterpret_cast<uint32_t*>(image.bits()), image.width(),
                                                    image.height(), int32_t(image.bytesPerLine() / 4)});
    Draw3DPreview(canvas, terms, view, t.MapRecord, 200, 200);
    return image;
  };
  EXPECT_EQ(View3DState().View3DParams.size, 10.0f);  // the record keeps its default
  EXPECT_EQ(shown, preview(50, 400));
  EXPECT_NE(shown, preview(10, View3DState().View3DParams.hmoy));
  terrain::ResetTerrainState();
}

}  // namespace
}  // namespace view3d
