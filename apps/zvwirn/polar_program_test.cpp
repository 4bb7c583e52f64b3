// The single polar coverage in the whole program, on a copy of the demo
// project: F3 on the map picture, the Pfaender (the hill-top master of the
// 450 MHz net) as centre and Bregenz as the portable, colour table and a
// contour, the table asked for. The rings are drawn over the map with the
// legend in its corner, the status label gives the area, covlog.txt holds
// the entry and the table is written. With ZV_KEEP_POLAR_SHOTS set to a
// folder the dialog, the main window and the picture are kept there as PNG
// files. Then the same study with no window, from the dialog's request onto
// the map picture opened into the picture set: the same pixels.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "apps/zvwirn/composition.h"
#include "apps/zvwirn/programtest.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "editors/ui/frmUnit.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "overlays/objecteditor.h"
#include "overlays/ui/frmObject.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/tempfiles.h"
#include "mainwindow/ports.h"
#include "mainwindow/ui/programstartup.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "studies/coveragelog.h"
#include "studies/polarcoverage.h"
#include "studies/ui/frmCoverage.h"
#include "testsupport/mainwindowtest.h"

namespace {

using zvwirn::testing::CopyDemoProject;
using zvwirn::testing::DemoInMainWindow;
using zvwirn::testing::OnModalDialog;
using zvwirn::testing::OpenMainWindow;
using zvwirn::testing::UnitNamed;

using testsupport::MainWindowTest;

// "none", or how many pixels differ and where.
std::string DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  int count = 0, left = x.width(), top = x.height(), right = -1, bottom = -1;
  for (int r = 0; r < x.height(); ++r)
    for (int c = 0; c < x.width(); ++c)
      if (x.pixel(c, r) != y.pixel(c, r)) {
        ++count;
        left = std::min(left, c);
        right = std::max(right, c);
        top = std::min(top, r);
        bottom = std::max(bottom, r);
      }
  if (count == 0) return "none";
  return std::to_string(count) + " in " + std::to_string(left) + "," + std::to_string(top) + " - " +
         std::to_string(right) + "," + std::to_string(bottom);
}

// F3 on the demo's map picture: the Pfaender as centre and Bregenz as the
// portable at 450 MHz, colour table and a contour, 0..360 degrees in 1 degree
// steps out to 30 km, the table asked for and saved to `table`; the drawing
// kept in the picture, or the keep question answered by `keep`. The save
// dialog's title in saveTitle, the run the dialog asked for in request.
void RunPolarDialog(OpenMainWindow& m, const QString& table, QString& saveTitle, studies::PolarRequest& request,
                    std::function<int16_t(const QString&)> keep = {}) {
  const int pfaender = UnitNamed(QStringLiteral("Pfaender")), bregenz = UnitNamed(QStringLiteral("Bregenz"));
  ASSERT_GT(pfaender, 0);
  ASSERT_GT(bregenz, 0);
  core::ProgramSettings().StratLegendCov = 2;
  core::ProgramSettings().RainbowNbCol = 12;
  core::ProgramSettings().SignalColors = core::DefaultSignalColors();

  if (!keep) keep = [](const QString&) { return int16_t(0); };  // keep in the picture
  pictures::SetKeepQuestionForTests(keep);
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest& r) {
    saveTitle = r.title;
    return table;
  };
  const core::DialogRunner oldRunner = core::SetDialogRunner(runner);

  bool shown = false;
  OnModalDialog<studies::frmCoverage>([&](studies::frmCoverage& d) {
    shown = true;
    d.Combo2[0]->setCurrentIndex(pfaender - 1);
    d.Combo2[1]->setCurrentIndex(bregenz - 1);
    EXPECT_EQ(d.Combo3->currentText().trimmed(), QStringLiteral("450 MHz star"));
    d.Option2[0]->setChecked(true);
    d.Option1[1]->setChecked(true);
    d.Check5->setChecked(false);
    d.Text6->setText(QStringLiteral("-107"));
    d.Text7->setText(QStringLiteral("-67"));
    d.Check1[1]->setChecked(true);  // contour
    d.Check1[2]->setChecked(true);  // fill
    d.Check1[3]->setChecked(false);
    d.Check3->setChecked(true);     // colour table
    d.Text1->setText(QStringLiteral("0"));
    d.Text2->setText(QStringLiteral("360"));
    d.Text3->setText(QStringLiteral("1"));
    d.Text8->setText(QStringLiteral("0.1"));
    d.Text5->setText(QStringLiteral("30"));
    d.Check11->setChecked(true);
    if (qEnvironmentVariableIsSet("ZV_KEEP_POLAR_SHOTS"))
      d.grab().save(QDir(qEnvironmentVariable("ZV_KEEP_POLAR_SHOTS")).filePath(QStringLiteral("polar-dialog.png")));
    d.Command1->click();
    request = d.Request();
  });
  m.w.Item(QStringLiteral("mnuCov(0)"))->trigger();
  core::SetDialogRunner(oldRunner);
  pictures::SetKeepQuestionForTests({});
  ASSERT_TRUE(shown);
}

TEST_F(MainWindowTest, SinglePolarCoverageOnTheDemoMap) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  QTemporaryDir project;
  const QString net = CopyDemoProject(project.path());
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  network::OpenNetworkFile(net);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* picture = pictures::PictureWindows().front();
  const QImage before = picture->Picture1->Image().copy();
  const QString table = QDir(project.path()).filePath(QStringLiteral("coverage.txt"));
  QString saveTitle;
  studies::PolarRequest request;
  RunPolarDialog(m, table, saveTitle, request);
  if (HasFatalFailure()) return;

  if (qEnvironmentVariableIsSet("ZV_KEEP_POLAR_SHOTS")) {
    const QDir shots(qEnvironmentVariable("ZV_KEEP_POLAR_SHOTS"));
    m.w.grab().save(shots.filePath(QStringLiteral("polar-demo.png")));
    picture->Picture1->Image().save(shots.filePath(QStringLiteral("polar-picture.png")));
  }

  // Coloured rings over the map, kept in the picture.
  const QImage& after = picture->Picture1->Image();
  int changed = 0;
  for (int y = 0; y < after.height(); y += 2)
    for (int x = 0; x < after.width(); x += 2) changed += after.pixel(x, y) != before.pixel(x, y);
  EXPECT_GT(changed, after.width() * after.height() / 4 / 10);
  // The legend in the top-right corner: its grey box.
  EXPECT_EQ(after.pixelColor(after.width() - 8, 5), QColor(200, 200, 200));
  // The area in the status label, the log entry and the table.
  const QString areaWords = core::ResolveText("064506460637064206470020062A062D062A0020067E0648063406340020");
  EXPECT_TRUE(m.w.Label1->text().startsWith(areaWords)) << m.w.Label1->text().toStdString();
  const QByteArray log = testsupport::ReadWholeFile(studies::CoverageLogPath());
  EXPECT_TRUE(log.startsWith("Zavrel ")) << log.toStdString();
  EXPECT_TRUE(log.contains("Pfaender"));
  EXPECT_EQ(log.count("\r\n"), 3);
  EXPECT_EQ(saveTitle, core::ResolveText("0630062E06CC063106470020062706370644062706390627062A0020067E064806340634"));
  const QByteArray rows = testsupport::ReadWholeFile(table);
  EXPECT_TRUE(rows.startsWith("Azimuth(deg)\tDistance(Km)"));
  EXPECT_GT(rows.count('\n'), 1000);
}

// The system's request to end (a logout, `kill`) while the study runs: the
// study stops through its own loop, nothing is asked, the settings are
// saved and the program's loop ends with 128 + 15, no temporary file left.
// Before, the request ended the process where it stood.
TEST_F(MainWindowTest, ATerminationRequestDuringTheStudyEndsTheProgramUnasked) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  QTemporaryDir project, temp;
  core::KeepTempFolder(temp.path());
  const QString net = CopyDemoProject(project.path());
  const QStringList projectFiles = QDir(project.path()).entryList(QDir::Files);
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  m.w.UnaskedEndSeconds = 3600;  // the test process is not ended
  network::OpenNetworkFile(net);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  core::StartupState().StartupFinished = -1;
  mainwindow::EndOnTerminationRequest(m.w);
  int offers = 0;
  mainwindow::MainWindowPorts().OfferProjectSave = [&] {
    ++offers;
    return false;
  };
  // Once the study is at work, the request comes.
  bool requested = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!requested && core::JobState() == 11) {
      requested = true;
      ::raise(SIGTERM);
    }
  });
  poll.start(10);
  const QString table = QDir(project.path()).filePath(QStringLiteral("coverage.txt"));
  QString saveTitle;
  studies::PolarRequest request;
  QTimer::singleShot(0, qApp, [&] { RunPolarDialog(m, table, saveTitle, request); });
  const int status = QApplication::exec();
  poll.stop();
  mainwindow::MainWindowPorts().OfferProjectSave = nullptr;
  core::StartupState().StartupFinished = 0;
  core::KeepTempFolder(QString());
  ASSERT_TRUE(requested) << "the study ended before the request";
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_FALSE(m.w.mnuStop->isEnabled()) << "the study did not end";
  EXPECT_EQ(offers, 0);
  EXPECT_EQ(Setting("MainWidth"), QString::number(m.w.geometry().width() * 15));
  EXPECT_TRUE(QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  for (const QString& name : QDir(project.path()).entryList(QDir::Files | QDir::Hidden))
    EXPECT_TRUE(projectFiles.contains(name) || name == QLatin1String("coverage.txt")) << "left behind: " << name.toStdString();
}

// The same study with no window: the dialog's request, run on the demo's map
// picture opened into the picture set, gives the same pixels, area and table
// as the dialog's run in the window, and asks nothing. (The map is kept in
// its colours: the window's study starts from the map as its file holds it,
// the network drawing cleared.)
TEST_F(MainWindowTest, PolarCoverageWithNoWindowGivesTheDialogsPixels) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  QTemporaryDir project;
  const QString net = CopyDemoProject(project.path());
  OpenMainWindow m;
  m.w.setEnabled(true);
  m.w.resize(1100, 800);
  network::OpenNetworkFile(net);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* window = pictures::PictureWindows().front();
  const QImage before = window->Picture1->Image().copy();
  core::SaveSettingValue(QStringLiteral("NotAskGray"), QStringLiteral("1"));
  const QString table = QDir(project.path()).filePath(QStringLiteral("coverage.txt"));
  QString saveTitle;
  studies::PolarRequest request;
  RunPolarDialog(m, table, saveTitle, request);
  if (HasFatalFailure()) return;
  const QImage after = window->Picture1->Image().copy();
  ASSERT_NE(DifferingPixels(before, after), "none");
  // The pixels the program drew here before pictures became data of a
  // picture set: moving the study into an engine on a picture changed none
  // (taken again on the demo remade with each cell at its own place).
  // The legend box in the bottom right corner holds text, whose glyphs come
  // from whatever fonts the machine has: the digest leaves its rows out (the
  // off-screen run below is compared with every pixel).
  QImage held = after.convertToFormat(QImage::Format_RGB32);
  for (int y = std::max(0, held.height() - 80); y < held.height(); ++y)
    std::fill_n(reinterpret_cast<uint32_t*>(held.scanLine(y)), held.width(), 0xFFFFFFFFu);
  EXPECT_EQ(zvwirn::testing::PixelDigest(held).toStdString(), "08db4dbdf0644432");
  const QByteArray rows = testsupport::ReadWholeFile(table);
  ASSERT_FALSE(rows.isEmpty());
  const double windowArea = studies::LastPolarRun().areaKm2;

  const size_t pictureWindows = pictures::PictureWindows().size();
  pictures::Picture* picture = pictures::Pictures().Open(QDir(project.path()).filePath(QStringLiteral("demo.jpg")),
                                                         pictures::kMapPicture, net);
  ASSERT_NE(picture, nullptr);
  // The program's set shows each picture it adds in a window of its own;
  // the run below draws on the picture, and that window only watches.
  EXPECT_EQ(pictures::PictureWindows().size(), pictureWindows + 1);
  pictures::frmPic* watching = pictures::PictureWindowFor(picture);
  ASSERT_NE(watching, nullptr);
  EXPECT_EQ(picture->Frame().width, window->Picture1->ScaleWidth());
  ASSERT_EQ(picture->image.size(), before.size());
  int changes = 0;
  const int listener =
      pictures::Pictures().AddChangedListener([&](pictures::Picture&, const pictures::CanvasRect&) { ++changes; });
  core::QuietJobSink sink;
  const studies::PolarResult result = studies::RunPolarCoverage(request, *picture, sink);
  pictures::Pictures().RemoveListener(listener);
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(sink.progress.size(), size_t(37));  // radials 0, 10 ... 360
  EXPECT_GT(changes, 0);
  EXPECT_EQ(DifferingPixels(picture->image, after), "none");
  EXPECT_EQ(studies::PolarTable(result), rows);
  EXPECT_EQ(result.areaKm2, windowArea);
  EXPECT_EQ(DifferingPixels(watching->Picture1->Image(), after), "none");
  pictures::Pictures().Close(picture);
  EXPECT_EQ(pictures::PictureWindowFor(picture), nullptr);
  EXPECT_EQ(pictures::PictureWindows().size(), pictureWindows);
}

// The polar study of RunPolarDialog on the window's picture: its drawing as
// the keep question sees it, then thrown away; with `use` run (and the
// picture as it was then in `halfway`) once the study has drawn a good share
// of its rings.
QImage PolarStudyUsing(OpenMainWindow& m, pictures::frmPic& window, const QString& table,
                       const std::function<void()>& use, QImage& halfway) {
  QImage drawn, atStart;
  QTimer poll;
  if (use) {
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (core::JobState() <= 0) return;
      const QImage now = window.Picture1->Image();
      if (atStart.isNull()) atStart = now.copy();
      // A good share of the rings drawn.
      if (zvwirn::testing::ChangedPixels(atStart, now) < now.width() * now.height() / 20) return;
      poll.stop();
      halfway = now.copy();
      use();
    });
    poll.start(0);  // at every pump of the study
  }
  QString saveTitle;
  studies::PolarRequest request;
  RunPolarDialog(m, table, saveTitle, request, [&](const QString&) {
    drawn = window.Picture1->Image().copy();
    return int16_t(3);  // thrown away
  });
  return drawn;
}

// The demo's main window made ready for polar studies on its first picture
// (a window large enough, no grey-background question); that picture's
// window, or null when there is none.
pictures::frmPic* ReadyForPolarStudies(OpenMainWindow& m) {
  m.w.resize(1100, 800);
  core::SaveSettingValue(QStringLiteral("NotAskGray"), QStringLiteral("1"));
  return pictures::PictureWindows().empty() ? nullptr : pictures::PictureWindows().front();
}

// A use of a window while the polar study draws, named for the trace.
struct UseDuringStudy {
  const char* what;
  std::function<void()> use;
};

// The study run with each use halfway through goes on after it and ends
// with the drawing it makes alone.
void ExpectEachUseLeavesTheStudysDrawing(OpenMainWindow& m, pictures::frmPic& window, const QString& table,
                                         const QImage& alone, const std::vector<UseDuringStudy>& uses) {
  for (const UseDuringStudy& u : uses) {
    SCOPED_TRACE(u.what);
    QImage halfway;
    const QImage drawn = PolarStudyUsing(m, window, table, u.use, halfway);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_FALSE(halfway.isNull());
    EXPECT_NE(DifferingPixels(halfway, drawn), "none");  // the study went on after
    EXPECT_EQ(DifferingPixels(alone, drawn), "none");
  }
}

// A unit's label answers also while a study draws: a double click opens the
// unit dialog, a Shift click marks the unit, a right click moves it to the
// cursor. The dialog redraws the units in every picture as it closes, the
// mark redraws its unit, and the move cleared every picture before it
// redrew the unit. Each put every picture back to its committed image first:
// in the picture the study was drawing on, the rings drawn so far were thrown
// away while the study went on, so its result lacked them. The study's
// drawing when it ends is now the same with any of them used halfway through
// as without.
TEST_F(MainWindowTest, AUnitsLabelUsedDuringAPolarStudyLeavesItsDrawing) {
  DemoInMainWindow demo(true);
  OpenMainWindow& m = demo.m;
  pictures::frmPic* window = ReadyForPolarStudies(m);
  ASSERT_NE(window, nullptr);
  network::NetworkStateRecord& s = network::NetworkState();
  const int lindau = UnitNamed(QStringLiteral("Lindau"));
  ASSERT_GT(lindau, 0);
  ASSERT_GT(window->Label4.size(), size_t(lindau));
  s.Units[size_t(lindau)].Locked = 0;
  m.w.SetCursorPosition(s.Units[size_t(lindau)].Longitude + 0.01f, s.Units[size_t(lindau)].Latitude, false);
  answer = core::vbYes;  // the move to the cursor
  const QString table = QDir(demo.project.path()).filePath(QStringLiteral("coverage.txt"));

  QImage unused;
  const QImage alone = PolarStudyUsing(m, *window, table, {}, unused);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(alone.isNull());

  bool opened = false;
  const std::vector<UseDuringStudy> uses = {
      {"unit dialog",
       [&] {
         OnModalDialog<editors::frmUnit>([&](editors::frmUnit& d) {
           opened = true;
           d.reject();
         });
         window->Label4_MouseDown(lindau, 1, 0, 1, 1);
         window->Label4_DblClick(lindau);
       }},
      {"mark", [&] { window->Label4_MouseDown(lindau, 1, 1, 1, 1); }},
      {"move to the cursor", [&] { window->Label4_MouseDown(lindau, 2, 0, 1, 1); }},
  };
  const float lindauLongitude = s.Units[size_t(lindau)].Longitude;
  ExpectEachUseLeavesTheStudysDrawing(m, *window, table, alone, uses);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(opened);
  EXPECT_NE(s.StudyUnitFlags[size_t(lindau)] & 1, 0);        // marked
  EXPECT_NE(s.Units[size_t(lindau)].Longitude, lindauLongitude);  // moved
}

// The object editor stays open beside the main window while a study draws,
// and its New (track or labels) and Delete clear the pictures' overlays. The
// picture the study draws on was put back to its committed image with them:
// the rings drawn so far were lost while the study went on, and its result
// lacked them. That picture is now left alone until the study has ended.
TEST_F(MainWindowTest, TheObjectEditorUsedDuringAPolarStudyLeavesItsDrawing) {
  DemoInMainWindow demo(true);
  OpenMainWindow& m = demo.m;
  pictures::frmPic* window = ReadyForPolarStudies(m);
  ASSERT_NE(window, nullptr);
  const QString table = QDir(demo.project.path()).filePath(QStringLiteral("coverage.txt"));
  QImage unused;
  const QImage alone = PolarStudyUsing(m, *window, table, {}, unused);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(alone.isNull());

  answer = core::vbNo;  // the editor's close question at the end: kept open
  m.w.Item(QStringLiteral("mnuObject"))->trigger();
  overlays::frmObject* editor = overlays::frmObject::Instance();
  ASSERT_NE(editor, nullptr);
  editor->mnuLine->trigger();  // a track to delete from
  overlays::ObjectEditorState().ObjectEditorAdding = false;
  ExpectEachUseLeavesTheStudysDrawing(m, *window, table, alone,
                                      {
                                          {"new track", [&] { editor->mnuLine->trigger(); }},
                                          {"new labels", [&] { editor->mnuLabel->trigger(); }},
                                          {"delete", [&] { editor->Command4->click(); }},
                                      });
}

}  // namespace
