// The program after a failure, on a copy of the demo project: a project, a
// map or a picture that cannot be read or written, a study stopped or
// refused. After each the interface is given back as a finished job gives it
// back, what the program held is as it was, and the next attempt with a good
// file works.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/orderedpipeline.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/programsettings.h"
#include "core/ui/dialogs.h"
#include "mainwindow/ui/frmMain.h"
#include "network/csvset.h"
#include "network/networkfile.h"
#include "network/networkstate.h"
#include "geodesy/geodesystate.h"
#include "overlays/ui/frmCircle.h"
#include "overlays/ui/frmDrawGrid.h"
#include "overlays/ui/frmFlood.h"
#include "overlays/ui/frmShadow.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/frmPng.h"
#include "pictures/ui/picturebox.h"
#include "radiolink/linkstatus.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"
#include "terrain/choicesettings.h"
#include "terrain/terrainstate.h"
#include "testsupport/mainwindowtest.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::DemoInMainWindow;
using zvwirn::testing::OnModalDialog;

// The interface as a finished job leaves it: no job, menus 1 to 7 and the
// toolbar's buttons back, Stop greyed and its button hidden, the progress
// bar hidden, no busy pointer.
void ExpectGivenBack(mainwindow::frmMain& w) {
  EXPECT_EQ(core::JobState(), 0);
  for (const auto& [index, m] : w.menu) EXPECT_TRUE(m->menuAction()->isEnabled()) << "menu " << index;
  EXPECT_FALSE(w.mnuStop->isEnabled());
  EXPECT_TRUE(w.Image1[mainwindow::kToolbarButtonCount - 1]->isHidden()) << "the Stop button";
  const auto& flags = mainwindow::ToolbarVisibility();
  for (int k = 0; k < mainwindow::kToolbarButtonCount - 1; ++k)
    EXPECT_EQ(w.Image1[size_t(k)]->isVisible(), flags[size_t(k)] != 0) << "toolbar button " << k;
  EXPECT_TRUE(w.Shape1[0]->isHidden() && w.Shape1[1]->isHidden()) << "the progress bar";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer";
  EXPECT_TRUE(w.isEnabled());
}

// What the program holds of the open project.
struct Held {
  QString project, title, map;
  int units = 0, nets = 0, width = 0, height = 0, lastColumn = 0, lastRow = 0;
  bool operator==(const Held&) const = default;
};
Held Now(mainwindow::frmMain& w) {
  const network::NetworkStateRecord& s = network::NetworkState();
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  return {s.ProjectFileName, w.windowTitle(), t.MapFilePath, s.UnitCount, s.NetCount,
          t.ElevationGrid.width(), t.ElevationGrid.height(), core::CurrentJobUi().ElevationGridLastColumn(),
          core::CurrentJobUi().ElevationGridLastRow()};
}
std::ostream& operator<<(std::ostream& o, const Held& h) {
  return o << h.project.toStdString() << " \"" << h.title.toStdString() << "\" " << h.map.toStdString() << ' '
           << h.units << " units " << h.nets << " nets " << h.width << 'x' << h.height << " job sizes "
           << h.lastColumn << ',' << h.lastRow;
}

QByteArray Head(const QString& path, qint64 bytes) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}
bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class AftermathTest : public zvwirn::testing::ChosenFileTest {
 protected:
  void Run(mainwindow::frmMain& w, const char* command, const QString& path) {
    chosen = path;
    w.Item(QString::fromLatin1(command))->trigger();
    QApplication::processEvents();
  }
};

// File > open network on a network file cut short and on a CSV set whose
// unit table holds a row beyond its bounds: each is told, the open project
// stays as it was (its units, map, title and job sizes) and the interface is
// given back; the set, mended, then opens.
TEST_F(AftermathTest, AProjectThatCannotBeReadLeavesTheOpenOne) {
  DemoInMainWindow demo(true);
  mainwindow::frmMain& w = demo.m.w;
  const QString folder = demo.project.path();
  const QString net = QDir(folder).filePath(QStringLiteral("demo.net"));
  const QString cut = QDir(folder).filePath(QStringLiteral("cut.net"));
  ASSERT_TRUE(Write(cut, Head(net, QFileInfo(net).size() / 2)));
  network::NetworkFileContents c;
  QString error;
  ASSERT_EQ(network::ReadNetworkFile(net, &c, &error), network::NetworkReadStatus::kOk);
  const QString set = QDir(folder).filePath(QStringLiteral("set.csv"));
  ASSERT_TRUE(network::WriteCsvSet(c, set, u',', QStringLiteral("set"), &error));
  const QString units = network::CsvTablePaths(set)[1];
  const QByteArray unitTable = Head(units, 1 << 20);
  ASSERT_TRUE(Write(units, unitTable + "\r\n99999\r\n"));
  const Held held = Now(w);
  ASSERT_GT(held.units, 0);
  for (const QString& bad : {cut, set}) {
    SCOPED_TRACE(bad.toStdString());
    messages.clear();
    Run(w, "mnuFileOpenNet", bad);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Now(w), held);
    ExpectGivenBack(w);
  }
  ASSERT_TRUE(Write(units, unitTable));
  messages.clear();
  Run(w, "mnuFileOpenNet", set);
  EXPECT_EQ(network::NetworkState().ProjectFileName, set);
  EXPECT_EQ(network::NetworkState().UnitCount, held.units);
  EXPECT_TRUE(messages.empty());
  ExpectGivenBack(w);
}

// File > open map on a map file cut short, one of another kind and one that
// is not there: the failure is told, the map held and the job sizes stay,
// the interface is given back, and the status line says the load failed,
// naming the file; it said "completed" or "stopped by user." A good map
// opens after.
TEST_F(AftermathTest, AMapThatCannotBeReadLeavesTheMapHeld) {
  DemoInMainWindow demo;
  mainwindow::frmMain& w = demo.m.w;
  const QString folder = demo.project.path();
  const Held held = Now(w);
  const QString map = terrain::TerrainState().MapFilePath;
  ASSERT_TRUE(Write(QDir(folder).filePath(QStringLiteral("cut.map")), Head(map, QFileInfo(map).size() / 2)));
  ASSERT_TRUE(Write(QDir(folder).filePath(QStringLiteral("other.map")), QByteArray(4000, 'x')));
  for (const char* bad : {"cut.map", "other.map", "missing.map"}) {
    SCOPED_TRACE(bad);
    messages.clear();
    core::SetStatusText(QString());
    Run(w, "mnuFileOpenMap", QDir(folder).filePath(QString::fromLatin1(bad)));
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(Now(w), held);
    ExpectGivenBack(w);
    const QString status = core::JobControl().StatusText;
    EXPECT_TRUE(status.endsWith(QString::fromLatin1(bad))) << status.toStdString();
    EXPECT_NE(status, core::CompletedText());
  }
  const QString copy = QDir(folder).filePath(QStringLiteral("copy.map"));
  ASSERT_TRUE(QFile::copy(map, copy));
  Run(w, "mnuFileOpenMap", copy);
  EXPECT_EQ(terrain::TerrainState().MapFilePath, copy);
  EXPECT_EQ(core::JobControl().StatusText, core::CompletedText());
  ExpectGivenBack(w);
}

// File > open network on a project whose map file or picture is found
// nowhere (moved away): it opens on the blank grid or without the picture,
// with no box of its own about them, and the status line names each file
// that was not loaded, where it said "completed" (for a picture always: the
// project opened without its picture and nothing said why).
TEST_F(AftermathTest, AProjectWhoseMapOrPictureIsMissingNamesThemOnTheStatusLine) {
  DemoInMainWindow demo;
  mainwindow::frmMain& w = demo.m.w;
  const QString net = network::NetworkState().ProjectFileName;
  const QString map = terrain::TerrainState().MapFilePath;
  const QString picture = QDir(demo.project.path()).filePath(QStringLiteral("demo.jpg"));
  ASSERT_TRUE(QFile::exists(picture));
  const struct {
    bool mapGone, pictureGone;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mapGone) + std::to_string(c.pictureGone));
    if (c.mapGone) ASSERT_TRUE(QFile::rename(map, map + QStringLiteral(".away")));
    if (c.pictureGone) ASSERT_TRUE(QFile::rename(picture, picture + QStringLiteral(".away")));
    messages.clear();
    Run(w, "mnuFileOpenNet", net);
    for (const QString& m : messages) {
      EXPECT_FALSE(m.contains(QFileInfo(map).fileName())) << m.toStdString();
      EXPECT_FALSE(m.contains(QFileInfo(picture).fileName())) << m.toStdString();
    }
    EXPECT_EQ(network::NetworkState().ProjectFileName, net);
    const QString status = core::JobControl().StatusText;
    EXPECT_NE(status, core::CompletedText());
    EXPECT_EQ(status.contains(QFileInfo(map).fileName()), c.mapGone) << status.toStdString();
    EXPECT_EQ(status.contains(QFileInfo(picture).fileName()), c.pictureGone) << status.toStdString();
    EXPECT_EQ(pictures::Pictures().All().empty(), c.pictureGone);
    ExpectGivenBack(w);
    if (c.mapGone) ASSERT_TRUE(QFile::rename(map + QStringLiteral(".away"), map));
    if (c.pictureGone) ASSERT_TRUE(QFile::rename(picture + QStringLiteral(".away"), picture));
  }
}

// The demo opened again without its map: the blank grid that stands in for
// it holds no terrain, so no link is judged over it (each was computed over
// ground at 0 m between the units' own heights and drawn green, as if over
// flat sea, on the picture of the real terrain). Opened with its map again,
// the links are judged as before.
TEST_F(AftermathTest, NoLinkIsJudgedOverTheBlankGridOfAMissingMap) {
  DemoInMainWindow demo(true);
  mainwindow::frmMain& w = demo.m.w;
  const QString net = network::NetworkState().ProjectFileName;
  const QString map = terrain::TerrainState().MapFilePath;
  // The links judged in the table the drawing and the network report take.
  const auto judged = [] {
    int16_t mode = -1;
    core::QuietJobSink sink;
    EXPECT_TRUE(radiolink::ComputeAllLinks(mode, sink));
    int n = 0;
    for (const uint8_t c : radiolink::LinkStatusCube().cells()) n += c != 0;
    radiolink::LinkStatusCube().Shrink();
    return n;
  };
  const int withMap = judged();
  ASSERT_GT(withMap, 0);
  ASSERT_TRUE(QFile::rename(map, map + QStringLiteral(".away")));
  Run(w, "mnuFileOpenNet", net);
  EXPECT_EQ(judged(), 0);
  ASSERT_TRUE(QFile::rename(map + QStringLiteral(".away"), map));
  Run(w, "mnuFileOpenNet", net);
  EXPECT_EQ(judged(), withMap);
  ExpectGivenBack(w);
}

// File > save picture as onto a folder's name, under a plain file and into a
// folder that is not there, as BMP and as GIF (whose palette is made before
// the write): each is told once, the picture keeps its name and caption,
// the status line is left empty, and the interface is given back. A type
// other than the proposed one is offered as the default for new pictures
// only once a save in it was written: it was offered after each failed save
// too, and Yes made it the default. A good name then saves it, and offers.
TEST_F(AftermathTest, APictureSaveThatFailsLeavesThePictureAsItWas) {
  DemoInMainWindow demo;
  mainwindow::frmMain& w = demo.m.w;
  const QString folder = demo.project.path();
  auto* picture = qobject_cast<pictures::frmPic*>(w.ActiveChild());
  ASSERT_NE(picture, nullptr);
  const QString name = picture->Pic().filename, caption = picture->windowTitle();
  const QString type = terrain::TerrainChoiceSetting("PicExt");
  ASSERT_NE(type.toLower(), QStringLiteral("gif"));
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.bmp")));
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.gif")));
  ASSERT_TRUE(Write(QDir(folder).filePath(QStringLiteral("plain.txt")), "x"));
  const Held held = Now(w);
  auto save = [&](const char* file) {
    // The image options of a GIF save, taken as they stand.
    if (QString::fromLatin1(file).endsWith(QLatin1String("gif")))
      OnModalDialog<pictures::frmPng>([](pictures::frmPng& d) { d.Command1->click(); });
    Run(w, "mnuFileSavePic", QDir(folder).filePath(QString::fromLatin1(file)));
  };
  for (const char* bad : {"folder.bmp", "plain.txt/under.bmp", "none/under.bmp", "folder.gif", "none/under.gif"}) {
    SCOPED_TRACE(bad);
    messages.clear();
    core::SetStatusText(QString());
    save(bad);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(picture->Pic().filename, name);
    EXPECT_EQ(picture->windowTitle(), caption);
    EXPECT_EQ(Now(w), held);
    EXPECT_EQ(core::JobControl().StatusText, QString());
    EXPECT_EQ(terrain::TerrainChoiceSetting("PicExt"), type);
    ExpectGivenBack(w);
  }
  messages.clear();
  save("good.gif");
  const QString good = QDir(folder).filePath(QStringLiteral("good.gif"));
  EXPECT_TRUE(QFileInfo(good).isFile());
  EXPECT_EQ(picture->Pic().filename, good);
  EXPECT_EQ(messages.size(), 1u);  // the offer of GIF as the default, answered Yes
  EXPECT_EQ(terrain::TerrainChoiceSetting("PicExt").toLower(), QStringLiteral("gif"));
  ExpectGivenBack(w);
}

// F3 on the demo's map picture with its first two units, Draw pressed as the
// dialog opens; the keep questions asked are kept and answered "thrown away".
void PolarDraw(mainwindow::frmMain& w, std::vector<QString>& asked) {
  pictures::SetKeepQuestionForTests([&](const QString& q) {
    asked.push_back(q);
    return int16_t(3);
  });
  OnModalDialog<studies::frmCoverage>([](studies::frmCoverage& d) {
    d.Combo2[0]->setCurrentIndex(0);
    d.Combo2[1]->setCurrentIndex(1);
    d.Check1[2]->setChecked(true);
    d.Text5->setText(QStringLiteral("10"));
    d.Command1->click();
    QPointer<studies::frmCoverage> still(&d);
    QTimer::singleShot(1500, [still] {
      if (still && still->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        still->reject();
      }
    });
  });
  w.Item(QStringLiteral("mnuCov(0)"))->trigger();
  QApplication::processEvents();
  pictures::SetKeepQuestionForTests({});
}

// A polar study stopped as soon as it runs, and one refused for its net's
// band of 0 MHz: no keep question, the interface given back, the status line
// saying the stop (and left alone by the refusal); the next study runs.
TEST_F(AftermathTest, AStudyStoppedOrRefusedGivesTheInterfaceBack) {
  DemoInMainWindow demo(true);
  mainwindow::frmMain& w = demo.m.w;
  w.resize(1100, 800);
  core::SaveSettingValue(QStringLiteral("NotAskGray"), QStringLiteral("1"));
  network::NetworkStateRecord& s = network::NetworkState();
  std::vector<QString> asked;

  zvwirn::testing::StopAsSoonAsAJobRuns stopper(w);
  messages.clear();
  PolarDraw(w, asked);
  stopper.Stop();
  EXPECT_TRUE(stopper.Pressed());
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(core::JobControl().StatusText, core::StoppedByUserText());
  ExpectGivenBack(w);

  std::vector<std::pair<float, float>> bands;
  for (int n = 1; n <= s.NetCount; ++n) {
    bands.push_back({s.Nets[size_t(n)].MinFrequency, s.Nets[size_t(n)].MaxFrequency});
    s.Nets[size_t(n)].MinFrequency = s.Nets[size_t(n)].MaxFrequency = 0;
  }
  core::SetStatusText(QString());
  PolarDraw(w, asked);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(core::JobControl().StatusText, QString());
  ExpectGivenBack(w);

  for (int n = 1; n <= s.NetCount; ++n)
    std::tie(s.Nets[size_t(n)].MinFrequency, s.Nets[size_t(n)].MaxFrequency) = bands[size_t(n - 1)];
  messages.clear();
  PolarDraw(w, asked);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(messages.empty());
  ExpectGivenBack(w);
}

// Stop pressed through the main window while a study is well under way (a
// polar study at a fine azimuth step over 30 km, a combined one at cells of
// one pixel, so each run lasts several seconds): the drawing done so far
// stays on the picture, nothing is asked, the status line says the stop and
// the interface is given back; the same study, coarser, then runs to its end
// and asks to keep its drawing.
TEST_F(AftermathTest, AStudyStoppedMidRunLeavesItsPartialDrawingAndGivesTheInterfaceBack) {
  DemoInMainWindow demo(true);
  mainwindow::frmMain& w = demo.m.w;
  w.resize(1100, 800);
  core::SaveSettingValue(QStringLiteral("NotAskGray"), QStringLiteral("1"));
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  std::vector<QString> asked;
  pictures::SetKeepQuestionForTests([&](const QString& q) {
    asked.push_back(q);
    return int16_t(3);
  });
  // Stop is pressed once the bar shows a tenth of the run done; the bar
  // keeps the last run's percentage until this run's first step, so the
  // run is first seen below a tenth.
  int16_t stoppedAt = -1;
  bool seenStarting = false;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (stoppedAt >= 0 || core::JobState() == 0 || !w.mnuStop->isEnabled()) return;
    const int16_t done = core::JobControl().LastPercentage;
    seenStarting = seenStarting || done < 10;
    if (!seenStarting || done < 10) return;
    stoppedAt = done;
    w.mnuStop->trigger();
  });
  auto polar = [&](bool fine) {
    OnModalDialog<studies::frmCoverage>([fine](studies::frmCoverage& d) {
      d.Combo2[0]->setCurrentIndex(0);
      d.Combo2[1]->setCurrentIndex(1);
      d.Check1[2]->setChecked(true);
      d.Text3->setText(QLatin1String(fine ? "0.02" : "1"));
      d.Text5->setText(QStringLiteral("30"));
      d.Command1->click();
    });
    w.Item(QStringLiteral("mnuCov(0)"))->trigger();
  };
  auto combined = [&](bool fine) {
    core::ProgramSettings().CombSize = fine ? 1 : 10;
    OnModalDialog<studies::frmCombine>([](studies::frmCombine& d) {
      // The demo's 450 MHz net, Bregenz the mobile unit, its other members ticked.
      d.Combo2->setCurrentIndex(d.Combo2->findText(QStringLiteral("450 MHz star"), Qt::MatchStartsWith));
      d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("Bregenz"), Qt::MatchStartsWith));
      const network::NetworkStateRecord& s = network::NetworkState();
      const int16_t net = int16_t(d.Combo2->currentIndex() + 1);
      for (int k = 0; k < d.List1->count(); ++k) {
        const bool member = s.IsMember(net, int16_t(k + 1)) && k != d.Combo1->currentIndex();
        d.List1->item(k)->setCheckState(member ? Qt::Checked : Qt::Unchecked);
      }
      ASSERT_TRUE(d.Command2->isEnabled());
      d.Command2_Click();
    });
    w.Item(QStringLiteral("mnuCov(1)"))->trigger();
  };
  const std::pair<const char*, std::function<void(bool)>> studies[] = {{"polar", polar}, {"combined", combined}};
  for (const auto& [name, draw] : studies) {
    SCOPED_TRACE(name);
    const QImage before = picture->Picture1->Image().copy();
    asked.clear();
    messages.clear();
    stoppedAt = -1;
    seenStarting = false;
    watch.start();
    // One worker, so the fine run lasts long enough to be stopped a tenth
    // in however many processors the machine has (on eight fast ones the
    // combined run ended before the watch saw a tenth done).
    core::StudyThreads() = 1;
    draw(true);
    core::StudyThreads() = 0;
    QApplication::processEvents();
    watch.stop();
    ASSERT_GE(stoppedAt, 10) << "the run ended before Stop was pressed";
    EXPECT_LT(stoppedAt, 100);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(core::JobControl().StatusText, core::StoppedByUserText());
    ExpectGivenBack(w);
    EXPECT_GT(zvwirn::testing::ChangedPixels(before, picture->Picture1->Image()), 0)
        << "the drawing done before the stop";

    draw(false);
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(core::JobControl().StatusText, core::StoppedByUserText());
    ExpectGivenBack(w);
  }
  pictures::SetKeepQuestionForTests({});
}

// Commands refused after their dialog, before any drawing began: range rings
// of more rings than are drawn, then, with every picture window closed, the
// rings and the coordinate and UTM grids with no georeferenced picture, and
// the flood and the relief shading with no 2-D picture (the offer to draw one
// declined). Each says what it said (its message or nothing), gives the
// interface back and leaves the status line as it was; ending a job it never
// began wrote "stopped by user." there when nobody had stopped anything.
TEST_F(AftermathTest, ACommandRefusedAfterItsDialogLeavesTheStatusLine) {
  DemoInMainWindow demo;
  mainwindow::frmMain& w = demo.m.w;
  w.resize(1100, 800);
  geodesy::GeodesyState().CursorLongitude = 9.5f;
  geodesy::GeodesyState().CursorLatitude = 47.45f;
  struct Case {
    const char* name;
    const char* command;
    std::function<void()> onDialog;
    size_t messages;
    bool pictureOpen;
  };
  const Case cases[] = {
      {"rings a centimetre apart", "mnuCircle",
       [] {
         OnModalDialog<overlays::frmCircle>([](overlays::frmCircle& d) {
           d.Option3[1]->click();  // around the cursor
           d.Option1[2]->setChecked(true);
           d.Option2[4]->click();
           d.Text1->setText(QStringLiteral("0.00001"));
           d.Text2->setText(QString());
           d.Command1->click();
         });
       },
       1, true},
      // A copy of the demo's picture georeferenced over 2 degrees: wider
      // than a 100 m UTM grid is drawn over.
      {"UTM grid over an area too wide for its spacing", "mnuGRll",
       [&demo] {
         const QDir folder(demo.project.path());
         ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("demo.jpg")), folder.filePath(QStringLiteral("wide.jpg"))));
         QFile dat(folder.filePath(QStringLiteral("wide.dat")));
         ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
         dat.write("1\r\n8.5,48\r\n10.5,48\r\n10.5,47\r\n8.5,47\r\n");
         dat.close();
         pictures::frmPic* wide = pictures::OpenPictureFile(folder.filePath(QStringLiteral("wide.jpg")), 1);
         ASSERT_NE(wide, nullptr);
         ASSERT_FLOAT_EQ(wide->Pic().lon2 - wide->Pic().lon1, 2.0f);
         for (QMdiSubWindow* sub : demo.m.w.mdiArea->subWindowList())
           if (sub->widget() == wide) demo.m.w.mdiArea->setActiveSubWindow(sub);
         OnModalDialog<overlays::frmDrawGrid>([](overlays::frmDrawGrid& d) {
           d.Option1[2]->click();
           d.Option3[8]->click();  // 100 m
           d.Command1->click();
         });
       },
       1, true},
      {"rings with no picture", "mnuCircle",
       [] { OnModalDialog<overlays::frmCircle>([](overlays::frmCircle& d) { d.Command1->click(); }); }, 0, false},
      {"degree grid with no picture", "mnuGRll",
       [] {
         OnModalDialog<overlays::frmDrawGrid>([](overlays::frmDrawGrid& d) {
           d.Option1[0]->click();
           d.Option2[2]->setChecked(true);
           d.Command1->click();
         });
       },
       0, false},
      {"UTM grid with no picture", "mnuGRll",
       [] {
         OnModalDialog<overlays::frmDrawGrid>([](overlays::frmDrawGrid& d) {
           d.Option1[2]->click();
           d.Option3[10]->click();
           d.Command1->click();
         });
       },
       0, false},
      {"flood with no 2-D picture", "mnuFlood",
       [] {
         OnModalDialog<overlays::frmFlood>([](overlays::frmFlood& d) {
           d.Text1->setText(QStringLiteral("500"));
           d.Command2->click();
         });
       },
       1, false},
      {"shading with no 2-D picture", "mnuShadow",
       [] {
         OnModalDialog<overlays::frmShadow>([](overlays::frmShadow& d) {
           d.Text1->setText(QStringLiteral("30"));
           d.Text2->setText(QStringLiteral("50"));
           d.Command1->click();
         });
       },
       1, false},
  };
  const QString before = QStringLiteral("as it was");
  answer = core::vbNo;  // no map picture drawn for the flood and the shading
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.pictureOpen) {
      for (pictures::frmPic* p : pictures::PictureWindows()) p->close();
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ASSERT_TRUE(pictures::PictureWindows().empty());
    }
    messages.clear();
    core::SetStatusText(before);
    c.onDialog();
    w.Item(QString::fromLatin1(c.command))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(messages.size(), c.messages);
    EXPECT_EQ(core::JobControl().StatusText, before) << core::JobControl().StatusText.toStdString();
    ExpectGivenBack(w);
  }
}

}  // namespace
