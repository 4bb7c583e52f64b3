// The picture effects in the whole program, on a copy of the demo project:
// a flat flood from the lake, 100 m contours and the relief shading on the
// map picture, each through its window and kept; then a 30 degree rotation
// into a new picture, its correction, the map system and fit to window. With
// ZV_KEEP_OVERLAY_SHOTS set to a folder the pictures are kept there as PNG
// files.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/jobs.h"
#include "mainwindow/ui/frmMain.h"
#include "network/project.h"
#include "overlays/ui/frmContour.h"
#include "overlays/ui/frmFlood.h"
#include "overlays/ui/frmRotate.h"
#include "overlays/ui/frmShadow.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "terrain/terrainstate.h"
#include "testsupport/mainwindowtest.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::CopyDemoProject;
using zvwirn::testing::OnModalDialog;
using zvwirn::testing::OpenMainWindow;

using zvwirn::testing::ChangedPixels;

void KeepShot(const pictures::frmPic* picture, const char* name) {
  zvwirn::testing::KeepShot(picture->Picture1->Image(), name);
}

void Activate(mainwindow::frmMain& main, pictures::frmPic* picture) {
  for (QMdiSubWindow* sub : main.mdiArea->subWindowList())
    if (sub->widget() == picture) main.mdiArea->setActiveSubWindow(sub);
}

// The lowest cell whose eight neighbours lie at its height: the lake.
std::pair<int32_t, int32_t> LakeCell() {
  const terrain::Grid<int16_t>& g = terrain::TerrainState().ElevationGrid;
  std::pair<int32_t, int32_t> best{-1, -1};
  int16_t lowest = INT16_MAX;
  for (int32_t y = 1; y < g.LastY(); ++y)
    for (int32_t x = 1; x < g.LastX(); ++x) {
      const int16_t e = g.At(x, y);
      if (e >= lowest) continue;
      bool flat = true;
      for (int dy = -1; dy <= 1 && flat; ++dy)
        for (int dx = -1; dx <= 1; ++dx) flat &= g.At(x + dx, y + dy) == e;
      if (flat) lowest = e, best = {x, y};
    }
  return best;
}

TEST_F(MainWindowTest, PictureEffectsOnTheDemoMap) {
  QTemporaryDir project;
  const QString net = CopyDemoProject(project.path());
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  network::OpenNetworkFile(net);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  pictures::Pictures().SetCurrent(&picture->Pic());
  Activate(m.w, picture);
  std::vector<QString> asked;
  pictures::SetKeepQuestionForTests([&](const QString& caption) {
    asked.push_back(caption);
    return int16_t(0);  // keep in the picture
  });

  // A flat flood from the lake, blue, copied.
  const auto [lakeX, lakeY] = LakeCell();
  ASSERT_GE(lakeX, 0);
  terrain::TerrainState().CursorGridX = lakeX;
  terrain::TerrainState().CursorGridY = lakeY;
  QImage before = picture->Picture1->Image().copy();
  bool shown = false;
  OnModalDialog<overlays::frmFlood>([&](overlays::frmFlood& d) {
    shown = true;
    if (!d.Check1->isChecked()) d.Check1->click();
    d.Mode[0]->click();
    d.Command2->click();
  });
  m.w.Item(QStringLiteral("mnuFlood"))->trigger();
  ASSERT_TRUE(shown);
  const int32_t Y = terrain::TerrainState().ElevationGrid.LastY();
  EXPECT_EQ(picture->Picture1->Image().pixelColor(lakeX, Y - lakeY), QColor(0, 0, 255));
  EXPECT_GT(ChangedPixels(before, picture->Picture1->Image()), 1000);
  EXPECT_EQ(core::JobState(), 0);
  KeepShot(picture, "flood.png");

  // Contours every 100 m, multiplied, bold.
  before = picture->Picture1->Image().copy();
  shown = false;
  OnModalDialog<overlays::frmContour>([&](overlays::frmContour& d) {
    shown = true;
    d.Text1->setText(QStringLiteral("100"));
    d.Command4->click();
    d.Command1->click();
  });
  m.w.Item(QStringLiteral("mnuContour"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_GT(ChangedPixels(before, picture->Picture1->Image()), 1000);
  KeepShot(picture, "contours.png");

  // The relief shading at 15 degrees, 50 per cent.
  before = picture->Picture1->Image().copy();
  shown = false;
  OnModalDialog<overlays::frmShadow>([&](overlays::frmShadow& d) {
    shown = true;
    d.Text1->setText(QStringLiteral("15"));
    d.Text2->setText(QStringLiteral("50"));
    d.Command1->click();
  });
  m.w.Item(QStringLiteral("mnuShadow"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_GT(ChangedPixels(before, picture->Picture1->Image()), 1000);
  EXPECT_EQ(asked.size(), 3u);
  KeepShot(picture, "shadow.png");

  // A 30 degree turn into a new picture of type 2 with white corners.
  const size_t windows = pictures::PictureWindows().size();
  const int32_t W = picture->Picture1->ScaleWidth(), H = picture->Picture1->ScaleHeight();
  Activate(m.w, picture);
  OnModalDialog<overlays::frmRotate>([&](overlays::frmRotate& d) {
    d.Text1->setText(QStringLiteral("30"));
    d.Command1->click();
  });
  m.w.Item(QStringLiteral("mnuRot"))->trigger();
  ASSERT_EQ(pictures::PictureWindows().size(), windows + 1);
  pictures::frmPic* turned = pictures::PictureWindows().back();
  EXPECT_EQ(turned->Pic().Pictype, 2);
  EXPECT_NEAR(turned->Picture1->ScaleWidth(), 0.5 * H + 0.8660254 * W, 1);
  EXPECT_EQ(turned->Picture1->Image().pixelColor(1, 1), QColor(Qt::white));
  EXPECT_NE(turned->Picture1->Image().pixelColor(turned->Picture1->ScaleWidth() / 2, turned->Picture1->ScaleHeight() / 2),
            QColor(Qt::white));
  EXPECT_TRUE(turned->Pic().PicIsNew);
  KeepShot(turned, "rotated.png");

  // Its correction: a north-up picture of type 1 over the turned corners' box.
  Activate(m.w, turned);
  m.w.Item(QStringLiteral("mnuOrtho"))->trigger();
  ASSERT_EQ(pictures::PictureWindows().size(), windows + 2);
  pictures::frmPic* corrected = pictures::PictureWindows().back();
  EXPECT_EQ(corrected->Pic().Pictype, 1);
  EXPECT_TRUE(corrected->Pic().Source.startsWith(turned->Pic().Source));
  KeepShot(corrected, "corrected.png");

  // The map system widens the northern edge; fit to window makes a new picture too.
  Activate(m.w, picture);
  m.w.Item(QStringLiteral("mnuProject"))->trigger();
  ASSERT_EQ(pictures::PictureWindows().size(), windows + 3);
  EXPECT_GT(pictures::PictureWindows().back()->Picture1->ScaleWidth(), W);
  Activate(m.w, picture);
  m.w.Item(QStringLiteral("mnuFitpic"))->trigger();
  ASSERT_EQ(pictures::PictureWindows().size(), windows + 4);
  KeepShot(pictures::PictureWindows().back(), "fit.png");
  EXPECT_EQ(core::JobState(), 0);
  pictures::SetKeepQuestionForTests({});
}

}  // namespace

namespace {

int WhitePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(255, 255, 255);
  return n;
}

// Fit to the window and a quarter turn copy a picture whole, to its last
// row and column: the new picture's corner pixels are the source's corner
// pixels, and a picture without white gives a picture without white. (Its
// corners were placed a source pixel beyond the right and bottom pixels, so
// a white strip ran along those edges: three quarters of a 2 x 2 picture
// fitted to the window.)
TEST_F(MainWindowTest, FitAndQuarterTurnCopyThePictureToItsEdges) {
  QTemporaryDir dir;
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  pictures::SetKeepQuestionForTests([](const QString&) { return int16_t(0); });
  for (const QSize size : {QSize(2, 2), QSize(40, 30)}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(90, 90, 90));
    const QRgb corner[4] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(200, 200, 0)};
    const int W = size.width() - 1, H = size.height() - 1;
    image.setPixel(0, 0, corner[0]), image.setPixel(W, 0, corner[1]);
    image.setPixel(W, H, corner[2]), image.setPixel(0, H, corner[3]);
    const QString path = dir.filePath(QStringLiteral("plain%1.png").arg(size.width()));
    ASSERT_TRUE(image.save(path));
    pictures::frmPic* plain = pictures::OpenPictureFile(path, 0);
    ASSERT_NE(plain, nullptr);

    Activate(m.w, plain);
    const size_t windows = pictures::PictureWindows().size();
    m.w.Item(QStringLiteral("mnuFitpic"))->trigger();
    ASSERT_EQ(pictures::PictureWindows().size(), windows + 1);
    const QImage fitted = pictures::PictureWindows().back()->Pic().image;
    const int fw = fitted.width() - 1, fh = fitted.height() - 1;
    EXPECT_EQ(WhitePixels(fitted), 0) << size.width();
    EXPECT_EQ(fitted.pixel(0, 0), corner[0]) << size.width();
    EXPECT_EQ(fitted.pixel(fw, 0), corner[1]) << size.width();
    EXPECT_EQ(fitted.pixel(fw, fh), corner[2]) << size.width();
    EXPECT_EQ(fitted.pixel(0, fh), corner[3]) << size.width();

    // Clockwise: the top-left shows the source's bottom-left, and so on round.
    Activate(m.w, plain);
    OnModalDialog<overlays::frmRotate>([](overlays::frmRotate& d) {
      d.Text1->setText(QStringLiteral("90"));
      d.Command1->click();
    });
    m.w.Item(QStringLiteral("mnuRot"))->trigger();
    ASSERT_EQ(pictures::PictureWindows().size(), windows + 2);
    const QImage turned = pictures::PictureWindows().back()->Pic().image;
    ASSERT_EQ(turned.size(), size.transposed());
    const int tw = turned.width() - 1, th = turned.height() - 1;
    EXPECT_EQ(WhitePixels(turned), 0) << size.width();
    EXPECT_EQ(turned.pixel(0, 0), corner[3]) << size.width();
    EXPECT_EQ(turned.pixel(tw, 0), corner[0]) << size.width();
    EXPECT_EQ(turned.pixel(tw, th), corner[1]) << size.width();
    EXPECT_EQ(turned.pixel(0, th), corner[2]) << size.width();
  }
  pictures::SetKeepQuestionForTests({});
}

// A picture one pixel wide or high has no pixel size along that side, so it
// has no ground to turn through: a quarter turn is refused, naming its size
// (it opened a white picture). Fit to the window, a turn by 0, copies it
// with its own corners (the copy's corners were all 0).
TEST_F(MainWindowTest, APictureOnePixelWideOrHighIsFittedButNotTurned) {
  QTemporaryDir dir;
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  pictures::SetKeepQuestionForTests([](const QString&) { return int16_t(0); });
  for (const QSize size : {QSize(1, 5), QSize(5, 1)}) {
    SCOPED_TRACE(size.width());
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(200, 0, 0));
    const QString path = dir.filePath(QStringLiteral("line%1.png").arg(size.width()));
    ASSERT_TRUE(image.save(path));
    pictures::frmPic* line = pictures::OpenPictureFile(path, 0);
    ASSERT_NE(line, nullptr);
    line->Pic().Pictype = 1;
    line->Pic().lon1 = line->Pic().lon4 = 9.5f, line->Pic().lon2 = line->Pic().lon3 = 9.75f;
    line->Pic().lat1 = line->Pic().lat2 = 47.5f, line->Pic().lat3 = line->Pic().lat4 = 47.25f;

    Activate(m.w, line);
    const size_t windows = pictures::PictureWindows().size();
    messages.clear();
    OnModalDialog<overlays::frmRotate>([](overlays::frmRotate& d) {
      d.Text1->setText(QStringLiteral("90"));
      d.Command1->click();
    });
    m.w.Item(QStringLiteral("mnuRot"))->trigger();
    EXPECT_EQ(pictures::PictureWindows().size(), windows);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())))
        << messages[0].toStdString();

    Activate(m.w, line);
    messages.clear();
    m.w.Item(QStringLiteral("mnuFitpic"))->trigger();
    ASSERT_EQ(pictures::PictureWindows().size(), windows + 1);
    EXPECT_TRUE(messages.empty());
    const pictures::Picture& fitted = pictures::PictureWindows().back()->Pic();
    EXPECT_EQ(WhitePixels(fitted.image), 0);
    EXPECT_EQ(fitted.lon1, 9.5f);
    EXPECT_EQ(fitted.lon3, 9.75f);
    EXPECT_EQ(fitted.lat1, 47.5f);
    EXPECT_EQ(fitted.lat3, 47.25f);
  }
  pictures::SetKeepQuestionForTests({});
}

// A picture opened from a 16-bit grey PNG is read as it is shown: the grey
// scale runs on it (and asks to keep it) and fit to the window copies it
// (the committed image gave no pixels: nothing happened, and the copy was
// white).
TEST_F(MainWindowTest, ASixteenBitGreyPictureIsGreyedAndCopied) {
  QTemporaryDir dir;
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  int asked = 0;
  pictures::SetKeepQuestionForTests([&](const QString&) { return ++asked, int16_t(0); });
  QImage image(6, 4, QImage::Format_Grayscale16);
  image.fill(QColor(100, 100, 100));
  const QString path = dir.filePath(QStringLiteral("grey16.png"));
  ASSERT_TRUE(image.save(path));
  pictures::frmPic* plain = pictures::OpenPictureFile(path, 0);
  ASSERT_NE(plain, nullptr);
  Activate(m.w, plain);
  m.w.Item(QStringLiteral("mnuGrey"))->trigger();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(plain->Pic().PicIsNew);
  Activate(m.w, plain);
  const size_t windows = pictures::PictureWindows().size();
  m.w.Item(QStringLiteral("mnuFitpic"))->trigger();
  ASSERT_EQ(pictures::PictureWindows().size(), windows + 1);
  EXPECT_EQ(WhitePixels(pictures::PictureWindows().back()->Pic().image), 0);
  pictures::SetKeepQuestionForTests({});
}

}  // namespace
