// The path viewer's picture in pixels (sky, curvature band and ground at a
// column, the clearance-zone line on the ground top, two-pixel land-cover
// bars) and its window: start-up from the command line, a refused file that
// changes nothing, swap, copy without the overlays, the exit question.
#include "pathviewer/ui/Form1.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QGlyphRun>
#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/imagecanvas.h"
#include "core/ui/windowplace.h"
#include "pathviewer/profilegeometry.h"
#include "pathviewer/profilepicture.h"
#include "platform/ui/clipboard.h"
#include "testsupport/dialogworkarea.h"
#include "testsupport/labeltext.h"
#include "testsupport/scaledpointer.h"
#include "testsupport/testsupport.h"
#include "testsupport/textfit.h"

namespace pathviewer {
namespace {

// A straight 50 km path of points 1 km apart over flat ground at 100 m.
ViewerProfileRecord FlatPath(float antenna) {
  ViewerProfileRecord p;
  p.SiteName[1] = QStringLiteral("West");
  p.SiteName[2] = QStringLiteral("East");
  p.AntennaHeight[1] = p.AntennaHeight[2] = antenna;
  for (int i = 1; i <= 51; ++i) {
    p.Distance[size_t(i)] = float(i - 1);
    p.Elevation[size_t(i)] = 100;
  }
  return p;
}

QRgb Pixel(int32_t color) { return core::CanvasColor(color).rgb(); }

TEST(ProfilePixels, SkyBandAndGroundAtAColumn) {
  QImage image(600, 300, QImage::Format_RGB32);
  core::ImageCanvas canvas(image);
  ViewOptions o;
  o.Fresnel = {false, false, false, false, false};
  o.Labels = {false, false, false, false};
  const ViewerColorSlots colors = DefaultViewerColors();
  ProfileDrawingRecord d;
  ProfileLabels labels;
  ASSERT_TRUE(DrawPathProfile(canvas, FlatPath(100), o, colors, d, labels));
  const int x = int(std::lround(DistanceToX(d, 25)));
  const double ground = ElevationToY(d, 100 + double(d.Bulge[26]));
  const double base = ElevationToY(d, d.ElevationBottom + double(d.Bulge[26]));
  const double bottom = ElevationToY(d, d.ElevationBottom);
  ASSERT_LT(ground + 4, base);
  ASSERT_LT(base + 4, bottom);
  EXPECT_EQ(image.pixel(x, 10), Pixel(colors[3]));
  EXPECT_EQ(image.pixel(x, int(ground) + 2), Pixel(colors[2]));
  EXPECT_EQ(image.pixel(x, int(base) + 2), Pixel(colors[1]));
  EXPECT_EQ(image.pixel(x, 299), Pixel(core::Rgb(128, 128, 128)));  // the distance band
  EXPECT_FALSE(labels.SitesShown || labels.PropagationShown);
  // On the ray the band has no height.
  o.CurvatureOnGround = false;
  ASSERT_TRUE(DrawPathProfile(canvas, FlatPath(100), o, colors, d, labels));
  EXPECT_NE(image.pixel(x, int(ElevationToY(d, d.ElevationBottom)) - 2), Pixel(colors[1]));
}

TEST(ProfilePixels, ClearanceZoneLineTouchesTheGroundTopAndBarsAreTwoPixelsWide) {
  ViewerProfileRecord p = FlatPath(30);
  p.Elevation[16] = 140;  // a hill at 15 km gives the least clearance
  p.LandCoverClass[36] = 5;
  p.LandCoverHeight[36] = 40;
  QImage image(800, 400, QImage::Format_RGB32);
  core::ImageCanvas canvas(image);
  ViewOptions o;
  o.Fresnel = {false, false, false, false, true};
  o.Labels = {false, false, false, false};
  const ViewerColorSlots colors = DefaultViewerColors();
  ProfileDrawingRecord d;
  ProfileLabels labels;
  ASSERT_TRUE(DrawPathProfile(canvas, p, o, colors, d, labels));
  ASSERT_EQ(d.MinClearanceDistance, 15);
  const int x = int(std::lround(DistanceToX(d, 15)));
  const int top = int(std::lround(ElevationToY(d, 140 + double(d.Bulge[16]))));
  // The line (its segments alternate black and white) meets the ground top there.
  EXPECT_TRUE(image.pixel(x, top) == qRgb(255, 255, 255) || image.pixel(x, top) == qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(x, top - 3), Pixel(colors[3]));
  EXPECT_EQ(image.pixel(x, top + 3), Pixel(colors[2]));

  const int bx = int(std::lround(DistanceToX(d, 35)));
  const int by = int(std::lround(ElevationToY(d, 100 + double(d.Bulge[36]) + 20)));
  EXPECT_EQ(image.pixel(bx - 1, by), Pixel(LandCoverColor(5)));
  EXPECT_EQ(image.pixel(bx, by), Pixel(LandCoverColor(5)));
  EXPECT_NE(image.pixel(bx + 1, by), Pixel(LandCoverColor(5)));
  EXPECT_NE(image.pixel(bx - 2, by), Pixel(LandCoverColor(5)));
}

class PathViewerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetRegistryFolderForTests(dir_.path());
    previous_ = core::SetMessageSink([this](const QString& prompt, int32_t style) {
      messages_ << prompt;
      styles_ << style;
      return answer_;
    });
  }
  void TearDown() override { core::SetMessageSink(previous_); }
  QString WriteProfile(const QString& name, int points, float ground = 100) {
    QByteArray bytes = "Zavrel\r\nStart\r\nWest\r\n10.000\r\nEast\r\n20.000\r\n0.450000\r\n1.333\r\n";
    for (int i = 0; i < points; ++i)
      bytes += QStringLiteral("%1\t%2\t0\t0\t000.0\r\n").arg(i * 0.5, 0, 'f', 3).arg(ground + i).toLatin1();
    const QString path = dir_.filePath(name);
    testsupport::WriteWholeFile(path, bytes);
    return path;
  }

  QTemporaryDir dir_;
  QStringList messages_;
  QList<int32_t> styles_;
  int32_t answer_ = core::vbNo;
  core::MessageSink previous_;
};

TEST_F(PathViewerWindow, StartsFromTheCommandLineAndReadsAsFarAsEachFileAllows) {
  Form1 w(WriteProfile(QStringLiteral("a.txt"), 20));
  w.resize(700, 450);
  w.show();
  QApplication::processEvents();
  EXPECT_TRUE(messages_.isEmpty());
  EXPECT_EQ(CountDrawnPoints(w.Profile), 20);
  EXPECT_TRUE(w.Label1[1]->isVisible());
  EXPECT_TRUE(w.Label1[1]->text().startsWith(QStringLiteral("West\r\n")));
  EXPECT_TRUE(w.Label3->isVisible());
  EXPECT_FALSE(w.menu3[8]->isEnabled());  // no land cover in the file
  const QImage before = w.Picture1->Image;

  // A file that stops in its first record: the message names it, nothing is
  // drawn, and the profile on show stays whole, its sites and points as the
  // picture shows them: a click reads its point and the swap turns it round
  // (the points were gone: the click read "0.0 km", "0.0 m" over the picture
  // and the swap left it empty).
  const QString bad = dir_.filePath(QStringLiteral("bad.txt"));
  testsupport::WriteWholeFile(bad, "Start\r\nNorth\r\n5\r\nSouth\r\n7\r\n0.3\r\n1.333\r\n0\tnodata\t0\t0\r\n1\t5\t0\t0\r\n");
  const QString readout = w.Label3->text();
  w.LoadPathFile(bad);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(styles_[0], core::vbExclamation);
  EXPECT_TRUE(messages_[0].contains(bad));
  EXPECT_EQ(CountDrawnPoints(w.Profile), 20);
  EXPECT_EQ(w.Profile.SiteName[1], QStringLiteral("West"));
  EXPECT_FLOAT_EQ(w.Profile.AntennaHeight[1], 10);
  EXPECT_EQ(w.Picture1->Image, before);
  EXPECT_EQ(w.LastProfilePath, bad);  // the open dialog starts there
  w.MovePathCursor(float(w.Picture1->width() / 2), CursorMode::ToPosition);
  EXPECT_TRUE(w.Label3->text().startsWith(QStringLiteral("4.5 km\r\n109.0 m\r\n"))) << w.Label3->text().toStdString();
  w.MovePathCursor(float(w.Drawing.MinClearanceDistance), CursorMode::ToDistance);
  EXPECT_EQ(w.Label3->text(), readout);
  w.menu2_Click(3);
  EXPECT_EQ(CountDrawnPoints(w.Profile), 20);
  EXPECT_TRUE(w.Label1[1]->isVisible());
  EXPECT_TRUE(w.Label1[1]->text().startsWith(QStringLiteral("East\r\n")));
  w.menu2_Click(3);

  // A shorter second file leaves none of the first file's points.
  w.LoadPathFile(WriteProfile(QStringLiteral("b.txt"), 5));
  EXPECT_EQ(CountDrawnPoints(w.Profile), 5);
  EXPECT_EQ(w.Profile.Distance[6], 0);

  // More records than the viewer holds, a record that stops the reading
  // later on, a file cut inside a record: the points read are drawn, without
  // a word (the stopping record keeps its distance, and its ground 0 m).
  const QString longer = WriteProfile(QStringLiteral("long.txt"), 2100);
  QByteArray stops = testsupport::ReadWholeFile(WriteProfile(QStringLiteral("nodata.txt"), 10));
  stops.replace("2.500\t105", "2.500\tnodata");  // record 6
  testsupport::WriteWholeFile(dir_.filePath(QStringLiteral("nodata.txt")), stops);
  QByteArray cut = testsupport::ReadWholeFile(WriteProfile(QStringLiteral("cut.txt"), 10));
  cut.truncate(cut.indexOf("4.500\t") + 7);  // record 10 ends after its ground
  testsupport::WriteWholeFile(dir_.filePath(QStringLiteral("cut.txt")), cut);
  const struct {
    QString path;
    int points;
  } drawn[] = {{longer, kViewerPointCapacity}, {dir_.filePath(QStringLiteral("nodata.txt")), 6},
               {dir_.filePath(QStringLiteral("cut.txt")), 10}};
  for (const auto& c : drawn) {
    w.Picture1->Image.fill(Qt::black);
    w.LoadPathFile(c.path);
    EXPECT_EQ(messages_.size(), 1) << c.path.toStdString();
    EXPECT_EQ(CountDrawnPoints(w.Profile), c.points) << c.path.toStdString();
    EXPECT_NE(w.Picture1->Image.pixel(w.Picture1->Image.width() / 2, w.Picture1->Image.height() / 2), qRgb(0, 0, 0))
        << c.path.toStdString();
  }
}

// The message boxes' own buttons speak Persian, as in the planning program.
// The site names come from the profile file: shown as given above the
// profile, one that looks like markup keeps its tags, its entities and its
// lines ("<b>West</b>" read as markup lost its tags and ran into the
// elevation line).
TEST_F(PathViewerWindow, SiteNamesThatLookLikeMarkupAreShownAsGiven) {
  QByteArray bytes = "Zavrel\r\nStart\r\n<b>West</b>\r\n10.000\r\nEast &amp; <i>\r\n20.000\r\n0.450000\r\n1.333\r\n";
  for (int i = 0; i < 20; ++i) bytes += QStringLiteral("%1\t100\t0\t0\t000.0\r\n").arg(i * 0.5, 0, 'f', 3).toLatin1();
  const QString path = dir_.filePath(QStringLiteral("tags.txt"));
  testsupport::WriteWholeFile(path, bytes);
  Form1 w(path);
  w.resize(700, 450);
  w.show();
  QApplication::processEvents();
  EXPECT_TRUE(testsupport::ShownLabelText(w.Label1[1]).startsWith(QStringLiteral("<b>West</b>\r\n")))
      << w.Label1[1]->text().toStdString();
  EXPECT_TRUE(testsupport::ShownLabelText(w.Label1[2]).startsWith(QStringLiteral("East &amp; <i>\r\n")))
      << w.Label1[2]->text().toStdString();
}

// The labels over the picture read right to left as the window's words do,
// each value in its own order: the elevation word stands right of its value,
// a minus sign left of its digits and the unit right of them ("0400.0-"
// and a "m" cut off beyond the word were shown before). A Persian site name
// reads the same way; a Latin one is shown as it is.
TEST_F(PathViewerWindow, TheLabelsReadRightToLeftWithEachValueInItsOrder) {
  const QString hill = QString::fromUtf8("کوه 2");
  QByteArray bytes = core::WideToCodePage(QStringLiteral("Zavrel\r\nStart\r\n") + hill +
                                          QStringLiteral("\r\n10.000\r\nEast\r\n20.000\r\n0.450000\r\n1.333\r\n"));
  for (int i = 0; i < 20; ++i)
    bytes += QStringLiteral("%1\t%2\t0\t0\t000.0\r\n").arg(i * 0.5, 0, 'f', 3).arg(-400.5 + 40 * i).toLatin1();
  const QString path = dir_.filePath(QStringLiteral("below.txt"));
  testsupport::WriteWholeFile(path, bytes);
  Form1 w(path);
  w.resize(700, 450);
  w.show();
  QApplication::processEvents();

  // The x of each run of a label's line, laid out as the label draws it.
  const auto runsInOrder = [](const QLabel* label, int lineIndex, const QStringList& runs) {
    const QString line = label->text().split(QStringLiteral("\r\n")).value(lineIndex);
    QTextLayout layout(line, label->font());
    QTextOption option;
    option.setTextDirection(label->layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(2000);
    layout.endLayout();
    QList<qreal> left;
    for (const QString& run : runs) {
      const qsizetype k = line.indexOf(run);
      if (k < 0) return ::testing::AssertionFailure() << run.toStdString() << " not in " << line.toStdString();
      qreal x = 1e9;
      for (const QGlyphRun& g : layout.glyphRuns(int(k), 1)) x = std::min(x, g.boundingRect().left());
      left << x;
    }
    for (qsizetype k = 1; k < left.size(); ++k)
      if (!(left[k - 1] < left[k]))
        return ::testing::AssertionFailure() << runs[k - 1].toStdString() << " at " << left[k - 1] << " is not left of "
                                             << runs[k].toStdString() << " at " << left[k] << " in "
                                             << line.toStdString();
    return ::testing::AssertionSuccess();
  };
  const QString elevationWord = QString::fromUtf8("دگرساز"), antennaWord = QString::fromUtf8("آنتن");
  // Left to right on the screen.
  EXPECT_TRUE(runsInOrder(w.Label1[1], 0, {QStringLiteral("2"), QString::fromUtf8("کوه")}));
  EXPECT_TRUE(runsInOrder(w.Label1[1], 1, {QStringLiteral("-"), QStringLiteral("0400.5"), QStringLiteral("m"), elevationWord}));
  EXPECT_TRUE(runsInOrder(w.Label1[1], 2, {QStringLiteral("0010.0"), QStringLiteral("m"), antennaWord}));
  EXPECT_TRUE(runsInOrder(w.Label1[2], 1, {QStringLiteral("0359.5"), QStringLiteral("m"), elevationWord}));
  EXPECT_TRUE(runsInOrder(w.Label2, 3, {QStringLiteral("dB"), QString::fromUtf8("آزاد")}));
  EXPECT_TRUE(runsInOrder(w.Label2, 3, {QStringLiteral("105.0"), QStringLiteral("dB")}));
  // What the labels hold, the display marks left out, is the text as composed.
  EXPECT_TRUE(testsupport::ShownLabelText(w.Label1[1]).startsWith(hill + QStringLiteral("\r\n") + elevationWord +
                                                                  QStringLiteral(" -0400.5 m\r\n")))
      << w.Label1[1]->text().toStdString();
  EXPECT_EQ(testsupport::ShownLabelText(w.Label1[2]).section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("East"));
}

// With a fixed vertical scale the terrain beyond the antenna tops' range is
// cut off, and the read-out placed at the cursor's ground went with it: above
// the picture over a hill, below it under tall masts, where nothing showed.
// It is kept inside the picture, clear of the labels along the top.
TEST_F(PathViewerWindow, TheReadOutStaysInThePictureWhereAFixedScaleCutsTheGroundOff) {
  const struct {
    const char* name;
    float antenna;
    float hill;  // the middle point's ground
  } cases[] = {{"a hill above the picture", 10, 400}, {"the ground below the picture", 300, 100}};
  for (const auto& c : cases) {
    QByteArray bytes = QStringLiteral("Zavrel\r\nStart\r\nWest\r\n%1\r\nEast\r\n%1\r\n0.450000\r\n1.333\r\n")
                           .arg(c.antenna, 0, 'f', 3)
                           .toLatin1();
    for (int i = 0; i < 21; ++i)
      bytes += QStringLiteral("%1\t%2\t0\t0\t000.0\r\n").arg(i * 0.5, 0, 'f', 3).arg(i == 10 ? c.hill : 100).toLatin1();
    const QString path = dir_.filePath(QStringLiteral("fixed.txt"));
    testsupport::WriteWholeFile(path, bytes);
    Form1 w(path);
    w.resize(700, 450);
    w.show();
    QApplication::processEvents();
    w.menu33_Click(6);  // 100:1
    EXPECT_TRUE(w.Label2->isVisible()) << c.name << ": the propagation label over the middle";
    ASSERT_TRUE(w.Label3->isVisible()) << c.name;
    EXPECT_TRUE(w.Label3->text().startsWith(QStringLiteral("5.0 km\r\n"))) << c.name << ": " << w.Label3->text().toStdString();
    const QRect readout = w.Label3->geometry();
    EXPECT_TRUE(w.Picture1->rect().adjusted(0, 0, 0, -16).contains(readout))
        << c.name << ": the read-out at " << readout.y() << " of " << w.Picture1->height() << ", above the distance band";
    for (QLabel* l : {w.Label1[1], w.Label1[2], w.Label2}) {
      if (l->isVisible()) {
        EXPECT_FALSE(l->geometry().intersects(readout)) << c.name << ": over " << l->text().toStdString();
      }
    }
  }
}

// The distance numbers stand in the ten rows under their ticks: the
// picture's font is the largest up to 10 pixels whose ascent fits them, so
// no number loses its foot to the picture's edge (at 10 pixels a font with
// a taller ascent put the digits' bottom row below the picture: "2" read
// as "7"). Each number's ink in the band is all the ink the number has.
TEST_F(PathViewerWindow, TheDistanceNumbersAreWholeInTheirBand) {
  Form1 w(WriteProfile(QStringLiteral("a.txt"), 20));
  w.resize(700, 450);
  w.show();
  QApplication::processEvents();
  w.mnuhorz_Click(2);  // a tick every kilometre, numbered 1 to 9
  const QImage& picture = w.Picture1->Image;
  const int H = picture.height();
  const QFont font = PictureTextFont(w.Picture1->font());
  const QFontMetricsF metrics(font);
  const auto ink = [](const QImage& image, double left, double right, int top, int bottom) {
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
      for (int x = std::max(int(std::floor(left)), 0); x <= std::min(int(std::ceil(right)), image.width() - 1); ++x)
        if (qGray(image.pixel(x, y)) < 64) ++count;
    return count;
  };
  for (int km : {2, 3, 5}) {
    const QString text = QString::number(km);
    const double x = DistanceToX(w.Drawing, km) - metrics.horizontalAdvance(text) / 2;
    QImage roomy(picture.width(), 60, QImage::Format_RGB32);
    core::ImageCanvas canvas(roomy, core::Rgb(128, 128, 128));
    canvas.Clear();
    canvas.SetFont(font);
    canvas.Text(x, 10, text, core::Rgb(0, 0, 0));
    const double right = x + metrics.horizontalAdvance(text);
    const int whole = ink(roomy, x - 1, right + 1, 11, 60);  // below the row a tick ends in
    ASSERT_GT(whole, 0) << km;
    EXPECT_EQ(ink(picture, x - 1, right + 1, H - 9, H), whole) << km << " km: ink in the band against the whole number";
  }
}

TEST_F(PathViewerWindow, MessageButtonsInPersian) {
  QTranslator* t = PreparePathViewerProgram();
  core::SetMessageSink([this](const QString& prompt, int32_t style) {
    messages_ << prompt;
    styles_ << style;
    return answer_;
  });
  if (!t) GTEST_SKIP() << "Qt's Persian translations are not installed";
  for (const char* source : {"&Yes", "&No", "OK"}) {
    const QString text = QCoreApplication::translate("QPlatformTheme", source);
    EXPECT_NE(text, QLatin1String(source));
    EXPECT_FALSE(text.contains(QLatin1Char('&'))) << text.toStdString();
  }
  QCoreApplication::removeTranslator(t);  // the application, its parent, frees it
}

TEST_F(PathViewerWindow, SwapCopyCursorKeysAndTheExitQuestion) {
  Form1 w(WriteProfile(QStringLiteral("a.txt"), 9));
  w.resize(700, 450);
  w.show();
  QApplication::processEvents();
  w.menu2_Click(3);
  EXPECT_EQ(w.Profile.SiteName[1], QStringLiteral("East"));
  EXPECT_FLOAT_EQ(w.Profile.Elevation[1], 108);
  w.MovePathCursor(0, CursorMode::ToDistance);
  EXPECT_EQ(w.CursorIndex, 1);
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(&w, &right);
  EXPECT_EQ(w.CursorIndex, 2);

  w.menu2_Click(1);
  const QImage copied = platform::ClipboardPicture();
  EXPECT_EQ(copied.size(), w.Picture1->Image.size());
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), w.Picture1->Image);

  // A picture smaller than 400 x 200 keeps its size and gets scroll bars.
  w.resize(300, 180);
  QApplication::processEvents();
  EXPECT_GE(w.Picture1->width(), 400);
  EXPECT_TRUE(w.HScroll1->isVisibleTo(&w));

  answer_ = core::vbNo;
  EXPECT_FALSE(w.close());
  ASSERT_EQ(styles_.size(), 1);
  EXPECT_EQ(styles_[0], core::vbYesNo | core::vbQuestion);
}

// The horizontal bar of a picture larger than the window runs the way the
// picture does, left to right, in the right-to-left window: its right arrow
// and its right end show the picture's right part. Mirrored with the window,
// its slider stood at the right end over the picture's left part, and the
// right arrow did nothing.
TEST_F(PathViewerWindow, TheHorizontalBarRunsTheWayThePictureDoes) {
  Form1 w(WriteProfile(QStringLiteral("a.txt"), 20));
  ASSERT_EQ(w.layoutDirection(), Qt::RightToLeft);
  w.resize(250, 180);
  w.show();
  QApplication::processEvents();
  ASSERT_TRUE(w.HScroll1->isVisibleTo(&w));
  ASSERT_EQ(w.Picture1->x(), 0);
  const auto press = [&](int x) {
    const QPointF at(x, w.HScroll1->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, w.HScroll1->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.HScroll1, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w.HScroll1->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w.HScroll1, &up);
  };
  press(w.HScroll1->width() - 3);  // the right arrow
  EXPECT_LT(w.Picture1->x(), 0) << "the right arrow left the picture at its left end";
  w.HScroll1->setValue(w.HScroll1->maximum());
  EXPECT_EQ(w.Picture1->x() + w.Picture1->width(), w.HScroll1->width()) << "the picture's right end";
  press(2);  // the left arrow
  EXPECT_EQ(w.Picture1->x() + w.Picture1->width(), w.HScroll1->width() + w.HScroll1->singleStep());
}

// A window shrunk below its picture scrolls from the keyboard: Tab reaches
// both bars, whose keys take the picture to either end, and Left and Right
// still move the cursor while a bar has the focus. The bars took no focus,
// so no key could show the picture's hidden part.
TEST_F(PathViewerWindow, AWindowSmallerThanItsPictureScrollsFromTheKeyboard) {
  Form1 w(WriteProfile(QStringLiteral("a.txt"), 20));
  w.resize(250, 150);
  w.show();
  QApplication::setActiveWindow(&w);
  QApplication::processEvents();
  ASSERT_TRUE(w.HScroll1->isVisibleTo(&w));
  ASSERT_TRUE(w.VScroll1->isVisibleTo(&w));
  const auto press = [&w](int key) {
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(at, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(at, &up);
    QApplication::processEvents();
  };
  const auto tabTo = [&](QWidget* bar) {
    for (int i = 0; i < 4 && QApplication::focusWidget() != bar; ++i) press(Qt::Key_Tab);
    return QApplication::focusWidget() == bar;
  };

  ASSERT_TRUE(tabTo(w.HScroll1)) << "Tab does not reach the horizontal bar";
  press(Qt::Key_End);
  EXPECT_EQ(w.Picture1->x() + w.Picture1->width(), w.HScroll1->width()) << "End shows the picture's right end";
  w.MovePathCursor(0, CursorMode::ToDistance);
  const int cursor = w.CursorIndex;
  const int left = w.Picture1->x();
  press(Qt::Key_Right);
  EXPECT_EQ(w.CursorIndex, cursor + 1) << "Right moves the cursor from the bar";
  EXPECT_EQ(w.Picture1->x(), left);
  press(Qt::Key_Home);
  EXPECT_EQ(w.Picture1->x(), 0);

  ASSERT_TRUE(tabTo(w.VScroll1)) << "Tab does not reach the vertical bar";
  press(Qt::Key_PageDown);
  EXPECT_EQ(w.Picture1->y(), -w.VScroll1->pageStep());
  press(Qt::Key_End);
  EXPECT_EQ(w.Picture1->y() + w.Picture1->height(), w.VScroll1->height()) << "End shows the picture's foot";
  press(Qt::Key_Left);
  EXPECT_EQ(w.CursorIndex, cursor) << "Left moves the cursor from the bar";

  // Grown past its picture, the bars hide and the window's keys go on.
  w.resize(700, 450);
  QApplication::processEvents();
  ASSERT_FALSE(w.VScroll1->isVisibleTo(&w));
  const int before = w.CursorIndex;
  press(Qt::Key_Right);
  EXPECT_EQ(w.CursorIndex, before + 1);
}

// The colour entries open Qt's colour dialog inside the work area: on a
// screen of 683 x 384 (1,366 x 768 at a scale of 2) its OK and Cancel stood
// below the screen's foot. Cancel keeps the colour.
TEST_F(PathViewerWindow, TheColourDialogsButtonsAreInReachOnASmallScreen) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 683, 384));
  Form1 w(WriteProfile(QStringLiteral("a.txt"), 20));
  w.show();
  QApplication::processEvents();
  const int32_t ground = w.ViewerColors[2];
  int buttons = 0;
  QTimer::singleShot(0, [&] {
    buttons = screen.ExpectModalButtonsInReach();
    if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  w.menu34_Click(2);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(w.ViewerColors[2], ground);
}

// The same for File > load's dialog: its file type row and Cancel lay below
// the screen's foot. It opens on the last file read.
TEST_F(PathViewerWindow, TheOpenDialogsButtonsAreInReachOnASmallScreen) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 683, 384));
  const QString path = WriteProfile(QStringLiteral("a.txt"), 20);
  Form1 w(path);
  w.show();
  QApplication::processEvents();
  int buttons = 0;
  QString proposed;
  QTimer::singleShot(0, [&] {
    buttons = screen.ExpectModalButtonsInReach();
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) proposed = name->text();
    dialog->reject();
  });
  w.menu1_Click(1);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(proposed, QStringLiteral("a.txt"));
  EXPECT_EQ(CountDrawnPoints(w.Profile), 20);
}

// At a screen scale of 2 a click over the right half of a column came to
// the profile rounded to the next column, and with several points to a
// column the cursor took a point of that next column. A click takes the
// column it is over, as at a scale of 1.
TEST_F(PathViewerWindow, AClickAtAScaleOfTwoTakesTheColumnItIsOver) {
  Form1 w(WriteProfile(QStringLiteral("a.txt"), 1500));
  w.resize(700, 450);
  w.show();
  QApplication::processEvents();
  for (const int column : {100, 250, 399}) {
    QMouseEvent whole(QEvent::MouseButtonPress, QPointF(column, 50), w.Picture1->mapToGlobal(QPointF(column, 50)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Picture1, &whole);
    const int atScaleOne = w.CursorIndex;
    w.MovePathCursor(0, CursorMode::ToDistance);
    QMouseEvent half = testsupport::MouseEventAsDelivered(QEvent::MouseButtonPress, w.Picture1,
                                                          QPointF(column + 0.5, 50.5), Qt::LeftButton, Qt::LeftButton);
    QApplication::sendEvent(w.Picture1, &half);
    EXPECT_EQ(w.CursorIndex, atScaleOne) << column;
  }
}

// The window opens centred at 600 x 400; on a screen too small for that
// (1,366 x 768 or 1,024 x 600 at a scale of 2) it opened with its title bar
// above the screen's top and its foot below the bottom. It is made no larger
// than the work area with its frame, and lies on it.
TEST_F(PathViewerWindow, OpensWhollyOnAWorkAreaSmallerThanItsSize) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect s = screen->availableGeometry();
  const struct {
    const char* name;
    QRect area;
  } cases[] = {{"1366 x 768 at a scale of 2", QRect(0, 0, 683, 384)},
               {"1024 x 600 at a scale of 2, a panel at the top", QRect(0, 15, 512, 285)},
               {"1366 x 768", QRect(0, 0, 1366, 768)}};
  for (const auto& c : cases) {
    core::SetDialogWorkAreaForTests(c.area);
    Form1 w;
    core::SetDialogWorkAreaForTests(QRect());
    const int title = w.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect frame(w.pos(), w.size() + QSize(8, title + 4));
    EXPECT_TRUE(c.area.contains(frame)) << c.name << ": frame at " << frame.x() << "," << frame.y() << " "
                                        << frame.width() << " x " << frame.height();
    if (c.area.contains(QRect(QPoint(s.x() + (s.width() - 600) / 2, s.y() + (s.height() - 400) / 2),
                              QSize(600, 400) + QSize(8, title + 4)))) {
      // Where it fits it opens as before: 600 x 400, centred on the screen.
      EXPECT_EQ(w.size(), QSize(600, 400)) << c.name;
      EXPECT_EQ(w.pos(), QPoint(s.x() + (s.width() - 600) / 2, s.y() + (s.height() - 400) / 2)) << c.name;
    }
  }
}

TEST_F(PathViewerWindow, EmptyStartAndOptionMarks) {
  Form1 w;
  w.show();
  QApplication::processEvents();
  EXPECT_TRUE(messages_.isEmpty());
  EXPECT_FALSE(w.Label1[1]->isVisible());
  const ViewOptions o = w.Options();
  EXPECT_TRUE(o.Fresnel[1] && o.Fresnel[4] && !o.Fresnel[2] && !o.Fresnel[3]);
  EXPECT_TRUE(o.CurvatureOnGround);
  EXPECT_EQ(o.VerticalScale, 1);
  w.menu33_Click(4);
  w.mnuhorz_Click(3);
  w.menu32_Click(2);
  const ViewOptions changed = w.Options();
  EXPECT_EQ(changed.VerticalScale, 4);
  EXPECT_EQ(changed.HorizontalScaleChoice, 2);
  EXPECT_FALSE(changed.CurvatureOnGround);
  EXPECT_EQ(w.menu34[4]->text(), w.menu3[3]->text());
  EXPECT_EQ(w.menu35[3]->text(), w.menu3[3]->text());
  const ViewerDialogs qtDialogs = PathViewerDialogs();
  PathViewerDialogs().ChooseColor = [](QWidget*, int32_t) { return core::Rgb(1, 2, 3); };
  w.menu34_Click(4);
  PathViewerDialogs() = qtDialogs;
  EXPECT_EQ(w.ViewerColors[4], core::Rgb(1, 2, 3));
  answer_ = core::vbYes;
  w.setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_TRUE(w.close());
}

}  // namespace
}  // namespace pathviewer

namespace pathviewer {
namespace {

// Every text of the path viewer's window is shown whole, with a profile open.
TEST_F(PathViewerWindow, EveryTextIsShownWhole) {
  Form1 w(WriteProfile(QStringLiteral("a.txt"), 20));
  w.show();
  QApplication::processEvents();
  for (const testsupport::TextCut& c : testsupport::FindCutTexts(&w, QStringLiteral("Form1")))
    ADD_FAILURE() << c.Describe();
}

}  // namespace
}  // namespace pathviewer
