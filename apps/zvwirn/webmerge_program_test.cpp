// The web-tile and topographic-sheet merges run from the merge dialog onto the
// demo's map picture against a local server, again at once: from the cache,
// with the server gone, over a moved area, after a run stopped while the
// server hangs, and with no connection at all.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/programsettings.h"
#include "imagery/imagerysettings.h"
#include "imagery/tilefixtures.h"
#include "imagery/ui/frmMerge.h"
#include "imagery/webtiles.h"
#include "mainwindow/ui/frmMain.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "platform/internet_testserver.h"
#include "terrain/internet/internetservers.h"
#include "testsupport/folderfiles.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::DemoInMainWindow;
using zvwirn::testing::OnModalDialog;

constexpr int16_t kThrownAway = 3;  // the keep question's last answer
constexpr int kZoom = 11;           // the demo picture: columns 1076..1079, rows 714..718

uint32_t TileColour(int32_t x, int32_t y) { return uint32_t((x * 37) & 0xFF) << 16 | uint32_t((y * 53) & 0xFF) << 8 | 0x40; }

class WebMergeThroughTheWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    platform::testing::ClearProxyEnvironment();
    root_ = dir_.filePath(QStringLiteral("served"));
    cache_ = dir_.filePath(QStringLiteral("cache"));
    QDir().mkpath(cache_);
    for (int32_t x = 1070; x <= 1085; ++x)
      for (int32_t y = 710; y <= 722; ++y)
        imagery::testing::WriteFileMakingFolders(QStringLiteral("%1/11/%2/%3.png").arg(root_).arg(x).arg(y),
                                                 imagery::testing::MakeTilePicture(TileColour(x, y)));
    QString error;
    ASSERT_TRUE(server_.Start(QStringLiteral("http"), root_, dir_.filePath(QStringLiteral("requests.log")), {}, &error))
        << error.toStdString();
    imagery::ImagerySettings().OpenStreetMapHost = QStringLiteral("localhost:%1").arg(server_.Port());
    terrain::WebMapPath(imagery::kOpenStreetMapService) = cache_;
    terrain::WebMapSave(imagery::kOpenStreetMapService) = 1;
  }

  // The OpenStreetMap merge in copy mode at zoom 11 through the dialog; the
  // picture as the keep question found it ("" when it was not asked), the
  // drawing thrown away.
  QString MergeOnce(mainwindow::frmMain& main, pictures::frmPic* picture, std::function<void()> during = {}) {
    OnModalDialog<imagery::frmMerge>([](imagery::frmMerge& d) {
      d.Source[11]->click();
      d.Source_Click(11);
      d.Mode[0]->click();
      d.Mode_Click(0);
      d.HScroll[5]->setValue(kZoom);
      d.Apply->click();
    });
    QString drawn;
    pictures::SetKeepQuestionForTests([&](const QString&) {
      drawn = zvwirn::testing::PixelDigest(picture->Picture1->Image());
      centres_ = Centres(picture->Picture1->Image());
      return kThrownAway;
    });
    QTimer during1;
    if (during) {
      during1.setInterval(5);
      QObject::connect(&during1, &QTimer::timeout, during);
      during1.start();
    }
    main.Item(QStringLiteral("mnuEditMerge"))->trigger();
    during1.stop();
    pictures::SetKeepQuestionForTests({});
    after_ = zvwirn::testing::PixelDigest(picture->Picture1->Image());
    return drawn;
  }

  // The demo's first picture, its main window at a size that shows it.
  static pictures::frmPic* FirstPicture(DemoInMainWindow& demo) {
    demo.m.w.resize(1100, 800);
    return pictures::PictureWindows().empty() ? nullptr : pictures::PictureWindows().front();
  }

  // The tiles' colours at the centres of the cells inside the picture, and
  // how many matched.
  int Centres(const QImage& image) {
    const pictures::frmPic* p = pictures::PictureWindows().front();
    const geodesy::PictureFrame f = p->Pic().Frame();
    const imagery::TileServersConfig none;
    int matched = 0;
    for (int32_t y = 700; y <= 730; ++y)
      for (int32_t x = 1060; x <= 1090; ++x) {
        const imagery::WebTile t = imagery::ComputeWebTile(imagery::kOpenStreetMap, kZoom, y, x, none);
        const double px = (t.West + t.LonSpan / 2 - f.lon1) / (f.lon2 - f.lon1) * (image.width() - 1);
        const double py = (f.lat1 - (t.South + t.LatSpan / 2)) / (f.lat1 - f.lat4) * (image.height() - 1);
        if (px < 0 || px > image.width() - 1 || py < 0 || py > image.height() - 1) continue;
        matched += (image.pixel(int(px + 0.5), int(py + 0.5)) & 0xFFFFFF) == TileColour(x, y);
      }
    return matched;
  }

  int Requests() const { return int(server_.Log().count(QLatin1Char('\n'))); }

  QStringList CacheFiles() const { return testsupport::FilesUnder(cache_); }

  QTemporaryDir dir_;
  QString root_, cache_;
  platform::testing::LoopbackServer server_;
  int centres_ = 0;
  QString after_;  // the picture once the merge ended
};

TEST_F(WebMergeThroughTheWindow, TwiceFromTheServerThenTheCacheThenWithTheServerGone) {
  DemoInMainWindow demo(true);
  pictures::frmPic* picture = FirstPicture(demo);
  ASSERT_NE(picture, nullptr);
  // The picture as the program leaves it after a merge thrown away (the
  // network is drawn again only with the automatic redraw on).
  picture->PicCls();
  const QString before = zvwirn::testing::PixelDigest(picture->Picture1->Image());

  const QString first = MergeOnce(demo.m.w, picture);
  ASSERT_FALSE(first.isEmpty()) << "no keep question";
  EXPECT_NE(first, before);
  const int firstCentres = centres_;
  EXPECT_GE(firstCentres, 9);
  const int fetched = Requests();
  EXPECT_EQ(fetched, 20);
  EXPECT_EQ(CacheFiles().size(), 20);
  EXPECT_EQ(after_, before) << "thrown away";

  // At once again: every tile from the cache, the same picture.
  EXPECT_EQ(MergeOnce(demo.m.w, picture), first);
  EXPECT_EQ(centres_, firstCentres);
  EXPECT_EQ(Requests(), fetched) << "fetched again";

  // The server gone: the cache alone gives the same picture.
  server_.Stop();
  EXPECT_EQ(MergeOnce(demo.m.w, picture), first);
  for (const QString& m : messages) ADD_FAILURE() << m.toStdString();

  // The area moved a tile and a half east and south, the server back: the
  // cells already held come from the cache, the new ones are fetched, and
  // each tile lies in its own cell of the moved picture.
  QString error;
  ASSERT_TRUE(server_.Start(QStringLiteral("http"), root_, dir_.filePath(QStringLiteral("requests2.log")), {}, &error))
      << error.toStdString();
  imagery::ImagerySettings().OpenStreetMapHost = QStringLiteral("localhost:%1").arg(server_.Port());
  geodesy::PictureFrame f = picture->Pic().Frame();
  const float dLon = (f.lon2 - f.lon1) * 0.375f, dLat = (f.lat1 - f.lat4) * 0.3f;
  for (float* lon : {&f.lon1, &f.lon2, &f.lon3, &f.lon4}) *lon += dLon;
  for (float* lat : {&f.lat1, &f.lat2, &f.lat3, &f.lat4}) *lat -= dLat;
  picture->Pic().SetFrame(f);
  const QString moved = MergeOnce(demo.m.w, picture);
  ASSERT_FALSE(moved.isEmpty()) << "no keep question";
  EXPECT_NE(moved, first);
  EXPECT_GE(centres_, 9);
  const int newCells = Requests();
  EXPECT_GT(newCells, 0);
  EXPECT_LT(newCells, 20);
  EXPECT_EQ(CacheFiles().size(), 20 + newCells);
}

TEST_F(WebMergeThroughTheWindow, AfterARunStoppedWhileTheServerHangsTheNextRunDrawsThePicture) {
  DemoInMainWindow demo(true);
  pictures::frmPic* picture = FirstPicture(demo);
  ASSERT_NE(picture, nullptr);
  // The picture as the program leaves it after a merge thrown away (the
  // network is drawn again only with the automatic redraw on).
  picture->PicCls();
  const QString before = zvwirn::testing::PixelDigest(picture->Picture1->Image());
  const QString host = imagery::ImagerySettings().OpenStreetMapHost;

  // Every tile held 20 s; Stop pressed a moment into the run.
  imagery::ImagerySettings().OpenStreetMapHost = host + QStringLiteral("/stall");
  QElapsedTimer clock;
  clock.start();
  bool stopped = false;
  const QString asked = MergeOnce(demo.m.w, picture, [&] {
    if (!stopped && demo.m.w.mnuStop->isEnabled() && clock.elapsed() > 300) {
      stopped = true;
      demo.m.w.mnuStop->trigger();
    }
  });
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(asked.isEmpty()) << "a stopped run asked to keep";
  EXPECT_TRUE(CacheFiles().isEmpty()) << CacheFiles().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(after_, before);

  // The server sending slowly, Stop pressed part way: the tiles held are
  // whole, each as served.
  imagery::ImagerySettings().OpenStreetMapHost = host + QStringLiteral("/slow");
  clock.restart();
  stopped = false;
  EXPECT_TRUE(MergeOnce(demo.m.w, picture, [&] {
                if (!stopped && demo.m.w.mnuStop->isEnabled() && clock.elapsed() > 150) {
                  stopped = true;
                  demo.m.w.mnuStop->trigger();
                }
              }).isEmpty());
  EXPECT_TRUE(stopped);
  EXPECT_LT(CacheFiles().size(), 20);
  for (const QString& held : CacheFiles()) {
    QFile a(cache_ + QLatin1Char('/') + held), b(root_ + QLatin1Char('/') + held);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << held.toStdString();
    EXPECT_EQ(a.readAll(), b.readAll()) << held.toStdString();
  }

  // At once again, the server answering: the whole picture.
  imagery::ImagerySettings().OpenStreetMapHost = host;
  const QString again = MergeOnce(demo.m.w, picture);
  ASSERT_FALSE(again.isEmpty()) << "no keep question";
  EXPECT_GE(centres_, 9);
  EXPECT_EQ(CacheFiles().size(), 20);
  for (const QString& m : messages) ADD_FAILURE() << m.toStdString();
}

// The topographic-sheet merge from the dialog, the demo's map picture given
// the frame of a picture near Ottawa (45.1 to 45.6 N, 75.9 to 75.2 W).
class SheetMergeThroughTheWindow : public WebMergeThroughTheWindow {
 protected:
  void SetUp() override {
    WebMergeThroughTheWindow::SetUp();
    // Sheet 031g05 (45.25..45.5 N, 76..75.5 W) on the server: a zip holding a
    // GeoTIFF of one colour.
    const QString tif = dir_.filePath(QStringLiteral("toporama_031g05.tif"));
    ASSERT_TRUE(imagery::testing::WriteFileMakingFolders(
        tif, imagery::testing::MakePicture(200, 100, [](int, int) { return 0x20C040u; }, FIF_TIFF)));
    const QString zip =
        root_ + QStringLiteral("/pub/nrcan_rncan/raster/toporama/50k_geo_tif/031/g/toporama_031g05_geo.zip");
    QDir().mkpath(QFileInfo(zip).path());
    ASSERT_TRUE(platform::testing::RunToEnd(
        platform::testing::TestPython(),
        {QStringLiteral("-c"), QStringLiteral("import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
                                              "z.write(sys.argv[2], 'toporama_031g05.tif'); z.close()"),
         zip, tif},
        30000));
    imagery::ImagerySettings().TopoSheetHost = QStringLiteral("127.0.0.1:%1").arg(server_.Port());
    core::ProgramSettings().ToporamaPath = cache_;
    core::ProgramSettings().ToporamaSave = 1;
  }

  // The demo's first picture over the area near Ottawa.
  static pictures::frmPic* PictureNearOttawa(DemoInMainWindow& demo) {
    pictures::frmPic* picture = FirstPicture(demo);
    if (!picture) return nullptr;
    geodesy::PictureFrame f = picture->Pic().Frame();
    f.Pictype = 1;
    f.lon1 = f.lon4 = -75.9f;
    f.lon2 = f.lon3 = -75.2f;
    f.lat1 = f.lat2 = 45.6f;
    f.lat3 = f.lat4 = 45.1f;
    picture->Pic().SetFrame(f);
    return picture;
  }

  // The 1:50 000 sheets merged in copy mode through the dialog; the picture
  // as the keep question found it (null when it was not asked), the drawing
  // thrown away. `during` runs every 5 ms while the merge goes on.
  static QImage SheetMergeOnce(mainwindow::frmMain& main, pictures::frmPic* picture,
                               const std::function<void()>& during = {}) {
    OnModalDialog<imagery::frmMerge>([](imagery::frmMerge& d) {
      d.Source[4]->click();
      d.Source_Click(4);
      d.Source[401]->click();
      d.Mode[0]->click();
      d.Mode_Click(0);
      d.Apply->click();
    });
    QImage drawn;
    pictures::SetKeepQuestionForTests([&](const QString&) {
      drawn = picture->Picture1->Image();
      return kThrownAway;
    });
    QTimer timer;
    if (during) {
      timer.setInterval(5);
      QObject::connect(&timer, &QTimer::timeout, during);
      timer.start();
    }
    main.Item(QStringLiteral("mnuEditMerge"))->trigger();
    timer.stop();
    pictures::SetKeepQuestionForTests({});
    return drawn;
  }

  int SheetRequests() const { return int(server_.Log().count(QStringLiteral("toporama_031g05_geo.zip"))); }
};

TEST_F(SheetMergeThroughTheWindow, TwiceFetchesOnceAndPastesTheSameSheet) {
  DemoInMainWindow demo(true);
  pictures::frmPic* picture = PictureNearOttawa(demo);
  ASSERT_NE(picture, nullptr);
  const QImage before = picture->Picture1->Image();
  // Inside the sheet (45.375 N, 75.7 W) and south of it (45.2 N).
  const auto at = [&](const QImage& image, double lon, double lat) {
    return image.pixel(int((lon + 75.9) / 0.7 * (image.width() - 1) + 0.5),
                       int((45.6 - lat) / 0.5 * (image.height() - 1) + 0.5)) & 0xFFFFFF;
  };

  const QImage first = SheetMergeOnce(demo.m.w, picture);
  ASSERT_FALSE(first.isNull()) << "no keep question";
  EXPECT_EQ(SheetRequests(), 1);
  EXPECT_TRUE(QFile::exists(cache_ + QStringLiteral("/images/b50k/03/031g05.jpg")));
  const QRgb inside = at(first, -75.7, 45.375);
  EXPECT_NEAR(qRed(inside), 0x20, 6);
  EXPECT_NEAR(qGreen(inside), 0xC0, 6);
  EXPECT_EQ(at(first, -75.7, 45.2), at(before, -75.7, 45.2));

  // At once again: the sheet from the cache, the same picture.
  const QImage second = SheetMergeOnce(demo.m.w, picture);
  ASSERT_FALSE(second.isNull()) << "no keep question";
  EXPECT_EQ(SheetRequests(), 1) << "fetched again";
  EXPECT_EQ(zvwirn::testing::PixelDigest(second), zvwirn::testing::PixelDigest(first));
  for (const QString& m : messages) ADD_FAILURE() << m.toStdString();
}

// Stop pressed while the sheet server holds its answer (20 s): the merge ends
// there, asks nothing and keeps nothing, gives the menus back and leaves the
// picture as it was; the next run, the server answering, pastes the sheet.
TEST_F(SheetMergeThroughTheWindow, StoppedWhileTheServerHangsEndsThereAndTheNextRunPastes) {
  DemoInMainWindow demo(true);
  pictures::frmPic* picture = PictureNearOttawa(demo);
  ASSERT_NE(picture, nullptr);
  picture->PicCls();
  const QString before = zvwirn::testing::PixelDigest(picture->Picture1->Image());
  const QString host = imagery::ImagerySettings().TopoSheetHost;

  imagery::ImagerySettings().TopoSheetHost = host + QStringLiteral("/stall");
  QElapsedTimer clock;
  clock.start();
  bool stopped = false;
  const QImage asked = SheetMergeOnce(demo.m.w, picture, [&] {
    if (!stopped && demo.m.w.mnuStop->isEnabled() && Requests() == 1 && clock.elapsed() > 300) {
      stopped = true;
      demo.m.w.mnuStop->trigger();
    }
  });
  EXPECT_TRUE(stopped);
  EXPECT_LT(clock.elapsed(), 20000) << "waited for the hanging server's answer";
  EXPECT_TRUE(asked.isNull()) << "a stopped merge asked to keep";
  EXPECT_TRUE(CacheFiles().isEmpty()) << CacheFiles().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(zvwirn::testing::PixelDigest(picture->Picture1->Image()), before);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_FALSE(demo.m.w.mnuStop->isEnabled());
  for (const auto& [index, m] : demo.m.w.menu) EXPECT_TRUE(m->menuAction()->isEnabled()) << "menu " << index;
  for (const QString& m : messages) ADD_FAILURE() << m.toStdString();

  imagery::ImagerySettings().TopoSheetHost = host;
  ASSERT_FALSE(SheetMergeOnce(demo.m.w, picture).isNull()) << "no keep question";
  EXPECT_TRUE(QFile::exists(cache_ + QStringLiteral("/images/b50k/03/031g05.jpg")));
  for (const QString& m : messages) ADD_FAILURE() << m.toStdString();
}

// The tile server gone and no tile in the cache: the merge ends at the first
// tile, and the user is told the connection failed and where, not that the
// merge was completed.
TEST_F(WebMergeThroughTheWindow, NoConnectionAtAllIsSaidWithTheAddressNotCompleted) {
  DemoInMainWindow demo(true);
  pictures::frmPic* picture = FirstPicture(demo);
  ASSERT_NE(picture, nullptr);
  const QString host = imagery::ImagerySettings().OpenStreetMapHost;
  server_.Stop();
  for (const int16_t cacheMode : {0, 1}) {
    terrain::WebMapSave(imagery::kOpenStreetMapService) = cacheMode;
    messages.clear();
    EXPECT_TRUE(MergeOnce(demo.m.w, picture).isEmpty()) << "asked to keep after no connection";
    ASSERT_EQ(messages.size(), 1u) << "mode " << cacheMode << ", status line: " << demo.m.w.Label2->text().toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("http://") + host + QStringLiteral("/11/")))
        << messages[0].toStdString();
  }
  messages.clear();
}

}  // namespace
