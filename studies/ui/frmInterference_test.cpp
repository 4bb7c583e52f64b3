#include "studies/ui/frmInterference.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QStyle>
#include <gtest/gtest.h>

#include <optional>

#include "core/numbertext.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/ui/dialogs.h"
#include "core/ui/windowplace.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "pictures/colorscales.h"
#include "radiolink/linkstate.h"
#include "studies/interferencedialog.h"
#include "studies/studystate.h"
#include "studies/ui/blackfillcases.h"
#include "studies/ui/frmCoverage.h"
#include "testsupport/dialogworkarea.h"

namespace studies {
namespace {

class InterferenceDialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    core::ResetProgramSettings();
    pictures::ResetColorScales();
    network::ResetNetworkState();
    radiolink::ResetLinkState();
    ResetStudyState();
    network::NetworkStateRecord& m = network::NetworkState();
    network::AllocateNetworkArrays(m, 2, 3, 1);
    const char* names[3] = {"Saentis", "St. Gallen", "Pfaender"};
    for (int u = 1; u <= 3; ++u) {
      m.Units[size_t(u)].Name = QString::fromLatin1(names[u - 1]).leftJustified(20);
      m.Units[size_t(u)].Flags = 1;
      m.NetMembership(2, u) = 0x80;
      m.UnitSystemIndex(2, u) = 1;
    }
    m.NetMembership(1, 1) = 0x80;
    m.Nets[1].Name = QStringLiteral("Other").leftJustified(30);
    m.Nets[2].Name = QStringLiteral("Cluster data").leftJustified(30);
    m.StudyTxUnit = 1;
    m.StudyRxUnit = 2;
    m.StudyNet = 2;
    m.CoverageSettings.ThresholdMode = kDbm;
    m.StudyAntennaFile[1] = QStringLiteral("omni.ant");
    core::SaveSettingValue(QStringLiteral("IntfSI"), QStringLiteral("100"));
    core::SaveSettingValue(QStringLiteral("IntfUnit"), QStringLiteral("3"));
  }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    network::ResetNetworkState();
    ResetStudyState();
    core::ResetProgramSettings();
  }
  QTemporaryDir dir;
};

TEST_F(InterferenceDialogWindowTest, LoadAndDraw) {
  frmInterference f;
  EXPECT_EQ(f.Combo1[0]->currentIndex(), 0);
  EXPECT_EQ(f.Combo1[1]->currentIndex(), 2);
  EXPECT_EQ(f.Combo1[2]->currentIndex(), 1);
  ASSERT_EQ(f.Combo6->count(), 1);  // the one net all three share
  EXPECT_TRUE(f.Command2->isEnabled());
  EXPECT_EQ(f.Text2->text(), QStringLiteral("50"));  // a stored S/I of 100 opens as 50
  EXPECT_EQ(StudyState().StudyMinSI, 50.0f);
  EXPECT_EQ(f.Text1->text(), QStringLiteral("-107.0"));
  // Switching units shows the stored minimum signal, not the typed one.
  f.Text1->setText(QStringLiteral("-90"));
  f.Option1[2]->click();
  EXPECT_EQ(f.Text1->text(), QStringLiteral("1.0000"));
  f.Option1[0]->click();
  EXPECT_EQ(f.Text1->text(), QStringLiteral("1"));
  // The same unit as wanted and mobile: no net, no Draw.
  f.Combo1[2]->setCurrentIndex(0);
  EXPECT_EQ(f.Combo6->count(), 0);
  EXPECT_FALSE(f.Command2->isEnabled());
  f.Combo1[2]->setCurrentIndex(1);
  EXPECT_TRUE(f.Command2->isEnabled());
  // Delay mode renames the frames and hides the swap button.
  f.Check3->setChecked(true);
  EXPECT_EQ(f.Frame2->title(), QStringLiteral("TX # 1"));
  EXPECT_TRUE(f.Command6->isHidden());
  f.Text6->setText(QStringLiteral("-5"));
  f.Text7->setText(QStringLiteral("1e-6"));
  // Draw with 5 microvolts.
  f.Option1[2]->click();
  f.Text1->setText(QStringLiteral("5"));
  f.Command2->click();
  EXPECT_TRUE(f.DrawRequested());
  const StudyStateRecord& s = StudyState();
  EXPECT_NEAR(s.StudyLowThreshold, -93.0206, 1e-3);
  EXPECT_EQ(s.MaxDelay, 0.0f);  // -5 stored as 0
  EXPECT_FLOAT_EQ(s.TimeOffset1, 1e-6f);
  EXPECT_EQ(s.InterferingUnit, 3);
  EXPECT_EQ(network::NetworkState().StudyNet, 2);
  EXPECT_EQ(network::NetworkState().CoverageSettings.ThresholdMode, kMicrovolt);
  EXPECT_TRUE(core::GetSettingValue(QStringLiteral("CovLow"), QString()).startsWith(QStringLiteral("-93.02")));
  // The request carries what Draw wrote.
  const InterferenceRequest& r = f.Request();
  EXPECT_EQ(r.interferer, 3);
  EXPECT_EQ(r.net, 2);
  EXPECT_EQ(r.low, s.StudyLowThreshold);
  EXPECT_EQ(r.thresholdUnit, kMicrovolt);
  EXPECT_EQ(r.maxDelay, 0.0f);
}

// The threshold unit and the area colour are kept in the project file: the
// network is marked changed when the dialog closes on others than it opened
// on; a cancel or a Draw as loaded marks nothing.
TEST_F(InterferenceDialogWindowTest, AUnitDrawnWithMarksTheNetworkChanged) {
  network::NetworkStateRecord& m = network::NetworkState();
  struct Case {
    const char* what;
    int option;  // the threshold unit's button, -1 none
    bool draw;
    bool changed;
  } cases[] = {
      {"another unit chosen, cancelled", 2, false, false},
      {"drawn as loaded", -1, true, false},
      {"drawn in another unit", 2, true, true},
  };
  for (const Case& c : cases) {
    m.CoverageSettings.ThresholdMode = kDbm;
    m.NetworkChanged = 0;
    frmInterference f;
    if (c.option >= 0) f.Option1[size_t(c.option)]->click();
    if (c.draw) f.Command2->click();
    else f.reject();
    EXPECT_EQ(c.draw, f.DrawRequested()) << c.what;
    EXPECT_EQ(m.NetworkChanged != 0, c.changed) << c.what;
  }
}

// "OMNI.ANT" as written keeps the direction boxes; "omni.ant" hides them.
TEST_F(InterferenceDialogWindowTest, OmniHidesTheDirectionBoxesAsWritten) {
  frmInterference f;
  f.Combo4->addItem(QStringLiteral("OMNI.ANT"));
  f.Combo4->setCurrentIndex(f.Combo4->count() - 1);
  EXPECT_FALSE(f.Text4->isHidden());
  EXPECT_EQ(network::NetworkState().StudyAntennaFile[1], QStringLiteral("OMNI.ANT"));
  f.Combo4->setCurrentIndex(0);
  EXPECT_TRUE(f.Text4->isHidden());
}

// The colours Draw stores come back in the next dialog as they were chosen,
// whatever their number of digits (blue 0xFF0000 is 16711680).
TEST_F(InterferenceDialogWindowTest, DrawnColoursComeBackInTheNextDialog) {
  const int32_t colours[] = {255, 0x00FFFF, 0xFF0000, 0xFFFFFF, 0x123456};
  for (int32_t colour : colours) {
    const int32_t delayColour = colour ^ 0x0F0F0F;
    core::SaveSettingValue(QStringLiteral("IntfColor"), QString::number(colour));
    core::SaveSettingValue(QStringLiteral("IntfADcol"), QString::number(delayColour));
    {
      frmInterference f;
      ASSERT_TRUE(f.Command2->isEnabled());
      f.Command2->click();
      ASSERT_TRUE(f.DrawRequested());
    }
    ResetStudyState();
    frmInterference again;
    EXPECT_EQ(StudyState().InterferenceColor, colour) << colour;
    EXPECT_EQ(StudyState().DelayWindowColor, delayColour) << colour;
    EXPECT_EQ(again.Shape1[1]->property("colour").toInt(), colour) << colour;
  }
}

// Black chosen as the fill is kept for the polar dialog as its black single
// fill (the cases in blackfillcases.h).
TEST_F(InterferenceDialogWindowTest, ABlackFillIsNoColourTableForThePolarDialog) {
  testing::ExpectABlackFillIsNoColourTable([](bool pick) {
    frmInterference f;
    if (pick) f.Command1_Click(0);
    f.Command2->click();
    return f.DrawRequested() ? int64_t(f.Request().areaColor) : -1;
  });
}

// The minimum signal Draw keeps is stored so that it reads back as the same
// single: a microvolt threshold is kept in dBm, and in seven digits it came
// back in the next dialog (this one or the coverage dialog, which read the same
// setting) as another in its fourth decimal (40.12 as 40.1199).
TEST_F(InterferenceDialogWindowTest, ADrawnMicrovoltThresholdComesBackInTheNextDialog) {
  for (const char* typed : {"40.12", "555.5555", "1.2"}) {
    {
      frmInterference f;
      f.Option1[2]->click();
      f.Text1->setText(QString::fromLatin1(typed));
      f.Command2->click();
      ASSERT_TRUE(f.DrawRequested());
    }
    const float drawn = StudyState().StudyLowThreshold;
    double stored = 0;
    ASSERT_TRUE(core::ReadNumberText(core::GetSettingValue(QStringLiteral("CovLow"), QString()), stored));
    EXPECT_EQ(static_cast<float>(stored), drawn) << typed;
    ResetStudyState();
    frmInterference again;
    EXPECT_EQ(again.Text1->text().toStdString(), InterferenceThresholdText(kMicrovolt, drawn).toStdString()) << typed;
  }
}

// Viewing either end's pattern shows it at the azimuth in its box; the polar
// coverage's azimuth, which the project keeps, stays as it was.
TEST_F(InterferenceDialogWindowTest, ViewingAPatternLeavesThePolarAzimuthAlone) {
  network::NetworkStateRecord& m = network::NetworkState();
  m.CoverageSettings.AntennaAzimuth = 45;
  std::optional<network::PatternViewRequest> shown;
  network::NetworkPorts().ShowPatternViewer = [&](QWidget*, const network::PatternViewRequest& r) { shown = r; };
  {
    frmInterference f;
    f.Text4->setText(QStringLiteral("200"));
    f.Command4->click();
  }
  network::NetworkPorts().ShowPatternViewer = nullptr;
  ASSERT_TRUE(shown.has_value());
  EXPECT_FLOAT_EQ(shown->Azimuth, 200);
  EXPECT_FLOAT_EQ(m.CoverageSettings.AntennaAzimuth, 45);
}

// An azimuth typed with a unit after it is its number, in Persian digits too.
TEST_F(InterferenceDialogWindowTest, APatternsAzimuthTypedWithAUnitIsItsNumber) {
  std::optional<network::PatternViewRequest> shown;
  network::NetworkPorts().ShowPatternViewer = [&](QWidget*, const network::PatternViewRequest& r) { shown = r; };
  for (const char16_t* typed : {u"200\u00B0", u"\u06F2\u06F0\u06F0\u00B0"}) {
    shown.reset();
    {
      frmInterference f;
      f.Text4->setText(QString::fromUtf16(typed));
      f.Command4->click();
    }
    ASSERT_TRUE(shown.has_value());
    EXPECT_FLOAT_EQ(shown->Azimuth, 200) << QString::fromUtf16(typed).toStdString();
  }
  network::NetworkPorts().ShowPatternViewer = nullptr;
}

// Delay mode shows the maximum delay, its colour and the two time offsets,
// and the dialog grows to hold them. Opened centred over the main window on
// a 1366 x 768 screen, it grew downwards from where it stood, 924 x 729 from
// 799 x 665 at 50 pixels from the top, Draw and Cancel below the screen's
// edge. It keeps inside the work area, its buttons in reach, both ways.
TEST_F(InterferenceDialogWindowTest, DelayModeKeepsDrawOnTheScreen) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 1366, 768));
  const QRect& work = screen.Work();
  frmInterference f(screen.Owner());
  const int title = screen.Show(f);
  const QSize normal = f.size();
  for (const bool delay : {true, false, true}) {
    f.Check3->setChecked(delay);
    QCoreApplication::processEvents();
    if (delay) {
      EXPECT_GT(f.height(), normal.height()) << "the delay boxes take room";
    }
    EXPECT_TRUE(work.contains(f.geometry().adjusted(0, -title, 0, 0)))
        << (delay ? "delay: " : "normal: ") << f.y() << " + " << f.height() << " under a title of " << title;
    screen.ExpectButtonsInReach({f.Command2, f.Command3});
  }
  f.Command3->click();
}

}  // namespace
}  // namespace studies
