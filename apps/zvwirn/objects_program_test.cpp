// The map objects in the whole program, on a copy of the demo project:
// Edit > drawing and objects > all over a small tile tree, and the object
// editor taking points from clicks on the demo picture through the bound
// ports. With ZV_KEEP_OVERLAY_SHOTS set to a folder the picture is kept
// there as a PNG file.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/tempfiles.h"
#include "geodesy/geodesystate.h"
#include "geodesy/transforms.h"
#include "mainwindow/ui/frmMain.h"
#include "network/project.h"
#include "overlays/objecteditor.h"
#include "overlays/ui/frmObject.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/picturebox.h"
#include "terrain/terrainstate.h"
#include "testsupport/mainwindowtest.h"

namespace {

using zvwirn::testing::CopyDemoProject;
using zvwirn::testing::DemoInMainWindow;
using zvwirn::testing::OpenMainWindow;
using testsupport::MainWindowTest;

TEST_F(MainWindowTest, ObjectsAndTheObjectEditorOnTheDemoMap) {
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
  std::vector<QString> asked;
  pictures::SetKeepQuestionForTests([&](const QString& what) {
    asked.push_back(what);
    return int16_t(0);  // keep in the picture
  });

  // The network's open set the object folder; the tile tree of the tests stands in.
  core::ProgramSettings().ObjectDrive = QStringLiteral(ZV_TESTDATA_DIR "/../../overlays/testdata/objecttree");
  const QImage before = picture->Picture1->Image().copy();
  m.w.Item(QStringLiteral("mnuObjects(5)"))->trigger();
  const QImage& after = picture->Picture1->Image();
  // The road of the fixture at 47.4 N runs across the demo picture in red.
  float x = 0, y = 0;
  geodesy::ConvertGeoToPixel(pictures::FrameOf(*picture), 9.5f, 47.4f, x, y);
  EXPECT_EQ(after.pixel(int(x), int(y)) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(before.pixel(int(x), int(y)), after.pixel(int(x), int(y)));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(core::JobState(), 0);
  if (qEnvironmentVariableIsSet("ZV_KEEP_OVERLAY_SHOTS"))
    after.save(QDir(qEnvironmentVariable("ZV_KEEP_OVERLAY_SHOTS")).filePath(QStringLiteral("objects.png")));

  // The object editor: a new track takes a click on the picture as a point
  // with the map's height there.
  m.w.Item(QStringLiteral("mnuObject"))->trigger();
  overlays::frmObject* editor = overlays::frmObject::Instance();
  ASSERT_NE(editor, nullptr);
  editor->mnuLine->trigger();
  ASSERT_TRUE(overlays::ObjectEditorState().ObjectEditorAdding);
  picture->Picture1_MouseDown(1, 0, 200, 150);
  const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
  const QString expected = QStringLiteral("%1,%2,0,%3")
                               .arg(g.CursorLatitude, 0, 'f', 5)
                               .arg(g.CursorLongitude, 0, 'f', 5)
                               .arg(core::RoundHalfEven(terrain::TerrainState().CursorElevation));
  ASSERT_EQ(editor->Model().lines.size(), 7);
  EXPECT_EQ(editor->Model().lines[6], expected);
  EXPECT_GT(terrain::TerrainState().CursorElevation, 200);
  EXPECT_EQ(editor->Model().focus, 6);

  // Start next segment, then a click: segment code 1.
  editor->Command6->click();
  picture->Picture1_MouseDown(1, 0, 260, 150);
  ASSERT_EQ(editor->Model().lines.size(), 8);
  EXPECT_EQ(editor->Model().lines[7].section(QLatin1Char(','), 2, 2), QStringLiteral("1"));

  // Draw where the temporary file cannot be written (a full or missing
  // temporary folder): said, naming the file, and no job left running.
  const QString keptTemp = core::KeptTempFolder();
  core::KeepTempFolder(QDir(project.path()).filePath(QStringLiteral("no-such-folder")));
  messages.clear();
  editor->mnuDraw_Click();
  core::KeepTempFolder(keptTemp);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("no-such-folder"))) << messages[0].toStdString();
  EXPECT_EQ(core::JobState(), 0);
  // The status line keeps saying so after the job's end ("completed." stood there).
  EXPECT_EQ(core::JobControl().StatusText, messages[0]);

  // A minimised editor takes none.
  editor->showMinimized();
  QApplication::processEvents();
  picture->Picture1_MouseDown(1, 0, 300, 150);
  EXPECT_EQ(editor->Model().lines.size(), 8);
  delete editor;
  overlays::ObjectEditorState() = overlays::ObjectEditorStateRecord{};
}

// The editor stays open beside the main window while a study runs. Asked
// whether to close, No keeps it open and resets the job state, except while
// a job runs: that answer ended the study.
TEST_F(MainWindowTest, TheObjectEditorKeptOpenLeavesARunningJobToStop) {
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.Item(QStringLiteral("mnuObject"))->trigger();
  overlays::frmObject* editor = overlays::frmObject::Instance();
  ASSERT_NE(editor, nullptr);
  answer = core::vbNo;

  core::BeginJob(11);  // a coverage study runs
  EXPECT_FALSE(editor->close());
  EXPECT_EQ(core::JobState(), 11);
  core::EndJob();

  core::JobState() = 1;  // no job: the answer resets the state
  EXPECT_FALSE(editor->close());
  EXPECT_EQ(core::JobState(), 0);
  delete editor;
  overlays::ObjectEditorState() = overlays::ObjectEditorStateRecord{};
}

// Opens the object editor on the demo's picture, drawing a line whose first
// point is placed.
QPointer<overlays::frmObject> StartALineInTheObjectEditor(DemoInMainWindow& demo, pictures::frmPic* picture) {
  pictures::Pictures().SetCurrent(&picture->Pic());
  demo.m.w.Item(QStringLiteral("mnuObject"))->trigger();
  QPointer<overlays::frmObject> editor = overlays::frmObject::Instance();
  if (editor) {
    editor->mnuLine->trigger();
    picture->Picture1_MouseDown(1, 0, 200, 150);
  }
  return editor;
}

// A point taken shows its place in every picture, letting events through
// between them: the editor closed by then (Yes to its question) was freed,
// and the list went on being filled in it; the picture clicked, closed by
// then, went on taking the click.
TEST_F(MainWindowTest, TheObjectEditorClosedWhileAPointIsShownIsLeftAlone) {
  DemoInMainWindow demo;
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  ASSERT_NE(pictures::DuplicatePictureWindow(picture), nullptr);
  ASSERT_NE(pictures::DuplicatePictureWindow(picture), nullptr);
  QPointer<overlays::frmObject> editor = StartALineInTheObjectEditor(demo, picture);
  ASSERT_NE(editor, nullptr);
  // The picture clicked closed meanwhile.
  QPointer<pictures::frmPic> clicked = picture;
  QMetaObject::invokeMethod(clicked->Frame(), &QWidget::close, Qt::QueuedConnection);
  clicked->Picture1_MouseDown(1, 0, 230, 150);
  QApplication::processEvents();
  EXPECT_EQ(clicked, nullptr);
  ASSERT_EQ(pictures::PictureWindows().size(), 2u);
  picture = pictures::PictureWindows().front();
  pictures::Pictures().SetCurrent(&picture->Pic());
  // The editor closed meanwhile.
  answer = core::vbYes;
  QMetaObject::invokeMethod(editor, &QWidget::close, Qt::QueuedConnection);
  picture->Picture1_MouseDown(1, 0, 260, 150);
  QApplication::processEvents();
  EXPECT_EQ(editor, nullptr);
  delete editor.data();
  overlays::ObjectEditorState() = overlays::ObjectEditorStateRecord{};
}

// Draw in the editor starts a job on the active picture, which lets events
// through: the editor closed then (Yes to its question) was freed, and the
// drawing went on to write its lines from the freed editor.
TEST_F(MainWindowTest, TheObjectEditorClosedAsItsDrawingStartsIsLeftAlone) {
  DemoInMainWindow demo;
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  QPointer<overlays::frmObject> editor = StartALineInTheObjectEditor(demo, picture);
  ASSERT_NE(editor, nullptr);
  picture->Picture1_MouseDown(1, 0, 230, 150);
  answer = core::vbYes;
  QMetaObject::invokeMethod(editor, &QWidget::close, Qt::QueuedConnection);
  editor->mnuDraw->trigger();
  QApplication::processEvents();
  EXPECT_EQ(editor, nullptr);
  EXPECT_EQ(core::JobState(), 0);
  delete editor.data();
  overlays::ObjectEditorState() = overlays::ObjectEditorStateRecord{};
}

}  // namespace
