#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <functional>

#include "core/jobs.h"
#include "core/messages.h"
#include "geodesy/geodesystate.h"
#include "pictures/overlaywindow.h"
#include "pictures/ports.h"
#include "pictures/stereocursor.h"
#include "pictures/unitclicks.h"
#include "pictures/waypoints.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/stereomarks.h"
#include "pictures/ui/windowservices.h"
#include "testsupport/fakeshell.h"
#include "testsupport/labeltext.h"
#include "testsupport/scaledpointer.h"

namespace pictures {
namespace {

// Units of a fake network: names, texts, flags, lock, positions.
struct FakeUnits {
  std::vector<QString> names = {"", "A  ", " B", "C", "D"};
  std::vector<QString> texts = {"", "first unit", "", "", ""};
  std::vector<int16_t> flags = {0, 0, 0, 0, 0};
  std::vector<bool> locked = {false, false, true, false, false};
  int16_t tx = 0, rx = 0, current = 0;
  std::vector<std::pair<int16_t, int16_t>> links;
  std::vector<std::pair<float, float>> moves;
  std::vector<int16_t> drawn;
  void Bind() {
    Ports& p = PicturePorts();
    p.UnitName = [this](int16_t i) { return names[size_t(i)]; };
    p.SetUnitName = [this](int16_t i, const QString& n) { names[size_t(i)] = n; };
    p.UnitText = [this](int16_t i) { return texts[size_t(i)]; };
    p.UnitLocked = [this](int16_t i) { return bool(locked[size_t(i)]); };
    p.UnitPosition = [](int16_t, float& lon, float& lat) {
      lon = 9.25f;
      lat = 47.75f;
      return true;
    };
    p.StudyUnitFlags = [this] { return flags; };
    p.SetStudyUnitFlags = [this](int16_t i, int16_t f) { flags[size_t(i)] = f; };
    p.SetCurrentUnit = [this](int16_t i) { current = i; };
    p.StudyUnits = [this](int16_t& t, int16_t& r) {
      t = tx;
      r = rx;
    };
    p.SetStudyUnits = [this](int16_t t, int16_t r) {
      tx = t;
      rx = r;
    };
    p.OpenLinkWindow = [this](int16_t t, int16_t r) { links.push_back({t, r}); };
    p.SetUnitPosition = [this](float lon, float lat) { moves.push_back({lon, lat}); };
    p.DrawUnit = [this](int16_t i) { drawn.push_back(i); };
  }
};

class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    prompts.clear();
    previous = core::SetMessageSink([this](const QString& prompt, int32_t) {
      prompts.push_back(prompt);
      return answer;
    });
    units.Bind();
    // The cursor's position is kept as the program keeps it.
    shell.AddCursorListener([](float lon, float lat, bool) { geodesy::KeepCursorPosition(lon, lat); });
  }
  void TearDown() override {
    for (frmPic* w : PictureWindows()) delete w;
    core::SetJobUi(nullptr);
    core::SetMessageSink(previous);
    PicturePorts() = Ports();
    SingleMarkedUnit() = 0;
    geodesy::ResetGeodesyState();
    core::ResetJobControl();
  }

  // A picture of 1001 x 1001 pixels over 9 ... 10 E, 47 ... 48 N (a pixel
  // 0.001 degree), in a window of W x H.
  frmPic* MapPicture(int W = 1200, int H = 1200, int size = 1001) {
    auto* p = CreatePictureWindow();
    shell.AddChild(p);
    p->resize(W, H);
    p->Picture1->SetDrawingSize(size, size);
    p->Picture1->Cls();
    p->PicSet();
    p->Pic().Pictype = kMapPicture;
    p->Pic().lon1 = p->Pic().lon4 = 9;
    p->Pic().lon2 = p->Pic().lon3 = 10;
    p->Pic().lat1 = p->Pic().lat2 = 48;
    p->Pic().lat3 = p->Pic().lat4 = 47;
    p->Pic().filename = QStringLiteral("/maps/alps.bmp");
    return p;
  }

  testsupport::FakeShell shell;
  FakeUnits units;
  core::MessageSink previous;
  std::vector<QString> prompts;
  int32_t answer = core::vbYes;
};

TEST_F(PointerTest, ClickPlacesTheCursorAndADragShowsTheSelection) {
  frmPic* w = MapPicture();
  w->Picture1_MouseDown(1, 0, 500, 1000);
  ASSERT_EQ(shell.cursorMoves.size(), 1u);
  EXPECT_NEAR(shell.cursorMoves[0].longitude, 9.5, 1e-4);
  EXPECT_NEAR(shell.cursorMoves[0].latitude, 47, 1e-4);
  EXPECT_FALSE(shell.cursorMoves[0].scroll);
  EXPECT_EQ(w->LastMouseCode, 10);
  // 3 x 5: no rectangle; a one-degree drag north: W, H, D and AZ.
  w->Picture1_MouseMove(1, 0, 503, 995);
  EXPECT_TRUE(w->Shape2->isHidden());
  w->Picture1_MouseMove(1, 0, 500, 0);
  EXPECT_FALSE(w->Shape2->isHidden());
  EXPECT_EQ(w->Shape2->geometry(), QRect(500, 0, 0, 1000));
  EXPECT_TRUE(w->SelectionText.contains(QStringLiteral("W =0")));
  EXPECT_TRUE(w->SelectionText.contains(QStringLiteral("H =1000")));
  EXPECT_TRUE(w->SelectionText.contains(QStringLiteral("D =111.125km")));
  EXPECT_TRUE(w->SelectionText.contains(QStringLiteral("AZ =0.0")));
  // Past the edge the corner stops at the picture's size.
  w->Picture1_MouseMove(1, 0, 5000, -20);
  EXPECT_EQ(w->DragEndX, 1001);
  EXPECT_EQ(w->DragEndY, 0);
  // A job stops the drag; the next click hides the selection.
  core::JobState() = 2;
  w->Picture1_MouseMove(1, 0, 600, 600);
  EXPECT_EQ(w->DragEndX, 1001);
  w->Picture1_MouseDown(1, 0, 10, 10);
  EXPECT_TRUE(w->Shape2->isHidden());
  core::JobState() = 0;
  // Double click after a plain left click only.
  int opened = 0;
  PicturePorts().ShowMapPropertiesAt = [&](float, float) { ++opened; };
  w->Picture1_DblClick();
  EXPECT_EQ(opened, 1);
  w->Picture1_MouseDown(2, 0, 10, 10);
  w->Picture1_DblClick();
  EXPECT_EQ(opened, 1);
}

// At a screen scale of 1.25, 1.5 or 2 the pointer's position comes between
// whole pixels: over the right half of pixel 500 at a scale of 2 it is
// 500.5. A click there placed the cursor half a pixel east, on the border
// with pixel 501 (9.5005 where 9.5), and a drag's corner rounded onto the
// next pixel. The library hands a widget inside a window that place rounded
// to whole logical pixels (501), and a click over the right half of a pixel
// read the next pixel east and south (x=101 y=398 where a scale of 1 reads
// x=100 y=399). The pointer now takes the pixel it is over, as at a scale
// of 1, given its place either way.
TEST_F(PointerTest, APointerBetweenWholePixelsTakesThePixelItIsOver) {
  frmPic* w = MapPicture();
  w->show();
  for (const bool rounded : {false, true}) {
    SCOPED_TRACE(rounded ? "rounded as the library hands it" : "between whole pixels");
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent e = rounded ? testsupport::MouseEventAsDelivered(type, w->Picture1, at, button, held)
                              : QMouseEvent(type, at, w->Picture1->mapToGlobal(at), button, held, Qt::NoModifier);
      QApplication::sendEvent(w->Picture1, &e);
    };
    const QPointF places[] = {{500, 999}, {500.5, 999.5}, {500.8, 999.2}, {500.6667, 999.3333}, {500.75, 999.9}};
    for (const QPointF at : places) {
      SCOPED_TRACE(testing::Message() << at.x() << ", " << at.y());
      shell.cursorMoves.clear();
      send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
      ASSERT_EQ(shell.cursorMoves.size(), 1u);
      EXPECT_FLOAT_EQ(shell.cursorMoves[0].longitude, 9.5f);
      EXPECT_FLOAT_EQ(shell.cursorMoves[0].latitude, 47.001f);
    }
    // A drag from pixel (100, 100) to pixel (301, 201), pressed and moved over
    // the pixels' right and lower halves, selects what it does at a scale of 1.
    send(QEvent::MouseButtonPress, QPointF(100.5, 100.5), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(301.5, 201.5), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(w->DragStartX, 100);
    EXPECT_EQ(w->DragStartY, 100);
    EXPECT_EQ(w->DragEndX, 301);
    EXPECT_EQ(w->DragEndY, 201);
    EXPECT_EQ(w->Shape2->geometry(), QRect(100, 100, 201, 101));
  }
}

TEST_F(PointerTest, CtrlDragPansAPictureLargerThanItsWindow) {
  frmPic* w = MapPicture(300, 300);
  ASSERT_FALSE(w->HScroll1->isHidden());
  w->HScroll1->setValue(100);
  w->VScroll1->setValue(100);
  w->Picture1_MouseDown(1, 2, 400, 400);  // Ctrl alone: nothing but the pointer
  EXPECT_TRUE(shell.cursorMoves.empty());
  w->Picture1_MouseMove(1, 2, 400, 400);  // the pan starts
  w->Picture1_MouseMove(1, 2, 380, 390);
  EXPECT_EQ(w->HScroll1->value(), 120);
  EXPECT_EQ(w->VScroll1->value(), 110);
  w->Picture1_MouseMove(1, 2, 5000, 390);  // out of range: no scroll that step
  EXPECT_EQ(w->HScroll1->value(), 120);
  w->Picture1_MouseUp(1, 0, 0, 0);
  EXPECT_FALSE(w->PanActive);
}

TEST_F(PointerTest, RightClickInTheSelectionMakesAZoomPicture) {
  frmPic* w = MapPicture(1200, 1200, 1001);
  w->Picture1_MouseDown(1, 0, 100, 100);
  w->Picture1_MouseMove(1, 0, 300, 200);  // 200 x 100
  answer = core::vbNo;
  w->Picture1_MouseDown(2, 0, 150, 150);
  EXPECT_EQ(PictureWindows().size(), 1u);
  EXPECT_FALSE(w->Shape2->isHidden());
  w->Picture1_MouseDown(2, 0, 900, 900);  // outside: no question
  EXPECT_EQ(prompts.size(), 1u);
  answer = core::vbYes;
  w->Picture1_MouseDown(2, 0, 150, 150);
  ASSERT_EQ(PictureWindows().size(), 2u);
  frmPic* zoom = PictureWindows()[1];
  EXPECT_EQ(zoom->Pic().Pictype, kQuadPicture);
  EXPECT_EQ(zoom->Pic().Source, QString::fromUtf8("بزرگنمایی alps.bmp"));
  // Without a main window the new box is the picture's own size: square,
  // so the selection becomes 200 x 200 about its centre (100, 50 ... 299, 249),
  // stretched over 1001 x 1001: the corner pixels' centres lie 0.4 of a
  // selected pixel inside the selection's corner pixels.
  EXPECT_NEAR(zoom->Pic().lon1, 9.0996f, 1e-5);
  EXPECT_NEAR(zoom->Pic().lat1, 47.9504f, 1e-5);
  EXPECT_NEAR(zoom->Pic().lon3, 9.2994f, 1e-5);
  EXPECT_NEAR(zoom->Pic().lat3, 47.7506f, 1e-5);
  EXPECT_TRUE(w->Shape2->isHidden());  // then as any click
}

// A selection dragged straight down has no width: its zoom picture is the
// strip about that column, widened like any tall selection, where the copy
// took the image from the column to the right edge under corners whose east
// edge lay west of the west edge.
TEST_F(PointerTest, AZoomOfASelectionWithoutWidthShowsTheGroundAboutItsColumn) {
  frmPic* w = MapPicture(1200, 1200, 1001);
  {
    QPainter p(&w->Picture1->Image());
    p.fillRect(0, 0, 500, 1001, Qt::red);
    p.fillRect(500, 0, 501, 1001, Qt::blue);
  }
  w->Picture1_MouseDown(1, 0, 200, 100);
  w->Picture1_MouseMove(1, 0, 200, 300);  // 0 x 200
  ASSERT_FALSE(w->Shape2->isHidden());
  w->Picture1_MouseDown(2, 0, 200, 150);
  ASSERT_EQ(PictureWindows().size(), 2u);
  frmPic* zoom = PictureWindows()[1];
  // Columns 100 ... 299 of the picture (stretched five times): all of it red.
  EXPECT_NEAR(zoom->Pic().lon1, 9.0996f, 1e-5);
  EXPECT_NEAR(zoom->Pic().lon2, 9.2994f, 1e-5);
  const QImage& image = zoom->Picture1->Image();
  for (int x : {10, 500, 990}) EXPECT_EQ(image.pixel(x, 500), QColor(Qt::red).rgb()) << x;
}

// A zoom picture shows each pixel of the selection stretched over several of
// its own; its frame places a point on the zoomed pixel that shows it, near
// its edges too, so units, the cursor and a click's read-out agree with the
// ground it shows.
TEST_F(PointerTest, AZoomPictureFramesThePixelsItShows) {
  frmPic* w = MapPicture(1200, 1200, 1001);
  {
    QPainter p(&w->Picture1->Image());
    for (int c : {100, 299}) p.fillRect(c, 0, 1, 1001, Qt::red);
    for (int r : {50, 249}) p.fillRect(0, r, 1001, 1, Qt::blue);
  }
  w->PicSet();
  w->Picture1_MouseDown(1, 0, 100, 100);
  w->Picture1_MouseMove(1, 0, 300, 200);  // widened to 100, 50 ... 299, 249 (about five times)
  w->Picture1_MouseDown(2, 0, 150, 150);
  ASSERT_EQ(PictureWindows().size(), 2u);
  frmPic* zoom = PictureWindows()[1];
  const QImage& image = zoom->Picture1->Image();
  // The middle of the run of zoomed pixels in a colour along a row or column.
  auto middle = [&](bool columns, QRgb colour, int from, int to) {
    int first = -1, last = -1;
    for (int i = from; i <= to; ++i) {
      const QRgb at = columns ? image.pixel(i, 500) : image.pixel(500, i);
      if (at == colour) {
        if (first < 0) first = i;
        last = i;
      }
    }
    return (first + last) / 2.0;
  };
  const geodesy::PictureFrame frame = FrameOf(*zoom);
  struct Mark { float lon, lat; bool columns; QRgb colour; int from, to; };
  const QRgb red = QColor(Qt::red).rgb(), blue = QColor(Qt::blue).rgb();
  for (const Mark& m : {Mark{9.1f, 47.9f, true, red, 0, 100}, Mark{9.299f, 47.9f, true, red, 900, 1000},
                        Mark{9.2f, 47.95f, false, blue, 0, 100}, Mark{9.2f, 47.751f, false, blue, 900, 1000}}) {
    float x = 0, y = 0;
    ASSERT_NE(geodesy::ConvertGeoToPixel(frame, m.lon, m.lat, x, y), 0);
    const double shown = middle(m.columns, m.colour, m.from, m.to);
    EXPECT_NEAR(m.columns ? x : y, shown, 0.5) << m.lon << ", " << m.lat;
  }
}

TEST_F(PointerTest, KeysMoveTheCursorClearMarksAndStopJobs) {
  frmPic* w = MapPicture();
  w->Picture1_MouseDown(1, 0, 500, 500);
  units.flags = {0, 1, 3, 0, 2};
  // Hiding the unit and link overlays is the job control's window side.
  struct OverlayCounter : core::JobUi {
    int cleared = 0;
    void ClearPictureOverlays() override { ++cleared; }
  } ui;
  core::SetJobUi(&ui);
  const int& cleared = ui.cleared;
  w->Form_KeyDown(27, 0);
  EXPECT_EQ(units.flags, (std::vector<int16_t>{0, 0, 2, 0, 2}));
  EXPECT_EQ(cleared, 1);
  core::JobState() = 3;
  w->Form_KeyDown(27, 0);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_EQ(cleared, 1);
  // Right: one pixel east of the cross (placed as a cursor move places it), with scrolling.
  ShowCursorInPictures(9.5f, 47.5f, false);
  w->Line1X1 = 500;
  w->Line2Y1 = 500;
  shell.cursorMoves.clear();
  w->Form_KeyDown(39, 0);
  ASSERT_EQ(shell.cursorMoves.size(), 1u);
  EXPECT_NEAR(shell.cursorMoves[0].longitude, 9.501, 1e-4);
  EXPECT_TRUE(shell.cursorMoves[0].scroll);
  w->Line1X1 = 1000;  // the last column: Right does nothing
  w->Form_KeyDown(39, 0);
  EXPECT_EQ(shell.cursorMoves.size(), 1u);
  // Space and S toggle pause and slow motion during a job only.
  core::JobState() = 1;
  w->Form_KeyDown(83, 0);
  EXPECT_NE(core::JobControl().SlowFlag, 0);
  core::JobState() = 0;
  w->Form_KeyDown(83, 0);
  EXPECT_NE(core::JobControl().SlowFlag, 0);
  core::SetJobUi(nullptr);
}

// In a picture window made since the cursor last moved (a study's new
// picture, a project opened), whose cross no move has placed, an arrow key
// steps a pixel from the program's cursor; it stepped from the unplaced
// cross at the picture's corner, throwing the cursor some 500 pixels to the
// map's north-west edge (Right) or nowhere (Left, Up). A cross once placed
// stays the keys' start, as where the cursor was last shown in the window.
TEST_F(PointerTest, ArrowKeysInANewPictureStepFromTheCursor) {
  frmPic* w = MapPicture();
  geodesy::GeodesyState().CursorLongitude = 9.5f;
  geodesy::GeodesyState().CursorLatitude = 47.5f;
  w->Form_KeyDown(39, 0);  // Right
  w->Form_KeyDown(40, 0);  // Down
  ASSERT_EQ(shell.cursorMoves.size(), 2u);
  EXPECT_NEAR(shell.cursorMoves[0].longitude, 9.501, 1e-4);
  EXPECT_NEAR(shell.cursorMoves[0].latitude, 47.5, 1e-4);
  EXPECT_NEAR(shell.cursorMoves[1].longitude, 9.501, 1e-4);  // from the cursor the first key moved
  EXPECT_NEAR(shell.cursorMoves[1].latitude, 47.499, 1e-4);

  ShowCursorInPictures(9.25f, 47.5f, false);  // the cross placed at column 250
  shell.cursorMoves.clear();
  w->Form_KeyDown(39, 0);
  ASSERT_EQ(shell.cursorMoves.size(), 1u);
  EXPECT_NEAR(shell.cursorMoves[0].longitude, 9.251, 1e-4);
  geodesy::GeodesyState().CursorLongitude = 0;
  geodesy::GeodesyState().CursorLatitude = 0;
}

// On an even-sized picture the cursor at its centre lies half-way between
// two rows; the first Down in a new window goes one row south of the row a
// placed cross shows, as Down from that cross does (it went two).
TEST_F(PointerTest, ArrowKeysInANewPictureStartFromTheRowACrossWouldShow) {
  frmPic* placed = MapPicture(1200, 1200, 1000);
  ShowCursorInPictures(9.5f, 47.5f, false);
  geodesy::GeodesyState().CursorLongitude = 9.5f;
  geodesy::GeodesyState().CursorLatitude = 47.5f;
  placed->Form_KeyDown(40, 0);
  frmPic* fresh = MapPicture(1200, 1200, 1000);
  geodesy::GeodesyState().CursorLongitude = 9.5f;
  geodesy::GeodesyState().CursorLatitude = 47.5f;
  fresh->Form_KeyDown(40, 0);
  ASSERT_EQ(shell.cursorMoves.size(), 2u);
  EXPECT_EQ(shell.cursorMoves[1].latitude, shell.cursorMoves[0].latitude);
  geodesy::GeodesyState().CursorLongitude = 0;
  geodesy::GeodesyState().CursorLatitude = 0;
}

// The S key as a Persian layout delivers it (the letter seen, U+0633, at the
// key's place, XKB key code 39) slows a running job as a Latin layout's S
// does; the same key with Shift (yeh with hamza above) brings it back.
TEST_F(PointerTest, TheSKeySlowsAJobWithAPersianLayout) {
  frmPic* w = MapPicture();
  core::JobState() = 1;
  core::JobControl().SlowFlag = 0;
  auto press = [w](int key, Qt::KeyboardModifiers modifiers, uint32_t keysym, const QString& text) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers, 39, keysym, 0, text);
    QCoreApplication::sendEvent(w, &e);
  };
  press(0x633, Qt::NoModifier, 0x5d3, QString(QChar(0x633)));
  EXPECT_NE(core::JobControl().SlowFlag, 0);
  press(0x626, Qt::ShiftModifier, 0x5c6, QString(QChar(0x626)));
  EXPECT_EQ(core::JobControl().SlowFlag, 0);
  core::JobState() = 0;
}

// Over a stereo picture a click places the stereo cursor's marks and the
// keypad's plus widens their separation; over a map picture they stay hidden.
TEST_F(PointerTest, AStereoPictureShowsTheStereoCursorWhereClicked) {
  StereoCursor() = {};
  frmPic* map = MapPicture();
  map->Picture1_MouseDown(1, 0, 100, 100);
  EXPECT_FALSE(StereoMarks::Of(map->Picture1)->isVisibleTo(map->Picture1));
  frmPic* stereo = MapPicture();
  stereo->Pic().Source = QStringLiteral("Stereo - relief");
  stereo->Picture1_MouseDown(1, 0, 200, 150);
  StereoMarks* marks = StereoMarks::Of(stereo->Picture1);
  ASSERT_TRUE(marks->isVisibleTo(stereo->Picture1));
  EXPECT_FLOAT_EQ(marks->Places().left[0], 196);
  EXPECT_FLOAT_EQ(marks->Places().top[0], 146);
  stereo->Form_KeyDown(107, 0);
  stereo->Form_KeyDown(107, 0);
  EXPECT_FLOAT_EQ(StereoCursor().separation, 2);
  EXPECT_FLOAT_EQ(marks->Places().left[0], 197);  // the red mark a pixel right
  EXPECT_FLOAT_EQ(marks->Places().left[1], 195);  // the cyan one a pixel left
  StereoCursor() = {};
}

TEST_F(PointerTest, EnterAndClicksAddWaypointsToTheObjectEditor) {
  frmPic* w = MapPicture();
  QStringList lines = {QStringLiteral("header")};
  std::vector<bool> selected = {false};
  bool entry = true;
  PicturePorts().ObjectEntryMode = [&] { return entry; };
  PicturePorts().ObjectEditorList = [&](WaypointEditorState& e, QStringList& l, std::vector<bool>& s) {
    e.LabelMode = true;
    l = lines;
    s = selected;
    return true;
  };
  PicturePorts().SetObjectEditorList = [&](const WaypointEditorState&, const QStringList& l, const std::vector<bool>& s) {
    lines = l;
    selected = s;
  };
  w->Picture1_MouseDown(1, 0, 500, 500);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1], QStringLiteral("FF,47.50000,9.50000,,0,-1"));
  w->Form_KeyDown(13, 0);
  EXPECT_EQ(lines.size(), 3);
  selected = {false, true, true};  // two lines selected: nothing
  w->Form_KeyDown(13, 0);
  EXPECT_EQ(lines.size(), 3);
  // The object editor taking points: no selection drag, no map properties.
  w->Picture1_MouseMove(1, 0, 700, 700);
  EXPECT_TRUE(w->Shape2->isHidden());
}

// A unit's description (typed by the user or read from a KML file) shows as
// given in the picture's message label: one that looks like markup keeps its
// tags and entities and is not laid out as a heading over the map.
TEST_F(PointerTest, AUnitDescriptionThatLooksLikeMarkupIsShownAsGiven) {
  frmPic* w = MapPicture();
  while (w->Label4.size() < 5) {
    w->Label4.push_back(new QLabel(QStringLiteral("X"), w->Picture1));
    w->Image1.push_back(new QLabel(w->Picture1));
  }
  units.texts[1] = QStringLiteral("<h1>Mast</h1> 30 m &amp; <b>");
  w->Label4_MouseDown(1, 1, 0, 0, 0);
  EXPECT_EQ(testsupport::ShownLabelText(w->Label1), units.texts[1]);
  EXPECT_LE(w->Label1->height(), 2 * w->Label1->fontMetrics().height());
}

TEST_F(PointerTest, UnitClicks) {
  frmPic* w = MapPicture();
  while (w->Label4.size() < 5) {
    w->Label4.push_back(new QLabel(QStringLiteral("X"), w->Picture1));
    w->Image1.push_back(new QLabel(w->Picture1));
  }
  // Ctrl: A left, B left, C right, D right opens B -> D.
  w->Label4_MouseDown(1, 1, 2, 0, 0);
  w->Label4_MouseDown(2, 1, 2, 0, 0);
  w->Label4_MouseDown(3, 2, 2, 0, 0);
  EXPECT_TRUE(units.links.empty());
  w->Label4_MouseDown(4, 2, 2, 0, 0);
  ASSERT_EQ(units.links.size(), 1u);
  EXPECT_EQ(units.links[0], std::make_pair(int16_t(2), int16_t(4)));
  // Shift marks and unmarks; the one marked unit is remembered.
  w->Label4_MouseDown(2, 1, 1, 0, 0);
  EXPECT_EQ(units.flags[2], 1);
  EXPECT_EQ(units.names[2], QStringLiteral("B"));
  EXPECT_EQ(SingleMarkedUnit(), 2);
  EXPECT_EQ(units.drawn, (std::vector<int16_t>{2}));
  w->Label4_MouseDown(2, 1, 1, 0, 0);
  EXPECT_EQ(units.flags[2], 0);
  EXPECT_EQ(SingleMarkedUnit(), 0);
  // A plain click shows the description away from the unit; an empty one hides it.
  w->Label4[1]->move(100, 100);
  w->Label4_MouseDown(1, 1, 0, 0, 0);
  EXPECT_FALSE(w->Label1->isHidden());
  EXPECT_EQ(w->Label1->text(), QStringLiteral("first unit"));
  EXPECT_EQ(w->Label1->x(), 1001 - w->Label1->width() - 10);
  EXPECT_GT(PictureLabelShownTime(), 0);
  // The main timer's hiding of shown labels reaches the window.
  HidePictureLabels();
  EXPECT_TRUE(w->Label1->isHidden());
  EXPECT_EQ(PictureLabelShownTime(), 0);
  w->Label4_MouseDown(1, 1, 0, 0, 0);
  EXPECT_FALSE(w->Label1->isHidden());
  w->Label4_MouseDown(3, 1, 0, 0, 0);
  EXPECT_TRUE(w->Label1->isHidden());
  // Right click: a locked unit is warned of, an unlocked one moves on Yes.
  geodesy::KeepCursorPosition(9.5f, 47.5f);
  prompts.clear();
  w->Label4_MouseDown(2, 2, 0, 0, 0);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_TRUE(prompts[0].contains(QString::fromUtf8("موقعیت قفل شده است")));
  EXPECT_TRUE(units.moves.empty());
  w->Label4_MouseDown(3, 2, 0, 0, 0);
  ASSERT_EQ(units.moves.size(), 1u);
  EXPECT_FLOAT_EQ(units.moves[0].first, 9.5f);
  EXPECT_EQ(units.current, 3);
  // A double click opens the unit dialog only after a plain left click.
  int dialogs = 0;
  PicturePorts().ShowUnitDialog = [&] { ++dialogs; };
  w->Label4_DblClick(3);
  EXPECT_EQ(dialogs, 0);
  w->Label4_MouseDown(3, 1, 0, 0, 0);
  w->Label4_DblClick(3);
  EXPECT_EQ(dialogs, 1);
  // Shift+left in the picture with one marked unit starts the selection at it.
  w->Label4_MouseDown(4, 1, 1, 0, 0);
  ASSERT_EQ(SingleMarkedUnit(), 4);
  w->Picture1_MouseDown(1, 1, 500, 500);
  EXPECT_EQ(w->DragStartX, 250);  // the unit at 9.25 E, 47.75 N
  EXPECT_EQ(w->DragStartY, 250);
  EXPECT_FALSE(w->Shape2->isHidden());
}

// Before a unit is worked on (right click, double click), the grid and link
// windows close; the grid window's closing leaves View > elevation and grid
// ticked as it was, and other tool windows stay.
TEST_F(PointerTest, AUnitClickClosesTheGridAndLinkWindowsKeepingTheGridItem) {
  struct Tool : QWidget {
    std::function<void()> onClose;
    void closeEvent(QCloseEvent* e) override {
      if (onClose) onClose();
      QWidget::closeEvent(e);
    }
  };
  frmPic* w = MapPicture();
  while (w->Label4.size() < 4) {
    w->Label4.push_back(new QLabel(QStringLiteral("X"), w->Picture1));
    w->Image1.push_back(new QLabel(w->Picture1));
  }
  QAction* gridItem = shell.Item(QStringLiteral("mnuViewGrid"));
  for (const auto& [button, doubleClick] : {std::pair{2, false}, std::pair{1, true}}) {
    Tool grid, link, properties;
    grid.onClose = [gridItem] { gridItem->setChecked(false); };
    core::RegisterToolWindow(&grid, core::ToolWindow::Grid);
    core::RegisterToolWindow(&link, core::ToolWindow::Link);
    core::RegisterToolWindow(&properties, core::ToolWindow::MapProperties);
    for (QWidget* t : {static_cast<QWidget*>(&grid), static_cast<QWidget*>(&link), static_cast<QWidget*>(&properties)})
      t->show();
    gridItem->setChecked(true);
    w->Label4_MouseDown(3, button, 0, 0, 0);
    if (doubleClick) w->Label4_DblClick(3);
    EXPECT_FALSE(grid.isVisible()) << button;
    EXPECT_FALSE(link.isVisible()) << button;
    EXPECT_TRUE(properties.isVisible()) << button;
    EXPECT_TRUE(gridItem->isChecked()) << button;
  }
}


// Real mouse events on the image, as the window system sends them.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, modifiers);
  QCoreApplication::sendEvent(target, &e);
}

// A picture without a frame (an image opened without companions) has no
// cursor, but its selection is what Copy takes: a drag made it from the
// picture's corner (or from where an earlier drag began) to the pointer.
// Each press now starts the selection where it is, as on a map.
TEST_F(PointerTest, ADragOnAPictureWithoutFrameSelectsFromWhereItBegan) {
  frmPic* w = MapPicture();
  w->Pic().Pictype = kPlainPicture;
  QWidget* box = w->Picture1;
  const auto drag = [box](QPoint from, QPoint to) {
    SendMouse(box, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(box, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(box, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  };
  drag({300, 300}, {400, 380});
  ASSERT_FALSE(w->Shape2->isHidden());
  EXPECT_EQ(w->Shape2->geometry(), QRect(300, 300, 100, 80));
  EXPECT_TRUE(w->SelectionText.contains(QStringLiteral("W =100")));
  EXPECT_FALSE(w->SelectionText.contains(QStringLiteral("D =")));  // no frame, no distance
  drag({700, 600}, {650, 500});
  EXPECT_EQ(w->Shape2->geometry(), QRect(650, 500, 50, 100));
  // A click takes the selection away; the cursor stays where it was.
  SendMouse(box, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(box, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(w->Shape2->isHidden());
  EXPECT_TRUE(shell.cursorMoves.empty());
  EXPECT_EQ(w->LastMouseCode, 10);
}

// Ctrl with the button drags the picture; Ctrl let go before the button
// drew a selection from the last click (far off by then) to the pointer,
// which Copy and the map fitting would then have taken.
TEST_F(PointerTest, CtrlLetGoBeforeTheButtonEndsThePanWithoutASelection) {
  frmPic* w = MapPicture(300, 300);
  w->HScroll1->setValue(100);
  w->VScroll1->setValue(100);
  QWidget* box = w->Picture1;
  SendMouse(box, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(box, QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton, Qt::NoButton);
  SendMouse(box, QEvent::MouseButtonPress, {400, 400}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  SendMouse(box, QEvent::MouseMove, {400, 400}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
  SendMouse(box, QEvent::MouseMove, {380, 370}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(w->HScroll1->value(), 120);
  EXPECT_EQ(w->VScroll1->value(), 130);
  SendMouse(box, QEvent::MouseMove, {381, 371}, Qt::NoButton, Qt::LeftButton);
  SendMouse(box, QEvent::MouseMove, {390, 390}, Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(w->Shape2->isHidden());
  EXPECT_FALSE(w->PanActive);
  SendMouse(box, QEvent::MouseButtonRelease, {390, 390}, Qt::LeftButton, Qt::NoButton);
  // The next plain drag selects as ever.
  SendMouse(box, QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(box, QEvent::MouseMove, {260, 220}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(w->Shape2->geometry(), QRect(200, 200, 60, 20));
}

// Escape during a drag takes the selection away; the drag went on and the
// next move drew it again, so the rectangle Escape had taken back stayed
// after the release. The drag now selects nothing until the button is up.
TEST_F(PointerTest, EscapeDuringADragTakesTheSelectionBackForTheRestOfTheDrag) {
  struct Overlays : core::JobUi {
    void ClearPictureOverlays() override { pictures::ClearPictureOverlays(); }
  } ui;
  core::SetJobUi(&ui);
  frmPic* w = MapPicture();
  QWidget* box = w->Picture1;
  SendMouse(box, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(box, QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::LeftButton);
  ASSERT_FALSE(w->Shape2->isHidden());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(box, &escape);
  ASSERT_TRUE(w->Shape2->isHidden());
  SendMouse(box, QEvent::MouseMove, {250, 260}, Qt::NoButton, Qt::LeftButton);
  SendMouse(box, QEvent::MouseButtonRelease, {250, 260}, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(w->Shape2->isHidden());
  // The next drag selects as ever.
  SendMouse(box, QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(box, QEvent::MouseMove, {340, 320}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(w->Shape2->geometry(), QRect(300, 300, 40, 20));
}

// The map properties open on a double click of the plain left button. A
// press that ends early (Ctrl alone, a right click outside the selection)
// keeps the code of the plain click before it, so a Ctrl double click or a
// right double click outside the selection opened them as well.
TEST_F(PointerTest, OnlyAPlainLeftDoubleClickOpensTheMapProperties) {
  struct Case {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    int opened;
  };
  const Case cases[] = {
      {"left", Qt::LeftButton, Qt::NoModifier, 1},
      {"Ctrl and left", Qt::LeftButton, Qt::ControlModifier, 0},
      {"right outside the selection", Qt::RightButton, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmPic* w = MapPicture();
    int opened = 0;
    PicturePorts().ShowMapPropertiesAt = [&](float, float) { ++opened; };
    QWidget* box = w->Picture1;
    // A plain click, then a selection away from where the double click goes.
    SendMouse(box, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(box, QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::LeftButton);
    SendMouse(box, QEvent::MouseButtonRelease, {200, 200}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(w->LastMouseCode, 10);
    ASSERT_FALSE(w->Shape2->isHidden());
    const QPoint at(600, 600);
    SendMouse(box, QEvent::MouseButtonPress, at, c.button, c.button, c.modifiers);
    SendMouse(box, QEvent::MouseButtonRelease, at, c.button, Qt::NoButton, c.modifiers);
    SendMouse(box, QEvent::MouseButtonDblClick, at, c.button, c.button, c.modifiers);
    SendMouse(box, QEvent::MouseButtonRelease, at, c.button, Qt::NoButton, c.modifiers);
    EXPECT_EQ(opened, c.opened);
    delete w;
  }
}

}  // namespace
}  // namespace pictures
