// The terrain studies' dialogs: what Draw, Compute and the loads store, and
// the clamps of their boxes.
#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QImage>
#include <QPalette>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>
#include <utility>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/ui/dialogs.h"
#include "core/storednumbers.h"
#include "core/usernumberform.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "platform/starter.h"
#include "studies/haat.h"
#include "studies/horizon.h"
#include "studies/polartestmap.h"
#include "studies/ports.h"
#include "studies/studystate.h"
#include "studies/terrainstudytest.h"
#include "studies/ui/blackfillcases.h"
#include "studies/ui/frmBestSites.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"
#include "studies/ui/frmFox.h"
#include "studies/ui/frmFresnel.h"
#include "studies/ui/frmHaat.h"
#include "studies/ui/frmHorizon.h"
#include "studies/ui/frmInterference.h"
#include "studies/ui/frmVisual.h"
#include "terrain/terrainstate.h"

namespace studies {
namespace {

class TerrainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    core::ResetProgramSettings();
    network::ResetNetworkState();
    ResetStudyState();
    network::NetworkStateRecord& m = network::NetworkState();
    network::AllocateNetworkArrays(m, 2, 3, 2);
    const char* names[3] = {"Summit", "Portable", "Lonely"};
    for (int u = 1; u <= 3; ++u) {
      m.Units[size_t(u)].Name = QString::fromLatin1(names[u - 1]).leftJustified(20);
      m.Units[size_t(u)].Flags = 1;
      m.Units[size_t(u)].Latitude = 47.0f + 0.01f * u;
      m.Units[size_t(u)].Longitude = 9.0f;
      m.Units[size_t(u)].Elevation = 100.0f * u;
    }
    m.Nets[1].Name = QStringLiteral("VHF net").leftJustified(30);
    m.Nets[2].Name = QStringLiteral("UHF net").leftJustified(30);
    for (int n = 1; n <= 2; ++n)
      for (int u = 1; u <= 2; ++u) m.NetMembership(n, u) = 0x80;
    m.StudyTxUnit = 1;
    m.StudyRxUnit = 2;
    m.StudyNet = 2;
    network::CoverageSettingsRecord& c = m.CoverageSettings;
    c.SensorHeight = c.TargetHeight = 2;
    c.AzimuthMin = 0, c.AzimuthMax = 360, c.AzimuthStep = 1;
    c.MinRange = 0.01f, c.MaxRange = 50;
    c.AreaStyle = 1;
    c.VisualColor = 0x00FFFF;
  }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    network::ResetNetworkState();
    ResetStudyState();
    core::JobState() = 0;
  }
  QTemporaryDir dir;
};

TEST_F(TerrainDialogTest, VisualDrawClampsItsBoxes) {
  struct Case {
    const char *minRange, *maxRange, *step, *sensor, *angleMin, *angleMax;
    float MinRange, MaxRange, AzimuthStep, SensorHeight, VisualAngleMin, VisualAngleMax;
  } cases[] = {
      {"5", "2", "0", "0", "50", "10", 2, 2, 0.01f, 0.5f, 50, 50},
      {"0", "2000", "100", "200000", "-120", "120", 0.001f, 1000, 45, 99999, -89, 89},
      {"1", "30", "x", "x", "x", "x", 1, 30, 1, 2, -89, 89},  // no number: the value stays
  };
  for (const Case& c : cases) {
    frmVisual d;
    d.Form_Load();
    d.Text6->setText(QString::fromLatin1(c.minRange));
    d.Text7->setText(QString::fromLatin1(c.maxRange));
    d.Text5->setText(QString::fromLatin1(c.step));
    d.Text1->setText(QString::fromLatin1(c.sensor));
    d.Text8->setText(QString::fromLatin1(c.angleMin));
    d.Text9->setText(QString::fromLatin1(c.angleMax));
    d.Apply_Click();
    const network::CoverageSettingsRecord& s = network::NetworkState().CoverageSettings;
    EXPECT_FLOAT_EQ(s.MinRange, c.MinRange) << c.minRange;
    EXPECT_FLOAT_EQ(s.MaxRange, c.MaxRange) << c.maxRange;
    EXPECT_FLOAT_EQ(s.AzimuthStep, c.AzimuthStep) << c.step;
    EXPECT_FLOAT_EQ(s.SensorHeight, c.SensorHeight) << c.sensor;
    EXPECT_FLOAT_EQ(StudyState().VisualAngleMin, c.VisualAngleMin) << c.angleMin;
    EXPECT_FLOAT_EQ(StudyState().VisualAngleMax, c.VisualAngleMax) << c.angleMax;
    EXPECT_TRUE(d.DrawRequested());
    // The run draws what the project keeps.
    const VisualRequest& r = d.Request();
    EXPECT_FLOAT_EQ(r.minRangeKm, c.MinRange) << c.minRange;
    EXPECT_FLOAT_EQ(r.maxRangeKm, c.MaxRange) << c.maxRange;
    EXPECT_FLOAT_EQ(r.azimuthStep, c.AzimuthStep) << c.step;
    EXPECT_FLOAT_EQ(r.sensorHeight, c.SensorHeight) << c.sensor;
    EXPECT_FLOAT_EQ(r.angleMinDeg, c.VisualAngleMin) << c.angleMin;
    EXPECT_FLOAT_EQ(r.angleMaxDeg, c.VisualAngleMax) << c.angleMax;
    network::NetworkState().CoverageSettings.AzimuthStep = 1;
    network::NetworkState().CoverageSettings.SensorHeight = 2;
    StudyState().VisualAngleMin = -89, StudyState().VisualAngleMax = 89;
  }
}

// The observer list ends with the cursor; a unit outside the array selects
// it; a bold contour survives a Draw untouched; the target option.
TEST_F(TerrainDialogTest, VisualLoadObserverContourAndTarget) {
  network::NetworkStateRecord& m = network::NetworkState();
  m.CurrentUnit = 9;
  m.CoverageSettings.Contour = 2;
  frmVisual d;
  d.Form_Load();
  EXPECT_EQ(d.Combo1->count(), 4);
  EXPECT_EQ(d.Combo1->currentIndex(), 3);
  EXPECT_EQ(m.CurrentUnit, 4);
  EXPECT_TRUE(d.Check1[1]->isChecked());
  EXPECT_TRUE(d.BoldContour());
  EXPECT_FALSE(d.Command4->isHidden());
  EXPECT_FALSE(d.Command4->font().bold());  // bold caption while the flag is off
  d.Option2[1]->setChecked(true);
  EXPECT_EQ(StudyState().TargetAboveGround, 0);
  d.Check1[1]->setChecked(false);
  EXPECT_TRUE(d.Command4->isHidden());
  EXPECT_FALSE(d.Command2[1]->isEnabled());
  d.Check1[1]->setChecked(true);
  d.Apply_Click();
  EXPECT_EQ(m.CoverageSettings.Contour, 2);
  EXPECT_EQ(m.CurrentUnit, 4);
  EXPECT_EQ(d.Request().contour, 2);
  EXPECT_FALSE(d.Request().targetAboveGround);
  // A unit as the observer: its place and ground.
  d.Combo1->setCurrentIndex(2);
  d.Apply_Click();
  EXPECT_EQ(m.CurrentUnit, 3);
  EXPECT_FLOAT_EQ(d.Request().latitude, m.Units[3].Latitude);
  EXPECT_FLOAT_EQ(d.Request().longitude, m.Units[3].Longitude);
  EXPECT_FLOAT_EQ(d.Request().groundElevation, 300);
}

TEST_F(TerrainDialogTest, FresnelNetsAndClamps) {
  frmFresnel d;
  d.Form_Load();
  EXPECT_EQ(d.Text1->text(), QStringLiteral("0.55"));  // no setting: the defaults
  EXPECT_EQ(d.Text2->text(), QStringLiteral("1.05"));
  ASSERT_EQ(d.Combo3->count(), 2);
  EXPECT_EQ(d.Combo3->currentIndex(), 1);  // StudyNet 2 preselected
  EXPECT_TRUE(d.Command1->isEnabled());
  d.Combo2[1]->setCurrentIndex(0);  // the same unit: its nets, no Draw
  EXPECT_EQ(d.Combo3->count(), 2);
  EXPECT_FALSE(d.Command1->isEnabled());
  d.Combo2[1]->setCurrentIndex(2);  // no common net
  ASSERT_EQ(d.Combo3->count(), 1);
  EXPECT_EQ(d.CommonNetList().size(), 0u);
  EXPECT_FALSE(d.Command1->isEnabled());
  d.Combo2[1]->setCurrentIndex(1);

  struct Case {
    const char *t1, *t2, *t3, *t4;
    float fmin, fmax, rmin, rmax;
  } cases[] = {{"2", "1", "0", "0", 1, 1, 0.001f, 0.001f}, {"-2000", "2000", "5", "2000", -1000, 1000, 5, 1000}};
  for (const Case& c : cases) {
    frmFresnel f;
    f.Form_Load();
    f.Text1->setText(QString::fromLatin1(c.t1));
    f.Text2->setText(QString::fromLatin1(c.t2));
    f.Text3->setText(QString::fromLatin1(c.t3));
    f.Text4->setText(QString::fromLatin1(c.t4));
    f.Command1_Click();
    EXPECT_FLOAT_EQ(StudyState().FresnelMin, c.fmin);
    EXPECT_FLOAT_EQ(StudyState().FresnelMax, c.fmax);
    EXPECT_FLOAT_EQ(network::NetworkState().CoverageSettings.MinRange, c.rmin);
    EXPECT_FLOAT_EQ(network::NetworkState().CoverageSettings.MaxRange, c.rmax);
    EXPECT_TRUE(f.DrawRequested());
    // The run's request: the same values, the centre unit 1, net 2.
    const FresnelRequest& r = f.Request();
    EXPECT_FLOAT_EQ(r.fresnelMin, c.fmin);
    EXPECT_FLOAT_EQ(r.fresnelMax, c.fmax);
    EXPECT_FLOAT_EQ(r.minRangeKm, c.rmin);
    EXPECT_FLOAT_EQ(r.maxRangeKm, c.rmax);
    EXPECT_FLOAT_EQ(r.latitude, network::NetworkState().Units[1].Latitude);
    EXPECT_FLOAT_EQ(r.groundElevation, 100);
    EXPECT_EQ(network::NetworkState().StudyNet, 2);
  }
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("FresnelMax"), QString()), QStringLiteral("1000"));
}

TEST_F(TerrainDialogTest, HaatDefaultsAndCompute) {
  network::NetworkState().CurrentUnit = 2;
  frmHaat d;
  d.Form_Load();
  EXPECT_EQ(d.Combo1->count(), 4);
  EXPECT_EQ(d.Combo1->itemText(3), QStringLiteral("Cursor"));
  EXPECT_EQ(d.Text4->text(), QStringLiteral("5"));
  d.Command4_Click();  // European
  EXPECT_EQ(d.Text2->text(), QStringLiteral("10"));
  EXPECT_EQ(d.Text5->text(), d.Text3->text());
  d.Command3_Click();  // American
  EXPECT_EQ(d.Text4->text(), QStringLiteral("51"));
  d.Text2->setText(QStringLiteral("0"));  // clamped to 1
  d.Command1_Click();
  EXPECT_TRUE(d.ComputeRequested());
  EXPECT_FLOAT_EQ(d.Request().azimuthStep, 1);
  EXPECT_EQ(d.Request().points, 51);
  EXPECT_FLOAT_EQ(d.Request().groundElevation, 200);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("HaatNbr"), QString()), QStringLiteral("51"));
}

// A box's number a setting keeps reads the same under any locale: the
// settings keep the point, and the box shows the user's form. Kept as typed,
// HAAT's step "0,26" saved under French came back under C as 0 (then 0.1 km),
// and the horizon's lowest angle "-2,5" as -2.
TEST_F(TerrainDialogTest, NumbersKeptInTheSettingsReadTheSameUnderAnotherLocale) {
  const QLocale before;
  const QLocale french(QLocale::French, QLocale::France), german(QLocale::German, QLocale::Germany),
      persian(QLocale::Persian, QLocale::Iran);
  const struct {
    QLocale saved, read;
  } cases[] = {{french, QLocale::c()}, {QLocale::c(), french}, {persian, german}, {german, QLocale::c()}};
  for (const auto& c : cases) {
    SCOPED_TRACE((c.saved.name() + QStringLiteral(" then ") + c.read.name()).toStdString());
    QLocale::setDefault(c.saved);
    {
      frmHaat haat;
      haat.Form_Load();
      haat.Text3->setText(core::UserFormOfPlainNumber(QStringLiteral("0.26")));
      haat.Command1_Click();
      ASSERT_FLOAT_EQ(haat.Request().distanceStep, 0.26f);
      frmHorizon horizon(nullptr);
      horizon.Form_Load();
      horizon.Text2->setText(core::UserFormOfPlainNumber(QStringLiteral("-2.5")));
      horizon.close();
    }
    EXPECT_EQ(core::GetSettingValue(QStringLiteral("HaatDis"), QString()), QStringLiteral("0.26"));
    EXPECT_EQ(core::GetSettingValue(QStringLiteral("AngleMin"), QString()), QStringLiteral("-2.5"));
    QLocale::setDefault(c.read);
    frmHaat haat;
    haat.Form_Load();
    haat.Command1_Click();
    EXPECT_FLOAT_EQ(haat.Request().distanceStep, 0.26f) << haat.Text3->text().toStdString();
    frmHorizon horizon(nullptr);
    horizon.Form_Load();
    double angle = 0;
    EXPECT_TRUE(core::ReadNumberText(horizon.Text2->text(), angle) && angle == -2.5)
        << horizon.Text2->text().toStdString();
  }
  // A step an earlier save kept in the French form reads as that number.
  QLocale::setDefault(QLocale::c());
  core::SaveSettingValue(QStringLiteral("HaatDis"), QStringLiteral("0,26"));
  frmHaat haat;
  haat.Form_Load();
  haat.Command1_Click();
  EXPECT_FLOAT_EQ(haat.Request().distanceStep, 0.26f);
  QLocale::setDefault(before);
}

// A value of a thousand or more that a dialog shows in the user's number
// form must read back as itself: with a group separator in the box ("2,500",
// "2.500") the box read 0 or 2.5 instead.
TEST_F(TerrainDialogTest, LargeValuesShownInBoxesReadBackUnderEveryLocale) {
  const QLocale before;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Persian, QLocale::Iran),
                                QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    network::CoverageSettingsRecord& c = network::NetworkState().CoverageSettings;
    c.SensorHeight = 2500;
    c.MinRange = 1;
    c.MaxRange = 1000;
    {
      frmHaat haat;
      haat.Form_Load();
      haat.Text3->setText(QStringLiteral("2.5"));
      haat.Command1_Click();
      EXPECT_FLOAT_EQ(haat.Request().antennaHeight, 2500);
    }
    {
      // The distance step saved in the user's form comes back from the settings file.
      frmHaat again;
      again.Form_Load();
      again.Command1_Click();
      EXPECT_FLOAT_EQ(again.Request().distanceStep, 2.5f) << again.Text3->text().toStdString();
    }
    {
      frmFresnel fresnel;
      fresnel.Form_Load();
      fresnel.Command1_Click();
      EXPECT_FLOAT_EQ(fresnel.Request().maxRangeKm, 1000);
      EXPECT_FLOAT_EQ(c.MaxRange, 1000);
    }
  }
  QLocale::setDefault(before);
}

// Stands in for the desktop's viewer and the message box while a file is
// written and opened: records the arguments of every start (answering
// whether a viewer starts) and every message, and gives both back however
// the test ends.
struct ViewerAndMessages {
  std::vector<QString> messages;
  QStringList started;
  bool viewerStarts = true;
  core::MessageSink previousSink;
  platform::ProgramStarter previousStarter;
  ViewerAndMessages() {
    previousSink = core::SetMessageSink([this](const QString& prompt, int32_t) {
      messages.push_back(prompt);
      return core::vbOK;
    });
    previousStarter = platform::SetProgramStarter([this](const QString&, const QStringList& args, const QString&) {
      started += args;
      return viewerStarts;
    });
  }
  ~ViewerAndMessages() {
    platform::SetProgramStarter(previousStarter);
    core::SetMessageSink(previousSink);
  }
  ViewerAndMessages(const ViewerAndMessages&) = delete;
  ViewerAndMessages& operator=(const ViewerAndMessages&) = delete;
};

// The written report opens in the desktop's editor; where none starts, a
// message names the report's file instead of nothing at all.
TEST_F(TerrainDialogTest, HaatReportOpensOrNamesItsFile) {
  core::SetProgramFolderForTests(dir.path());
  ViewerAndMessages viewer;
  std::vector<QString>& messages = viewer.messages;
  QStringList& started = viewer.started;
  bool& viewerStarts = viewer.viewerStarts;
  OpenHaatReport();
  EXPECT_TRUE(started.contains(HaatReportPath()));
  EXPECT_TRUE(messages.empty());
  viewerStarts = false;
  OpenHaatReport();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(HaatReportPath()))) << messages[0].toStdString();
  core::SetProgramFolderForTests(QString());
}

// The visual and Fresnel runs from their dialogs: on the current picture,
// brought to the front, the keep question asked once after the drawing and
// the job ended; a request that cannot be drawn there (its observer off the
// map) brings nothing to the front and asks nothing.
TEST_F(TerrainDialogTest, VisualAndFresnelRunOnTheCurrentPicture) {
  testing::LoadConeMap(201, 10.0f, 140, 100, 300, 10);
  {
    testing::MapPicture p;
    ASSERT_TRUE(p.picture->record.Commit());
    int fronts = 0;
    pictures::WindowActs().BringToFront = [&](pictures::Picture&) { ++fronts; };
    VisualRequest visual;
    testing::CellPosition(100, 100, visual.longitude, visual.latitude);
    visual.maxRangeKm = 4;
    FresnelRequest fresnel;
    testing::CellPosition(100, 100, fresnel.longitude, fresnel.latitude);
    fresnel.fresnelMin = -1000;
    fresnel.fresnelMax = 0;
    fresnel.uniform = true;

    QImage before = p.picture->record.image.copy();
    EXPECT_TRUE(RunVisualFromDialog(visual));
    EXPECT_EQ(fronts, 1);
    EXPECT_EQ(p.keepQuestions, 1);
    EXPECT_TRUE(p.picture->record.image != before);
    EXPECT_EQ(core::JobState(), 0);

    before = p.picture->record.image.copy();
    EXPECT_TRUE(RunFresnelFromDialog(fresnel));
    EXPECT_EQ(fronts, 2);
    EXPECT_EQ(p.keepQuestions, 2);
    EXPECT_TRUE(p.picture->record.image != before);
    EXPECT_EQ(core::JobState(), 0);

    // A net whose frequency read from a file is 0 or below: told, with the
    // frequencies, and nothing is drawn or asked.
    for (const float mhz : {0.0f, -450.0f}) {
      FresnelRequest bad = fresnel;
      bad.minFrequencyMHz = bad.maxFrequencyMHz = mhz;
      QStringList messages;
      const core::MessageSink old = core::SetMessageSink([&](const QString& text, int32_t) {
        messages << text;
        return core::vbOK;
      });
      before = p.picture->record.image.copy();
      EXPECT_FALSE(RunFresnelFromDialog(bad)) << mhz;
      core::SetMessageSink(old);
      ASSERT_EQ(messages.size(), 1) << mhz;
      EXPECT_TRUE(messages[0].contains(QStringLiteral(" MHz"))) << messages[0].toStdString();
      EXPECT_TRUE(p.picture->record.image == before) << mhz;
      EXPECT_EQ(fronts, 2);
      EXPECT_EQ(p.keepQuestions, 2);
    }

    visual.longitude += 1;
    fresnel.longitude += 1;
    EXPECT_FALSE(RunVisualFromDialog(visual));
    EXPECT_FALSE(RunFresnelFromDialog(fresnel));
    EXPECT_EQ(fronts, 2);
    EXPECT_EQ(p.keepQuestions, 2);
  }
  StudyPorts() = Ports{};
  terrain::ResetTerrainState();
}

// An observer (visual) or a centre (Fresnel) off the map: said, naming it,
// where the run ended without a word; nothing is shown, asked or drawn.
TEST_F(TerrainDialogTest, VisualAndFresnelNameAPlaceOffTheMap) {
  testing::LoadConeMap(201, 10.0f, 140, 100, 300, 10);
  {
    testing::MapPicture p;
    ASSERT_TRUE(p.picture->record.Commit());
    int fronts = 0;
    pictures::WindowActs().BringToFront = [&](pictures::Picture&) { ++fronts; };
    VisualRequest visual;
    testing::CellPosition(100, 100, visual.longitude, visual.latitude);
    FresnelRequest fresnel;
    testing::CellPosition(100, 100, fresnel.longitude, fresnel.latitude);
    visual.longitude += 1;
    fresnel.longitude += 1;
    QStringList messages;
    const core::MessageSink old = core::SetMessageSink([&](const QString& text, int32_t) {
      messages << text;
      return core::vbOK;
    });
    const QImage before = p.picture->record.image.copy();
    EXPECT_FALSE(RunVisualFromDialog(visual, QStringLiteral("Lookout")));
    EXPECT_FALSE(RunFresnelFromDialog(fresnel, QStringLiteral("Summit")));
    core::SetMessageSink(old);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Lookout "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Summit "))) << messages[1].toStdString();
    for (const QString& m : messages) EXPECT_TRUE(m.contains(QString::fromUtf8("خارج از محدوده نقشه"))) << m.toStdString();
    EXPECT_TRUE(p.picture->record.image == before);
    EXPECT_EQ(fronts, 0);
    EXPECT_EQ(p.keepQuestions, 0);
  }
  StudyPorts() = Ports{};
  terrain::ResetTerrainState();
}

TEST_F(TerrainDialogTest, HorizonScaleBoxesAndSettings) {
  frmHorizon w(nullptr);
  w.Form_Load();
  EXPECT_EQ(w.Text2->text(), QStringLiteral("-10"));
  EXPECT_FALSE(w.Text2->isEnabled());
  w.Check1->setChecked(false);
  EXPECT_TRUE(w.Text3->isEnabled());
  w.Text2->setText(QStringLiteral("-4,5x"));
  w.reject();
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("AngleMin"), QString()), QStringLiteral("-4,5x"));
  EXPECT_EQ(w.PlotLeft(), 0);
  w.Command3_Click();  // no chart: no export
}

// Rows come back as they were left; a stored unit beyond the units shows
// "none" with 0, 5 and 100; closing hands BearingsDrawn to JobState.
TEST_F(TerrainDialogTest, FoxRowsPersist) {
  StudyStateRecord& s = StudyState();
  s.BearingUnit[1] = 2;
  s.BearingAzimuth[1] = 45, s.BearingWidth[1] = 10, s.BearingMaxDistance[1] = 30;
  s.BearingUnit[2] = 10003;  // inactive
  s.BearingAzimuth[2] = 90, s.BearingWidth[2] = 5, s.BearingMaxDistance[2] = 12;
  s.BearingUnit[3] = 7;  // deleted unit
  {
    frmFox w;
    w.Form_Load();
    EXPECT_EQ(w.Combo1[1]->currentIndex(), 2);
    EXPECT_TRUE(w.Check1[1]->isChecked());
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("45"));
    EXPECT_EQ(w.Combo1[2]->currentIndex(), 3);
    EXPECT_FALSE(w.Check1[2]->isChecked());
    EXPECT_EQ(w.Combo1[3]->currentIndex(), 0);
    EXPECT_EQ(w.Text2[3]->text(), QStringLiteral("5"));
    EXPECT_EQ(w.Text3[3]->text(), QStringLiteral("100"));
    w.Text1[1]->setText(QStringLiteral("400"));  // clamped at Draw
    w.Command1_Click();  // no picture: the tables are stored all the same
    EXPECT_FLOAT_EQ(s.BearingAzimuth[1], 360);
    EXPECT_EQ(s.BearingUnit[2], 10003);
    EXPECT_EQ(w.BearingsDrawn(), 1);
    w.reject();
  }
  EXPECT_EQ(core::JobState(), 1);
}


// A row's colour is its boxes' background; the open unit list keeps the
// list's own colours, so its current item (white on the highlight) can be
// read: its text stands out from the item's background.
TEST_F(TerrainDialogTest, FoxUnitListShowsItsCurrentItem) {
  frmFox w;
  w.Form_Load();
  w.show();
  QComboBox* combo = w.Combo1[1];
  combo->setCurrentIndex(1);
  combo->showPopup();
  QApplication::processEvents();
  QAbstractItemView* view = combo->view();
  const QRect item = view->visualRect(view->model()->index(1, 0));
  ASSERT_FALSE(item.isEmpty());
  const QImage image = view->viewport()->grab(item).toImage();
  combo->hidePopup();
  auto lightness = [](QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; };
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFFu];
  const auto byCount = [](const auto& a, const auto& b) { return a.second < b.second; };
  const QRgb ground = std::max_element(counts.begin(), counts.end(), byCount)->first;
  int contrast = 0;
  for (const auto& [colour, n] : counts) contrast = std::max(contrast, std::abs(lightness(colour) - lightness(ground)));
  EXPECT_GE(contrast, 100) << "item background " << QColor(ground).name().toStdString();
}

// The fill box's colour shows as a swatch: its text keeps the dialog's text
// colour, readable whatever the fill (yellow here), and Draw keeps the colour.
TEST_F(TerrainDialogTest, VisualFillLabelStaysReadable) {
  frmVisual d;
  d.Form_Load();
  EXPECT_TRUE(d.Check1[2]->styleSheet().isEmpty());
  EXPECT_EQ(d.Check1[2]->palette().color(QPalette::WindowText), d.palette().color(QPalette::WindowText));
  EXPECT_FALSE(d.Check1[2]->icon().isNull());
  EXPECT_EQ(d.Check1[2]->icon().pixmap(14, 14).toImage().pixelColor(7, 7), QColor(255, 255, 0));
  d.Apply_Click();
  EXPECT_EQ(network::NetworkState().CoverageSettings.VisualColor, 0x00FFFF);
}

// Black chosen as the Fresnel fill is kept for the polar dialog as its black
// single fill (the cases in blackfillcases.h).
TEST_F(TerrainDialogTest, ABlackFresnelFillIsNoColourTableForThePolarDialog) {
  testing::ExpectABlackFillIsNoColourTable([](bool pick) {
    frmFresnel f;
    f.Form_Load();
    if (pick) f.Command2_Click();
    f.Command1_Click();
    return f.DrawRequested() ? int64_t(f.Request().color) : -1;
  });
}

// Ranges, azimuths, colours and heights these windows write are kept in the
// project file: the network is marked changed when a window closes on others
// than it opened on, so that exit offers to save them. A cancel, or a Draw
// with the values as loaded, marks nothing.
TEST_F(TerrainDialogTest, EditsOfTheProjectMarkTheNetworkChanged) {
  testing::LoadFlatMap(201, 10.0f, 0);
  network::NetworkStateRecord& m = network::NetworkState();
  const network::CoverageSettingsRecord kept = m.CoverageSettings;
  const QString range = QStringLiteral("25");
  struct Case {
    const char* what;
    std::function<void()> use;
    bool changed;
  } cases[] = {
      {"visual: a range typed, cancelled", [&] {
         frmVisual d;
         d.Form_Load();
         d.Text7->setText(range);
         d.reject();
       }, false},
      {"visual: drawn as loaded", [] {
         frmVisual d;
         d.Form_Load();
         d.Apply_Click();
       }, false},
      {"visual: drawn with another range", [&] {
         frmVisual d;
         d.Form_Load();
         d.Text7->setText(range);
         d.Apply_Click();
       }, true},
      {"fresnel: a range typed, cancelled", [&] {
         frmFresnel d;
         d.Form_Load();
         d.Text4->setText(range);
         d.reject();
       }, false},
      {"fresnel: drawn as loaded", [] {
         frmFresnel d;
         d.Form_Load();
         d.Command1_Click();
       }, false},
      {"fresnel: drawn with another range", [&] {
         frmFresnel d;
         d.Form_Load();
         d.Text4->setText(range);
         d.Command1_Click();
       }, true},
      {"horizon: computed as loaded, closed", [] {
         frmHorizon w(nullptr);
         w.Form_Load();
         w.Command1_Click();
         w.reject();
       }, false},
      {"horizon: computed with another eye height, closed", [] {
         frmHorizon w(nullptr);
         w.Form_Load();
         w.Text1->setText(QStringLiteral("10"));
         w.Command1_Click();
         w.reject();
       }, true},
  };
  for (const Case& c : cases) {
    m.CoverageSettings = kept;
    m.NetworkChanged = 0;
    c.use();
    EXPECT_EQ(m.NetworkChanged != 0, c.changed) << c.what;
  }
}

// A click on the horizon chart draws the cursor line at the bearing read out.
TEST_F(TerrainDialogTest, HorizonClickShowsACursorLine) {
  testing::LoadFlatMap(201, 10.0f, 0);
  frmHorizon w(nullptr);
  w.Form_Load();
  w.Command1_Click();
  ASSERT_NE(w.PlotLeft(), 0);
  auto redInColumn = [&](int x) {
    const QImage shown = w.Line1->parentWidget()->grab().toImage();  // the chart
    int red = 0;
    for (int y = kHorizonPlotTop; y < kHorizonPlotTop + kHorizonPlotHeight; ++y)
      red += shown.pixelColor(x, y) == QColor(255, 0, 0);
    return red;
  };
  const int x = kHorizonPlotLeft + 90;
  const int before = redInColumn(x);  // the chart's own curve crosses it
  w.Picture1_MouseDown(x);
  EXPECT_GT(redInColumn(x), before + kHorizonPlotHeight / 4);
}


// An observer off the map: the chart stays empty and a box names it, where
// Draw did nothing without a word.
TEST_F(TerrainDialogTest, HorizonNamesAnObserverOffTheMap) {
  testing::LoadFlatMap(201, 10.0f, 0);
  network::NetworkState().Units[1].Longitude = 100;
  frmHorizon w(nullptr);
  w.Form_Load();
  w.Combo1->setCurrentIndex(0);
  QStringList messages;
  const core::MessageSink old = core::SetMessageSink([&](const QString& text, int32_t) {
    messages << text;
    return core::vbOK;
  });
  w.Command1_Click();
  core::SetMessageSink(old);
  EXPECT_EQ(w.PlotLeft(), 0);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Summit "))) << messages[0].toStdString();
  terrain::ResetTerrainState();
}

// The exported table opens in the desktop's viewer; where none starts, a
// message names the file the table was written to (it lay unseen).
TEST_F(TerrainDialogTest, AHorizonExportOpensOrNamesItsFile) {
  testing::LoadFlatMap(201, 10.0f, 0);
  ViewerAndMessages viewer;
  std::vector<QString>& messages = viewer.messages;
  QStringList& started = viewer.started;
  bool& viewerStarts = viewer.viewerStarts;
  const QString path = dir.filePath(QStringLiteral("horizon.txt"));
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest&) { return path; };
  const core::DialogRunner previousRunner = core::SetDialogRunner(runner);
  {
    frmHorizon w(nullptr);
    w.Form_Load();
    w.Command1_Click();
    ASSERT_NE(w.PlotLeft(), 0);
    w.Command3_Click();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(started, QStringList{path});
    EXPECT_TRUE(messages.empty());
    viewerStarts = false;
    w.Command3_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(path))) << messages[0].toStdString();
    w.reject();
  }
  core::SetDialogRunner(previousRunner);
}

// At a screen scale of 1.25, 1.5 or 2 a click on the chart comes between
// whole pixels: over the right half of the column of bearing 91 at a scale
// of 2 it is 91.5, and the read-out and its cursor line took bearing 92.
// A click takes the column it is over, as at a scale of 1.
TEST_F(TerrainDialogTest, AHorizonClickBetweenWholePixelsReadsTheColumnItIsOver) {
  testing::LoadFlatMap(201, 10.0f, 0);
  frmHorizon w(nullptr);
  w.Form_Load();
  w.Command1_Click();
  ASSERT_NE(w.PlotLeft(), 0);
  QWidget* chart = w.Line1->parentWidget();
  for (const double offset : {0.0, 0.5, 0.6667, 0.75}) {
    for (const int bearing : {90, 91}) {
      const QPointF at(kHorizonPlotLeft + bearing + offset, kHorizonPlotTop + 20);
      QMouseEvent press(QEvent::MouseButtonPress, at, chart->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(chart, &press);
      EXPECT_EQ(w.Line1->x(), kHorizonPlotLeft + bearing) << bearing << " + " << offset;
    }
  }
}

// The horizon and visual coverage windows open over the middle of their
// owner's window, not pushed to the screen's left edge.
TEST_F(TerrainDialogTest, StudyWindowsOpenOverTheirOwner) {
  testing::LoadFlatMap(201, 10.0f, 0);
  testing::MapPicture map;  // the map's picture, the visual study's source
  pictures::PictureSet& set = pictures::Pictures();
  set.SetActive(&map.picture->record);
  const std::pair<const char*, std::function<void(QWidget*)>> windows[] = {
      {"horizon", [](QWidget* owner) { ShowHorizon(nullptr, owner); }},
      {"visual", [](QWidget* owner) { ShowVisualCoverage(owner); }},
  };
  for (const auto& [name, show] : windows) {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 500);
    owner.show();
    QRect placed;
    QTimer::singleShot(0, [&] {
      if (QWidget* shown = QApplication::activeModalWidget()) {
        placed = shown->frameGeometry();
        shown->close();
      }
    });
    show(&owner);
    ASSERT_FALSE(placed.isNull()) << name;
    EXPECT_GT(placed.left(), 0) << name;
    EXPECT_LE(std::abs(placed.center().x() - owner.frameGeometry().center().x()), 2)
        << name << ": " << placed.left() << ", " << placed.width() << " wide";
  }
  set.SetActive(nullptr);
}

// A project whose map could not be loaded stands on a blank grid of 0 m. The
// studies computed over it and drew, listed or charted ground at sea level
// over the picture of the real terrain (the horizon flat, every cell
// visible, the Fresnel zones clear). Each is refused there as with no map
// picture, and opens no window; the HAAT, reading the elevation files when
// the program reads those, is not.
TEST_F(TerrainDialogTest, StudiesOverTheBlankGridOfAMapNotLoadedAreRefused) {
  testing::LoadFlatMap(201, 10.0f, 0);
  testing::MapPicture map;
  pictures::PictureSet& set = pictures::Pictures();
  set.SetActive(&map.picture->record);
  QStringList messages;
  const core::MessageSink oldSink = core::SetMessageSink([&](const QString& prompt, int32_t) {
    messages << prompt;
    return int32_t(core::vbNo);
  });
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  const struct {
    const char* name;
    std::function<void()> show;
    int16_t direct;
    bool refused;
  } cases[] = {
      {"polar", [] { ShowPolarCoverage(nullptr); }, 0, true},
      {"combined", [] { ShowCombinedCoverage(nullptr); }, 0, true},
      {"interference", [] { ShowInterferenceCoverage(nullptr); }, 0, true},
      {"fresnel", [] { ShowFresnelCoverage(nullptr); }, 0, true},
      {"visual", [] { ShowVisualCoverage(nullptr); }, 0, true},
      {"best sites", [] { ShowBestSites(nullptr); }, 0, true},
      {"haat", [] { ShowHaat(nullptr); }, 0, true},
      {"horizon", [] { ShowHorizon(nullptr, nullptr); }, 0, true},
      // Profiles from the elevation files read no grid, except the
      // coverage studies', which sample it whatever the setting.
      {"polar, files", [] { ShowPolarCoverage(nullptr); }, 1, true},
      {"haat, files", [] { ShowHaat(nullptr); }, 1, false},
  };
  for (const auto& c : cases) {
    t.GridHoldsNoTerrain = true;
    t.DirectElevationSource = c.direct;
    messages.clear();
    QStringList opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* shown = QApplication::activeModalWidget()) {
        opened << shown->objectName();
        shown->close();
      }
    });
    closer.start(0);
    c.show();
    closer.stop();
    if (c.refused) {
      EXPECT_TRUE(opened.isEmpty()) << c.name << ": opened " << opened.join(QLatin1Char(' ')).toStdString();
      EXPECT_EQ(messages.size(), 1) << c.name;
      EXPECT_TRUE(messages.value(0).contains(QString::fromUtf8("نقشه"))) << c.name << ": " << messages.value(0).toStdString();
    } else {
      EXPECT_FALSE(opened.isEmpty()) << c.name;
    }
  }
  t.GridHoldsNoTerrain = false;
  t.DirectElevationSource = 0;
  core::SetMessageSink(oldSink);
  set.SetActive(nullptr);
}
}  // namespace
}  // namespace studies
