// The radio link window off screen on a small project: the unit, network and
// system lists after unit choices, the S-meters, the height buttons, Back and
// the PageUp/PageDown steps, the copy to the clipboard, the export through a
// recorder, and the profile picture at known pixels.
#include "radiolink/ui/frmLink.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>

#include "testsupport/shownline.h"

#include "core/guard.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/shell.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "network/antenna.h"
#include "network/ports.h"
#include "network/unitvalues.h"
#include "platform/starter.h"
#include "platform/ui/clipboard.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkprofile.h"
#include "radiolink/linksettings.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "radiolink/ports.h"
#include "radiolink/reporttestproject.h"
#include "radiolink/ui/frmExport.h"
#include "radiolink/ui/imagecanvas.h"
#include "terrain/ports.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "testsupport/fakeshell.h"
#include "testsupport/scaledpointer.h"
#include "testsupport/testsupport.h"

// The model record is packed: its members are compared as values (+r.PathLoss),
// since the test macros bind references and a packed double may be misaligned.

namespace radiolink {
namespace {

QString R(const char* utf8) { return core::ResolveText(core::EncodeHexText(QString::fromUtf8(utf8))); }

class FrmLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    core::SetSettingsFilePath(dir_.filePath(QStringLiteral("zv.ini")));
    core::LoadLanguage();
    core::ResetProgramSettings();
    core::ProgramSettings().DefaultHeightA = 2;
    core::ProgramSettings().DefaultHeightB = 3;
    terrain::ResetTerrainState();
    terrain::ResetProfileState();
    ResetLinkState();
    ResetLinkProfileState();
    network::NetworkStateRecord& p = network::NetworkState();
    testing::MakeReportProject(p, LinkStatusCube());
    testing::MakeReportMap();
    terrain::TerrainState().ElevationGrid.Fill(400);
    terrain::TerrainState().UseLandCover = 0;
    // Every unit on the flat 400 m map; the propagation model of this build.
    for (int16_t u = 1; u <= p.UnitCount; ++u) p.Units[size_t(u)].Elevation = 400;
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    p.StudyTxUnit = 1, p.StudyRxUnit = 2, p.StudyNet = 1;
    // What the profile builders and the budget read of the network.
    terrain::TerrainPorts().UnitPosition = [](int16_t u, float* lon, float* lat) {
      const auto& s = network::NetworkState();
      if (!s.IsUnit(u)) return false;
      *lon = s.Units[size_t(u)].Longitude, *lat = s.Units[size_t(u)].Latitude;
      return true;
    };
    terrain::TerrainPorts().ComputeUnitBearings = [](int16_t a, int16_t b, double* ab, double* ba) {
      network::ComputeUnitBearings(a, b, *ab, *ba);
    };
    UnitRadioSources& r = UnitRadioValues();
    r = UnitRadioSources{};
    r.AntennaHeight = [](int16_t n, int16_t u) { return network::GetUnitAntennaHeight(n, u); };
    r.LineLoss = [](int16_t n, int16_t u) { return network::GetUnitLineLoss(n, u); };
    r.ElevationAngle = [](int16_t n, int16_t u, int16_t o) { return network::ComputeUnitElevationAngle(n, u, o); };
    r.AntennaGain = [](int16_t, int16_t, float, float) { return 0.0; };
    oldSink_ = core::SetMessageSink([this](const QString& prompt, int32_t) {
      messages << prompt;
      return int32_t(core::vbOK);
    });
    oldStarter_ = platform::SetProgramStarter([this](const QString& program, const QStringList& args, const QString&) {
      started << program + QLatin1Char('|') + args.join(QLatin1Char('|'));
      return starts;
    });
    core::DialogRunner runner;
    runner.file = [this](QWidget*, const core::FileDialogRequest& request) {
      requests.push_back(request);
      return answer;
    };
    oldRunner_ = core::SetDialogRunner(runner);
    core::JobState() = 0;
  }
  void TearDown() override {
    if (window_) delete window_.data();
    core::SetDialogRunner(oldRunner_);
    platform::SetProgramStarter(oldStarter_);
    core::SetMessageSink(oldSink_);
    terrain::TerrainPorts() = terrain::Ports{};
    UnitRadioValues() = UnitRadioSources{};
    network::ResetNetworkState();
    terrain::ResetTerrainState();
    core::SetSettingsFilePath(QString());
  }
  frmLink& Open() {
    window_ = new frmLink;
    window_->resize(window_->size());
    return *window_;
  }
  static QStringList Items(const QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
  }
  void Choose(frmLink& w, int side, int16_t unit) {
    w.Combo1[size_t(side)]->setCurrentIndex(unit - 1);
    w.Combo1_Click(side);
  }
  // The window on units 1 and 2, shown and active, as it takes keys.
  frmLink& OpenActiveOnAPair() {
    frmLink& w = Open();
    Choose(w, 0, 1);
    Choose(w, 1, 2);
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(w.isActiveWindow());
    return w;
  }

  QTemporaryDir dir_;
  QPointer<frmLink> window_;
  QStringList messages, started;
  bool starts = true;  // whether a started program (or the desktop's opener) starts
  std::vector<core::FileDialogRequest> requests;
  QString answer;
  core::MessageSink oldSink_;
  platform::ProgramStarter oldStarter_;
  core::DialogRunner oldRunner_;
};

// The saved corner places the window's frame: judged by the inner size, a
// place whose frame reached a title bar's height below the screen was kept
// (saved on a taller screen), and one moved in put the frame's lower edge
// below the work area. A place that fits with its frame stays where it was.
TEST_F(FrmLinkTest, TheSavedPlaceKeepsTheWholeFrameOnTheScreen) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  const int innerHeight = frmLink().height();
  const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  ASSERT_GT(title, 0);
  // The frame of a window not shown yet: the title bar above the inner area
  // and borders of 4 pixels around it.
  const int frameBelow = title + 4;
  const struct {
    const char* name;
    int top;
    int opened;
  } cases[] = {
      {"fits with its frame", area.top() + 10, area.top() + 10},
      {"inner area down to the bottom", area.bottom() + 1 - innerHeight, area.bottom() + 1 - innerHeight - frameBelow},
      {"below the screen", area.bottom() + 200, area.bottom() + 1 - innerHeight - frameBelow},
  };
  for (const auto& c : cases) {
    SaveLinkSetting("LinkLeft", QString::number(area.left() + 20));
    SaveLinkSetting("LinkTop", QString::number(c.top));
    frmLink& w = Open();
    EXPECT_EQ(w.y(), c.opened) << c.name;
    EXPECT_EQ(w.x(), area.left() + 20) << c.name;
    delete window_.data();
  }
}

TEST_F(FrmLinkTest, ListsAndNetsAfterUnitChoices) {
  frmLink& w = Open();
  EXPECT_EQ(w.Combo1[0]->count(), 6);
  EXPECT_EQ(w.Combo3[1]->count(), 2);
  EXPECT_EQ(w.Combo1[0]->itemText(0), QStringLiteral("A&B"));
  // Units 1 and 2 share the voice net only; its heights fill the boxes.
  EXPECT_EQ(Items(w.Combo2), QStringList{QStringLiteral("Voice & data")});
  EXPECT_EQ(w.TxUnit, 1);
  EXPECT_EQ(w.RxUnit, 2);
  EXPECT_EQ(network::NetworkState().StudyNet, 1);
  EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("10"));
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("30"));
  EXPECT_EQ(w.Text2[0]->text(), QStringLiteral("145.5"));
  EXPECT_FALSE(LinkProfileState().LinkReportLines[1].isEmpty());
  EXPECT_TRUE(w.Combo2->isEnabled());

  // Units 1 and 3 share both nets.
  Choose(w, 1, 3);
  EXPECT_EQ(Items(w.Combo2), (QStringList{QStringLiteral("Voice & data"), QString::fromUtf8("شبکه ستاره")}));
  // Units 2 and 6 share none: the single entry, StudyNet 0 and the default heights.
  Choose(w, 0, 2);
  Choose(w, 1, 6);
  EXPECT_EQ(Items(w.Combo2), QStringList{R("عدم وجود شبکه عمومی")});
  EXPECT_EQ(network::NetworkState().StudyNet, 0);
  EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("2"));
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("3"));
  EXPECT_FALSE(w.Combo3[0]->isEnabled());
  EXPECT_TRUE(w.Text1[0]->isEnabled());
  EXPECT_EQ(LinkProfileState().LinkReportLines[1], R(" عدم امکان نمایش توضیحات"));
  // A disabled unit: no net is listed even where both are members.
  Choose(w, 0, 1);
  Choose(w, 1, 5);
  EXPECT_EQ(Items(w.Combo2), QStringList{R("عدم وجود شبکه عمومی")});
  // The same unit at both ends: no list, a cleared picture, nothing to edit.
  Choose(w, 1, 1);
  EXPECT_EQ(w.Combo2->count(), 0);
  EXPECT_FALSE(w.Text1[0]->isEnabled());
  EXPECT_FALSE(w.Command4[1]->isEnabled());
  EXPECT_FALSE(w.Combo2->isEnabled());
  EXPECT_TRUE(w.Label5[3]->text().isEmpty());
  EXPECT_FALSE(w.Form_KeyDown(33, 0));  // PageUp does nothing
}

TEST_F(FrmLinkTest, PatternButtonsShowEachEndsAntenna) {
  network::NetworkStateRecord& p = network::NetworkState();
  const int16_t sT = p.UnitSystemIndex.Get(p.StudyNet, 1), sR = p.UnitSystemIndex.Get(p.StudyNet, 2);
  ASSERT_TRUE(p.IsSystem(sT) && p.IsSystem(sR));
  p.SystemAntennaType[size_t(sT)] = QStringLiteral(" Yagi.ANT ");
  frmLink& w = Open();
  std::vector<network::PatternViewRequest> seen;
  network::NetworkPorts().ShowPatternViewer = [&](QWidget* owner, const network::PatternViewRequest& r) {
    EXPECT_EQ(owner, &w);
    seen.push_back(r);
  };
  const double gainA = LinkState().LinkGainA;
  ASSERT_TRUE(w.Command2[0]->isEnabled());
  w.Command2[0]->click();
  w.Command2[1]->click();
  network::NetworkPorts().ShowPatternViewer = nullptr;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].AntennaFile, QStringLiteral("yagi.ant"));
  EXPECT_EQ(seen[0].Gain, p.Systems[size_t(sT)].AntennaGain);
  EXPECT_EQ(seen[0].Mode, float(LinkState().LinkAzimuthAB));
  EXPECT_EQ(seen[0].CursorElevation, float(LinkState().LinkElevationAB));
  EXPECT_EQ(seen[0].Azimuth, float(w.TxAntennaAzimuth));
  EXPECT_EQ(seen[1].Gain, p.Systems[size_t(sR)].AntennaGain);
  EXPECT_EQ(seen[1].Mode, float(LinkState().LinkAzimuthBA));
  EXPECT_EQ(seen[1].Elevation, float(w.RxAntennaTilt));
  EXPECT_EQ(LinkState().LinkGainA, gainA);  // the link's values stay as they were
}

// An end aimed at a unit standing at its own place has no bearing to it: its
// pattern (overlay and viewer) points at 0, as the gains and the report take
// it, not at the bearing function's -1.
TEST_F(FrmLinkTest, AnEndAimedAtAUnitAtItsOwnPlacePointsAtZero) {
  network::NetworkStateRecord& p = network::NetworkState();
  p.Units[3].Latitude = p.Units[1].Latitude, p.Units[3].Longitude = p.Units[1].Longitude;
  p.AntennaAzimuthCode(1, 1) = 10003;
  p.AntennaAzimuthCode(1, 2) = 10001;  // aimed at the far end: a real bearing
  frmLink& w = Open();
  EXPECT_EQ(w.TxAntennaAzimuth, 0.0);
  EXPECT_EQ(w.TxAntennaAzimuth, network::GetUnitAntennaPointing(p, 1, 1).Azimuth);
  double toA = -1, back = -1;
  network::ComputeUnitBearings(p, 2, 1, toA, back);
  EXPECT_GT(toA, 0.0);
  EXPECT_EQ(w.RxAntennaAzimuth, toA);
}

// Every caption of the two panels shows its whole text on its line, and
// no caption runs under a value: the receiver's required field component
// ("مولفه مورد نیاز الکتریکی خطوط میدان") lost its last two words.
TEST_F(FrmLinkTest, PanelCaptionsShowTheirWholeText) {
  frmLink& w = Open();
  w.show();
  int captions = 0;
  for (QGroupBox* frame : {w.Frame2, w.Frame3}) {
    for (QLabel* l : frame->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (l->text().isEmpty() || !l->objectName().isEmpty() || !l->isVisible()) continue;  // values and pictures are named
      ++captions;
      const int need = l->fontMetrics().horizontalAdvance(l->text());
      EXPECT_LE(need, l->contentsRect().width()) << l->text().toStdString();
      for (QLabel* value : w.Label5) {
        if (value && value->parentWidget() == frame && value->isVisible()) {
          EXPECT_FALSE(value->geometry().intersects(l->geometry())) << l->text().toStdString();
        }
      }
    }
  }
  EXPECT_GE(captions, 12);
  // The value beside it still holds a field of two digits and stays clear of the pattern button.
  w.Label5[12]->setText(QStringLiteral("88.88 dB\u00B5V/m"));
  EXPECT_LE(w.Label5[12]->fontMetrics().horizontalAdvance(w.Label5[12]->text()), w.Label5[12]->contentsRect().width());
  EXPECT_FALSE(w.Label5[12]->geometry().intersects(w.Command2[1]->geometry()));
}

TEST_F(FrmLinkTest, SMeters) {
  frmLink& w = Open();
  w.smeter(0, 0);
  EXPECT_EQ(w.Label1[0]->text(), QStringLiteral("S0"));
  EXPECT_EQ(w.Label1[0]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  w.smeter(25, 1);
  EXPECT_EQ(w.Label1[1]->text(), QStringLiteral("S9+25"));
  EXPECT_EQ(w.Label1[1]->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  // Boxes 1 to 11 lit, box 12 (S9+30) dark.
  const QImage bar = w.Picture2[1]->pixmap().toImage();
  const double sx = bar.width() / 195.0;
  EXPECT_EQ(QColor(bar.pixel(int((16 * 11 - 8) * sx), 5)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(bar.pixel(int((16 * 12 - 8) * sx), 5)), QColor(128, 0, 0));
  w.smeter(-100, 0);
  EXPECT_EQ(w.Label1[0]->text(), QStringLiteral("S-100"));
}

TEST_F(FrmLinkTest, HeightButtonsBackAndPageKeys) {
  frmLink& w = Open();
  network::NetworkStateRecord& p = network::NetworkState();
  // From 10 m the buttons give 9.5 and 10.5; the change is stored as an override.
  w.Command4_Click(0);
  EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("10.5"));
  EXPECT_FLOAT_EQ(p.AntennaHeightOverride(1, 1), 10.5f);
  EXPECT_TRUE(w.Command1[0]->isEnabled());
  w.Command3_Click(0);
  w.Command3_Click(0);
  EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("9.5"));
  // Back restores the height at load; the system's own height is no override.
  w.Command1_Click(0);
  EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("10"));
  EXPECT_FLOAT_EQ(p.AntennaHeightOverride(1, 1), 0);
  EXPECT_FALSE(w.Command1[0]->isEnabled());
  // 3.3 m: the buttons give 3.0 and 4.0.
  w.Text1[1]->setText(QStringLiteral("3.3"));
  w.Command3_Click(1);
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("3"));
  w.Text1[1]->setText(QStringLiteral("3.3"));
  w.Command4_Click(1);
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("4"));
  // The limits hold.
  w.Text1[1]->setText(QStringLiteral("99999"));
  w.Command4_Click(1);
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("99999"));
  w.Text1[1]->setText(QStringLiteral("0.5"));
  w.Command3_Click(1);
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("0.5"));
  // Typed out of range or no number: red, stored clamped; a box stays red
  // when the other box is chosen.
  w.Text1[1]->setText(QStringLiteral("0.2"));
  EXPECT_FLOAT_EQ(p.AntennaHeightOverride(1, 2), 0.5f);
  w.Text1[1]->setText(QStringLiteral("-500"));
  EXPECT_FLOAT_EQ(p.AntennaHeightOverride(1, 2), 0.5f);
  w.Text1[0]->setText(QStringLiteral("abc"));
  EXPECT_FLOAT_EQ(p.AntennaHeightOverride(1, 1), 0.5f);
  for (int side = 0; side < 2; ++side)
    EXPECT_EQ(w.Text1[size_t(side)]->palette().color(QPalette::Text), QColor(255, 0, 0)) << side;
  EXPECT_EQ(w.Text1[1]->palette().color(QPalette::Base), w.Text2[0]->palette().color(QPalette::Base));

  // PageUp / PageDown on the selected side: 1 m, 0.1 m with Shift, 10 m with Ctrl.
  w.UpdateLinkControls(0);
  w.Text1[0]->setText(QStringLiteral("5"));
  struct Step {
    int key;
    int16_t shift;
    const char* height;
  } steps[] = {{33, 0, "6"}, {34, 1, "5.9"}, {33, 1, "6"}, {34, 2, "0.5"}, {33, 2, "10"}, {33, 2, "20"}};
  for (const Step& s : steps) {
    EXPECT_TRUE(w.Form_KeyDown(s.key, s.shift));
    EXPECT_EQ(w.Text1[0]->text(), QLatin1String(s.height)) << s.key << " " << s.shift;
  }
  // Ctrl+T twice comes back to the first side without changing a height.
  w.Form_KeyDown(84, 2);
  EXPECT_EQ(w.SelectedSide, 1);
  w.Form_KeyDown(84, 2);
  EXPECT_EQ(w.SelectedSide, 0);
  EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("20"));
}

// A height, the net's frequencies or a system chosen here are edits of the
// project that its file keeps: each marks the network changed, so that exit
// or opening another project offers to save them. Showing the link, or typing
// what the project already holds, changes nothing.
TEST_F(FrmLinkTest, EditsOfTheProjectMarkTheNetworkChanged) {
  network::NetworkStateRecord& p = network::NetworkState();
  p.NetworkChanged = 0;
  frmLink& w = Open();
  EXPECT_EQ(p.NetworkChanged, 0);
  w.Text1[0]->setText(QStringLiteral("10.0"));  // the system's height, held already
  w.Text2[0]->setText(QStringLiteral("145.50"));
  Choose(w, 1, 3);  // another pair shown: its heights and systems are only read
  Choose(w, 1, 2);
  EXPECT_EQ(p.NetworkChanged, 0);

  struct Edit {
    const char* what;
    std::function<void()> make;
    std::function<bool()> stored;
  } edits[] = {
      {"height", [&] { w.Text1[1]->setText(QStringLiteral("35")); },
       [&] { return p.AntennaHeightOverride(1, 2) == 35.0f; }},
      {"height step", [&] { w.Command4_Click(0); }, [&] { return p.AntennaHeightOverride(1, 1) == 10.5f; }},
      {"lowest frequency", [&] { w.Text2[0]->setText(QStringLiteral("144")); },
       [&] { return p.Nets[1].MinFrequency == 144.0f; }},
      {"highest frequency", [&] { w.Text2[1]->setText(QStringLiteral("160")); },
       [&] { return p.Nets[1].MaxFrequency == 160.0f; }},
      {"system",
       [&] {
         w.Combo3[1]->setCurrentIndex(1);
         w.Combo3_Click(1);
       },
       [&] { return p.UnitSystemIndex(1, 2) == 2; }},
  };
  for (const Edit& e : edits) {
    p.NetworkChanged = 0;
    e.make();
    EXPECT_TRUE(e.stored()) << e.what;
    EXPECT_NE(p.NetworkChanged, 0) << e.what;
  }
}

// A receiver height beyond the model's limits (3,000 m above the ground):
// the model computes nothing and its loss of 1000 dB gave a received level
// of -957 dBm without a word. The window says the model could not compute,
// once for those inputs, not again on each redraw of them.
TEST_F(FrmLinkTest, AHeightTheModelRefusesIsSaidOnce) {
  frmLink& w = Open();
  messages.clear();
  w.Text1[1]->setText(QStringLiteral("3000.5"));
  EXPECT_EQ(+LinkState().ModelRecord.PathLoss, 1000.0);
  ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(messages[0], ModelFailureMessage());
  w.menu2_Click(1);  // the same link drawn again
  EXPECT_EQ(messages.size(), 1);
  w.Text1[1]->setText(QStringLiteral("30"));
  EXPECT_LT(+LinkState().ModelRecord.PathLoss, 1000.0);
  EXPECT_EQ(messages.size(), 1);
  w.Text1[1]->setText(QStringLiteral("3000.5"));
  EXPECT_EQ(messages.size(), 2);
}

// A pair whose profile cannot be drawn (its units at one place) calls no
// model, and the record still holds the warning of the refused link shown
// before it: the window said "cannot compute" again for a pair it never
// computed.
TEST_F(FrmLinkTest, APairWithoutAProfileIsNoRefusal) {
  network::NetworkStateRecord& p = network::NetworkState();
  p.Units[3].Latitude = p.Units[1].Latitude;
  p.Units[3].Longitude = p.Units[1].Longitude;
  frmLink& w = Open();
  messages.clear();
  w.Text1[1]->setText(QStringLiteral("3000.5"));
  ASSERT_EQ(messages.size(), 1);
  ASSERT_NE(LinkState().ModelRecord.WarningCode & kModelCannotCompute, 0);
  Choose(w, 1, 3);
  EXPECT_LT(terrain::ProfileState().ElevationProfile[1], 2.0);
  EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
  // The refused pair shown again is said again, as after any other pair.
  Choose(w, 1, 2);
  EXPECT_EQ(messages.size(), 2);
}

// Typing in a height or frequency box recomputes the link at each key; the
// redraw lets events through, so the next key of a quick typist arrives while
// the link is being made. That key's change must still reach the project and
// the figures: the box showed 35 m while the link and the saved project kept
// 3 m.
TEST_F(FrmLinkTest, AKeyTypedWhileTheLinkIsRedrawnIsTaken) {
  network::NetworkStateRecord& p = network::NetworkState();
  struct Case {
    const char* name;
    int box;  // 0..1 the height boxes, 2..3 the frequency boxes
    std::function<float()> stored;
  } cases[] = {
      {"receiver height", 1, [&] { return p.AntennaHeightOverride(1, 2); }},
      {"lowest frequency", 2, [&] { return p.Nets[1].MinFrequency; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.Nets[1].MinFrequency = 100, p.Nets[1].MaxFrequency = 900;
    p.AntennaHeightOverride(1, 2) = 0;
    frmLink& w = Open();
    QLineEdit* box = c.box < 2 ? w.Text1[size_t(c.box)] : w.Text2[size_t(c.box - 2)];
    auto key = [box](Qt::Key k, const char* text) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString::fromLatin1(text));
      QApplication::sendEvent(box, &press);
    };
    box->selectAll();
    // The second key comes while the first key's link is being made.
    const auto position = terrain::TerrainPorts().UnitPosition;
    bool typed = false;
    terrain::TerrainPorts().UnitPosition = [&](int16_t u, float* lon, float* lat) {
      if (!typed && w.Refreshing) {
        typed = true;
        key(Qt::Key_5, "5");
      }
      return position(u, lon, lat);
    };
    key(Qt::Key_3, "3");
    terrain::TerrainPorts().UnitPosition = position;
    ASSERT_TRUE(typed);
    EXPECT_EQ(box->text(), QStringLiteral("35"));
    EXPECT_FLOAT_EQ(c.stored(), 35.0f);
    delete &w;
    window_ = nullptr;
  }
}

// Presses Down in a choice box of the link window, then Up while the link of
// that Down is being made (a quick typist's second key, back to the first
// entry). True when the second key came during the redraw.
bool DownThenUpDuringTheRedraw(frmLink& w, QComboBox* box) {
  box->setFocus();
  auto key = [box](Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
  };
  const auto position = terrain::TerrainPorts().UnitPosition;
  bool typed = false;
  terrain::TerrainPorts().UnitPosition = [&](int16_t u, float* lon, float* lat) {
    if (!typed && w.Refreshing) {
      typed = true;
      key(Qt::Key_Up);
    }
    return position(u, lon, lat);
  };
  key(Qt::Key_Down);
  terrain::TerrainPorts().UnitPosition = position;
  return typed;
}

// The system boxes as the height boxes: a key that chooses another system
// while the link of the key before is being made (two quick arrow keys) is
// taken when that link is done; it was dropped, the box and the figures
// left on the system of the first key.
TEST_F(FrmLinkTest, ASystemChosenWhileTheLinkIsRedrawnIsTaken) {
  network::NetworkStateRecord& p = network::NetworkState();
  frmLink& w = Open();
  QComboBox* box = w.Combo3[1];
  ASSERT_EQ(p.UnitSystemIndex(1, 2), 1);
  ASSERT_EQ(box->currentIndex(), 0);
  ASSERT_TRUE(DownThenUpDuringTheRedraw(w, box));
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(p.UnitSystemIndex(1, 2), 1);
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("10"));  // the first system's height
}


// The unit boxes as the system boxes: a unit chosen while the link of the
// key before is being made (two quick arrow keys) is taken when that link is
// done. The view went on drawing the unit it began with: the box named one
// unit and the figures gave the other's distance (78.6 km for 39.3 km).
TEST_F(FrmLinkTest, AUnitChosenWhileTheLinkIsRedrawnIsTaken) {
  frmLink& w = Open();
  QComboBox* box = w.Combo1[1];
  const int first = box->currentIndex();
  ASSERT_LT(first + 1, box->count());
  ASSERT_TRUE(DownThenUpDuringTheRedraw(w, box));
  EXPECT_EQ(box->currentIndex(), first);
  EXPECT_EQ(w.RxUnit, first + 1);
  const QString shown = LinkProfileState().LinkReportLines[1];
  w.menu2_Click(1);  // the link of the unit the box names, drawn afresh
  EXPECT_EQ(shown, LinkProfileState().LinkReportLines[1]);
}

// An edit of either frequency box stores both: a lowest frequency of more
// than 7 significant digits (a channel at 446.00625 MHz) was shown in 7, so
// changing the highest changed the lowest to 446.0063.
TEST_F(FrmLinkTest, AFrequencyEditKeepsTheOtherFrequencyOfMoreThanSevenDigits) {
  network::NetworkStateRecord& p = network::NetworkState();
  p.Nets[1].MinFrequency = 446.00625f;
  p.Nets[1].MaxFrequency = 446.1f;
  frmLink& w = Open();
  w.Text2[1]->setText(QStringLiteral("447"));
  EXPECT_EQ(p.Nets[1].MaxFrequency, 447.0f);
  EXPECT_EQ(p.Nets[1].MinFrequency, 446.00625f) << w.Text2[0]->text().toStdString();
}

TEST_F(FrmLinkTest, CopyPutsThePictureAndTheFourLines) {
  frmLink& w = Open();
  w.menu1_Click(1);
  const auto& lines = LinkProfileState().LinkReportLines;
  const QString text = platform::ClipboardText();
  EXPECT_EQ(text, lines[1] + QStringLiteral("\r\n") + lines[2] + QStringLiteral("\r\n") + lines[3] +
                      QStringLiteral("\r\n") + lines[4]);
  EXPECT_FALSE(text.endsWith(QStringLiteral("\r\n")));
  EXPECT_TRUE(platform::ClipboardHasPicture());
  // Nothing drawn: the empty picture and four empty lines.
  LinkProfileState().LinkReportLines = {};
  w.menu1_Click(1);
  EXPECT_EQ(platform::ClipboardText(), QStringLiteral("\r\n\r\n\r\n"));
}

TEST_F(FrmLinkTest, ExportWritesTheFileAndStartsTheViewer) {
  network::NetworkState().CoverageSetupFileName = dir_.filePath(QStringLiteral("cov.dat"));
  frmLink& w = Open();
  core::ProgramSettings().LinkExportPointCount = 0;
  core::SaveSettingValue(QStringLiteral("pflExport"), QStringLiteral("0"));
  answer = dir_.filePath(QStringLiteral("profile0.txt"));
  // The dialog answers OK at once.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<frmExport*>(top)) d->Command1_Click();
  });
  w.menu1_Click(3);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].name.section(QLatin1Char('/'), -1), QStringLiteral("profile0.txt"));
  EXPECT_TRUE(QFile::exists(answer));
  ASSERT_EQ(started.size(), 1);
  EXPECT_TRUE(started[0].endsWith(QStringLiteral("/zvpathirn|") + answer)) << started[0].toStdString();
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

  // Escape in the dialog: nothing is asked or written.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<frmExport*>(top)) d->reject();
  });
  w.menu1_Click(3);
  EXPECT_EQ(requests.size(), 1u);

  // No viewer starts (the path viewer missing beside the program, nothing
  // to open the text or the KML): the user is told where the file is, once
  // (the export ended without a word, the file written unseen).
  starts = false;
  const QString paths[] = {dir_.filePath(QStringLiteral("profile1.txt")), dir_.filePath(QStringLiteral("profile1.kml"))};
  for (int destination : {0, 1, 2}) {
    SCOPED_TRACE(destination);
    messages.clear();
    answer = paths[destination == 2 ? 1 : 0];
    QTimer::singleShot(0, [destination] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmExport*>(top)) {
          d->Option1[size_t(destination)]->setChecked(true);
          d->Option1_Click(destination);
          d->Command1_Click();
        }
    });
    w.menu1_Click(3);
    EXPECT_TRUE(QFile::exists(answer));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).contains(QDir::toNativeSeparators(answer))) << messages.value(0).toStdString();
    EXPECT_EQ(core::JobState(), 0);
  }
}

TEST_F(FrmLinkTest, BigWindowHandsTheProfileToANewPicture) {
  struct Shown {
    QImage image;
    QString name, source;
    float lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
  } shown;
  int calls = 0;
  RadiolinkPorts().ShowLinkPicture = [&](const QImage& image, const QString& name, const QString& source, float lon1,
                                         float lat1, float lon2, float lat2) {
    ++calls;
    shown = {image, name, source, lon1, lat1, lon2, lat2};
  };
  frmLink& w = Open();
  w.Picture1_MouseDown(1, 0, 3, 0);  // a cursor away from the receiver end
  w.menu2_Click(7);
  RadiolinkPorts().ShowLinkPicture = nullptr;
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(shown.name, R("مسیر") + QStringLiteral("1.bmp"));
  EXPECT_EQ(shown.source, R("پیوند رادیو از ") + QStringLiteral("A&B") + R(" \u00a0به ") + QString::fromUtf8("ساعتیس"));
  EXPECT_FLOAT_EQ(shown.lon1, 9.25f);
  EXPECT_FLOAT_EQ(shown.lat2, 47.5f);
  EXPECT_GT(shown.image.width(), w.Picture1->width());
  // The sky of the big picture, and the window closed.
  EXPECT_EQ(QColor(shown.image.pixel(shown.image.width() / 2, shown.image.height() / 2)), QColor(160, 190, 205));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window_.isNull());
}

// The window reaches the picture windows and the frame player through the
// shell: a point on the profile moves the geographic cursor there with
// scrolling asked (every picture window centres it), and the flight's
// playback is the main window's own command.
TEST_F(FrmLinkTest, CursorAndFlightPlaybackGoThroughTheShell) {
  testsupport::FakeShell shell;
  int flights = 0;
  shell.RegisterCommand(QStringLiteral("mnuViewFlight"), [&](int) { ++flights; });
  frmLink& w = Open();
  shell.cursorMoves.clear();
  w.Picture1_MouseDown(1, 0, 3, 0);
  ASSERT_FALSE(shell.cursorMoves.empty());
  EXPECT_TRUE(shell.cursorMoves.back().scroll);
  EXPECT_EQ(flights, 0);
  w.menu21_Click(11);
  EXPECT_EQ(flights, 1);
}

TEST_F(FrmLinkTest, EscapeStopsARunningJobAndOtherwiseCloses) {
  frmLink& w = Open();
  w.show();
  core::JobState() = 11;
  EXPECT_TRUE(w.Form_KeyDown(27, 0));
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_TRUE(w.isVisible());
  // With no job Escape closes it, and the settings keep its options.
  w.AntDrawFlags = 5;
  w.Form_KeyDown(27, 0);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("LinkAntDraw"), QString()), QStringLiteral("5"));
}

// A close while a job runs: the window's own view being drawn into its box is
// stopped and the window stays; a job started elsewhere (a study beside the
// window, which the main window's minimise or a unit label's click closes
// through the tool windows) goes on and the window closes. The study was
// ended and the window kept.
TEST_F(FrmLinkTest, ACloseStopsOnlyTheViewThisWindowDraws) {
  frmLink& w = Open();
  Choose(w, 0, 1);
  Choose(w, 1, 2);
  w.show();
  int16_t stateAfterClose = -1;
  bool shownAfterClose = false;
  RadiolinkPorts().DrawUnitView = [&](QImage*, std::function<void()>, int16_t, int16_t, int16_t, float, bool,
                                      int16_t) {
    core::JobState() = 7;  // the view's job
    core::CloseToolWindows({core::ToolWindow::Link});
    stateAfterClose = core::JobState();
    shownAfterClose = w.isVisible();
    core::JobState() = 0;
    return true;
  };
  w.menu21_Click(1);
  RadiolinkPorts().DrawUnitView = nullptr;
  EXPECT_EQ(stateAfterClose, 0);
  EXPECT_TRUE(shownAfterClose);
  EXPECT_TRUE(w.isVisible());

  core::JobState() = 11;  // a study started from the main window
  w.SetJobLocked(true);
  core::CloseToolWindows({core::ToolWindow::Link});
  EXPECT_EQ(core::JobState(), 11);
  EXPECT_FALSE(window_ && window_->isVisible());
  core::JobState() = 0;
}

// A view of the window's own that fails on the way (memory, a worker the
// system refuses) left the window's mark of a running view: every later
// close was refused, and its unit choices stayed greyed.
TEST_F(FrmLinkTest, AViewThatFailsLeavesTheWindowFreeAndClosable) {
  frmLink& w = Open();
  Choose(w, 0, 1);
  Choose(w, 1, 2);
  w.show();
  RadiolinkPorts().DrawUnitView = [](QImage*, std::function<void()>, int16_t, int16_t, int16_t, float, bool,
                                     int16_t) -> bool { throw std::bad_alloc(); };
  EXPECT_NO_THROW(w.menu21_Click(1));
  RadiolinkPorts().DrawUnitView = nullptr;
  EXPECT_TRUE(w.Combo1[0]->isEnabled());
  EXPECT_TRUE(w.Combo1[1]->isEnabled());
  w.close();
  EXPECT_FALSE(window_ && window_->isVisible());
}

// The views into a new picture window (plain and stereo) close this window and
// then draw: a view failing on the way (memory) went out through the event
// loop and ended the program. It is logged as the window's other views are.
TEST_F(FrmLinkTest, AViewIntoANewPictureThatFailsIsLoggedNotThrown) {
  std::vector<std::string> failed;
  const core::FailedStepSink old = core::SetFailedStepSink(
      [&failed](const std::string& step, const std::string& what) { failed.push_back(step + ": " + what); });
  RadiolinkPorts().DrawUnitView = [](QImage*, std::function<void()>, int16_t, int16_t, int16_t, float, bool,
                                     int16_t) -> bool { throw std::bad_alloc(); };
  for (const int item : {6, 7}) {
    SCOPED_TRACE(item);
    failed.clear();
    frmLink& w = Open();
    Choose(w, 0, 1);
    Choose(w, 1, 2);
    w.show();
    EXPECT_NO_THROW(w.menu21_Click(item));
    EXPECT_EQ(failed.size(), 1u);
    if (!failed.empty()) {
      EXPECT_NE(failed[0].find("bad_alloc"), std::string::npos) << failed[0];
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window_) << "the window closed before the view";
  }
  RadiolinkPorts().DrawUnitView = nullptr;
  core::SetFailedStepSink(old);
}

// The View menu's ticks name what the box shows: a view that could not be
// drawn (a unit off the map, both units at one place) leaves the box as it
// was, and the ticks with it; the angle's tick stood over the profile.
TEST_F(FrmLinkTest, TheViewMenusTicksFollowWhatTheBoxShows) {
  frmLink& w = Open();
  Choose(w, 0, 1);
  Choose(w, 1, 2);
  w.show();
  bool draws = false;
  RadiolinkPorts().DrawUnitView = [&](QImage*, std::function<void()>, int16_t, int16_t, int16_t, float, bool,
                                      int16_t) { return draws; };
  const auto ticked = [&w] {
    std::string marks;
    for (int k = 1; k <= 6; ++k) marks += w.menu2[size_t(k)]->isChecked() ? char('0' + k) : '-';
    marks += '|';
    for (int k = 1; k <= 5; ++k) marks += w.menu21[size_t(k)]->isChecked() ? char('0' + k) : '-';
    return marks;
  };
  ASSERT_EQ(ticked(), "1-----|-----") << "the profile";
  const struct {
    const char* name;
    bool draws;
    int item;
    const char* after;
  } steps[] = {
      {"a view not drawn over the profile", false, 4, "1-----|-----"},
      {"a view drawn", true, 2, "------|-2---"},
      {"another view not drawn over it", false, 5, "------|-2---"},
  };
  for (const auto& s : steps) {
    draws = s.draws;
    w.menu21_Click(s.item);
    EXPECT_EQ(ticked(), s.after) << s.name;
  }
  RadiolinkPorts().DrawUnitView = nullptr;
}

// The window sees each key once, whichever control has the focus: Ctrl+plus
// (the next picture window) pressed in a height box, on the profile or on a
// button steps the picture switching by one, not once per control that the
// key passes on its way up to the window.
TEST_F(FrmLinkTest, EachKeyReachesTheWindowOnceWhateverHasTheFocus) {
  std::vector<std::pair<int16_t, int16_t>> switches;
  terrain::TerrainPorts().SwitchPictureByKey = [&](int16_t key, int16_t shift) { switches.push_back({key, shift}); };
  frmLink& w = OpenActiveOnAPair();
  ASSERT_TRUE(w.isActiveWindow());
  for (QWidget* focus : {static_cast<QWidget*>(w.Text1[0]), static_cast<QWidget*>(w.Picture1),
                         static_cast<QWidget*>(w.Command4[0])}) {
    switches.clear();
    focus->setFocus();
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Equal, Qt::ControlModifier);
    QApplication::sendEvent(focus, &plus);
    EXPECT_EQ(switches, (std::vector<std::pair<int16_t, int16_t>>{{187, 2}})) << focus->objectName().toStdString();
  }
}

// Ctrl+[ and Ctrl+] choose a side by their keys: with a Latin layout and
// with a Persian one alone, whose keys there carry jeem and tcheh (reported
// as those letters, at XKB key codes 34 and 35); read as letters, those keys
// did nothing.
TEST_F(FrmLinkTest, TheBracketKeysChooseASideWithAPersianLayout) {
  frmLink& w = OpenActiveOnAPair();
  ASSERT_TRUE(w.isActiveWindow());
  w.Text1[0]->setFocus();
  struct Press {
    int key;
    quint32 place;
    QChar text;
    int16_t side;
  } presses[] = {
      {0x686, 35, QChar(0x686), 1}, {0x62C, 34, QChar(0x62C), 0},  // Persian tcheh and jeem
      {Qt::Key_BracketRight, 35, QChar(']'), 1}, {Qt::Key_BracketLeft, 34, QChar('['), 0},
  };
  for (const Press& p : presses) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent e(QEvent::KeyPress, p.key, Qt::ControlModifier, p.place, 0, 0, QString(p.text));
    QApplication::sendEvent(focus, &e);
    EXPECT_EQ(w.SelectedSide, p.side) << std::hex << p.key;
    EXPECT_EQ(QApplication::focusWidget(), w.Text1[size_t(p.side)]) << std::hex << p.key;
  }
}

// While a job runs the window's Edit and View menus are disabled, but Qt
// still delivers the shortcuts of their items (Ctrl+F1 to Ctrl+F6 the views,
// Ctrl+F9 the export): a view started a second job inside the running one,
// and the export stopped the running job. Items of a disabled menu now do
// nothing; once the job ends they work again.
TEST_F(FrmLinkTest, MenuShortcutsDoNothingWhileAJobRuns) {
  int views = 0;
  RadiolinkPorts().DrawUnitView = [&](QImage*, std::function<void()>, int16_t, int16_t, int16_t, float, bool,
                                      int16_t) { return ++views > 0; };
  frmLink& w = Open();
  w.show();
  Choose(w, 0, 1);
  Choose(w, 1, 2);
  core::JobState() = 11;
  w.SetJobLocked(true);
  // A dialog the export opens would wait for a user: closed at once.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* d = QApplication::activeModalWidget()) d->close();
  });
  closer.start(20);
  for (int i = 1; i <= 6; ++i) {
    ASSERT_FALSE(w.menu21[size_t(i)]->shortcut().isEmpty()) << i;
    w.menu21[size_t(i)]->trigger();  // what the shortcut does
  }
  ASSERT_FALSE(w.menu1[3]->shortcut().isEmpty());
  w.menu1[3]->trigger();
  EXPECT_EQ(views, 0);
  EXPECT_EQ(core::JobState(), 11);  // the running job goes on
  EXPECT_TRUE(w.isVisible());

  core::JobState() = 0;
  w.SetJobLocked(false);
  w.menu21[1]->trigger();
  EXPECT_EQ(views, 1);
  RadiolinkPorts().DrawUnitView = nullptr;
}

// Over the route window the View menu's items from the big window on are
// disabled, the view submenu with them, but Qt still delivers the shortcuts
// of that submenu's items (Ctrl+F1 to Ctrl+F6): a view was drawn from the
// route point the window is lent, and Ctrl+F6 closed the window for a new
// picture window under the route window. They now do nothing there, and
// work again once the window is opened without the route window.
TEST_F(FrmLinkTest, TheViewShortcutsDoNothingOverTheRouteWindow) {
  int views = 0;
  RadiolinkPorts().DrawUnitView = [&](QImage*, std::function<void()>, int16_t, int16_t, int16_t, float, bool,
                                      int16_t) { return ++views > 0; };
  LinkState().RouteWindowOpen = 1;
  {
    frmLink& w = Open();
    w.show();
    Choose(w, 0, 1);
    Choose(w, 1, 2);
    EXPECT_FALSE(w.menu2[9]->isEnabled());
    for (int i = 1; i <= 6; ++i) {
      ASSERT_FALSE(w.menu21[size_t(i)]->shortcut().isEmpty()) << i;
      w.menu21[size_t(i)]->trigger();  // what the shortcut does
    }
    EXPECT_EQ(views, 0);
    EXPECT_TRUE(w.isVisible());
    // A job started and ended meanwhile (the window's lock) keeps them out of reach.
    w.SetJobLocked(true);
    w.SetJobLocked(false);
    w.menu21[1]->trigger();
    EXPECT_EQ(views, 0);
    delete window_.data();
  }
  LinkState().RouteWindowOpen = 0;
  frmLink& w = Open();
  w.show();
  Choose(w, 0, 1);
  Choose(w, 1, 2);
  w.menu21[1]->trigger();
  EXPECT_EQ(views, 1);
  RadiolinkPorts().DrawUnitView = nullptr;
}

// Opened while a job runs (a Ctrl+click pair on two units of a picture), the
// window is locked before it is shown: showing it must not give the view
// shortcuts back (Ctrl+F1 would start a view inside the running job), nor
// showing it again while the job goes on. They come back with the job's end.
TEST_F(FrmLinkTest, AWindowShownWhileAJobRunsKeepsTheViewShortcutsLocked) {
  int views = 0;
  RadiolinkPorts().DrawUnitView = [&](QImage*, std::function<void()>, int16_t, int16_t, int16_t, float, bool,
                                      int16_t) { return ++views > 0; };
  core::JobState() = 11;
  SetLinkWindowJobLocked(true);
  struct Unlock {
    ~Unlock() { SetLinkWindowJobLocked(false); }
  } unlock;
  window_ = ShowLinkWindow(nullptr);
  frmLink& w = *window_;
  Choose(w, 0, 1);
  Choose(w, 1, 2);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 1; i <= 6; ++i) {
      EXPECT_FALSE(w.menu21[size_t(i)]->isEnabled()) << pass << " " << i;
      w.menu21[size_t(i)]->trigger();  // what the shortcut does
    }
    w.hide();
    w.show();
  }
  EXPECT_EQ(views, 0);
  EXPECT_EQ(core::JobState(), 11);
  core::JobState() = 0;
  SetLinkWindowJobLocked(false);
  w.menu21[1]->trigger();
  EXPECT_EQ(views, 1);
  RadiolinkPorts().DrawUnitView = nullptr;
}

TEST_F(FrmLinkTest, DistributionRestoresThePercentagesAndTheModelsResult) {
  network::NetworkStateRecord& p = network::NetworkState();
  p.Nets[1].TimePercent = 90, p.Nets[1].LocationPercent = 70, p.Nets[1].SituationPercent = 95;
  p.Nets[1].VariabilityMode = 3;
  p.Nets[1].SurfaceRefractivity = 301, p.Nets[1].Climate = 5, p.Nets[1].GroundPermittivity = 15;
  p.Nets[1].GroundConductivity = 0.005f;
  frmLink& w = Open();
  const ModelRecord before = LinkState().ModelRecord;
  ASSERT_GT(+before.PathLoss, 0);
  w.menu2_Click(5);
  const ModelRecord& after = LinkState().ModelRecord;
  EXPECT_DOUBLE_EQ(+after.TimePercent, 90);
  EXPECT_DOUBLE_EQ(+after.LocationPercent, 70);
  EXPECT_DOUBLE_EQ(+after.SituationPercent, 95);
  EXPECT_DOUBLE_EQ(+after.PathLoss, +before.PathLoss);
  // The bell is on the picture, and the profile's cursor is gone.
  int bell = 0;
  const QImage& image = w.Picture1->Image;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) bell += image.pixelColor(x, y) == QColor(0, 255, 0);
  EXPECT_GT(bell, 100);
  EXPECT_FALSE(w.Picture1->Line1Visible);
  EXPECT_TRUE(w.menu2[5]->isChecked());
  EXPECT_FALSE(w.menu2[1]->isChecked());
}

// A link that can no longer be drawn (its receiver moved off the map, as
// live positions move it) keeps its report lines, which say a report
// exists: the distribution chart ran the model on the empty profile and drew
// a bell of that and "success" with a margin, for a link the window shows
// none of. It draws nothing, as with no report.
TEST_F(FrmLinkTest, NoDistributionForALinkThatCannotBeDrawn) {
  frmLink& w = Open();
  w.menu2_Click(1);
  ASSERT_GT(terrain::ProfileState().ElevationProfile[1], 1);
  network::NetworkState().Units[size_t(w.RxUnit)].Longitude = 11;  // east of the map
  w.menu2_Click(1);
  ASSERT_EQ(terrain::ProfileState().ElevationProfile[1], 0);
  ASSERT_FALSE(LinkProfileState().LinkReportLines[3].isEmpty());
  const double loss = LinkState().ModelRecord.PathLoss;
  w.menu2_Click(5);
  int drawn = 0;
  const QImage& image = w.Picture1->Image;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += image.pixelColor(x, y) != QColor(190, 190, 190);
  EXPECT_EQ(drawn, 0);
  EXPECT_DOUBLE_EQ(+LinkState().ModelRecord.PathLoss, loss);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// The S-meters once fell to S0 in the details and distribution views while
// the link closed with a wide margin.
TEST_F(FrmLinkTest, EveryViewShowsTheLinksLevel) {
  frmLink& w = Open();
  w.menu2_Click(1);
  const QStringList link{w.Label1[0]->text(), w.Label1[1]->text()};
  ASSERT_NE(link[1], QStringLiteral("S0"));
  for (int view : {3, 5, 1}) {
    SCOPED_TRACE(view);
    w.menu2_Click(view);
    EXPECT_EQ(QStringList({w.Label1[0]->text(), w.Label1[1]->text()}), link);
  }
  // A cursor moved along the profile does not change what the other views show.
  w.Picture1_MouseDown(1, 0, 3, 0);
  w.menu2_Click(3);
  EXPECT_EQ(QStringList({w.Label1[0]->text(), w.Label1[1]->text()}), link);
}

// The details view once cut off the lines below the picture's height.
TEST_F(FrmLinkTest, DetailsShowTheirLastLine) {
  frmLink& w = Open();
  w.menu2_Click(1);
  auto& report = LinkProfileState().LinkReportLines;
  report = {};
  report[1] = QString(QStringLiteral("\r\n")).repeated(39) + QStringLiteral("WWWWWWWW");
  w.menu2_Click(3);
  const QImage& image = w.Picture1->Image;
  int dark = 0;
  for (int y = image.height() * 3 / 4; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 150;  // the grey is 192
  EXPECT_GT(dark, 10);
}

// A link that can no longer be drawn (its receiver moved off the map, or onto
// the transmitter's place) keeps the report of where its units stood: the
// details view showed it (a distance, a margin, "success") and the copy put
// it on the clipboard beside the empty profile. Neither shows a report then.
// Shows the window's pair as it stands (a link drawn), hands it to `before`,
// then moves the receiver to each place where no link can be drawn (off the
// map, onto the transmitter's place), shows the pair again and hands it to
// `after`; the receiver is put back at the end.
void ForEachPlaceWithoutALink(frmLink& w, const std::function<void()>& before, const std::function<void()>& after) {
  network::UnitRecord& rx = network::NetworkState().Units[size_t(w.RxUnit)];
  const network::UnitRecord& tx = network::NetworkState().Units[size_t(w.TxUnit)];
  const float lon = rx.Longitude, lat = rx.Latitude;
  const struct {
    const char* name;
    float lon, lat;
  } places[] = {{"off the map", 11, lat}, {"at the transmitter's place", tx.Longitude, tx.Latitude}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    rx.Longitude = lon, rx.Latitude = lat;
    w.menu2_Click(1);
    EXPECT_GT(terrain::ProfileState().ElevationProfile[1], 1);
    before();
    rx.Longitude = place.lon, rx.Latitude = place.lat;
    w.menu2_Click(1);
    EXPECT_LE(terrain::ProfileState().ElevationProfile[1], 1);
    after();
  }
  rx.Longitude = lon, rx.Latitude = lat;
}

TEST_F(FrmLinkTest, NoDetailsOrCopiedReportForALinkThatCannotBeDrawn) {
  frmLink& w = Open();
  ForEachPlaceWithoutALink(w, [] {}, [&w] {
    w.menu2_Click(3);
    const QImage& image = w.Picture1->Image;
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) drawn += image.pixelColor(x, y) != QColor(190, 190, 190);
    EXPECT_EQ(drawn, 0);
    w.menu1_Click(1);
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("\r\n\r\n\r\n"));
  });
}

// A pair whose link cannot be computed (both units at one site, or an end off
// the map) has no gain of either antenna toward the other end. The panels
// showed the radiated power, the required field strength and the antenna
// gains of the pair shown before it; they leave those out, and still show
// what the systems alone give (power, line loss, threshold).
TEST_F(FrmLinkTest, APairWithoutALinkShowsNoFiguresOfTheLinkBefore) {
  frmLink& w = Open();
  const int linkFigures[] = {5, 6, 7, 8, 12, 13, 14};  // gains, EIRP, ERP, required field
  ForEachPlaceWithoutALink(
      w, [&] { for (int k : linkFigures) EXPECT_FALSE(w.Label5[size_t(k)]->text().isEmpty()) << k; },
      [&] {
        for (int k : linkFigures) EXPECT_EQ(w.Label5[size_t(k)]->text().toStdString(), "") << k;
        for (int k : {2, 3, 4, 15, 16, 17}) EXPECT_FALSE(w.Label5[size_t(k)]->text().isEmpty()) << k;
      });
}

TEST_F(FrmLinkTest, PatternOptionsAndCoordinatesSwitch) {
  frmLink& w = Open();
  EXPECT_EQ(w.AntDrawFlags, 3);  // the default of LinkAntDraw
  EXPECT_TRUE(w.menu22[0]->isChecked());
  EXPECT_TRUE(w.menu22[1]->isChecked());
  w.menu22[0]->setChecked(false);
  w.menu22_Click(0);
  EXPECT_EQ(w.AntDrawFlags, 2);
  w.menu22[3]->setChecked(true);
  w.menu22_Click(3);
  EXPECT_EQ(w.AntDrawFlags, 10);
  // Coordinates: the frame captions get the units' positions, and back.
  const QString plain = w.Frame2->title();
  w.menu2_Click(12);
  EXPECT_TRUE(w.ShowCoordinates);
  EXPECT_TRUE(w.menu2[12]->isChecked());
  EXPECT_GT(w.Frame2->title().size(), plain.size());
  w.menu2_Click(12);
  EXPECT_EQ(w.Frame2->title(), plain);
}

// With the coordinates shown, the ends' positions in their frames' titles
// and the cursor's under the profile read, in the right-to-left window with
// the Persian degree and compass words, as the map's positions read: each
// coordinate's degrees, minutes and seconds left to right, the latitude on
// the right. Unisolated, the minutes and seconds after the degree word
// showed swapped.
TEST_F(FrmLinkTest, ThePositionsShownReadAsTheMapsPositionsRead) {
  const auto words = core::TextState().CompassWords;
  const auto restore = qScopeGuard([words] { core::TextState().CompassWords = words; });
  core::ResolveProgramWords();
  frmLink& w = Open();
  w.menu2_Click(12);
  ASSERT_TRUE(w.ShowCoordinates);
  const network::NetworkStateRecord& p = network::NetworkState();
  const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
  for (const auto& [frame, unit] : {std::pair{w.Frame2, p.StudyTxUnit}, std::pair{w.Frame3, p.StudyRxUnit}}) {
    geodesy::FormatLatitude(p.Units[size_t(unit)].Latitude);
    geodesy::FormatLongitude(p.Units[size_t(unit)].Longitude);
    ASSERT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    const QString fault = testsupport::PositionOrderFault(frame->title(), frame->font(), frame->layoutDirection(),
                                                          g.LatitudeTenthsText, g.LongitudeTenthsText);
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString() << "in " << frame->title().toStdString();
  }
  w.Picture1_MouseDown(1, 0, 3, 0);
  const QLabel* cursor = w.Picture1->Label2;
  const QString fault = testsupport::PositionOrderFault(
      cursor->text(), cursor->font(), cursor->layoutDirection(), geodesy::FormatLatitude(float(w.LastReadout.Latitude)),
      geodesy::FormatLongitude(float(w.LastReadout.Longitude)));
  EXPECT_TRUE(fault.isEmpty()) << fault.toStdString() << "in " << cursor->text().toStdString();
}

TEST_F(FrmLinkTest, ProfilePictureAtKnownPixels) {
  frmLink& w = Open();
  const QImage& image = w.Picture1->Image;
  const LinkProfileStateRecord& s = LinkProfileState();
  // Flat ground at 400 m: sky above the masts' tops, ground just above the
  // bottom row, earth at the bottom row in the middle (the bulge).
  const int xMid = int(ProfileXToPixel(s, s.ProfilePlotEnd / 2));
  EXPECT_EQ(QColor(image.pixel(xMid, 2)), QColor(160, 190, 205));
  EXPECT_EQ(QColor(image.pixel(xMid, int(ProfileYToPixel(s, s.ProfilePlotBottom)) - 1)), QColor(130, 80, 50));
  // A's mast: purple between its foot and its top.
  const int x0 = int(std::round(ProfileXToPixel(s, 0)));
  const int yMast = int(ProfileYToPixel(s, float((s.AntennaTopA + 400) / 2)));
  EXPECT_EQ(QColor(image.pixel(x0, yMast)), QColor(128, 0, 128));
  EXPECT_TRUE(w.Picture1->Line1Visible);
  EXPECT_TRUE(w.Picture1->Picture3Visible);
}

// At a screen scale of 2 a press over the right half of a profile column
// came to the profile rounded to the next column, and the cursor took the
// next column's point. A press takes the column it is over, as at a scale
// of 1.
TEST_F(FrmLinkTest, APressAtAScaleOfTwoTakesTheColumnItIsOver) {
  frmLink& w = Open();
  w.show();
  ASSERT_TRUE(w.Picture1->Picture3Visible);
  const double y = w.Picture1->Picture3.height() + 20;
  // Every column: the profile's points are fewer than its columns, and only
  // a column next to the next point's shows the fault.
  for (int column = 0; column < w.Picture1->width(); ++column) {
    QMouseEvent whole(QEvent::MouseButtonPress, QPointF(column, y), w.Picture1->mapToGlobal(QPointF(column, y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Picture1, &whole);
    const double atScaleOne = w.Picture1->Line1X;
    QMouseEvent half = testsupport::MouseEventAsDelivered(QEvent::MouseButtonPress, w.Picture1,
                                                          QPointF(column + 0.5, y + 0.5), Qt::LeftButton, Qt::LeftButton);
    QApplication::sendEvent(w.Picture1, &half);
    ASSERT_EQ(w.Picture1->Line1X, atScaleOne) << column;
  }
}

// The read-out strip jumps the cursor to the worst clearance on a click: the
// left button let go over the strip. A right or middle press, or a left press
// slid off the strip before its release, leaves the cursor where it is.
TEST_F(FrmLinkTest, TheReadOutStripJumpsOnALeftClickOnly) {
  frmLink& w = Open();
  w.show();
  ASSERT_TRUE(w.Picture1->Picture3Visible);
  const QPointF onStrip(w.Picture1->width() / 2.0, 2);
  const QPointF offStrip(w.Picture1->width() / 2.0, w.Picture1->Picture3.height() + 20);
  const auto gesture = [&](Qt::MouseButton button, QPointF releaseAt) {
    QMouseEvent press(QEvent::MouseButtonPress, onStrip, onStrip, button, button, Qt::NoModifier);
    QApplication::sendEvent(w.Picture1, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, releaseAt, releaseAt, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.Picture1, &release);
  };
  // Where a left click takes the cursor; then away from there.
  gesture(Qt::LeftButton, onStrip);
  const double worst = w.Picture1->Line1X;
  w.Picture1_MouseDown(1, 0, worst + 10, 0);
  const double away = w.Picture1->Line1X;
  ASSERT_NE(away, worst);
  struct Case {
    const char* name;
    Qt::MouseButton button;
    QPointF releaseAt;
  };
  for (const Case& c : {Case{"right", Qt::RightButton, onStrip}, Case{"middle", Qt::MiddleButton, onStrip},
                        Case{"slid off", Qt::LeftButton, offStrip}}) {
    gesture(c.button, c.releaseAt);
    EXPECT_EQ(w.Picture1->Line1X, away) << c.name;
  }
  gesture(Qt::LeftButton, onStrip);
  EXPECT_EQ(w.Picture1->Line1X, worst);
}

// The read-out strip over the profile, as laid out: a Persian cell runs from
// the cell's right edge, its label on the right, then "=", then the value
// with its number and unit in their own order; a second piece goes on to the
// left. A Latin cell keeps to the left edge, left to right.
TEST(LinkReadoutStrip, ALabelReadsBeforeItsValue) {
  const QFont font;
  const QFontMetricsF metrics(font);
  const QString label = QString::fromUtf8("ارتفاع");
  const ReadoutCell persian{{label + QStringLiteral(" =-105.0m"), 0}, {QStringLiteral(" (3)"), 255}};
  const std::vector<PlacedReadoutPiece> p = PlaceReadoutCell(persian, metrics, 10, 300);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0].left + p[0].width, 300, 0.01);
  EXPECT_NEAR(p[1].left + p[1].width, p[0].left, 0.01);
  const testsupport::ShownLine shown(p[0].text, font, p[0].direction);
  EXPECT_GT(shown.Left(label), shown.Left(QStringLiteral("=")));
  EXPECT_GT(shown.Left(QStringLiteral("=")), shown.Left(QStringLiteral("-105.0")));
  EXPECT_LT(shown.Left(QStringLiteral("-105.0")), shown.Left(QStringLiteral("m")));

  // Wider than its cell: it starts at the cell's left edge.
  const std::vector<PlacedReadoutPiece> wide = PlaceReadoutCell(persian, metrics, 10, 20);
  EXPECT_NEAR(wide[1].left, 10, 0.01);

  const ReadoutCell latin{{QStringLiteral("free=1.0 dB"), 0}, {QStringLiteral(" ITM"), 0}};
  const std::vector<PlacedReadoutPiece> q = PlaceReadoutCell(latin, metrics, 10, 300);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].left, 10);
  EXPECT_EQ(q[0].text, QStringLiteral("free=1.0 dB"));
  EXPECT_NEAR(q[1].left, 10 + q[0].width, 0.01);
  EXPECT_EQ(q[1].direction, Qt::LeftToRight);
}


// A net whose frequency is 0 or below (a network file or a CSV set may hold
// one; the dialogs never store it) has no field strength at the receiver:
// the panel and the cursor read-out leave it out rather than show "-inf" or
// "nan". A low frequency still shows its value.
TEST_F(FrmLinkTest, ANetWithoutAFrequencyShowsNoFieldStrength) {
  network::NetworkStateRecord& p = network::NetworkState();
  auto shown = [](const frmLink& w) {
    QString all = w.Label5[12]->text();
    for (const auto& row : w.LastReadout.Cells)
      for (const auto& cell : row)
        for (const auto& piece : cell) all += QLatin1Char('|') + piece.Text;
    return all;
  };
  for (float f : {0.0f, -146.0f}) {
    SCOPED_TRACE(f);
    p.Nets[1].MinFrequency = p.Nets[1].MaxFrequency = f;
    frmLink& w = Open();
    for (int x : {3, 1000}) {  // inside the path and at the receiving end
      w.Picture1_MouseDown(1, 0, x, 0);
      ASSERT_TRUE(w.LastReadout.Levels) << x;
      const QString all = shown(w);
      EXPECT_FALSE(all.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << all.toStdString();
      EXPECT_FALSE(all.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << all.toStdString();
    }
    EXPECT_TRUE(w.Label5[12]->text().isEmpty());
    delete window_.data();
  }
  p.Nets[1].MinFrequency = p.Nets[1].MaxFrequency = 0.1f;
  frmLink& w = Open();
  EXPECT_TRUE(w.Label5[12]->text().endsWith(QStringLiteral("/m"))) << w.Label5[12]->text().toStdString();
  EXPECT_FALSE(w.Label5[12]->text().contains(QStringLiteral("inf")));
}

// A net whose band is 0 or below (from a file) gets the studies' message
// when the link window shows its link, once; the profile has no Fresnel
// zone, and neither the report nor the read-out gives a clearance in F1
// (it read "0.0 F1"). The band boxes stay open, and a band typed there
// shows the link in full without a further message.
TEST_F(FrmLinkTest, ANetWithoutAUsableFrequencyIsToldWhenItsLinkIsShown) {
  network::NetworkStateRecord& p = network::NetworkState();
  const QString notValid = QString::fromUtf8("فرکانس شبکه معتبر نیست:");
  auto readout = [](frmLink& w) {
    QString all;
    for (int x : {0, 3, 1000}) {
      w.Picture1_MouseDown(1, 0, x, 0);
      for (const auto& row : w.LastReadout.Cells)
        for (const auto& cell : row)
          for (const auto& piece : cell) all += QLatin1Char('|') + piece.Text;
    }
    return all;
  };
  for (const float f : {0.0f, -146.0f, std::nanf("")}) {
    SCOPED_TRACE(f);
    p.Nets[1].MinFrequency = p.Nets[1].MaxFrequency = f;
    messages.clear();
    frmLink& w = Open();
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[0].startsWith(notValid)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral(" MHz"))) << messages[0].toStdString();
    const QString line3 = LinkProfileState().LinkReportLines[3];
    EXPECT_FALSE(line3.contains(QStringLiteral("F1"))) << line3.toStdString();
    EXPECT_TRUE(line3.contains(notValid)) << line3.toStdString();
    EXPECT_FALSE(readout(w).contains(QStringLiteral("F1"))) << readout(w).toStdString();
    // Heights changed, or the ends swapped (each chosen in turn): the same
    // net again, nothing said again.
    w.Command4_Click(0);
    w.menu_Click(3);
    EXPECT_EQ(messages.size(), 1);
    ASSERT_TRUE(w.Text2[0]->isEnabled());
    w.Text2[1]->setText(QStringLiteral("146"));
    w.Text2[0]->setText(QStringLiteral("145"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(LinkProfileState().LinkReportLines[3].contains(QStringLiteral("F1")));
    EXPECT_TRUE(readout(w).contains(QStringLiteral("F1")));
    delete window_.data();
  }
  messages.clear();
  Open();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace radiolink
