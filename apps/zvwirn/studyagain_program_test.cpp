// Studies, picture effects, new pictures and the route tool done again in one
// session on a copy of the demo project: the second run, a run after one
// stopped part way and a run on another picture of the same map draw what
// the first run drew, and a drawing thrown away at the keep question leaves
// the picture as it was.
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "geodesy/transforms.h"
#include "imagery/ui/frmMerge.h"
#include "mainwindow/ui/frmMain.h"
#include "overlays/ui/frmCircle.h"
#include "overlays/ui/frmContour.h"
#include "overlays/ui/frmDrawGrid.h"
#include "overlays/ui/frmFlood.h"
#include "overlays/ui/frmRotate.h"
#include "overlays/ui/frmScale.h"
#include "overlays/ui/frmShadow.h"
#include "overlays/ui/frmStrat.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "route/ui/frmRoute.h"
#include "studies/ui/frmBestSites.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmFresnel.h"
#include "studies/ui/frmInterference.h"
#include "studies/ui/frmVisual.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::DemoInMainWindow;
using zvwirn::testing::OnModalDialog;

constexpr int16_t kThrownAway = 3;  // the keep question's last answer

std::string Digest(const QImage& image) {
  const QImage x = image.convertToFormat(QImage::Format_RGB32);
  return QCryptographicHash::hash(QByteArrayView(x.constBits(), x.sizeInBytes()), QCryptographicHash::Sha1)
      .toHex()
      .toStdString();
}

// Presses the dialog's button once it shows, after `set`; a dialog still up a
// second later fails the test and is closed, so the run goes on.
template <typename Dialog>
void Press(QPushButton* Dialog::*button, std::function<void(Dialog&)> set = {}) {
  OnModalDialog<Dialog>([button, set](Dialog& d) {
    if (set) set(d);
    (d.*button)->click();
    QPointer<Dialog> still(&d);
    QTimer::singleShot(1000, [still] {
      if (still && still->isVisible()) {
        ADD_FAILURE() << still->metaObject()->className() << " stayed open";
        still->reject();
      }
    });
  });
}

void Activate(mainwindow::frmMain& main, pictures::frmPic* picture) {
  for (QMdiSubWindow* sub : main.mdiArea->subWindowList())
    if (sub->widget() == picture) main.mdiArea->setActiveSubWindow(sub);
  QApplication::processEvents();
}

// A menu command and what its dialog is given.
struct Command {
  const char* name;
  std::function<void()> pressDraw;  // queued before the command runs
};

// Each run of the command: the picture as the keep question found it, and
// after the drawing was thrown away.
struct Runs {
  std::vector<std::string> drawn, after;
};

void RunOnce(mainwindow::frmMain& main, const Command& c, pictures::frmPic* picture, Runs& runs) {
  pictures::SetKeepQuestionForTests([&](const QString&) {
    runs.drawn.push_back(Digest(picture->Picture1->Image()));
    return kThrownAway;
  });
  c.pressDraw();
  main.Item(QString::fromLatin1(c.name))->trigger();
  pictures::SetKeepQuestionForTests({});
  runs.after.push_back(Digest(picture->Picture1->Image()));
}

// The command with Stop pressed as soon as its job runs.
void RunStopped(mainwindow::frmMain& main, const Command& c, pictures::frmPic* picture) {
  zvwirn::testing::StopAsSoonAsAJobRuns stopper(main);
  Runs ignored;
  RunOnce(main, c, picture, ignored);
}

// Twice, then once after a stopped run: the same drawing each time, thrown
// away each time.
void ExpectTheSameEachTime(mainwindow::frmMain& main, const Command& c, pictures::frmPic* picture) {
  Runs runs;
  RunOnce(main, c, picture, runs);
  RunOnce(main, c, picture, runs);
  RunStopped(main, c, picture);
  RunOnce(main, c, picture, runs);
  ASSERT_EQ(runs.drawn.size(), 3u) << c.name;
  EXPECT_NE(runs.drawn[0], runs.after[0]) << c.name << ": nothing drawn";
  EXPECT_EQ(runs.drawn[1], runs.drawn[0]) << c.name << " again";
  EXPECT_EQ(runs.drawn[2], runs.drawn[0]) << c.name << " after a stopped run";
  EXPECT_EQ(runs.after[1], runs.after[0]) << c.name << " again";
  EXPECT_EQ(runs.after[2], runs.after[0]) << c.name << " after a stopped run";
}

TEST_F(MainWindowTest, EveryStudyDrawnAgainGivesTheSameDrawing) {
  DemoInMainWindow demo(true);
  demo.m.w.resize(1100, 800);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  answer = core::vbNo;  // no grey background
  const std::vector<Command> studies = {
      {"mnuCov(1)",
       [] {
         Press<studies::frmCombine>(&studies::frmCombine::Command2, [](studies::frmCombine& d) {
           d.Combo2->setCurrentIndex(0);
           d.Combo1->setCurrentIndex(1);
           for (int k = 0; k < d.List1->count(); ++k)
             d.List1->item(k)->setCheckState(k < 3 ? Qt::Checked : Qt::Unchecked);
         });
       }},
      {"mnuCov(2)", [] { Press(&studies::frmInterference::Command2); }},
      {"mnuCov(3)", [] { Press(&studies::frmFresnel::Command1); }},
      {"mnuVisualCoverage", [] { Press(&studies::frmVisual::Apply); }},
      {"mnuCov(5)", [] { Press(&studies::frmBestSites::Command3); }},
  };
  for (const Command& c : studies) {
    ExpectTheSameEachTime(demo.m.w, c, picture);
    // On a second picture of the same map, the active one: the same drawing.
    Runs first;
    RunOnce(demo.m.w, c, picture, first);
    pictures::frmPic* copy = pictures::DuplicatePictureWindow(picture);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(pictures::CopyPictureBoxToFreeImage(*picture->Picture1, copy->Pic().dib));
    copy->PicCls();
    pictures::LayoutPictureWindow(copy);
    Activate(demo.m.w, copy);
    Runs second;
    RunOnce(demo.m.w, c, copy, second);
    delete copy;
    Activate(demo.m.w, picture);
    ASSERT_EQ(first.drawn.size(), 1u) << c.name;
    ASSERT_EQ(second.drawn.size(), 1u) << c.name;
    EXPECT_EQ(second.drawn[0], first.drawn[0]) << c.name << " on a second picture";
  }
}

TEST_F(MainWindowTest, EveryEffectDoneAgainGivesTheSamePicture) {
  DemoInMainWindow demo(true);
  demo.m.w.resize(1100, 800);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  const std::vector<Command> effects = {
      {"mnuGrey", [] {}},
      {"mnuStrat",
       [] {
         Press<overlays::frmStrat>(&overlays::frmStrat::Command2, [](overlays::frmStrat& d) {
           d.Text1->setText(QStringLiteral("500"));
           d.Text2->setText(QStringLiteral("900"));
         });
       }},
      {"mnuFlood", [] { Press(&overlays::frmFlood::Command2); }},
      {"mnuContour", [] { Press(&overlays::frmContour::Command1); }},
      {"mnuShadow", [] { Press(&overlays::frmShadow::Command1); }},
      {"mnuCircle", [] { Press(&overlays::frmCircle::Command1); }},
      {"mnuGRll",
       [] {
         Press<overlays::frmDrawGrid>(&overlays::frmDrawGrid::Command1, [](overlays::frmDrawGrid& d) {
           d.Option1[0]->click();
           d.Option2[5]->click();
         });
       }},
      {"mnuPicScale", [] { Press(&overlays::frmScale::Command1); }},
  };
  for (const Command& c : effects) ExpectTheSameEachTime(demo.m.w, c, picture);

  // A turn, the map system and the correction (of the first turn), each
  // twice from the same picture: two equal new pictures.
  pictures::frmPic* turned = nullptr;
  for (const char* name : {"mnuRot", "mnuProject", "mnuOrtho"}) {
    std::vector<std::string> made;
    std::vector<geodesy::PictureFrame> frames;
    for (int run = 0; run < 2; ++run) {
      Activate(demo.m.w, std::string(name) == "mnuOrtho" ? turned : picture);
      const size_t windows = pictures::PictureWindows().size();
      if (std::string(name) == "mnuRot")
        Press<overlays::frmRotate>(&overlays::frmRotate::Command1,
                                   [](overlays::frmRotate& d) { d.Text1->setText(QStringLiteral("30")); });
      demo.m.w.Item(QString::fromLatin1(name))->trigger();
      ASSERT_EQ(pictures::PictureWindows().size(), windows + 1) << name << " run " << run;
      pictures::frmPic* made1 = pictures::PictureWindows().back();
      if (!turned) turned = made1;
      made.push_back(Digest(made1->Picture1->Image()));
      frames.push_back(made1->Pic().Frame());
    }
    EXPECT_EQ(made[1], made[0]) << name;
    EXPECT_EQ(frames[1].lon1, frames[0].lon1) << name;
    EXPECT_EQ(frames[1].lat3, frames[0].lat3) << name;
    EXPECT_EQ(frames[1].width, frames[0].width) << name;
    EXPECT_EQ(frames[1].height, frames[0].height) << name;
  }

  // The turned picture merged onto the map picture.
  ASSERT_TRUE(turned);
  const QString source = turned->windowTitle();
  Activate(demo.m.w, picture);
  ExpectTheSameEachTime(demo.m.w,
                        {"mnuEditMerge",
                         [source] {
                           Press<imagery::frmMerge>(&imagery::frmMerge::Apply, [source](imagery::frmMerge& d) {
                             d.Source[0]->click();
                             d.Source_Click(0);
                             const int k = d.Combo1->findText(source);
                             if (k >= 0) d.Combo1->setCurrentIndex(k);
                           });
                         }},
                        picture);
}

// The route tool over the demo's lake-shore track, then over its first four
// points, then over the whole track again, in one window: the second run
// gives what a window of its own gives over the short route, the third what
// the first gave (points, strip and map).
TEST_F(MainWindowTest, TheRouteToolRunAgainOverAnotherRouteDrawsThatRoute) {
  DemoInMainWindow demo(true);
  demo.m.w.resize(1100, 800);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* map = pictures::PictureWindows().front();
  pictures::Pictures().SetCurrent(&map->Pic());
  const QDir folder(demo.project.path());
  const QString longRoute = folder.filePath(QStringLiteral("lakeshore.plt"));
  const QString shortRoute = folder.filePath(QStringLiteral("short.plt"));
  QByteArray track = testsupport::ReadWholeFile(longRoute);
  const QList<QByteArray> lines = track.split('\n');
  ASSERT_GT(lines.size(), 12);
  ASSERT_TRUE(testsupport::WriteWholeFile(shortRoute, lines.mid(0, 10).join('\n') + '\n'));

  struct Result {
    std::string map, strip;
    int32_t points = 0;
  };
  const auto run = [&](route::frmRoute& w, const QString& route) {
    w.Text1->setText(route);
    w.Command1->click();
    EXPECT_TRUE(w.HasResult()) << route.toStdString();
    Result r;
    r.map = Digest(map->Picture1->Image());
    r.strip = Digest(w.Picture1->Render(0, w.Picture1->StripWidth));
    r.points = w.RoutePoints.Count();
    w.mnuOptions_Click();  // back to the choices
    return r;
  };
  Result first, second, third, alone;
  {
    route::frmRoute w;
    w.show();
    first = run(w, longRoute);
    second = run(w, shortRoute);
    third = run(w, longRoute);
    w.close();
  }
  map->PicCls();
  {
    route::frmRoute w;
    w.show();
    alone = run(w, shortRoute);
    w.close();
  }
  EXPECT_LT(second.points, first.points);
  EXPECT_EQ(second.points, alone.points);
  EXPECT_EQ(second.strip, alone.strip);
  EXPECT_EQ(second.map, alone.map);
  EXPECT_EQ(third.points, first.points);
  EXPECT_EQ(third.strip, first.strip);
  EXPECT_EQ(third.map, first.map);
}

}  // namespace
