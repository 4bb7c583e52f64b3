// The picture windows in the whole program, on a copy of the demo project:
// Window > Cascade and the two tilings with the map picture maximised (after
// F2 and the link window's big window), minimised and tiny. A grab of the
// status line's size grip from inside a picture window's resize once began
// that resize again without end (the program ended on a stack overflow).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/recentfiles.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "imagery/ports.h"
#include "livepos/aprs.h"
#include "livepos/aprsclient.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "network/unitdrawing.h"
#include "overlays/coordgrid.h"
#include "overlays/ports.h"
#include "pictures/pictureoverlay.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/frmPng.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/mapdrawing.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/picturecommands.h"
#include "radiolink/ui/frmLink.h"
#include "terrain/ui/frmMapPro.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/shownline.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MainWindowTest;

TEST_F(MainWindowTest, CascadeAndTileWithMaximisedMinimisedAndTinyPictures) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  QTemporaryDir project;
  const QString net = zvwirn::testing::CopyDemoProject(project.path());
  zvwirn::testing::OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1600, 1000);
  network::OpenNetworkFile(net);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  // As a user met it: the map picture maximised, then F2 and the big window.
  m.w.mdiArea->subWindowList().front()->showMaximized();
  QApplication::processEvents();
  m.w.Item(QStringLiteral("mnuRadioLink"))->trigger();
  QPointer<radiolink::frmLink> link = radiolink::LinkWindow();
  ASSERT_NE(link, nullptr);
  link->menu2_Click(7);  // View > big window: a second picture window
  QApplication::processEvents();
  const auto frames = m.w.mdiArea->subWindowList();
  ASSERT_GE(frames.size(), 2);
  for (const char* state : {"maximised", "minimised", "tiny"}) {
    SCOPED_TRACE(state);
    for (const char* command : {"mnuWindowCascade", "mnuWindowTileHorizontal", "mnuWindowTileVertical"}) {
      SCOPED_TRACE(command);
      QMdiSubWindow* first = frames.front();
      if (QLatin1String(state) == QLatin1String("maximised")) first->showMaximized();
      else if (QLatin1String(state) == QLatin1String("minimised")) first->showMinimized();
      else {
        first->showNormal();
        first->resize(12, 8);
      }
      QApplication::processEvents();
      m.w.Item(QString::fromLatin1(command))->trigger();
      QApplication::processEvents();
      EXPECT_EQ(m.w.mdiArea->subWindowList().size(), frames.size());
      // Arranged windows still show their pictures, not bare title bars.
      for (QMdiSubWindow* frame : frames) {
        if (!frame->isMinimized()) {
          EXPECT_GT(frame->widget()->height(), 40);
        }
      }
    }
  }
  // A normal window too small for its picture shows the main window's grip
  // picture where its two scroll bars meet.
  QMdiSubWindow* first = frames.front();
  first->showNormal();
  first->resize(120, 90);
  QApplication::processEvents();
  auto* picture = qobject_cast<pictures::frmPic*>(first->widget());
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->Picture2->isHidden());
  EXPECT_FALSE(picture->Picture2->pixmap().isNull());
  if (link) link->close();
}

// With a picture window maximised the main window's caption names the project
// and, appended, the picture; the window area's own " - [picture]" was added
// after it, so the picture's name stood there twice. Restored, the caption
// names the project alone.
TEST_F(MainWindowTest, AMaximisedPictureIsNamedOnceInTheMainCaption) {
  QTemporaryDir project;
  const QString net = zvwirn::testing::CopyDemoProject(project.path());
  zvwirn::testing::OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1366, 768);
  const int16_t unicode = core::TextState().UnicodeMode;
  core::TextState().UnicodeMode = -1;
  network::OpenNetworkFile(net);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  QMdiSubWindow* frame = m.w.mdiArea->subWindowList().front();
  auto* picture = qobject_cast<pictures::frmPic*>(frame->widget());
  ASSERT_NE(picture, nullptr);
  const QString title = core::ShortenedPath(m.w.ProjectFileName()) + QStringLiteral(" - ") +
                        core::TextState().ProgramTitle;
  frame->showMaximized();
  QApplication::processEvents();
  EXPECT_EQ(m.w.windowTitle().toStdString(), (title + picture->Caption()).toStdString());
  // A caption that does not name the picture (the project's, as a save or
  // an opening sets it through the recent files) gets its name from the
  // window area, once.
  QString recent = m.w.ProjectFileName();
  core::AddRecentFile(recent);
  QApplication::processEvents();
  EXPECT_TRUE(m.w.windowTitle().startsWith(title)) << m.w.windowTitle().toStdString();
  EXPECT_EQ(m.w.windowTitle().count(picture->Caption()), 1) << m.w.windowTitle().toStdString();
  frame->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(m.w.windowTitle().toStdString(), title.toStdString());
  core::TextState().UnicodeMode = unicode;
}

// A double click on a map picture opens the map properties, also while a
// study runs (the double click makes no job test). Opened then, the window is
// locked as one open when the job began: its Extract would start a second
// job inside the study and replace the map under it.
TEST_F(MainWindowTest, MapPropertiesOpenedDuringAJobComeUpLocked) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  core::BeginJob(11);  // a coverage study runs
  picture->Picture1_MouseDown(1, 0, 100, 100);
  picture->Picture1_DblClick();
  terrain::frmMapPro* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<terrain::frmMapPro*>(w); d && d->isVisible()) dialog = d;
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->Command5->isEnabled());  // Extract
  EXPECT_FALSE(dialog->Command4->isEnabled());  // coordinate entry
  core::EndJob();
  EXPECT_TRUE(dialog->Command5->isEnabled());
  EXPECT_TRUE(dialog->Command4->isEnabled());
  dialog->close();
}

// Actions over every picture window that let window events through between
// the pictures (the busy pointer, a scroll shown at once): a picture window
// closed by then is left alone. Each took its list before the first pump and
// then drew on or scrolled a window that had been freed.
TEST_F(MainWindowTest, APictureClosedWhileAllPicturesAreWorkedOnIsLeftAlone) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  const network::UnitRecord& unit = network::NetworkState().Units[1];
  const float longitude = unit.Longitude, latitude = unit.Latitude;
  const struct {
    const char* name;
    std::function<void()> act;
  } actions[] = {
      {"units drawn", [] { network::DrawUnits(0, network::kDrawUnitsPaint); }},
      {"units drawn one", [] { network::DrawUnits(1, network::kDrawUnitsClearFirst); }},
      {"pictures scrolled to the cursor",
       [=] {
         geodesy::GeodesyState().CursorLongitude = longitude;
         geodesy::GeodesyState().CursorLatitude = latitude;
         pictures::ScrollAllPicturesToCursor(QString());
       }},
      {"an object's place shown", [=] { overlays::OverlayPorts().ShowCursorAt(longitude, latitude); }},
  };
  for (const auto& action : actions) {
    // Three windows, one of them closed: the first, the middle or the last.
    for (int closedAt = 0; closedAt < 3; ++closedAt) {
      SCOPED_TRACE(std::string(action.name) + ", window " + std::to_string(closedAt) + " closed");
      QPointer<pictures::frmPic> first = pictures::PictureWindows().front();
      QPointer<pictures::frmPic> windows[3] = {first, pictures::DuplicatePictureWindow(first),
                                               pictures::DuplicatePictureWindow(first)};
      ASSERT_EQ(pictures::PictureWindows().size(), 3u);
      ASSERT_TRUE(windows[1] && windows[2]);
      // The user's close, waiting among the window events.
      QMetaObject::invokeMethod(windows[closedAt]->Frame(), &QWidget::close, Qt::QueuedConnection);
      action.act();
      QApplication::processEvents();
      EXPECT_EQ(windows[closedAt], nullptr);
      // One window stays for the next case; the others are closed.
      bool keep = true;
      for (int k = 0; k < 3; ++k) {
        if (k == closedAt) continue;
        ASSERT_NE(windows[k], nullptr) << "window " << k;
        if (!keep) windows[k]->Frame()->close();
        keep = false;
      }
      QApplication::processEvents();
      ASSERT_EQ(pictures::PictureWindows().size(), 1u);
    }
  }
}

// A save that optimises the palette lets window events through before the
// quantisation; the picture's window closed then took its picture with it,
// and the save went on writing the companions of the freed picture.
TEST_F(MainWindowTest, APictureClosedWhileItsSaveOptimisesThePaletteIsSavedWhole) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  QPointer<pictures::frmPic> window = pictures::PictureWindows().front();
  // More than 256 colours, so that the palette is computed.
  {
    QPainter p(&window->Picture1->Image());
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 64; ++y) p.fillRect(x, y, 1, 1, QColor(x * 4, y * 4, (x + y) * 2));
  }
  window->PicSet();
  core::ProgramSettings().PngOptPallette = 1;
  const QString path = QDir(demo.project.path()).filePath(QStringLiteral("closed.png"));
  // The image options are taken; the user's close waits among the events.
  zvwirn::testing::OnModalDialog<pictures::frmPng>([window](pictures::frmPng& options) {
    QMetaObject::invokeMethod(window->Frame(), &QWidget::close, Qt::QueuedConnection);
    options.accept();
  });
  EXPECT_TRUE(pictures::SavePicGo(window, path));
  core::ProgramSettings().PngOptPallette = 0;
  QApplication::processEvents();
  EXPECT_EQ(window, nullptr);
  EXPECT_TRUE(QImage(path).width() > 0);
  EXPECT_TRUE(QFile::exists(QDir(demo.project.path()).filePath(QStringLiteral("closed.dat"))));
}

// An arrow key in a picture moves the cursor and scrolls every picture to
// it, and a shift-click on a unit's label draws the unit on every picture,
// both letting events through: the picture closed by then was freed, and
// the key went on to place its stereo marks in it, the click to keep its
// mouse code.
TEST_F(MainWindowTest, APictureClosedWhileItsKeyOrClickWorksOnAllPicturesIsLeftAlone) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  QPointer<pictures::frmPic> window = pictures::PictureWindows().front();
  ASSERT_NE(pictures::DuplicatePictureWindow(window), nullptr);
  ASSERT_NE(pictures::DuplicatePictureWindow(window), nullptr);
  window->Line1X1 = 100;
  window->Line2Y1 = 100;
  QMetaObject::invokeMethod(window->Frame(), &QWidget::close, Qt::QueuedConnection);
  window->Form_KeyDown(39, 0);  // right
  QApplication::processEvents();
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(pictures::PictureWindows().size(), 2u);

  // A shift-click on a unit's label marks it and draws it on every picture.
  window = pictures::PictureWindows().front();
  QMetaObject::invokeMethod(window->Frame(), &QWidget::close, Qt::QueuedConnection);
  window->Label4_MouseDown(1, 1, 1, 1, 1);
  QApplication::processEvents();
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(pictures::PictureWindows().size(), 1u);
}

// A click on a unit an APRS station moves shows the station's details on the
// picture; its place reads as the map's positions read, each coordinate left
// to right, the latitude on the right (its minutes and seconds after the
// Persian degree word showed swapped).
TEST_F(MainWindowTest, AStationsPlaceInAUnitsNoteReadsAsTheMapsPositions) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* window = pictures::PictureWindows().front();
  const int lindau = zvwirn::testing::UnitNamed(QStringLiteral("Lindau"));
  ASSERT_GT(lindau, 0);
  livepos::AprsStateRecord& a = livepos::AprsState();
  a.AprsMode = livepos::kAprsOn;
  livepos::AprsReport r;
  r.hasPosition = true;
  r.source = QStringLiteral("Lindau");
  r.latitude = 47 + 35 / 60.0f + 12 / 3600.0f;
  r.longitude = 9 + 30 / 60.0f + 48 / 3600.0f;
  livepos::UpdateAprsStation(r);
  window->Label4_MouseDown(lindau, 1, 0, 1, 1);
  const QStringList lines = window->Label1->text().split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 2);
  const QString place = QString(lines[1]).remove(QLatin1Char('\r'));
  const QString lat = geodesy::FormatLatitude(r.latitude), lon = geodesy::FormatLongitude(r.longitude);
  const testsupport::ShownLine shown(place, window->Label1->font(), Qt::RightToLeft);
  const auto at = [&](const QString& coordinate, const char* piece) {
    return shown.Left(place.indexOf(coordinate.left(2)) + coordinate.indexOf(QLatin1String(piece)),
                      qsizetype(strlen(piece)));
  };
  EXPECT_LT(at(lat, "47"), at(lat, "35")) << place.toStdString();
  EXPECT_LT(at(lat, "35"), at(lat, "12")) << place.toStdString();
  EXPECT_LT(at(lon, "009"), at(lon, "30")) << place.toStdString();
  EXPECT_LT(at(lon, "30"), at(lon, "48")) << place.toStdString();
  EXPECT_LT(at(lon, "48"), at(lat, "47")) << place.toStdString();  // the latitude on the right
  livepos::ResetAprsState();
}

// The user's close of a window, asked once the given number of times events
// were let through from now.
void CloseAfterPumps(QPointer<QWidget> window, int pumps) {
  QMetaObject::invokeMethod(
      qApp,
      [window, pumps] {
        if (!window) return;
        if (pumps == 0) window->close();
        else CloseAfterPumps(window, pumps - 1);
      },
      Qt::QueuedConnection);
}

// The map redrawn into a picture window lets events through from the job's
// start on. A close there (before the job runs) was taken, and one while it
// draws stops the drawing and keeps the window, but a second close then is
// taken: the freed window was read to start the drawing or went on being
// drawn into (a segmentation fault). A window gone stops the drawing.
TEST_F(MainWindowTest, APictureClosedWhileItsMapIsRedrawnIsLeftAlone) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  QPointer<pictures::frmPic> first = pictures::PictureWindows().front();
  core::ProgramSettings().DrawObject = 0;
  core::ProgramSettings().StratLegend = 0;
  // The job's start lets events through once before its state is set, 101
  // times in all; the demo's drawing goes on past 150.
  for (const bool twice : {false, true}) {
    for (const int pumps : {0, 1, 100, 101, 102, 103, 150}) {
      SCOPED_TRACE(std::string(twice ? "closed twice" : "closed once") + " after " + std::to_string(pumps) +
                   " pumps");
      QPointer<pictures::frmPic> window = pictures::DuplicatePictureWindow(first);
      ASSERT_NE(window, nullptr);
      CloseAfterPumps(window->Frame(), pumps);
      if (twice) CloseAfterPumps(window->Frame(), pumps + 1);
      const bool closedFirst = pumps == 0;  // no job runs yet: the close is taken
      EXPECT_FALSE(pictures::DrawMapPicture(window));
      QApplication::processEvents();
      EXPECT_EQ(core::JobState(), 0);
      EXPECT_EQ(window == nullptr, twice || closedFirst);
      if (window) window->Frame()->close();
      QApplication::processEvents();
      ASSERT_EQ(pictures::PictureWindows().size(), 1u);
    }
  }
}

// A job painting on a picture (here the coordinate grid's lines, as every
// painting on the active picture) lets events through from its start; the
// picture's window closed then (at the start, or a second close after the
// first stopped the job) took the picture out of the set and freed it, and
// the job went on painting into its freed image (the program aborted).
TEST_F(MainWindowTest, APictureClosedWhileAJobPaintsOnItIsLeftAlone) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  QPointer<pictures::frmPic> first = pictures::PictureWindows().front();
  const struct {
    bool twice;
    int pumps;
  } cases[] = {{false, 0}, {true, 100}, {true, 101}, {true, 102}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.twice ? "closed twice" : "closed once") + " after " + std::to_string(c.pumps) +
                 " pumps");
    QPointer<pictures::frmPic> window = pictures::DuplicatePictureWindow(first);
    ASSERT_NE(window, nullptr);
    CloseAfterPumps(window->Frame(), c.pumps);
    if (c.twice) CloseAfterPumps(window->Frame(), c.pumps + 1);
    {
      pictures::PictureOverlay overlay(window->Pic());
      core::JobControlSink sink;
      overlays::DrawGridLines(&overlay, 3, 0x0000ff, 1, sink);
      overlay.Show();
    }
    QApplication::processEvents();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(core::JobState(), 0);
    ASSERT_EQ(pictures::PictureWindows().size(), 1u);
  }
}

// Objects drawn on a picture from its menu: the window closed at the job's
// start was freed, and the drawing then took a guard of the freed window.
TEST_F(MainWindowTest, APictureClosedAsItsObjectsAreDrawnIsLeftAlone) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  QPointer<pictures::frmPic> first = pictures::PictureWindows().front();
  QPointer<pictures::frmPic> window = pictures::DuplicatePictureWindow(first);
  ASSERT_NE(window, nullptr);
  CloseAfterPumps(window->Frame(), 0);
  pictures::mnuObjects_Click(window, 1);
  QApplication::processEvents();
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(core::JobState(), 0);
}

// The land cover merged into the active picture: the merge lets events
// through before and as its job starts; the window closed then was freed,
// and the merge went on reading and drawing its freed picture box (an
// invalid read under valgrind).
TEST_F(MainWindowTest, APictureClosedAsTheLandCoverIsMergedIntoItIsLeftAlone) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  QPointer<pictures::frmPic> window = pictures::ActivePictureWindow();
  ASSERT_NE(window, nullptr);
  CloseAfterPumps(window->Frame(), 0);
  imagery::ImageryPorts().MergeLandCover(0, 0);
  QApplication::processEvents();
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(core::JobState(), 0);
}

}  // namespace
