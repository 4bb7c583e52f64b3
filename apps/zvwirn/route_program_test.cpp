// The route tool in the whole program on a copy of the demo project: the
// lake-shore track at the default options drawn over the demo's map picture
// shows its level colours, not only the black border under them.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/makerlib.h"
#include "core/settings.h"
#include "network/project.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "route/ui/frmRoute.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QPushButton>

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::CopyDemoProject;
using zvwirn::testing::OpenMainWindow;

TEST_F(MainWindowTest, TheDemoRouteShowsItsLevelColoursOnTheMap) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  QTemporaryDir folder;
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  const QString net = CopyDemoProject(folder.path());
  network::OpenNetworkFile(net);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* map = pictures::PictureWindows().front();
  pictures::Pictures().SetCurrent(&map->Pic());
  const QImage before = map->Picture1->Image().copy();
  core::SaveSettingValue(QStringLiteral("RouteFile"), QDir(folder.path()).filePath(QStringLiteral("lakeshore.plt")));
  route::frmRoute window;
  window.show();
  window.Command1->click();
  ASSERT_TRUE(window.HasResult()) << (messages.empty() ? std::string() : messages.front().toStdString());
  const QImage& after = map->Picture1->Image();
  int coloured = 0, dark = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) {
      const QRgb p = after.pixel(x, y) & 0xFFFFFFu;
      if (p == (before.pixel(x, y) & 0xFFFFFFu)) continue;
      coloured += p == 0x00FF00u || p == 0xFFFF00u || p == 0xFF0000u;
      dark += qRed(p) < 8 && qGreen(p) < 8 && qBlue(p) < 8;
    }
  zvwirn::testing::KeepShot(after, "route-map.png");
  EXPECT_GT(coloured, 0);
  EXPECT_GE(coloured, dark / 2) << coloured << " pixels in level colours, " << dark << " black around them";
}

}  // namespace
