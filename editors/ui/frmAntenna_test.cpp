/*
 * Drives the antenna pattern viewer as a live widget: a test builds the window, sends it synthetic
 * mouse and key events or sets its boxes, and then compares State, the control texts and the
 * pixels of Picture1. The fixture gives it a temporary folder holding the shipped patterns and a
 * settings file, and collects messages instead of showing them. SavedPlot is the plot without its
 * cursor, so comparing it with the displayed image tells whether a cursor is drawn. Settings path,
 * message sink, dialog runner and ports are shared by the whole process, so whatever a test
 * replaces there must not outlive the locals it captures.
 */
#include "editors/ui/frmAntenna.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/messages.h"
#include "core/ports.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/translate.h"
#include "editors/ui/patternrender.h"
#include "editors/ui/plotbox.h"
#include "editors/ui/showpatternviewer.h"
#include "geodesy/conversion.h"
#include "geodesy/geodesystate.h"
#include "network/antenna.h"
#include "network/patterngen.h"
#include "platform/ui/clipboard.h"
#include "testsupport/scaledpointer.h"
#include "testsupport/testsupport.h"

namespace editors {
namespace {

// Googletest builds a new object of this class for each test, so the folder and the message list
// start empty and the folder is deleted with the object.
class PatternViewerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is set before any window exists, because a viewer reads its colours from the
    // settings and writes them back on closing.
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    // Every test has its own folder, so the cache is emptied here and again in TearDown.
    network::ResetAntennaCache();
    // QTemporaryDir::path() ends without a slash, so one is added.
    core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
    for (const network::ShippedPattern& p : network::ShippedPatterns())
      ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(p.fileName), p.text));
    // Answering OK at once keeps a message from waiting for a user. The lambda captures this, so
    // TearDown has to put the old sink back before the fixture is destroyed.
    oldSink = core::SetMessageSink([this](const QString& text, int32_t) {
      messages << text;
      return int32_t(core::vbOK);
    });
  }
  void TearDown() override {
    core::SetMessageSink(oldSink);
    core::SetDialogRunner({});
    core::StartupState().AntennaFolder.clear();
    network::ResetAntennaCache();
  }
  // Builds the request of a window that owns the antenna. In the tests below the modes -2 and -1.5
  // give no cursor, while 0, 12 and 30 name a cursor angle.
  static PatternViewRequest Fixed(const QString& file, float mode) {
    PatternViewRequest r;
    r.AntennaFile = file;
    r.Mode = mode;
    r.Azimuth = 123.456f;
    r.Elevation = -5;
    r.Gain = 6;
    return r;
  }
  // The pixel of a point of the plot's plane.
  static QPoint At(const frmAntenna& w, double x, double y) {
    // Places are given in units of the plot's plane and mapped with the picture's current size, so
    // the tests need no pixel numbers. The result is rounded to a whole pixel.
    return PatternPlotTransform(w.Picture1->ScaleWidth(), w.Picture1->ScaleHeight()).map(QPointF(x, y)).toPoint();
  }
  // Reads the displayed image, cursor included, not SavedPlot.
  static QRgb Pixel(const frmAntenna& w, double x, double y) { return w.Picture1->Image().pixel(At(w, x, y)); }
  // sendEvent returns only after the event was handled, so the state can be checked on the next
  // line. Sending to a child box tests that the window sees the key first.
  static void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(to, &e);
  }
  // Only the press is sent, since the cursor moves on the press and needs no release.
  static void Click(frmAntenna& w, double x, double y) {
    const QPoint p = At(w, x, y);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), QPointF(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.Picture1, &e);
  }
  static bool Red(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }
  QTemporaryDir dir;
  QStringList messages;
  core::MessageSink oldSink;
};

TEST_F(PatternViewerWindow, OpenedFromTheMenu) {
  frmAntenna w(nullptr, PatternViewRequest{});
  EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("omni.ant"));
  EXPECT_EQ(w.Combo1->count(), 5);
  // Text3, the scale, is left out because it is enabled in fixed mode too and so says nothing
  // about free mode.
  for (QWidget* c : std::initializer_list<QWidget*>{w.Combo1, w.Text1, w.Text4, w.Text2}) EXPECT_TRUE(c->isEnabled());
  EXPECT_EQ(w.Text1->text(), QStringLiteral("0"));
  EXPECT_EQ(w.Text4->text(), QStringLiteral("0"));
  EXPECT_EQ(w.Text2->text(), QStringLiteral("0"));
  EXPECT_EQ(w.Text3->text(), QStringLiteral("20"));
  EXPECT_EQ(w.State.ScaleDb, 20);
  EXPECT_EQ(w.Request.Mode, 0);  // free mode turns into a cursor at 0/0
  EXPECT_EQ(core::GetControlCaption(w.Command1), core::ResolveText("06330647002006280639062F06CC"));
  // The cursor straight up in the complement of the back colour.
  EXPECT_EQ(Pixel(w, 0, 0.55) & 0xFFFFFF, qRgb(255 - 128, 255 - 175, 255 - 128) & 0xFFFFFF);
  EXPECT_EQ(w.State.CursorAngle, 0);
  EXPECT_TRUE(messages.isEmpty());
}

// The controls stand at fixed places beside the plot, with no layout to
// move them: a window the user made smaller (400 x 300, or a sliver) cut
// off the colour buttons, the 3-D toggle and half the plot, with no way to
// scroll to them. It is made no smaller than its controls need.
TEST_F(PatternViewerWindow, MadeSmallerItKeepsThePlotAndEveryControlWhole) {
  // The window has to be shown, because isVisible() is false for every child of a hidden window.
  frmAntenna w(nullptr, PatternViewRequest{});
  w.show();
  QCoreApplication::processEvents();
  for (const QSize wanted : {QSize(400, 300), QSize(1, 1), QSize(724, 200)}) {
    // Qt holds a resize to the widget's minimum size, so the check below uses the size the window
    // really took.
    w.resize(wanted);
    QCoreApplication::processEvents();
    for (QWidget* c : w.findChildren<QWidget*>()) {
      // geometry() is relative to the parent, so only direct children can be compared with the
      // window's own rectangle.
      if (!c->isVisible() || c->parentWidget() != &w) continue;
      EXPECT_TRUE(w.rect().contains(c->geometry()))
          << wanted.width() << "x" << wanted.height() << ": " << c->objectName().toStdString() << " reaches "
          << c->geometry().right() << "," << c->geometry().bottom() << " in " << w.width() << "x" << w.height();
    }
  }
}

// A file that is not found also loses its pointing: the box shows omni.ant with azimuth 0, while
// the gain of 6 stays. Otherwise 123.456 is shown with two decimals as 123.46. The menu's mode is
// -1, and -1.5 beside it must still count as fixed.
TEST_F(PatternViewerWindow, FixedRequests) {
  struct {
    const char* what;
    QString file;
    float mode;
    QString entry, azimuthText;
    bool cursor;
  } cases[] = {
      {"a file not in the folder", QStringLiteral("gone.ant"), -2, QStringLiteral("omni.ant"), QStringLiteral("0"), false},
      {"a name in other letter case", QStringLiteral("YAGI.Ant"), -2, QStringLiteral("yagi.ant"), QStringLiteral("123.46"), false},
      {"-1.5 is fixed without cursor", QStringLiteral("yagi.ant"), -1.5f, QStringLiteral("yagi.ant"), QStringLiteral("123.46"), false},
      {"0: fixed with the cursor at 0", QStringLiteral("yagi.ant"), 0, QStringLiteral("yagi.ant"), QStringLiteral("123.46"), true},
  };
  for (const auto& c : cases) {
    frmAntenna w(nullptr, Fixed(c.file, c.mode));
    EXPECT_EQ(w.Combo1->currentText(), c.entry) << c.what;
    EXPECT_FALSE(w.Combo1->isEnabled()) << c.what;
    EXPECT_FALSE(w.Text1->isEnabled()) << c.what;
    EXPECT_TRUE(w.Text3->isEnabled()) << c.what;
    EXPECT_EQ(w.Text1->text(), c.azimuthText) << c.what;
    EXPECT_EQ(w.Text2->text(), QStringLiteral("6")) << c.what;
    EXPECT_EQ(w.Picture1->Image() != w.SavedPlot, c.cursor) << c.what;  // a cursor is drawn over the snapshot
  }
}

// The scale goes to the nearest ten with halves to the even one: 45 is 4.5 tens and gives 40, 55
// is 5.5 tens and gives 60. Red marks a value outside the limits, so 104 is red although it would
// round to 100 anyway. Text that is no number counts as 0 and is not red.
TEST_F(PatternViewerWindow, BoxesClampAndPaintRed) {
  frmAntenna w(nullptr, PatternViewRequest{});
  struct {
    QLineEdit* box;
    const char* text;
    float PatternViewerState::*field;
    float value;
    bool red;
  } cases[] = {
      {w.Text3, "5", &PatternViewerState::ScaleDb, 10, true},
      {w.Text3, "104", &PatternViewerState::ScaleDb, 100, true},
      {w.Text3, "45", &PatternViewerState::ScaleDb, 40, false},
      {w.Text3, "55", &PatternViewerState::ScaleDb, 60, false},
      {w.Text1, "400", &PatternViewerState::PointingAzimuth, 360, true},
      {w.Text4, "-95", &PatternViewerState::PointingElevation, -90, true},
      {w.Text2, "x", &PatternViewerState::Gain, 0, false},
      {w.Text2, "2.5", &PatternViewerState::Gain, 2.5f, false},
  };
  // The rows share one window and run in order, so 45 after 104 also shows that the red goes away
  // again.
  for (const auto& c : cases) {
    // setText emits the change signal as typing does, so the state is updated before the next
    // line.
    c.box->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(w.State.*c.field, c.value) << c.text;
    EXPECT_EQ(Red(c.box), c.red) << c.text;
    EXPECT_EQ(c.box->text(), QString::fromLatin1(c.text));  // the typed text stays
  }
}

TEST_F(PatternViewerWindow, MouseAndKeysMoveTheCursor) {
  frmAntenna w(nullptr, PatternViewRequest{});
  // In the horizontal cut the angle runs clockwise from straight up, so equal x and y give 45.
  Click(w, 0.5, 0.5);
  EXPECT_EQ(w.State.CursorAngle, 45);
  // Here 1.0 + 0.25 = 1.25 exceeds the limit. The state keeps 45, so only the image shows that the
  // cursor is gone.
  Click(w, 1.0, 0.5);  // outside x^2 + y^2 < 1.2: the cursor goes, none comes
  EXPECT_EQ(w.Picture1->Image(), w.SavedPlot);
  EXPECT_EQ(w.State.CursorAngle, 45);
  // The angle is atan(0.01 / 0.7), about 0.8 degrees, which rounds to 1.
  Click(w, 0.01, 0.7);
  EXPECT_EQ(w.State.CursorAngle, 1);
  // Shift+Left twice from 1 wraps to 359; the window takes the key before the box.
  Key(w.Text1, Qt::Key_Left, Qt::ShiftModifier);
  Key(w.Text1, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(w.State.CursorAngle, 359);
  Key(w.Text1, Qt::Key_Left, Qt::NoModifier);  // a plain arrow belongs to the box
  EXPECT_EQ(w.State.CursorAngle, 359);

  // In the vertical cut 0 lies to the right and angles grow anticlockwise, so the left is 180 and
  // straight down -90. One step on from 180 is -179, not 181.
  w.Check3->setChecked(true);  // vertical cut
  Click(w, -0.5, 0);
  EXPECT_EQ(w.State.CursorAngle, 180);
  Key(w.Combo1, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(w.State.CursorAngle, -179);
  Click(w, 0, -0.5);
  EXPECT_EQ(w.State.CursorAngle, -90);
}

// At a screen scale of 2 a click over the right half of a pixel came to the
// plot rounded to the next pixel, which near a degree's edge set the cursor
// a degree on. A click takes the pixel it is over, as at a scale of 1.
TEST_F(PatternViewerWindow, AClickAtAScaleOfTwoTakesThePixelItIsOver) {
  // Looks for neighbouring pixels that give different degrees, since only there can a click
  // rounded to the wrong pixel be noticed.
  frmAntenna w(nullptr, PatternViewRequest{});
  int tried = 0;
  // One row lies above the centre and one below. The limit of 40 counts both rows together.
  for (const int y : {At(w, 0, 0.5).y(), At(w, 0, -0.3).y()}) {
    for (int x = At(w, -0.6, 0).x(); x < At(w, 0.6, 0).x() && tried < 40; ++x) {
      QMouseEvent whole(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(w.Picture1, &whole);
      const int16_t atScaleOne = w.State.CursorAngle;
      // This click also moves the cursor off the reference angle, so the half-pixel click below
      // must really set it back to pass.
      QMouseEvent next(QEvent::MouseButtonPress, QPointF(x + 1, y), QPointF(x + 1, y), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
      QCoreApplication::sendEvent(w.Picture1, &next);
      if (w.State.CursorAngle == atScaleOne) continue;  // both pixels in one degree
      // The pointer is at x + 0.5, still over pixel x, but the event arrives with the place as
      // delivered at a screen scale of 2.
      QMouseEvent half = testsupport::MouseEventAsDelivered(QEvent::MouseButtonPress, w.Picture1,
                                                            QPointF(x + 0.5, y + 0.25), Qt::LeftButton, Qt::LeftButton);
      QCoreApplication::sendEvent(w.Picture1, &half);
      EXPECT_EQ(w.State.CursorAngle, atScaleOne) << "x " << x << ".5, y " << y;
      ++tried;
    }
  }
  // Without this the test would pass even if no pair of pixels had differed.
  EXPECT_GE(tried, 4);
}

TEST_F(PatternViewerWindow, FixedModeIgnoresMouseAndKeys) {
  // In fixed mode a mode of 30 is itself the cursor angle.
  frmAntenna w(nullptr, Fixed(QStringLiteral("yagi.ant"), 30));
  EXPECT_EQ(w.State.CursorAngle, 30);
  const QImage before = w.Picture1->Image();
  Key(&w, Qt::Key_Right, Qt::ShiftModifier);
  Click(w, 0.5, 0);
  EXPECT_EQ(w.State.CursorAngle, 30);
  EXPECT_EQ(w.Picture1->Image(), before);
  // Escape closes in every mode, keeping the colours.
  Key(w.Text3, Qt::Key_Escape, Qt::NoModifier);
  // The window is a local object, so its result and fields can still be read after it has closed.
  // Closing writes even an unchanged colour, as a decimal number, and releases the saved plot.
  EXPECT_EQ(w.result(), int(QDialog::Rejected));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("AntGridColor"), QString()), QString::number(kDefaultGridColor));
  EXPECT_TRUE(w.SavedPlot.isNull());
}

TEST_F(PatternViewerWindow, ShiftReleaseOnAPointingBoxOpensTheAngleConversion) {
  std::vector<QLineEdit*> opened;
  core::CorePorts().OpenConversionTool = [&](QLineEdit* box) { opened.push_back(box); };
  frmAntenna w(nullptr, PatternViewRequest{});
  // Text2 holds the gain, which is no angle, so a Shift release there must open nothing.
  for (QLineEdit* box : {w.Text1, w.Text4, w.Text2}) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                  Qt::ShiftModifier);
    QCoreApplication::sendEvent(box, &e);
  }
  // The port's lambda refers to the local list, so it is cleared before the test ends.
  core::CorePorts().OpenConversionTool = nullptr;
  EXPECT_EQ(opened, (std::vector<QLineEdit*>{w.Text1, w.Text4}));
  EXPECT_EQ(geodesy::GeodesyState().ConversionKind, geodesy::kConversionAngle);
}

TEST_F(PatternViewerWindow, BusyDrawsNothingNotEvenTheCaption) {
  frmAntenna w(nullptr, PatternViewRequest{});
  const QImage before = w.Picture1->Image();
  // The placeholder caption would be overwritten by any redraw or toggle that got past the Busy
  // flag.
  w.Command1->setText(QStringLiteral("x"));
  w.State.Busy = true;
  w.Text2->setText(QStringLiteral("10"));
  w.DrawPolarPattern();
  w.Command1_Click();
  Click(w, 0.5, 0.5);
  EXPECT_EQ(w.Picture1->Image(), before);
  EXPECT_EQ(w.Command1->text(), QStringLiteral("x"));
}

TEST_F(PatternViewerWindow, ToggleBetweenTwoAndThreeDimensions) {
  frmAntenna w(nullptr, PatternViewRequest{QStringLiteral("yagi.ant"), 0, 0, 0, -1, 0});
  // SavedPlot is compared rather than the picture, because the cursor would make the two views
  // differ by itself.
  const QImage flat = w.SavedPlot;
  w.Command1->click();
  // The caption names the view the next click leads to, not the one on show.
  EXPECT_EQ(core::GetControlCaption(w.Command1), core::ResolveText("062F064806280639062F06CC"));  // 2-D
  EXPECT_FALSE(w.State.Busy);
  EXPECT_NE(w.SavedPlot, flat);
  EXPECT_EQ(w.Picture1->Image(), w.SavedPlot);  // no cursor on the 3-D view
  w.Command1->click();
  EXPECT_EQ(core::GetControlCaption(w.Command1), core::ResolveText("06330647002006280639062F06CC"));  // 3-D
  EXPECT_EQ(w.SavedPlot, flat);
}

TEST_F(PatternViewerWindow, ColoursStayForTheNextOpeningAndTheClipboardHoldsThePlot) {
  // Only the colour dialog, the second entry, is replaced. Colours keep red in the low byte, so
  // 0x0000FF is pure red and is stored as the decimal text 255.
  core::SetDialogRunner({{}, [](QWidget*, uint32_t, uint32_t* chosen) {
                           *chosen = 0x0000FF;
                           return true;
                         },
                         {}});
  {
    // The inner scope ends the first window before the second opens, so the colour can only reach
    // it through the settings.
    frmAntenna w(nullptr, PatternViewRequest{});
    w.Command3->click();
    EXPECT_EQ(w.State.PlotColor, 0x0000FFu);
    w.Command2->click();
    ASSERT_TRUE(platform::ClipboardHasPicture());
    // QImage comparison also looks at the format, so the clipboard picture is converted first.
    // What is copied is the picture with its cursor.
    EXPECT_EQ(platform::ClipboardPicture().convertToFormat(QImage::Format_RGB32), w.Picture1->Image());
    w.reject();
  }
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("AntPlotColor"), QString()), QStringLiteral("255"));
  // A stored text that is no number must give the default colour without disturbing the other
  // colours.
  core::SaveSettingValue(QStringLiteral("AntBackColor"), QStringLiteral("not a colour"));
  frmAntenna again(nullptr, PatternViewRequest{});
  EXPECT_EQ(again.State.PlotColor, 0x0000FFu);
  EXPECT_EQ(again.State.GridColor, kDefaultGridColor);
  EXPECT_EQ(again.BackColor, kDefaultBackColor);
}

TEST_F(PatternViewerWindow, ShowPatternViewerHandsTheRequestOver) {
  std::vector<PatternViewRequest> seen;
  // The runner only records the request, so no window is built.
  const PatternViewerRunner previous = SetPatternViewerRunner([&](QWidget*, const PatternViewRequest& r) {
    seen.push_back(r);
  });
  ShowPatternViewer(nullptr, Fixed(QStringLiteral("panel65.ant"), 12));
  SetPatternViewerRunner(previous);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].AntennaFile, QStringLiteral("panel65.ant"));
  EXPECT_EQ(seen[0].Mode, 12);
  // The request is remembered although the runner did nothing with it, and the menu then reuses it
  // with mode -1 in place of 12.
  EXPECT_EQ(LastPatternViewRequest().AntennaFile, QStringLiteral("panel65.ant"));
  EXPECT_EQ(MenuPatternViewRequest(LastPatternViewRequest()).Mode, -1);
}

}  // namespace
}  // namespace editors
