#include "studies/ui/frmCoverage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/messages.h"
#include "core/numbertext.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "network/antenna.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/patterngen.h"
#include "network/ports.h"
#include "network/unitvalues.h"
#include "pictures/colorscales.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "studies/studystate.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

class CoverageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    core::ResetProgramSettings();
    pictures::ResetColorScales();
    network::ResetNetworkState();
    radiolink::ResetLinkState();
    ResetStudyState();
    core::ProgramSettings().SignalColors = core::DefaultSignalColors();
    core::ProgramSettings().RainbowNbCol = 12;
    network::NetworkStateRecord& m = network::NetworkState();
    network::AllocateNetworkArrays(m, 2, 3, 2);
    const char* names[3] = {"Summit", "Portable", "Lonely"};
    for (int u = 1; u <= 3; ++u) {
      m.Units[size_t(u)].Name = QString::fromLatin1(names[u - 1]).leftJustified(20);
      m.Units[size_t(u)].Flags = 1;
      m.Units[size_t(u)].Latitude = 47.0f + 0.01f * u;
      m.Units[size_t(u)].Longitude = 9.0f;
    }
    m.Nets[1].Name = QStringLiteral("VHF net").leftJustified(30);
    m.Nets[2].Name = QStringLiteral("UHF net").leftJustified(30);
    for (int n = 1; n <= 2; ++n) {
      m.Nets[size_t(n)].MinFrequency = 448;
      m.Nets[size_t(n)].MaxFrequency = 452;
      for (int u = 1; u <= 2; ++u) {
        m.NetMembership(n, u) = 0x80;
        m.UnitSystemIndex(n, u) = static_cast<int16_t>(u);
      }
    }
    m.Systems[1].RxThreshold = -110;  // the centre's system
    m.Systems[2].RxThreshold = -107;  // the mobile's
    m.StudyTxUnit = 1;
    m.StudyRxUnit = 2;
    m.StudyNet = 2;
    m.CoverageSettings.ThresholdMode = kDbm;
    m.CoverageSettings.AzimuthMin = 0;
    m.CoverageSettings.AzimuthMax = 360;
    m.CoverageSettings.AzimuthStep = 1;
    m.CoverageSettings.MaxRange = 30;
    m.CoverageSettings.MinRange = 0.1f;
    m.CoverageSettings.AreaStyle = kAreaFill;
    m.CoverageSettings.AntennaFile = QStringLiteral("omni.ant");
  }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    network::ResetNetworkState();
    radiolink::ResetLinkState();
    radiolink::UnitRadioValues() = radiolink::UnitRadioSources{};
    ResetStudyState();
    core::ResetProgramSettings();
    pictures::ResetColorScales();
  }
  static bool Red(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }
  QTemporaryDir dir;
};

TEST_F(CoverageDialogTest, UnitChangesListTheCommonNets) {
  frmCoverage d;
  d.show();
  EXPECT_EQ(d.CentreUnit, 1);
  EXPECT_EQ(d.MobileUnit, 2);
  ASSERT_EQ(d.Combo3->count(), 2);
  EXPECT_EQ(d.Combo3->currentIndex(), 1);  // StudyNet 2
  EXPECT_TRUE(d.Command1->isEnabled());
  d.Combo2[1]->setCurrentIndex(2);  // the unit in no net
  ASSERT_EQ(d.Combo3->count(), 1);
  EXPECT_EQ(d.Combo3->itemText(0), core::ResolveText("0639062F064500200648062C0648062F00200634062806A90647002006A9064406CC"));
  EXPECT_FALSE(d.Command1->isEnabled());
  d.Combo2[1]->setCurrentIndex(0);  // the same unit twice
  EXPECT_FALSE(d.Command1->isEnabled());
  d.Combo2[1]->setCurrentIndex(1);
  EXPECT_TRUE(d.Command1->isEnabled());
}

TEST_F(CoverageDialogTest, ThresholdUnitsConvertTheStoredThresholds) {
  core::SaveSettingValue(QStringLiteral("CovLow"), QStringLiteral("1"));
  core::SaveSettingValue(QStringLiteral("CovHigh"), QStringLiteral("40"));
  network::NetworkState().CoverageSettings.ThresholdMode = kSUnit;
  frmCoverage d;
  d.show();
  EXPECT_EQ(d.Text6->text(), QStringLiteral("1"));
  EXPECT_EQ(d.Text7->text(), QStringLiteral("40"));
  d.Option1[1]->setChecked(true);  // dBm after S-units
  EXPECT_EQ(d.Text6->text(), QStringLiteral("-107.0"));
  EXPECT_EQ(d.Text7->text(), QStringLiteral("-67.0"));
  StudyState().StudyLowThreshold = -107;
  StudyState().StudyHighThreshold = -67;
  d.Option1[2]->setChecked(true);  // microvolts
  EXPECT_EQ(d.Text6->text(), QStringLiteral("1.0000"));
  EXPECT_EQ(d.Text7->text(), QStringLiteral("100.0000"));
  EXPECT_TRUE(d.Check5->isEnabled());
  d.Option1[3]->setChecked(true);  // dBuV/m: no network model, no auto-set
  EXPECT_FALSE(d.Check10->isEnabled());
  EXPECT_FALSE(d.Check5->isEnabled());
}

// The stored ticks are hand-editable numbers: one beyond 16 bits is still a
// tick (65536 made 16 bits wrapped to 0, unticked), as any other number but 0.
TEST_F(CoverageDialogTest, StoredTicksBeyondSixteenBitsAreTicks) {
  const struct {
    const char* stored;
    bool ticked;
  } rows[] = {{"0", false}, {"1", true}, {"65536", true}, {"-65536", true}, {"131072", true}, {"1e10", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.stored);
    core::SaveSettingValue(QStringLiteral("CovAutoset"), QString::fromLatin1(r.stored));
    core::SaveSettingValue(QStringLiteral("CovAntDraw"), QString::fromLatin1(r.stored));
    frmCoverage d;
    d.show();
    EXPECT_EQ(d.Check5->isChecked(), r.ticked);
    EXPECT_EQ(d.Check4->isChecked(), r.ticked);
  }
}

TEST_F(CoverageDialogTest, OpeningInFieldStrengthClearsTheNetworkModel) {
  core::ProgramSettings().StudyOptions = StudyOptionBits::NetworkModelColors;
  network::NetworkState().CoverageSettings.ThresholdMode = kDbMicrovoltPerMetre;
  frmCoverage d;
  d.show();
  EXPECT_FALSE(HasOption(StudyOptionBits::NetworkModelColors));
  EXPECT_FALSE(d.Check10->isChecked());
  EXPECT_FALSE(d.Check10->isEnabled());
}

TEST_F(CoverageDialogTest, BoxesClampAndPaintOutOfRangeTextRed) {
  frmCoverage d;
  d.show();
  d.Text3->setText(QStringLiteral("50"));
  EXPECT_TRUE(Red(d.Text3));
  EXPECT_EQ(d.Text3->text(), QStringLiteral("50"));  // never rewritten
  d.Text3->setText(QStringLiteral("0.5"));
  EXPECT_FALSE(Red(d.Text3));
  EXPECT_FALSE(d.Check11->isVisibleTo(&d));  // 720 radials: no table
  d.Text3->setText(QStringLiteral("1"));
  EXPECT_TRUE(d.Check11->isVisibleTo(&d));
  d.Check5->setChecked(false);
  d.Text6->setText(QStringLiteral("-60"));  // above "to"
  EXPECT_TRUE(Red(d.Text6));
  d.Text4->setText(QStringLiteral("400"));
  EXPECT_TRUE(Red(d.Text4));
  EXPECT_FLOAT_EQ(network::NetworkState().CoverageSettings.AntennaAzimuth, 359.999f);
}

// The least range is held below the greatest as the study reads it: a unit
// typed after the number, in ASCII or Persian digits, leaves the number.
TEST_F(CoverageDialogTest, TheLeastRangeIsHeldBelowTheGreatestTypedWithAUnit) {
  for (const char16_t* greatest : {u"20 km", u"\u06F2\u06F0 km"}) {
    frmCoverage d;
    d.show();
    d.Text5->setText(QString::fromUtf16(greatest));
    d.Text8->setText(QStringLiteral("5"));
    EXPECT_FALSE(Red(d.Text8)) << QString::fromUtf16(greatest).toStdString();
    d.Text8->setText(QStringLiteral("25"));
    EXPECT_TRUE(Red(d.Text8)) << QString::fromUtf16(greatest).toStdString();
  }
}

// "Save coverage data" is offered while the study would write its table (at
// most 361 radials), a window through north counted as the study counts it.
TEST_F(CoverageDialogTest, TheTableIsOfferedByTheRadialsOfTheWindowAlsoThroughNorth) {
  frmCoverage d;
  d.show();
  struct Case {
    const char *from, *to, *step;
    bool offered;
  };
  for (const Case c : {Case{"0", "360", "1", true}, Case{"0", "360", "0.5", false}, Case{"300", "60", "0.5", true},
                       Case{"10", "5", "1", true}, Case{"10", "5", "0.5", false}, Case{"200", "180", "0.5", false}}) {
    d.Text1->setText(QString::fromLatin1(c.from));
    d.Text2->setText(QString::fromLatin1(c.to));
    d.Text3->setText(QString::fromLatin1(c.step));
    EXPECT_EQ(d.Check11->isVisibleTo(&d), c.offered) << c.from << " to " << c.to << " by " << c.step;
  }
}

TEST_F(CoverageDialogTest, AutoSetDrawsFromTheReceiverThreshold) {
  radiolink::UnitRadioValues().LineLoss = [](int16_t, int16_t) { return 0.0f; };
  frmCoverage d;
  d.show();
  d.Option1[1]->setChecked(true);
  d.Check5->setChecked(true);
  d.Check3->setChecked(true);
  d.Text6->setText(QStringLiteral("-107"));
  d.Text7->setText(QStringLiteral("-97"));
  d.Option2[1]->setChecked(true);  // the centre receives: its -110 dBm
  d.Command1_Click();
  ASSERT_TRUE(d.DrawRequested());
  EXPECT_FLOAT_EQ(StudyState().StudyLowThreshold, -110.0f);
  EXPECT_FLOAT_EQ(StudyState().StudyHighThreshold, -100.0f);
  EXPECT_FLOAT_EQ(SignalLegendValues()[0], -110.0f);
  EXPECT_FLOAT_EQ(SignalLegendValues()[10], -100.0f);
  EXPECT_EQ(SignalColorMode(), kColorTable);
  EXPECT_EQ(network::NetworkState().CoverageSettings.AreaColor, 0);
  EXPECT_EQ(network::NetworkState().StudyNet, 2);
  // The run's request is the dialog's choices, the same the project keeps.
  const PolarRequest& r = d.Request();
  EXPECT_FLOAT_EQ(r.lowThreshold, -110.0f);
  EXPECT_FLOAT_EQ(r.highThreshold, -100.0f);
  EXPECT_EQ(r.direction, 1);
  EXPECT_EQ(r.colorMode, kColorTable);
  EXPECT_EQ(r.net, 2);
  EXPECT_EQ(r.centreUnit, network::NetworkState().StudyTxUnit);
  EXPECT_EQ(r.mobileUnit, network::NetworkState().StudyRxUnit);
  EXPECT_EQ(r.coverage.AreaColor, 0);
  EXPECT_EQ(r.coverage.ThresholdMode, network::NetworkState().CoverageSettings.ThresholdMode);
  EXPECT_FLOAT_EQ(r.coverage.MaxRange, network::NetworkState().CoverageSettings.MaxRange);
  // The six settings are saved as the dialog closes.
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("CovLow"), QString()), QStringLiteral("-110"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("CovDir"), QString()), QStringLiteral("1"));
}

// Black chosen as the single fill colour is drawn black: the area colour 0
// names the colour table, so the plot came out in the signal colours and the
// next dialog opened with the table ticked.
TEST_F(CoverageDialogTest, ABlackSingleFillIsNoColourTable) {
  {
    frmCoverage d;
    d.show();
    d.Check3->setChecked(false);
    d.FillColour = 0;
    d.Command1_Click();
    ASSERT_TRUE(d.DrawRequested());
    const PolarRequest& r = d.Request();
    EXPECT_EQ(r.colorMode, kSingleColor);
    EXPECT_NE(r.coverage.AreaColor, 0) << "the colour table";
    EXPECT_EQ(r.coverage.AreaColor & 0xFEFEFE, 0) << "practically black";
    EXPECT_EQ(network::NetworkState().CoverageSettings.AreaColor, r.coverage.AreaColor);
  }
  frmCoverage again;
  again.show();
  EXPECT_FALSE(again.Check3->isChecked());
  EXPECT_EQ(again.FillColour, 0);
}

// The thresholds Draw keeps are stored so that they read back as the same
// singles: a microvolt threshold (kept in dBm) came back in the next dialog as
// another in its fourth decimal (1.2 as 1.2001, 40.12 as 40.1199).
TEST_F(CoverageDialogTest, DrawnThresholdsComeBackInTheNextDialog) {
  network::NetworkState().CoverageSettings.ThresholdMode = kMicrovolt;
  QString shownLow, shownHigh;
  {
    frmCoverage d;
    d.show();
    d.Check5->setChecked(false);
    d.Text6->setText(QStringLiteral("40.12"));
    d.Text7->setText(QStringLiteral("555.5555"));
    d.Command1_Click();
    ASSERT_TRUE(d.DrawRequested());
  }
  double low = 0, high = 0;
  ASSERT_TRUE(core::ReadNumberText(core::GetSettingValue(QStringLiteral("CovLow"), QString()), low));
  ASSERT_TRUE(core::ReadNumberText(core::GetSettingValue(QStringLiteral("CovHigh"), QString()), high));
  EXPECT_EQ(static_cast<float>(low), StudyState().StudyLowThreshold);
  EXPECT_EQ(static_cast<float>(high), StudyState().StudyHighThreshold);
  ResetStudyState();
  frmCoverage again;
  again.show();
  EXPECT_EQ(again.Text6->text(), QStringLiteral("40.1200"));
  EXPECT_EQ(again.Text7->text(), QStringLiteral("555.5556"));
}

TEST_F(CoverageDialogTest, WorstCaseWithEqualLossesTakesTheMobilesThreshold) {
  // 10 W to a -100 dBm receiver and 1 W to a -110 dBm one: 140 dB both ways.
  network::NetworkState().Systems[1].TxPower = 10;
  network::NetworkState().Systems[2].TxPower = 1;
  network::NetworkState().Systems[2].RxThreshold = -100;
  frmCoverage d;
  d.show();
  d.Option1[1]->setChecked(true);
  d.Check5->setChecked(true);
  d.Option2[2]->setChecked(true);
  d.Text6->setText(QStringLiteral("-100"));
  d.Text7->setText(QStringLiteral("-90"));
  d.Command1_Click();
  ASSERT_TRUE(d.DrawRequested());
  // A tie: the centre transmits, as the study draws it, so the mobile's threshold counts.
  EXPECT_DOUBLE_EQ(radiolink::LinkState().NominalAllowedLossAB, radiolink::LinkState().NominalAllowedLossBA);
  // The run is handed the budget the dialog computed, not left to compute it again.
  ASSERT_TRUE(d.Request().link.has_value());
  EXPECT_DOUBLE_EQ(d.Request().link->NominalAllowedLossAB, radiolink::LinkState().NominalAllowedLossAB);
  EXPECT_DOUBLE_EQ(d.Request().link->AllowedLossBA, radiolink::LinkState().AllowedLossBA);
  EXPECT_FLOAT_EQ(StudyState().StudyLowThreshold, -100.0f);
  EXPECT_FLOAT_EQ(StudyState().StudyHighThreshold, -90.0f);
  EXPECT_EQ(StudyState().CentreReceives, 0);
}

TEST_F(CoverageDialogTest, ViewPatternShowsTheCentreAntennaAsKept) {
  frmCoverage d;
  d.Check8->setChecked(false);
  d.Combo1->setCurrentIndex(0);
  network::NetworkStateRecord& net = network::NetworkState();
  net.CoverageSettings.AntennaFile = QStringLiteral("panel65.ant");
  net.CoverageSettings.AntennaAzimuth = 120;
  net.CoverageAntennaTilt = -3;
  radiolink::LinkState().LinkGainA = 7.5;
  std::vector<network::PatternViewRequest> seen;
  network::NetworkPorts().ShowPatternViewer = [&](QWidget* owner, const network::PatternViewRequest& r) {
    EXPECT_EQ(owner, &d);
    seen.push_back(r);
  };
  ASSERT_TRUE(d.Command5->isEnabled());
  d.Command5->click();
  network::NetworkPorts().ShowPatternViewer = nullptr;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].AntennaFile, QStringLiteral("panel65.ant"));
  EXPECT_EQ(seen[0].Gain, 7.5);
  EXPECT_EQ(seen[0].Azimuth, 120);
  EXPECT_EQ(seen[0].Elevation, -3);
  EXPECT_EQ(seen[0].Mode, -2);
  EXPECT_EQ(net.CoverageSettings.AntennaAzimuth, 120);  // the viewer writes nothing back
}

// With the network's antennas, the centre's pointing in the chosen net: a
// fixed code as it stands, an aim at a unit toward it, and an aim naming no
// unit of the table (or one at the centre's own place) at 0, never at -1.
TEST_F(CoverageDialogTest, NetworkAntennasTakeTheCentresPointing) {
  network::NetworkStateRecord& net = network::NetworkState();
  const int n = net.StudyNet;
  net.AntennaElevation(n, 1) = -25;
  net.Units[3].Longitude = 9.05f;
  double toLonely = 0, back = 0;
  network::ComputeUnitBearings(net, 1, 3, toLonely, back);
  ASSERT_GT(toLonely, 0);
  const struct {
    int16_t code;
    float azimuth;
    bool sameplace;
  } cases[] = {
      {1234, 123.4f, false},
      {10003, float(core::RoundHalfEvenReal(toLonely * 10) / 10), false},
      {10003, 0, true},
      {10000, 0, false},
      {10099, 0, false},
  };
  for (const auto& c : cases) {
    net.AntennaAzimuthCode(n, 1) = c.code;
    net.Units[3].Latitude = c.sameplace ? net.Units[1].Latitude : 47.03f;
    net.Units[3].Longitude = c.sameplace ? net.Units[1].Longitude : 9.05f;
    SetOption(StudyOptionBits::UseNetworkAntennas, true);
    frmCoverage d;
    d.show();
    ASSERT_TRUE(d.Check8->isChecked());
    EXPECT_FLOAT_EQ(net.CoverageSettings.AntennaAzimuth, c.azimuth) << c.code << " " << c.sameplace;
    if (c.code < 10000) {
      EXPECT_FLOAT_EQ(net.CoverageAntennaTilt, -2.5f) << c.code;
    }
    if (c.code >= 10004) {
      EXPECT_EQ(net.CoverageAntennaTilt, 0) << c.code;
    }
  }
}

// Opening keeps the remembered pattern with its pointing: the list shows the
// file in whatever letter case it is stored, and only omni.ant clears the
// azimuth and tilt.
TEST_F(CoverageDialogTest, OpeningKeepsTheRememberedPattern) {
  core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
  for (const network::ShippedPattern& p : network::ShippedPatterns())
    ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(p.fileName), p.text));
  network::NetworkStateRecord& net = network::NetworkState();
  const struct {
    const char* file;
    const char* shown;
    float azimuth, tilt;
  } cases[] = {
      {"yagi.ant", "yagi.ant", 120, -3},
      {"YAGI.Ant", "yagi.ant", 120, -3},
      {"omni.ant", "omni.ant", 0, 0},
  };
  for (const auto& c : cases) {
    net.CoverageSettings.AntennaFile = QString::fromLatin1(c.file);
    net.CoverageSettings.AntennaAzimuth = 120;
    net.CoverageAntennaTilt = -3;
    frmCoverage d;
    d.show();
    EXPECT_EQ(d.Combo1->currentText(), QString::fromLatin1(c.shown)) << c.file;
    EXPECT_EQ(net.CoverageSettings.AntennaFile.toLower(), QString::fromLatin1(c.shown)) << c.file;
    EXPECT_FLOAT_EQ(net.CoverageSettings.AntennaAzimuth, c.azimuth) << c.file;
    EXPECT_FLOAT_EQ(net.CoverageAntennaTilt, c.tilt) << c.file;
  }
  core::StartupState().AntennaFolder.clear();
}

// The pattern, ranges and azimuths are kept in the project file: a pattern
// chosen here (kept also after Cancel) or a range drawn with marks the
// network changed, so that exit or opening another project offers to save
// them. Opening and closing the dialog changes nothing.
TEST_F(CoverageDialogTest, EditsOfTheProjectMarkTheNetworkChanged) {
  radiolink::UnitRadioValues().LineLoss = [](int16_t, int16_t) { return 0.0f; };
  core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
  for (const network::ShippedPattern& p : network::ShippedPatterns())
    ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(p.fileName), p.text));
  network::NetworkStateRecord& net = network::NetworkState();
  const network::CoverageSettingsRecord kept = net.CoverageSettings;
  struct Edit {
    const char* what;
    std::function<void(frmCoverage&)> make;
    bool changed;
  } edits[] = {
      {"nothing, cancelled", [](frmCoverage& d) { d.Command3_Click(); }, false},
      {"a range typed, cancelled", [](frmCoverage& d) {
         d.Text5->setText(QStringLiteral("25"));
         d.Command3_Click();
       }, false},
      {"a pattern chosen, cancelled", [](frmCoverage& d) {
         d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("yagi.ant")));
         d.Command3_Click();
       }, true},
      {"a range drawn with", [](frmCoverage& d) {
         d.Text5->setText(QStringLiteral("25"));
         d.Command1_Click();
       }, true},
  };
  for (const Edit& e : edits) {
    net.CoverageSettings = kept;
    net.NetworkChanged = 0;
    frmCoverage d;
    d.show();
    EXPECT_EQ(net.NetworkChanged, 0) << e.what;
    e.make(d);
    EXPECT_EQ(net.NetworkChanged != 0, e.changed) << e.what;
  }
  core::StartupState().AntennaFolder.clear();
}

// Choosing an omnidirectional pattern hides the pointing boxes; the pattern
// options below them and the dialog's other controls stay where they were.
TEST_F(CoverageDialogTest, ControlsStayPutWhenThePointingBoxesHide) {
  core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
  for (const network::ShippedPattern& p : network::ShippedPatterns())
    ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(p.fileName), p.text));
  network::NetworkState().CoverageSettings.AntennaFile = QStringLiteral("yagi.ant");
  frmCoverage d;
  d.show();
  QApplication::processEvents();
  ASSERT_TRUE(d.Text4->isVisible());
  const QPoint options = d.Check4->mapTo(&d, QPoint()), draw = d.Command1->mapTo(&d, QPoint());
  const QSize frame = d.Frame4->size();
  d.Combo1->setCurrentText(QStringLiteral("omni.ant"));
  QApplication::processEvents();
  EXPECT_FALSE(d.Text4->isVisible());
  EXPECT_EQ(d.Check4->mapTo(&d, QPoint()), options);
  EXPECT_EQ(d.Command1->mapTo(&d, QPoint()), draw);
  EXPECT_EQ(d.Frame4->size(), frame);
  core::StartupState().AntennaFolder.clear();
}

TEST_F(CoverageDialogTest, NeitherFillNorContourKeepsTheDialogOpen) {
  frmCoverage d;
  d.show();
  d.Check1[1]->setChecked(false);
  d.Check1[2]->setChecked(false);
  d.Command1_Click();
  EXPECT_FALSE(d.DrawRequested());
  EXPECT_TRUE(d.isVisible());
}

// With the single fill drawn only below the upper threshold, an upper
// threshold at or below the lower one (as margins over the receiver
// threshold) leaves nothing to draw: the run painted nothing, still offered
// to keep it and said "completed". Draw is refused naming both boxes, and
// the dialog stays open. A contour, the centre's pattern, the colour table or
// the network model's colours draw whatever the thresholds, and S-values
// that are equal still span one S-unit (lower to upper edge).
TEST_F(CoverageDialogTest, ThresholdsThatLeaveNothingToDrawAreRefusedAtDraw) {
  struct Case {
    const char* what;
    int unit;
    const char* from;
    const char* to;
    bool upperRule, contour, pattern, table, networkModel;
    bool refused;
  };
  const Case cases[] = {
      {"dBm, upper below lower", kDbm, "-67", "-107", true, false, false, false, false, true},
      {"dBm, equal", kDbm, "-80", "-80", true, false, false, false, false, true},
      {"microvolts, upper below lower", kMicrovolt, "100", "1", true, false, false, false, false, true},
      {"S-units, S6 to S5 meet at one edge", kSUnit, "6", "5", true, false, false, false, false, true},
      {"S-units, S5 to S5 span one S-unit", kSUnit, "5", "5", true, false, false, false, false, false},
      {"dBm, in order", kDbm, "-107", "-67", true, false, false, false, false, false},
      {"no upper limit", kDbm, "-67", "-107", false, false, false, false, false, false},
      {"a contour beside", kDbm, "-67", "-107", true, true, false, false, false, false},
      {"the pattern beside", kDbm, "-67", "-107", true, false, true, false, false, false},
      {"the colour table", kDbm, "-67", "-107", true, false, false, true, false, false},
      {"the network model", kDbm, "-67", "-107", true, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStudyState();
    std::vector<QString> messages;
    const core::MessageSink previous = core::SetMessageSink([&](const QString& prompt, int32_t) {
      messages.push_back(prompt);
      return core::vbOK;
    });
    {
      frmCoverage d;
      d.show();
      d.Option1[size_t(c.unit)]->setChecked(true);
      d.Check5->setChecked(false);
      d.Check3->setChecked(c.table);
      d.Check10->setChecked(c.networkModel);
      d.Check2->setChecked(c.upperRule);
      d.Check1[1]->setChecked(c.contour);
      d.Check1[2]->setChecked(true);
      d.Check4->setChecked(c.pattern);
      d.Text6->setText(QString::fromLatin1(c.from));
      d.Text7->setText(QString::fromLatin1(c.to));
      d.Command1_Click();
      EXPECT_EQ(d.DrawRequested(), !c.refused);
      EXPECT_EQ(d.isVisible(), c.refused);
      EXPECT_EQ(messages.size(), c.refused ? 1u : 0u);
      if (c.refused && !messages.empty()) {
        const QString& m = messages[0];
        EXPECT_TRUE(m.contains(d.Label11->text() + QLatin1Char(' ') + QString::fromLatin1(c.from))) << m.toStdString();
        EXPECT_TRUE(m.contains(d.Label12->text() + QLatin1Char(' ') + QString::fromLatin1(c.to))) << m.toStdString();
      }
    }
    core::SetMessageSink(previous);
  }
}

TEST_F(CoverageDialogTest, StyleControlsFollowEachOther) {
  frmCoverage d;
  d.show();
  d.Check1[2]->setChecked(false);
  EXPECT_FALSE(d.Command2[2]->isEnabled());
  EXPECT_FALSE(d.Check1[3]->isEnabled());
  EXPECT_FALSE(d.Check3->isEnabled());
  d.Check1[2]->setChecked(true);
  d.Check3->setChecked(true);
  EXPECT_TRUE(d.Check1[4]->isEnabled());
  d.Check10->setChecked(true);
  EXPECT_FALSE(d.Check3->isEnabled());
  EXPECT_FALSE(d.Frame1->isVisibleTo(&d));
  EXPECT_TRUE(HasOption(StudyOptionBits::NetworkModelColors));
  d.Check1[1]->setChecked(true);
  EXPECT_TRUE(d.Command4->isVisibleTo(&d));
  EXPECT_FALSE(d.ContourBold());
  d.Command4_Click();
  EXPECT_TRUE(d.ContourBold());
  EXPECT_FALSE(d.Preview().isNull());
}

}  // namespace
}  // namespace studies
