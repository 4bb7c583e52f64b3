#include "pictures/ui/frmPicPro.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "core/jobs.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "geodesy/geodesystate.h"
#include "pictures/colorscales.h"
#include "pictures/mapdraw.h"
#include "pictures/ui/frmCustom.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"
#include "terrain/terrainstate.h"
#include "testsupport/labeltext.h"

namespace pictures {
namespace {

class PictureProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    terrain::ResetTerrainState();
    ResetMapDrawingState();
    ResetColorScales();
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    t.MapRecord.Mapmode = 5;
    t.MapRecord.minx = 0;
    t.MapRecord.maxx = 1000;
    t.MapRecord.con = 30;
    t.MapRecord.hmin = 10;
    t.MapRecord.hmax = 900;
    t.MapCorners.Lon = {9.0f, 9.5f, 9.5f, 9.0f};
    t.MapCorners.Lat = {47.6f, 47.6f, 47.3f, 47.3f};
    t.ElevationGrid.Resize(41, 31);
  }
  void TearDown() override {
    for (frmPic* w : PictureWindows()) delete w;
    core::ResetJobControl();
  }
};

TEST_F(PictureProperties, DrawTakesTheFieldsIntoTheMapRecord) {
  frmPicPro dialog(nullptr, nullptr);
  EXPECT_TRUE(dialog.Option1[5]->isChecked());
  EXPECT_TRUE(dialog.Command7->isEnabled());
  dialog.Check1[0]->setChecked(true);   // 10 m
  dialog.Check1[2]->setChecked(true);   // 500 m
  dialog.Text2->setText(QStringLiteral("120000"));
  EXPECT_EQ(dialog.Pending.maxx, 99999.0f);  // kept within the range, shown in red
  EXPECT_EQ(dialog.Text2->text(), QStringLiteral("120000"));
  dialog.Text2->setText(QStringLiteral("1000"));
  dialog.Text8->setText(QStringLiteral("25"));
  ColorScales().ColorScaleMode = 0;
  dialog.Command2->click();
  const terrain::MapRecord& m = terrain::TerrainState().MapRecord;
  EXPECT_EQ(m.c1, 5);
  EXPECT_EQ(m.maxx, 1000.0f);
  EXPECT_EQ(core::JobState(), 1);
  EXPECT_EQ(MapDrawingState().ContourInterval, 25.0f);
  // Rainbow with a relative scale: thresholds from the limits.
  EXPECT_EQ(ColorScales().ElevationThresholds[1], 100);
  EXPECT_EQ(ColorScales().ElevationThresholds[10], 1000);
}

// The other contour interval is read as the user types it: in the user's
// number form (a decimal comma, Persian or Arabic digits) as well as with a
// point. Only the point form was read; any other left the interval as it was.
// The setting keeps it with the point, so the dialog opened under another
// locale reads it again as that number: kept as typed, "12,5" saved under
// German was no number under C, and Draw left the interval at 50.
TEST_F(PictureProperties, ContourIntervalInTheUsersNumberForm) {
  const QLocale before;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::Persian, QLocale::Iran), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    for (const QString& typed : {locale.toString(12.5), QStringLiteral("12.5")}) {
      SCOPED_TRACE(locale.name().toStdString() + " " + typed.toStdString());
      QLocale::setDefault(locale);
      MapDrawingState().ContourInterval = 50;
      {
        frmPicPro dialog(nullptr, nullptr);
        dialog.Text8->setText(typed);
        dialog.Command2->click();
      }
      EXPECT_EQ(MapDrawingState().ContourInterval, 12.5f);
      core::ResetJobControl();
      QLocale::setDefault(QLocale::c());
      MapDrawingState().ContourInterval = 50;
      frmPicPro again(nullptr, nullptr);
      again.Command2->click();
      EXPECT_EQ(MapDrawingState().ContourInterval, 12.5f) << again.Text8->text().toStdString();
      core::ResetJobControl();
    }
  }
  QLocale::setDefault(before);
}

// Shift with a click in an elevation box or the other contour interval opens
// the unit conversion tool for heights on that box, as in the program's other
// height boxes; the contrast box has none.
TEST_F(PictureProperties, ShiftClickOnAHeightBoxOpensTheConversionTool) {
  std::vector<QLineEdit*> opened;
  core::CorePorts().OpenConversionTool = [&](QLineEdit* box) { opened.push_back(box); };
  geodesy::GeodesyState().ConversionKind = 0;
  frmPicPro dialog(nullptr, nullptr);
  for (QLineEdit* box : {dialog.Text1, dialog.Text2, dialog.Text3, dialog.Text8}) {
    for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::NoModifier),
                                       Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
      QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, keys);
      QCoreApplication::sendEvent(box, &e);
    }
  }
  core::CorePorts().OpenConversionTool = nullptr;
  EXPECT_EQ(opened, (std::vector<QLineEdit*>{dialog.Text1, dialog.Text2, dialog.Text8}));
  EXPECT_EQ(geodesy::GeodesyState().ConversionKind, 1);
}

TEST_F(PictureProperties, ModesEnableTheirControls) {
  frmPicPro dialog(nullptr, nullptr);
  dialog.Option1[3]->click();
  EXPECT_FALSE(dialog.Text3->isEnabled());
  EXPECT_FALSE(dialog.Command7->isEnabled());
  dialog.Option1[6]->click();
  EXPECT_TRUE(dialog.Frame1->isHidden());
  EXPECT_EQ(dialog.Pending.Mapmode, 6);
}

TEST_F(PictureProperties, APictureWithItsOwnParametersShowsThemUnlessANewPictureIsAsked) {
  frmPic* picture = OpenEmptyPicture(QStringLiteral("alps.bmp"), true);
  picture->Pic().Mapmode = 2;
  picture->Pic().hmin = 100;
  picture->Pic().hmax = 500;
  picture->Pic().minx = 111;
  {
    frmPicPro dialog(nullptr, picture);
    EXPECT_TRUE(dialog.Option1[2]->isChecked());
    EXPECT_EQ(dialog.Pending.minx, 111.0f);
    EXPECT_TRUE(dialog.windowTitle().contains(QStringLiteral("alps.bmp")));
  }
  MapDrawingState().NewPictureMode = true;
  frmPicPro dialog(nullptr, picture);
  EXPECT_TRUE(dialog.Option1[5]->isChecked());
  EXPECT_EQ(dialog.Pending.minx, 0.0f);
}

// The picture's data source (a map file's path) is shown as given: one that
// looks like markup keeps its tag and the lines after it.
TEST_F(PictureProperties, ASourceThatLooksLikeMarkupIsShownAsGiven) {
  frmPic* picture = OpenEmptyPicture(QStringLiteral("alps.bmp"), true);
  picture->Pic().Source = QStringLiteral("/maps/<b>alps.map");
  frmPicPro dialog(nullptr, picture);
  const QString shown = testsupport::ShownLabelText(dialog.Label1);
  EXPECT_TRUE(shown.contains(QStringLiteral("/maps/<b>alps.map\n"))) << dialog.Label1->text().toStdString();
}

TEST_F(PictureProperties, SuitabilityNeedsTheMapCornersAndSize) {
  frmPic* picture = OpenEmptyPicture(QStringLiteral("alps.bmp"), true);
  picture->Pic().Pictype = 1;
  picture->Pic().lon1 = 9.0f, picture->Pic().lat1 = 47.6f, picture->Pic().lon3 = 9.5f, picture->Pic().lat3 = 47.3f;
  picture->Picture1->SetDrawingSize(41, 31);
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  EXPECT_TRUE(PictureMatchesMap(*picture, t.MapCorners, t.ElevationGrid, QStringLiteral("world")));
  picture->Pic().lon1 += 0.001f;
  EXPECT_FALSE(PictureMatchesMap(*picture, t.MapCorners, t.ElevationGrid, QStringLiteral("world")));
  picture->Pic().lon1 -= 0.001f;
  picture->Pic().Source = QStringLiteral("Stereo 1");
  EXPECT_FALSE(PictureMatchesMap(*picture, t.MapCorners, t.ElevationGrid, QStringLiteral("world")));
}

// File > picture properties on a picture that is neither a map nor a 3-D
// view opens the custom georeference window for that picture.
TEST_F(PictureProperties, APlainPictureOpensTheCustomGeoreferenceForItsPicture) {
  frmPic* window = CreatePictureWindow();
  window->Pic().Pictype = kPlainPicture;
  window->Pic().Source = QStringLiteral("scan of the valley");
  mnuFilePic_Click(window);
  frmCustom* opened = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<frmCustom*>(w); d && d->isVisible()) opened = d;
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Text1->text(), QStringLiteral("scan of the valley"));
  opened->close();
}

}  // namespace
}  // namespace pictures
