#include "pictures/ui/frmPic.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QPushButton>
#include <QTimer>

#include <FreeImage.h>

#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "core/rounding.h"
#include "pictures/pictureoverlay.h"
#include "pictures/pictureset.h"
#include "pictures/ui/currentpicture.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ports.h"
#include "pictures/signallayer.h"
#include "pictures/ui/picturebox.h"
#include "testsupport/barclick.h"
#include "testsupport/fakeshell.h"

namespace pictures {
namespace {

class PictureWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    window = CreatePictureWindow();
    ASSERT_TRUE(window->Pic().WithFreeImage);
  }
  void TearDown() override {
    core::JobState() = 0;
    for (frmPic* w : PictureWindows()) delete w;
    SetKeepQuestionForTests({});
    core::ResetJobControl();
  }

  // A committed white image of w x h in a window whose inner area is W x H.
  void Setup(int W, int H, int w, int h) {
    window->resize(W, H);
    window->Picture1->SetDrawingSize(w, h);
    window->Picture1->Cls();
    window->PicSet();
    ASSERT_TRUE(window->Pic().dib);
  }
  int BarHeight() const { return window->HScroll1->sizeHint().height(); }
  int BarWidth() const { return window->VScroll1->sizeHint().width(); }

  void Paint(int x, int y, QRgb colour) {
    window->Picture1->Image().setPixel(x, y, colour);
    window->Picture1->update();
  }

  frmPic* window = nullptr;
};

TEST_F(PictureWindow, LayoutAddsScrollBarsOnlyWhereTheImageDoesNotFit) {
  // Exactly the inner size: no bar, image at the top-left corner.
  Setup(300, 200, 300, 200);
  EXPECT_TRUE(window->HScroll1->isHidden());
  EXPECT_TRUE(window->VScroll1->isHidden());
  EXPECT_TRUE(window->Picture2->isHidden());
  EXPECT_EQ(window->PictureLeft(), 0);
  EXPECT_EQ(window->PictureTop(), 0);

  // One pixel wider: the horizontal bar takes height from the window, so the
  // vertical bar follows, and the horizontal visible width shrinks by it.
  Setup(300, 200, 301, 200);
  EXPECT_FALSE(window->HScroll1->isHidden());
  EXPECT_FALSE(window->VScroll1->isHidden());
  EXPECT_FALSE(window->Picture2->isHidden());
  const int w = 300 - BarWidth(), h = 200 - BarHeight();
  EXPECT_EQ(window->HScroll1->width(), w);
  EXPECT_EQ(window->HScroll1->maximum(), 301 - w);
  EXPECT_EQ(window->VScroll1->height(), h);
  EXPECT_EQ(window->VScroll1->maximum(), 200 - h);
  EXPECT_EQ(window->Picture2->geometry(), QRect(w, h, BarWidth(), BarHeight()));

  // Wider only, with room in height for the bar: only the horizontal bar.
  Setup(300, 200 + BarHeight(), 301, 200);
  EXPECT_FALSE(window->HScroll1->isHidden());
  EXPECT_TRUE(window->VScroll1->isHidden());
}

// The main window's state a picture window reads and leaves goes through the
// shell: the size grip's picture in the corner between the bars, the project
// in the main window's caption, the window state for the next picture window.
TEST_F(PictureWindow, ReadsAndLeavesTheMainWindowsStateThroughTheShell) {
  testsupport::FakeShell shell;
  QPixmap grip(12, 12);
  grip.fill(Qt::red);
  shell.sizeGrip = grip;
  shell.childState = 2;
  shell.projectFileName = QStringLiteral("/projects/demo.dat");
  const int16_t unicode = core::TextState().UnicodeMode;
  core::TextState().UnicodeMode = 1;
  Setup(200, 150, 400, 300);  // both bars
  window->Form_Resize();
  core::TextState().UnicodeMode = unicode;
  EXPECT_EQ(window->Picture2->pixmap().toImage(), grip.toImage());
  EXPECT_TRUE(shell.mainTitle.startsWith(core::ShortenedPath(shell.projectFileName) + QStringLiteral(" - ")))
      << shell.mainTitle.toStdString();
  EXPECT_EQ(shell.childState, 0);  // resized in the normal state
}

TEST_F(PictureWindow, SmallPicturesAreCentredToHalfPixels) {
  Setup(101, 100, 50, 51);
  EXPECT_EQ(window->PictureLeft(), 25.5);
  EXPECT_EQ(window->PictureTop(), 24.5);
}

TEST_F(PictureWindow, CentringAndScrollingMoveThePicture) {
  Setup(100, 100, 400, 300);
  window->PicCentre();
  const int maximum = 400 - (100 - BarWidth());
  EXPECT_EQ(window->HScroll1->maximum(), maximum);
  EXPECT_EQ(window->HScroll1->value(), core::RoundHalfEven(maximum / 2.0));
  EXPECT_EQ(window->PictureLeft(), -window->HScroll1->value());
  EXPECT_EQ(window->PictureTop(), -window->VScroll1->value());
  // A relayout keeps the scroll position.
  const double left = window->PictureLeft();
  LayoutPictureWindow(window);
  EXPECT_EQ(window->PictureLeft(), left);
}

// The horizontal bar of a picture wider than its window runs the way the
// picture does, left to right, in the right-to-left window: its right arrow
// and its right end show the picture's right part. Mirrored with the window,
// its right arrow did nothing at the picture's left end and its right end
// showed the picture's left part.
TEST_F(PictureWindow, TheHorizontalBarRunsTheWayThePictureDoes) {
  Setup(200, 150, 600, 300);
  window->show();
  QApplication::processEvents();
  ASSERT_EQ(window->layoutDirection(), Qt::RightToLeft);
  ASSERT_FALSE(window->HScroll1->isHidden());
  QScrollBar* bar = window->HScroll1;
  const auto press = [bar](int x) { testsupport::ClickHorizontalBarAt(bar, x); };
  bar->setValue(bar->minimum());
  ASSERT_EQ(window->PictureLeft(), 0);
  press(bar->width() - 3);  // the right arrow
  EXPECT_EQ(window->PictureLeft(), -bar->singleStep()) << "the right arrow moves toward the picture's right part";
  press(2);  // the left arrow
  EXPECT_EQ(window->PictureLeft(), 0);
  // A click on the track right of the slider pages toward the right part.
  press(bar->width() - 3 * bar->height());
  EXPECT_EQ(window->PictureLeft(), -bar->pageStep());
}

TEST_F(PictureWindow, LoadingNothingDropsTheImageAndShowsNoBar) {
  Setup(500, 500, 400, 300);
  window->PicLoad(QString());
  EXPECT_FALSE(window->Pic().dib);
  EXPECT_TRUE(window->Picture1->isHidden());
  // A layout without image makes no scroll bar or grip visible.
  window->resize(100, 100);
  EXPECT_TRUE(window->HScroll1->isHidden());
  EXPECT_TRUE(window->VScroll1->isHidden());
  EXPECT_TRUE(window->Picture2->isHidden());
}

TEST_F(PictureWindow, PicClsRestoresTheCommittedPictureExactly) {
  Setup(200, 200, 40, 30);
  Paint(3, 4, qRgb(200, 10, 20));
  window->PicSet();
  const QImage committed = window->Picture1->Image().copy();
  window->PicCls();
  EXPECT_EQ(window->Picture1->Image(), committed);  // right after PicSet: nothing changes

  Paint(10, 10, qRgb(0, 0, 255));
  window->Picture1->SetDrawingSize(60, 50);  // a tool that also grew the surface
  window->PicCls();
  EXPECT_EQ(window->Picture1->Image(), committed);
  EXPECT_EQ(window->Picture1->ScaleWidth(), 40);
  EXPECT_EQ(window->Picture1->ScaleHeight(), 30);
}

// The window's painting surface paints into its picture exactly as a
// surface over a picture without a window does, every pen included.
TEST_F(PictureWindow, ItsSurfacePaintsThePicturesPixelsAsAWindowlessPictureDoes) {
  Setup(300, 200, 300, 200);
  PictureSet set;
  Picture& plain = set.Add();
  plain.image = window->Pic().image.copy();
  PictureOverlay windowless(plain, set);

  const double xs[] = {10, 80, 150, 40}, ys[] = {20, 150, 30, 90};
  for (Surface* s : {&window->Overlays().Paint(), &windowless.Paint()}) {
    s->PaintLine(5, 5, 290, 190, 0x0000FF, 3, false);
    s->PaintLine(5, 190, 290, 5, 0x00FF00, 1, true);
    s->PaintBox(200, 20, 260, 60, 0xFF0000);
    s->PaintCircle(100, 100, 20, 0x00FFFF, 0x000000);
    s->PaintMaskDisc(150, 120, 25, 0x808080);
    s->PaintPoint(7, 180, 0x123456);
    s->PaintPolyline(xs, ys, 4, 0xFF00FF, 2);
    s->PaintStroke(xs, ys, 4, 0x00C0C0, 3, true);
    s->PaintRing(xs, ys, 4, 0x406080, false);
    s->PaintCircleOutline(220, 150, 12, 0x0080FF, 2, true);
    s->PaintCircleStroke(60, 60, 30, 0x804000, 2, true);
  }
  const QImage& shown = window->Picture1->Image();
  EXPECT_EQ(&shown, &window->Pic().image);  // painting lands in the picture
  ASSERT_EQ(shown.size(), plain.image.size());
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != plain.image.pixel(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_NE(shown.pixel(7, 180), qRgb(255, 255, 255));
}

TEST_F(PictureWindow, ClosingDuringAJobStopsTheJobAndKeepsTheWindow) {
  QPointer<frmPic> guard(window);
  Pictures().SetCurrent(&window->Pic());
  core::JobState() = 7;
  EXPECT_FALSE(window->close());
  EXPECT_EQ(core::JobState(), 0);
  ASSERT_FALSE(guard.isNull());
  EXPECT_EQ(PictureWindowFor(Pictures().Current()), window);
  // Idle: the window closes and is no longer the current picture.
  EXPECT_TRUE(window->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(PictureWindowFor(Pictures().Current()), nullptr);
  window = nullptr;
}

TEST_F(PictureWindow, ShowsAPictureOfTheSetThatLeavesTheSetWithTheWindow) {
  PictureSet& set = Pictures();
  ASSERT_TRUE(set.Contains(&window->Pic()));
  Setup(200, 100, 40, 30);
  // What the box shows is the picture's image: drawing on the picture from
  // outside the window is what the window shows, and the reverse.
  EXPECT_EQ(&window->Picture1->Image(), &window->Pic().image);
  window->Pic().image.setPixel(3, 4, qRgb(1, 2, 3));
  set.NotifyChanged(window->Pic(), CanvasRect{3, 4, 3, 4});
  EXPECT_EQ(window->Picture1->Image().pixel(3, 4), qRgb(1, 2, 3));
  EXPECT_EQ(window->Pic().Width(), 40);

  // The window's record, as the picture files see it, is the picture.
  EXPECT_EQ(&window->Picture(), static_cast<PictureRecord*>(&window->Pic()));
  window->SetCaption(QStringLiteral("area.jpg"));
  EXPECT_EQ(window->Pic().caption, window->Caption());

  Pictures().SetCurrent(&window->Pic());
  EXPECT_EQ(set.Current(), &window->Pic());
  Pictures().SetCurrent(nullptr);
  EXPECT_EQ(set.Current(), nullptr);

  // A job holding the picture across the window's close sees it closed,
  // with the pixels it had.
  std::shared_ptr<Picture> held = set.Hold(&window->Pic());
  Pictures().SetCurrent(&window->Pic());
  delete window;
  window = nullptr;
  EXPECT_FALSE(set.Contains(held.get()));
  EXPECT_TRUE(held->Closed());
  EXPECT_EQ(set.Current(), nullptr);
  EXPECT_EQ(held->image.pixel(3, 4), qRgb(1, 2, 3));
}

TEST_F(PictureWindow, TheSetMakesThePictureAndItsAddedListenerOpensTheWindow) {
  PictureSet& set = Pictures();
  const size_t pictures = set.All().size(), windows = PictureWindows().size();

  // A window asked for: one picture added to the set, and the window shows
  // that very picture (the window makes none of its own).
  frmPic* empty = CreatePictureWindow();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(set.All().size(), pictures + 1);
  EXPECT_EQ(&empty->Pic(), set.All().back());
  EXPECT_EQ(PictureWindowFor(&empty->Pic()), empty);

  // A picture the set makes with its image (a new picture from logic) gets
  // a window that shows those pixels at their size.
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  image.setPixel(29, 19, qRgb(200, 100, 50));
  geodesy::PictureFrame frame;
  frame.Pictype = 2;
  frame.lon1 = 7, frame.lat1 = 47, frame.lon2 = 8, frame.lat2 = 46;
  Picture& made = set.New(frame, image, QStringLiteral("made by logic"));
  frmPic* shown = PictureWindowFor(&made);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(PictureWindows().size(), windows + 2);
  EXPECT_EQ(shown->Picture1->ScaleWidth(), 30);
  EXPECT_EQ(shown->Picture1->ScaleHeight(), 20);
  EXPECT_EQ(shown->Picture1->Image().pixel(29, 19), qRgb(200, 100, 50));
  EXPECT_EQ(made.image.pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_FALSE(shown->Picture1->isHidden());
  EXPECT_EQ(PictureWindowFor(set.Current()), shown);

  // Closed in the set (not by the window): the window goes too.
  QPointer<frmPic> guard(shown);
  set.Close(&made);
  EXPECT_EQ(PictureWindowFor(&made), nullptr);
  EXPECT_EQ(PictureWindows().size(), windows + 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());

  // Closed by its window: the picture leaves the set.
  Picture* emptyPicture = &empty->Pic();
  delete empty;
  EXPECT_FALSE(set.Contains(emptyPicture));
  EXPECT_EQ(set.All().size(), pictures);
}

// Opening a file: the set reads the picture whole (image, corners, signal
// layer) and its added listener opens the window that shows it; the same
// file again is the same picture; a file the set does not take leaves the
// set and the windows as they were.
TEST_F(PictureWindow, AFileOpensThroughTheSetAndABadOneLeavesTheSetAsItWas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
  QImage image(12, 9, QImage::Format_RGB32);
  image.fill(qRgb(250, 250, 250));
  image.setPixel(11, 8, qRgb(20, 140, 60));
  ASSERT_TRUE(image.save(path("area.png")));
  ASSERT_TRUE(image.save(path("bad.png")));
  auto write = [&path](const char* name, const QByteArray& bytes) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write("area.adr", "from adr\r\n7,47\r\n8,46\r\n");
  write("bad.adr", "bad\r\n-1,north\r\n");
  SignalLayer layer;  // 3 x 2 cells of 4 pixels, as a study lays them over 12 x 9 pixels
  layer.DimSig(2, 1, 4);
  layer.grid.At(2, 1) = 77;
  ASSERT_TRUE(layer.SigSavePic(path("area.sig")));
  QStringList messages;
  const core::MessageSink previous = core::SetMessageSink([&messages](const QString& prompt, int32_t) {
    messages << prompt;
    return core::vbOK;
  });

  PictureSet& set = Pictures();
  int added = 0;
  const int listener = set.AddAddedListener([&added](Picture&) { ++added; });
  frmPic* opened = OpenPictureFile(path("area.png"), kQuadPicture);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(&opened->Pic(), set.All().back());
  EXPECT_EQ(opened->Pic().filename, path("area.png"));
  EXPECT_EQ(opened->Caption(), core::ShortenedPath(path("area.png")));
  EXPECT_EQ(opened->Pic().Pictype, kQuadPicture);
  EXPECT_EQ(opened->Pic().Source, QStringLiteral("from adr"));
  EXPECT_EQ(opened->Pic().signal.header.pix, 4);  // the window keeps the layer read with the file
  EXPECT_EQ(opened->Pic().signal.grid.At(2, 1), 77);
  EXPECT_EQ(opened->Picture1->ScaleWidth(), 12);
  EXPECT_EQ(opened->Picture1->Image().pixel(11, 8), qRgb(20, 140, 60));
  EXPECT_FALSE(opened->Picture1->isHidden());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

  EXPECT_EQ(OpenPictureFile(path("AREA.png"), kQuadPicture), opened);  // the same file: the same picture
  EXPECT_EQ(added, 1);

  const std::vector<Picture*> pictures = set.All();
  const size_t windows = PictureWindows().size();
  EXPECT_EQ(OpenPictureFile(path("bad.png"), kQuadPicture), nullptr);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(path("bad.adr")));
  EXPECT_EQ(OpenPictureFile(path("nowhere.png"), kQuadPicture), nullptr);
  EXPECT_EQ(set.All(), pictures);
  EXPECT_EQ(PictureWindows().size(), windows);
  EXPECT_EQ(added, 1);
  set.RemoveListener(listener);
  core::SetMessageSink(previous);
}

TEST_F(PictureWindow, AGeneratedViewIsAPictureOfTheSetShownInItsOwnWindow) {
  Pictures().SetCurrent(&window->Pic());
  const int32_t untitled = UntitledPictureCount();
  const size_t pictures = Pictures().All().size();
  QImage view(24, 16, QImage::Format_ARGB32);
  view.fill(qRgb(0, 128, 255));
  view.setPixel(23, 15, qRgb(255, 255, 0));
  ShowGeneratedPicture(view, QStringLiteral("link 1-2"), QStringLiteral("the link's view"), 7.5f, 47.25f, 8.5f,
                       46.75f);

  ASSERT_EQ(Pictures().All().size(), pictures + 1);
  Picture& made = *Pictures().All().back();
  frmPic* shown = PictureWindowFor(&made);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Caption(), QStringLiteral("link 1-2"));
  EXPECT_EQ(made.filename, QStringLiteral("link 1-2"));
  EXPECT_EQ(made.Pictype, kGeneratedView);
  EXPECT_EQ(made.Source, QStringLiteral("the link's view"));
  EXPECT_EQ(made.lon1, 7.5f);
  EXPECT_EQ(made.lat1, 47.25f);
  EXPECT_EQ(made.lon2, 8.5f);
  EXPECT_EQ(made.lat2, 46.75f);
  EXPECT_TRUE(made.PicIsNew);
  // Committed, at its size, in the window's image format.
  ASSERT_TRUE(made.dib);
  EXPECT_EQ(FreeImage_GetWidth(made.dib.get()), 24u);
  EXPECT_EQ(shown->Picture1->ScaleWidth(), 24);
  EXPECT_EQ(shown->Picture1->Image().format(), QImage::Format_RGB32);
  EXPECT_EQ(shown->Picture1->Image().pixel(23, 15), qRgb(255, 255, 0));
  shown->Picture1->Image().setPixel(0, 0, qRgb(1, 1, 1));
  shown->PicCls();
  EXPECT_EQ(shown->Picture1->Image().pixel(0, 0), qRgb(0, 128, 255));
  // An untitled number used up, and the current picture left as it was.
  EXPECT_EQ(UntitledPictureCount(), untitled + 1);
  EXPECT_EQ(Pictures().Current(), &window->Pic());
}

TEST_F(PictureWindow, DuplicateHasTheFrameAndAWhiteImageOfTheSameSize) {
  Setup(200, 200, 40, 30);
  Paint(1, 1, qRgb(255, 0, 0));
  window->PicSet();
  window->Pic().Source = QStringLiteral("alps.map");
  window->Pic().Pictype = 2;
  window->Pic().lon1 = 7.5f;
  window->Pic().lat3 = 45.25f;
  window->Pic().Mapmode = 5;
  frmPic* copy = DuplicatePictureWindow(window);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(PictureWindowFor(Pictures().Current()), copy);
  EXPECT_EQ(copy->Pic().Source, window->Pic().Source);
  EXPECT_EQ(copy->Pic().Pictype, 2);
  EXPECT_EQ(copy->Pic().lon1, 7.5f);
  EXPECT_EQ(copy->Pic().lat3, 45.25f);
  EXPECT_EQ(copy->Pic().Mapmode, 0);  // map members are not copied
  EXPECT_TRUE(copy->Pic().PicIsNew);
  ASSERT_TRUE(copy->Pic().dib);
  EXPECT_EQ(FreeImage_GetWidth(copy->Pic().dib.get()), 40u);
  EXPECT_EQ(FreeImage_GetHeight(copy->Pic().dib.get()), 30u);
  EXPECT_EQ(copy->Picture1->Image().pixel(1, 1), qRgb(255, 255, 255));
}

// ---- The keep-result question ----

class KeepQuestion : public PictureWindow {
 protected:
  void SetUp() override {
    PictureWindow::SetUp();
    Setup(200, 200, 20, 10);  // committed white
    core::JobState() = 11;  // a study runs
    Paint(5, 5, qRgb(255, 0, 0));
  }
  QRgb Committed(frmPic* w, int x, int y) {
    RGBQUAD q{};
    FreeImage_GetPixelColor(w->Pic().dib.get(), unsigned(x), unsigned(FreeImage_GetHeight(w->Pic().dib.get()) - 1 - y),
                            &q);
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
};

TEST_F(KeepQuestion, EachAnswerDoesWhatItSays) {
  const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
  struct Case {
    int16_t answer;
    bool result;
    QRgb committed, shown;
  } cases[] = {{0, true, red, red}, {2, false, white, red}, {3, false, white, white}, {7, false, white, white}};
  for (const Case& c : cases) {
    window->PicCls();
    window->Pic().PicIsNew = false;
    Paint(5, 5, red);
    QString asked;
    SetKeepQuestionForTests([&](const QString& caption) {
      asked = caption;
      return c.answer;
    });
    EXPECT_EQ(AskKeepOverlay(window->Picture1, QStringLiteral("rings")), c.result) << c.answer;
    EXPECT_TRUE(asked.contains(QStringLiteral("rings")));
    EXPECT_EQ(Committed(window, 5, 5), c.committed) << c.answer;
    EXPECT_EQ(window->Picture1->Image().pixel(5, 5), c.shown) << c.answer;
    EXPECT_EQ(window->Pic().PicIsNew, c.answer == 0);
    EXPECT_EQ(core::JobState(), 11);
    if (c.answer == 0) {  // undo the commit for the next case
      window->Picture1->Cls();
      window->PicSet();
    }
  }
  EXPECT_EQ(PictureWindows().size(), 1u);
}

// The question's events may leave another job state (a dialog's result), which
// is put back; a stop asked while it stands (the system's request to end)
// survives it, so the job's steps after the question end instead of running on.
TEST_F(KeepQuestion, AStopAskedWhileTheQuestionStandsSurvivesIt) {
  struct Case {
    int16_t leftByTheQuestion, after;
  } cases[] = {{0, 0}, {1, 11}, {11, 11}};
  for (const Case& c : cases) {
    core::JobState() = 11;
    SetKeepQuestionForTests([&](const QString&) {
      core::JobState() = c.leftByTheQuestion;
      return int16_t(2);
    });
    AskKeepOverlay(window->Picture1, QStringLiteral("coverage"));
    EXPECT_EQ(core::JobState(), c.after) << c.leftByTheQuestion;
  }
}

TEST_F(KeepQuestion, ANewPictureGetsTheDrawingAndACopyOfTheSignalLayer) {
  SignalGrid grid;
  grid.Redim(3, 2);
  grid.At(2, 1) = 1234;
  window->SetSig(grid);
  SetKeepQuestionForTests([](const QString&) { return int16_t(1); });
  EXPECT_FALSE(AskKeepOverlay(window->Picture1, QStringLiteral("coverage")));
  ASSERT_EQ(PictureWindows().size(), 2u);
  frmPic* copy = PictureWindowFor(Pictures().Current());
  ASSERT_NE(copy, window);
  EXPECT_EQ(Committed(copy, 5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(Committed(window, 5, 5), qRgb(255, 255, 255));  // the source as committed
  EXPECT_EQ(window->Picture1->Image().pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_FALSE(window->Pic().PicIsNew);
  EXPECT_TRUE(copy->Pic().PicIsNew);
  SignalGrid copied;
  ASSERT_TRUE(copy->GetSig(copied));
  EXPECT_EQ(copied.At(2, 1), 1234);
  SignalGrid own;
  ASSERT_TRUE(window->GetSig(own));  // the source keeps its own
  EXPECT_EQ(own.At(2, 1), 1234);
}

TEST_F(KeepQuestion, NoJobOrKeepWithoutAsking) {
  bool asked = false;
  SetKeepQuestionForTests([&](const QString&) {
    asked = true;
    return int16_t(3);
  });
  core::JobState() = 0;  // stopped: nothing asked, nothing done
  EXPECT_FALSE(AskKeepOverlay(window->Picture1, QStringLiteral("x")));
  EXPECT_FALSE(asked);
  EXPECT_EQ(window->Picture1->Image().pixel(5, 5), qRgb(255, 0, 0));

  EXPECT_FALSE(KeepOverlayWithoutAsking(window->Picture1));

  core::JobState() = 3;
  EXPECT_TRUE(KeepOverlayWithoutAsking(window->Picture1));
  EXPECT_FALSE(asked);
  EXPECT_EQ(Committed(window, 5, 5), qRgb(255, 0, 0));
}

TEST(frmKeepDialog, PreselectsTheRememberedAnswerButNeverThrowingAway) {
  for (int16_t remembered : {0, 1, 2, 3}) {
    core::ProgramSettings().KeepChoice = remembered;
    frmKeep dialog;
    const int16_t expected = remembered == 3 ? 0 : remembered;
    EXPECT_TRUE(dialog.Option1[expected]->isChecked()) << remembered;
    dialog.Option1[2]->click();
    EXPECT_EQ(core::ProgramSettings().KeepChoice, 2);
  }
}

// A stored answer outside the four (a settings file edited by hand or cut
// short) opened the question with no answer chosen, and its confirm button,
// the default, threw the drawing away. It opens on keeping it, as after a
// last answer of throwing away.
TEST_F(KeepQuestion, AStoredAnswerOutsideTheFourOpensOnKeepingTheDrawing) {
  for (int16_t stored : {int16_t(4), int16_t(7), int16_t(-1), int16_t(-32768)}) {
    window->PicCls();
    Paint(5, 5, qRgb(255, 0, 0));
    core::ProgramSettings().KeepChoice = stored;
    bool chosen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<frmKeep*>(QApplication::activeModalWidget());
      if (!dialog) return;
      for (QRadioButton* option : dialog->Option1) chosen = chosen || option->isChecked();
      dialog->OKButton->click();
    });
    EXPECT_TRUE(AskKeepOverlay(window->Picture1, QStringLiteral("rings"))) << stored;
    EXPECT_TRUE(chosen) << stored;
    EXPECT_EQ(core::ProgramSettings().KeepChoice, 0) << stored;
    EXPECT_EQ(Committed(window, 5, 5), qRgb(255, 0, 0)) << stored;
    window->Picture1->Cls();  // white committed again for the next row
    window->PicSet();
  }
}

// A long study name (the Fresnel coverage's) is not cut short in the title;
// a short one keeps the dialog at its own width.
TEST(frmKeepDialog, TheQuestionFitsTheTitleBar) {
  frmKeep dialog;
  const int ownWidth = dialog.width();
  dialog.SetQuestion(QStringLiteral("keep?"));
  EXPECT_EQ(dialog.width(), ownWidth);
  const QString longQuestion = QString(60, QChar(0x0645));
  dialog.SetQuestion(longQuestion);
  EXPECT_EQ(dialog.windowTitle(), longQuestion);
  EXPECT_GT(dialog.width(), dialog.fontMetrics().horizontalAdvance(longQuestion));
}

}  // namespace
}  // namespace pictures
