// What the program offers to save at exit after the user saved by one of
// its ways, on a copy of the demo project.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "apps/zvwirn/programtest.h"
#include "core/ui/dialogs.h"
#include "mainwindow/ports.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkfile.h"
#include "network/networkstate.h"
#include "network/ui/frmSaveNet.h"
#include "pictures/pictureset.h"
#include "testsupport/mainwindowtest.h"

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
  bool shown = false;
  AnswerSaveFilesYes(&shown);
  EXPECT_FALSE(mainwindow::MainWindowPorts().OfferProjectSave());
  EXPECT_TRUE(shown);
  network::NetworkFileContents contents;
  QString error;
  ASSERT_EQ(network::ReadNetworkFile(demo.net, &contents, &error), network::NetworkReadStatus::kOk) << error.toStdString();
  ASSERT_FALSE(contents.Pictures.isEmpty());
  EXPECT_EQ(QDir(demo.project.path()).absoluteFilePath(contents.Pictures.last()), study);
}

}  // namespace
