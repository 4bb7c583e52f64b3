// What the program offers to save at exit after the user saved by one of
// its ways, on a copy of the demo project.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <vector>

#include "apps/zvwirn/programtest.h"
#include "core/ui/dialogs.h"
#include "mainwindow/ports.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkfile.h"
#include "network/networkstate.h"
#include "network/ui/frmSaveNet.h"
#include "terrain/terrainstate.h"
#include "terrain/ui/frmData.h"
#include "pictures/pictureset.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::DemoInMainWindow;

// Presses Yes in the save-files window once it shows modally.
void AnswerSaveFilesYes(bool* shown) {
  QTimer::singleShot(10, [shown] {
    auto* d = qobject_cast<network::frmSaveNet*>(QApplication::activeModalWidget());
    if (!d) return AnswerSaveFilesYes(shown);
    *shown = true;
    d->Command1->click();
  });
}

// The exit's save offer answered Yes: the project file it wrote.
network::NetworkFileContents SavedByTheOffer(const QString& net) {
  bool shown = false;
  AnswerSaveFilesYes(&shown);
  EXPECT_FALSE(mainwindow::MainWindowPorts().OfferProjectSave());
  EXPECT_TRUE(shown);
  network::NetworkFileContents contents;
  QString error;
  EXPECT_EQ(network::ReadNetworkFile(net, &contents, &error), network::NetworkReadStatus::kOk) << error.toStdString();
  return contents;
}

class SaveOfferTest : public zvwirn::testing::ChosenFileTest {};

// File > save picture as: the project file names its pictures, so the map
// picture saved under a new name changes the project, and exit offers it
// (the project went on naming the old picture, and reopened showed that
// one). Saved over its own file, or the dialog cancelled, it does not. The
// offer taken writes the project naming the new picture.
TEST_F(SaveOfferTest, APictureSavedUnderANewNameIsOfferedAtExit) {
  DemoInMainWindow demo;
  mainwindow::frmMain& w = demo.m.w;
  pictures::Picture* picture = pictures::Pictures().Active();
  ASSERT_NE(picture, nullptr);
  const QString own = picture->filename;
  const QString study = QDir(demo.project.path()).filePath(QStringLiteral("study.bmp"));
  network::NetworkStateRecord& s = network::NetworkState();
  struct Case {
    const char* what;
    QString path;
    int16_t changed;
  } cases[] = {
      {"cancelled", QString(), 0},
      {"over its own file", own, 0},
      {"under a new name", study, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.NetworkChanged = 0;
    chosen = c.path;
    w.Item(QStringLiteral("mnuFileSavePic"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(s.NetworkChanged, c.changed);
  }
  EXPECT_EQ(picture->filename, study);
  const network::NetworkFileContents contents = SavedByTheOffer(demo.net);
  ASSERT_FALSE(contents.Pictures.isEmpty());
  EXPECT_EQ(QDir(demo.project.path()).absoluteFilePath(contents.Pictures.last()), study);
}

// Presses the data options' buttons in order once the window shows modally.
void PressInDataOptions(std::vector<QPushButton* terrain::frmData::*> buttons) {
  QTimer::singleShot(10, [buttons] {
    auto* d = qobject_cast<terrain::frmData*>(QApplication::activeModalWidget());
    if (!d) return PressInDataOptions(buttons);
    for (QPushButton* terrain::frmData::*b : buttons) (d->*b)->click();
  });
}

// Options > data: the project file names the land-height file in use, so one
// the data options load or save (which they put in use at once, whichever
// button closes them) changes the project, and exit offers it. Unoffered,
// the project opened again with the file it named before and its clutter
// heights. A look that changes nothing offers nothing.
TEST_F(SaveOfferTest, ALandHeightFileTheDataOptionsPutInUseIsOfferedAtExit) {
  DemoInMainWindow demo;
  mainwindow::frmMain& w = demo.m.w;
  const QString heights = QDir(demo.project.path()).filePath(QStringLiteral("clutter.dat"));
  ASSERT_TRUE(testsupport::WriteWholeFile(heights, "0,0\r\n7,30\r\n"));
  network::NetworkStateRecord& s = network::NetworkState();
  using terrain::frmData;
  struct Case {
    const char* what;
    std::vector<QPushButton* frmData::*> buttons;
    int16_t changed;
  } cases[] = {
      {"looked at", {&frmData::Command1}, 0},
      {"loaded, then cancelled", {&frmData::Command8, &frmData::Command2}, -1},
      {"loaded again", {&frmData::Command8, &frmData::Command1}, 0},
  };
  chosen = heights;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.NetworkChanged = 0;
    PressInDataOptions(c.buttons);
    w.Item(QStringLiteral("mnuData"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(s.NetworkChanged, c.changed);
  }
  EXPECT_EQ(terrain::TerrainState().LandHeightFile, heights);
  s.NetworkChanged = -1;
  EXPECT_EQ(QDir(demo.project.path()).absoluteFilePath(SavedByTheOffer(demo.net).LandHeightFileName), heights);
}

}  // namespace
