// The map annotations in the whole program, on a copy of the demo project:
// range rings of 10 km around the cursor, the 15-minute grid with labels,
// the 10 km UTM grid and the scale bar, each through its dialog from the
// Edit menu, each kept in the picture; then the whole picture turned grey. With ZV_KEEP_OVERLAY_SHOTS set to a
// folder the picture is kept there as a PNG file after each.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/jobs.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"
#include "mainwindow/ui/frmMain.h"
#include "network/project.h"
#include "overlays/ui/frmCircle.h"
#include "overlays/ui/frmDrawGrid.h"
#include "overlays/ui/frmScale.h"
#include "overlays/ui/frmStrat.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "testsupport/mainwindowtest.h"

namespace {

using zvwirn::testing::CopyDemoProject;
using zvwirn::testing::OnModalDialog;
using zvwirn::testing::OpenMainWindow;
using testsupport::MainWindowTest;

int ChangedPixels(const QImage& before, const QImage& after) {
  int changed = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) changed += after.pixel(x, y) != before.pixel(x, y);
  return changed;
}

void KeepShot(const pictures::frmPic* picture, const char* name) {
  if (qEnvironmentVariableIsSet("ZV_KEEP_OVERLAY_SHOTS"))
    picture->Picture1->Image().save(QDir(qEnvironmentVariable("ZV_KEEP_OVERLAY_SHOTS")).filePath(QString::fromLatin1(name)));
}

// The composed program has a coordinate system (the start-up's selection
// runs before its port is bound): UTM positions are real ones.
TEST_F(MainWindowTest, TheComposedProgramHasACoordinateSystem) {
  geodesy::GeodesyState().CoordinateSystem = {};
  OpenMainWindow m;
  EXPECT_EQ(geodesy::GeodesyState().CoordinateSystem.SemiMajorAxis, 6378137.0);
  geodesy::ConvertGeoToUtm(9.5, 47.45, -1);
  EXPECT_NEAR(geodesy::GeodesyState().UtmResult.Northing, 5256000, 2000);
}

TEST_F(MainWindowTest, RingsGridsAndScaleBarOnTheDemoMap) {
  QTemporaryDir project;
  const QString net = CopyDemoProject(project.path());
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  network::OpenNetworkFile(net);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  pictures::Pictures().SetCurrent(&picture->Pic());
  picture->setFocus();
  std::vector<int16_t> jobStates;
  pictures::SetKeepQuestionForTests([&](const QString&) {
    jobStates.push_back(core::JobState());
    return int16_t(0);  // keep in the picture
  });
  // Start-up selects the coordinate system; the UTM grid's message names it.
  QString system = QStringLiteral("UTM");
  geodesy::SelectCoordinateSystem(system);
  geodesy::GeodesyState().CursorLongitude = 9.5f;
  geodesy::GeodesyState().CursorLatitude = 47.45f;

  // Rings of 10 km around the cursor, in the swatch colour.
  QImage before = picture->Picture1->Image().copy();
  bool shown = false;
  OnModalDialog<overlays::frmCircle>([&](overlays::frmCircle& d) {
    shown = true;
    d.Option3[1]->click();
    d.Option1[2]->setChecked(true);
    d.Option2[2]->click();
    d.Check1->setChecked(true);
    d.Check3->setChecked(true);
    d.Check4->setChecked(false);
    d.Command1->click();
  });
  m.w.Item(QStringLiteral("mnuCircle"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(network::NetworkState().CurrentUnit, 0);
  EXPECT_GT(ChangedPixels(before, picture->Picture1->Image()), 2000);
  KeepShot(picture, "rings.png");

  // The 15-minute grid with labels.
  before = picture->Picture1->Image().copy();
  shown = false;
  OnModalDialog<overlays::frmDrawGrid>([&](overlays::frmDrawGrid& d) {
    shown = true;
    d.Option1[0]->click();
    d.Option2[2]->setChecked(true);
    d.Check1->setChecked(true);
    d.Command1->click();
  });
  m.w.Item(QStringLiteral("mnuGRll"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_GT(ChangedPixels(before, picture->Picture1->Image()), 1500);
  KeepShot(picture, "grid.png");

  // The 10 km UTM grid, then its north message.
  before = picture->Picture1->Image().copy();
  messages.clear();
  shown = false;
  OnModalDialog<overlays::frmDrawGrid>([&](overlays::frmDrawGrid& d) {
    shown = true;
    d.Option1[2]->click();
    d.Option3[10]->click();
    d.Command1->click();
  });
  m.w.Item(QStringLiteral("mnuGRll"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_GT(ChangedPixels(before, picture->Picture1->Image()), 1500);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("mils")));
  EXPECT_TRUE(messages[0].contains(QStringLiteral("\r\nUTM\r\n")));
  KeepShot(picture, "utm.png");

  // The scale bar proposes 10 km (50 pixels span about 5 km) and asks to keep
  // it while JobState is 1 only.
  before = picture->Picture1->Image().copy();
  jobStates.clear();
  shown = false;
  OnModalDialog<overlays::frmScale>([&](overlays::frmScale& d) {
    shown = true;
    EXPECT_EQ(d.Text1->text(), QStringLiteral("10"));
    EXPECT_TRUE(d.Option1[2]->isChecked());
    d.Option2[4]->click();
    d.Command1->click();
  });
  m.w.Item(QStringLiteral("mnuPicScale"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(jobStates, std::vector<int16_t>{1});
  EXPECT_EQ(core::JobState(), 0);
  // A white box near the bottom right.
  EXPECT_EQ(picture->Picture1->Image().pixelColor(picture->Picture1->ScaleWidth() - 20,
                                                  picture->Picture1->ScaleHeight() - 12),
            QColor(Qt::white));
  EXPECT_GT(ChangedPixels(before, picture->Picture1->Image()), 500);
  KeepShot(picture, "scale.png");

  // The elevation band from 400 to 500 m, uniform, in the swatch colour.
  before = picture->Picture1->Image().copy();
  shown = false;
  OnModalDialog<overlays::frmStrat>([&](overlays::frmStrat& d) {
    shown = true;
    d.Text1->setText(QStringLiteral("400"));
    d.Text2->setText(QStringLiteral("500"));
    if (!d.Check1->isChecked()) d.Check1->click();
    d.Command2->click();
  });
  m.w.Item(QStringLiteral("mnuStrat"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_GT(ChangedPixels(before, picture->Picture1->Image()), 1000);
  KeepShot(picture, "band.png");

  // Grey: the committed image (everything kept so far) turned grey, kept,
  // and the picture takes the grey map style.
  picture->Pic().Mapmode = 5;
  m.w.Item(QStringLiteral("mnuGrey"))->trigger();
  const QImage grey = picture->Picture1->Image();
  for (int y = 0; y < grey.height(); y += 7)
    for (int x = 0; x < grey.width(); x += 7) {
      const QColor c = grey.pixelColor(x, y);
      ASSERT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
    }
  EXPECT_EQ(picture->Pic().Mapmode, 0);
  KeepShot(picture, "grey.png");
  pictures::SetKeepQuestionForTests({});
}

}  // namespace
