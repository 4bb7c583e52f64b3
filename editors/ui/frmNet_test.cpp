#include "editors/ui/frmNet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTemporaryDir>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/windowplace.h"
#include "editors/ui/showpatternviewer.h"
#include "geodesy/geodesystate.h"
#include "network/networkfile.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "radiolink/linkstate.h"
#include "terrain/terrainstate.h"
#include "testsupport/labeltext.h"

namespace editors {
namespace {

QColor TextColour(const QLineEdit* box) { return box->palette().color(QPalette::Text); }
const QColor kRed(255, 0, 0);

class NetDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    core::SetProgramFolderForTests(dir.path());
    core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
    for (const char* name : {"panel.ant", "yagi.ant"}) {
      QFile f(dir.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("0\r\n");
    }
    network::ResetNetworkState();
    NetEditorState() = {};
    core::ProgramSettings().RadioSysIndex = 0;
    core::ProgramSettings().SlaveAntennaRule = 0;
    terrain::TerrainState().UseLandCover = 0;
    radiolink::LinkState().ModelRecord.TwoRayMode = 0;
    network::NetworkStateRecord& s = network::NetworkState();
    network::AllocateNetworkArrays(s, 3, 6, 3);
    for (int n = 1; n <= 3; ++n) {
      network::SetNetDefaults(s, int16_t(n));
      s.Nets[size_t(n)].Name = network::FixedText(QStringLiteral("Net %1").arg(n), network::kNetNameWidth);
      for (int u = 1; u <= 6; ++u) s.UnitSystemIndex(n, u) = int16_t(1 + u % 3);
    }
    for (int u = 1; u <= 6; ++u) {
      s.Units[size_t(u)].Name = network::FixedText(QStringLiteral("Unit %1").arg(u), network::kUnitNameWidth);
      s.Units[size_t(u)].Longitude = 9.5f + 0.02f * float(u % 3);
      s.Units[size_t(u)].Latitude = 47.2f + 0.02f * float(u / 3);
    }
    s.Units[4].Flags = 0;  // disabled
    for (int k = 1; k <= 3; ++k)
      s.Systems[size_t(k)].Name = network::FixedText(QStringLiteral("System %1").arg(k), network::kSystemNameWidth);
    s.SystemAntennaType[2] = QStringLiteral("panel.ant");
    s.NetworkChanged = 0;
    oldSink = core::SetMessageSink([this](const QString& text, int32_t) {
      messages << text;
      return int32_t(core::vbOK);
    });
  }
  void TearDown() override {
    core::SetMessageSink(oldSink);
    SetPatternViewerRunner({});
    network::ResetNetworkState();
    core::StartupState().AntennaFolder.clear();
  }
  static QByteArray FileBytes() {
    network::NetworkStateRecord& s = network::NetworkState();
    network::NetworkFileContents c;
    c.model = s;
    c.LinkStyleBytes = s.LinkStyleBytes;
    c.TwoRayMode = radiolink::LinkState().ModelRecord.TwoRayMode;
    return network::EncodeNetworkFile(c);
  }
  static void Type(QLineEdit* box, const QString& text) { box->setText(text); }
  static void CtrlA(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(target, &press);
  }
  QTemporaryDir dir;
  core::MessageSink oldSink;
  QStringList messages;
};

TEST_F(NetDialog, OpensOnTheLastNetWithTheListsFilled) {
  network::NetworkState().CurrentNet = 9;
  frmNet w;
  EXPECT_EQ(network::NetworkState().CurrentNet, 3);
  EXPECT_EQ(w.List1->currentRow(), 2);
  EXPECT_EQ(w.Text1->text(), QStringLiteral("Net 3"));
  EXPECT_EQ(network::NetworkState().NetworkChanged, -1);
  EXPECT_TRUE(w.List2->item(3)->text().contains(QStringLiteral("(")));
  EXPECT_TRUE(w.List2->item(3)->text().startsWith(QStringLiteral("Unit 4")));
  EXPECT_FALSE(w.List2->item(2)->text().contains(QStringLiteral("(")));
  EXPECT_EQ(w.Combo5->itemText(4), network::NetworkState().Units[4].Name) << "bare, padded name";
  EXPECT_EQ(w.Combo5->count(), 7);
  EXPECT_FALSE(w.Command6->isEnabled());
  EXPECT_FALSE(w.Frame7->isHidden());
  w.Command3_Click();

  terrain::TerrainState().UseLandCover = -1;
  frmNet landCover;
  EXPECT_TRUE(landCover.Frame7->isHidden());
}

TEST_F(NetDialog, TheLastPageAndUnitComeBack) {
  {
    frmNet w;
    EXPECT_EQ(w.Page(), 0);
    w.Command4_Click(2);
    w.List2->setCurrentRow(4);
    w.Command1_Click();
  }
  frmNet again;
  EXPECT_EQ(again.Page(), 2);
  EXPECT_EQ(again.List2->currentRow(), 4);
  EXPECT_TRUE(again.List1->isVisibleTo(&again));
  again.Command4_Click(3);
  EXPECT_FALSE(again.List1->isVisibleTo(&again));
  EXPECT_TRUE(again.List5->isVisibleTo(&again));
  again.Command4_Click(4);
  EXPECT_FALSE(again.List5->isVisibleTo(&again));
  again.Command3_Click();

  // A unit beyond a smaller network chooses none.
  NetEditorState().NetEditorUnit = 40;
  frmNet none;
  EXPECT_EQ(none.List2->currentRow(), -1);
  none.Command3_Click();
}

TEST_F(NetDialog, CopyAndPasteOfAWholeNet) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.NetMembership(1, 2) = 0x81;
  frmNet w;
  w.List1->setCurrentRow(0);
  for (int page : {3, 4}) {
    w.Command4_Click(page);
    w.Command5_Click();
    EXPECT_FALSE(w.Command6->isEnabled()) << "copy on page " << page << " does nothing";
  }
  w.Command4_Click(0);
  w.Command5_Click();
  EXPECT_TRUE(w.Command6->isEnabled());
  w.List1->setCurrentRow(2);
  w.Command6_Click();
  EXPECT_EQ(s.Nets[3].Name.trimmed(), QStringLiteral("Net 1"));
  EXPECT_EQ(s.NetMembership(3, 2), 0x81);
  EXPECT_EQ(w.List1->item(2)->text().trimmed(), QStringLiteral("Net 1"));
  EXPECT_EQ(w.Text1->text(), QStringLiteral("Net 1"));
  w.Command3_Click();
  EXPECT_EQ(s.Nets[3].Name.trimmed(), QStringLiteral("Net 3")) << "Cancel brings the target's own values back";
}

TEST_F(NetDialog, CtrlATicksAllThenNone) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.NetMembership(1, 1) = 0x80;
  s.NetMembership(1, 3) = 0x02;
  s.CurrentNet = 1;
  frmNet w;
  w.Command4_Click(2);
  w.List2->setCurrentRow(1);
  CtrlA(w.List2);
  for (int u = 1; u <= 6; ++u) {
    EXPECT_EQ(w.List2->item(u - 1)->checkState(), Qt::Checked) << u;
    EXPECT_TRUE(s.IsMember(1, u)) << u;
  }
  EXPECT_EQ(s.NetMembership(1, 3), 0x82) << "role kept";
  EXPECT_EQ(w.List2->currentRow(), 1);
  CtrlA(w.Text17);
  for (int u = 1; u <= 6; ++u) EXPECT_FALSE(s.IsMember(1, u)) << u;
  // Not on another page, not with Shift.
  w.Command4_Click(0);
  CtrlA(w.Text2);
  EXPECT_FALSE(s.IsMember(1, 1));
  w.Command4_Click(2);
  QKeyEvent shifted(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  QCoreApplication::sendEvent(w.List2, &shifted);
  EXPECT_FALSE(s.IsMember(1, 1));
  w.Command3_Click();
}

// Ctrl+A typed in a text box of the membership page (the unit's own height)
// selects the box's text, as in every box: the window took it there and made
// every unit of the project a member of the net (28 units in a user's day).
// In the list, or in a box that takes no typing, it ticks them all as before.
TEST_F(NetDialog, CtrlAInATextBoxOfTheMembershipPageSelectsItsText) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.NetMembership(1, 2) = 0x80;
  s.CurrentNet = 1;
  frmNet w;
  w.show();
  w.Command4_Click(2);
  w.List2->setCurrentRow(1);
  w.Option5[1]->setChecked(true);
  Type(w.Text17, QStringLiteral("33"));
  w.Text17->setFocus();
  QCoreApplication::processEvents();
  // As Qt delivers a key: its shortcut override first, then the press.
  const auto press = [](QWidget* target) {
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(target, &shortcut);
    CtrlA(target);
  };
  const auto members = [&] {
    QString m;
    for (int u = 1; u <= 6; ++u) m += s.IsMember(1, u) ? QLatin1Char('x') : QLatin1Char('.');
    return m.toStdString();
  };
  press(w.Text17);
  EXPECT_EQ(members(), ".x....") << "units joined the net";
  EXPECT_EQ(w.Text17->selectedText(), QStringLiteral("33"));
  press(w.List2);
  EXPECT_EQ(members(), "xxxxxx");
  w.Option5[0]->setChecked(true);  // the system's height: the box takes no typing
  press(w.Text17);
  EXPECT_EQ(members(), "......");
  w.Command3_Click();
}

// A flight playing in the animation window holds the job state at 1 while
// the menus stay enabled. Filling the unit list set the state to 1 and then
// 0 to keep its ticks from writing, which ended the playback; the list's own
// filling now keeps them, and the user's ticks still write.
TEST_F(NetDialog, FillingTheUnitListLeavesAPlayingFlightRunning) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 2;
  s.NetMembership(2, 2) = 0x81;
  core::JobState() = 1;  // the player's state
  frmNet w;
  w.List1->setCurrentRow(0);
  w.List1->setCurrentRow(1);
  EXPECT_EQ(core::JobState(), 1);
  EXPECT_EQ(s.NetMembership(2, 2), 0x81);
  w.List2->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(s.NetMembership(2, 2), 0x01);  // no member, the role kept
  core::JobState() = 0;
  w.Command3_Click();
}

TEST_F(NetDialog, MembershipRolesAndTheMasterRule) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 2;
  s.Nets[2].TopologyFlags = 0x101;  // star
  s.NetMembership(2, 1) = 0x80;     // a master
  s.NetMembership(2, 2) = 0x81;
  s.NetMembership(2, 3) = 0x82;     // rebroadcast left from a voice net
  core::SaveSettingValue(QStringLiteral("SetMaster"), QStringLiteral("True"));
  frmNet w;
  ASSERT_TRUE(w.Check2->isChecked());
  w.Command4_Click(2);
  EXPECT_EQ(w.Combo2->count(), 2);
  // Showing a non-member (role 0) and the master changes no one else.
  w.List2->setCurrentRow(5);
  w.List2->setCurrentRow(0);
  EXPECT_EQ(s.NetMembership(2, 2), 0x81);
  EXPECT_EQ(s.NetMembership(2, 6), 0x00);
  EXPECT_TRUE(w.Frame1->isEnabled());
  // Showing the rebroadcast unit shows and stores master.
  w.List2->setCurrentRow(2);
  EXPECT_EQ(w.Combo2->currentIndex(), 0);
  EXPECT_EQ(s.NetMembership(2, 3), 0x80);
  // A user's choice of master makes every other unit a slave.
  w.List2->setCurrentRow(1);
  w.Combo2->setCurrentIndex(0);
  w.Combo2_Click(0);
  EXPECT_EQ(s.NetMembership(2, 2), 0x80);
  EXPECT_EQ(s.NetMembership(2, 1), 0x81);
  EXPECT_EQ(s.NetMembership(2, 3), 0x81);
  EXPECT_EQ(s.NetMembership(2, 6), 0x01);
  // Unticking: not a member, frame disabled, role kept.
  w.List2->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(s.NetMembership(2, 2), 0x00);
  EXPECT_FALSE(w.Frame1->isEnabled());
  w.Command3_Click();
  EXPECT_EQ(s.NetMembership(2, 1), 0x80) << "Cancel";
}

// A net or unit name that begins with a digit ("2 m voice") keeps its own
// reading order after the Persian words of the member frame and role label:
// shown plainly in the right-to-left window it would read "m voice 2".
TEST_F(NetDialog, MemberFrameShowsLatinNamesInTheirOwnOrder) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  s.Nets[1].Name = network::FixedText(QStringLiteral("2 m voice"), network::kNetNameWidth);
  s.Units[1].Name = network::FixedText(QStringLiteral("1 relay"), network::kUnitNameWidth);
  s.NetMembership(1, 1) = 0x80;
  frmNet w;
  w.Command4_Click(2);
  w.List2->setCurrentRow(1);
  w.List2->setCurrentRow(0);
  const QString title = w.Frame1->title(), role = w.Label10->text();
  for (const auto& [shown, name] :
       {std::pair{title, QStringLiteral("2 m voice")}, std::pair{role, QStringLiteral("1 relay")}}) {
    SCOPED_TRACE(shown.toStdString());
    QString bare = shown;
    bare.remove(QChar(0x200F)).remove(QChar(0x2066)).remove(QChar(0x2069));
    EXPECT_TRUE(bare.endsWith(name));
    EXPECT_EQ(shown, core::MixedDisplayText(bare));
    EXPECT_NE(shown, bare);
  }
  w.Command3_Click();
}

// A unit named by the user with what looks like a tag ("Relay <B>") shows its
// whole name in the role label; read as markup, "<B>" vanished and the rest
// turned bold.
TEST_F(NetDialog, RoleLabelShowsAUnitNameThatLooksLikeMarkupAsGiven) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  s.Units[1].Name = network::FixedText(QStringLiteral("Relay <B> &amp;"), network::kUnitNameWidth);
  s.NetMembership(1, 1) = 0x80;
  frmNet w;
  w.Command4_Click(2);
  w.List2->setCurrentRow(1);
  w.List2->setCurrentRow(0);
  EXPECT_TRUE(testsupport::ShownLabelText(w.Label10).endsWith(QStringLiteral("Relay <B> &amp;")))
      << w.Label10->text().toStdString();
  w.Command3_Click();
}

TEST_F(NetDialog, AimingAtAUnitAndViewingThePattern) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  s.UnitSystemIndex(1, 2) = 2;  // the panel pattern
  s.NetMembership(1, 2) = 0x80;
  s.AntennaAzimuthCode(1, 2) = 1234;
  s.AntennaElevation(1, 2) = -25;
  std::vector<PatternViewRequest> viewed;
  SetPatternViewerRunner([&](QWidget*, const PatternViewRequest& v) { viewed.push_back(v); });
  frmNet w;
  w.Command4_Click(2);
  w.List2->setCurrentRow(1);
  EXPECT_TRUE(w.Combo5->isVisibleTo(&w));
  EXPECT_EQ(w.Combo5->currentIndex(), 0);
  EXPECT_EQ(BoxValue(w.Text24->text()).value_or(-1), 123.4);
  EXPECT_EQ(BoxValue(w.Text25->text()).value_or(-1), -2.5);
  EXPECT_EQ(s.AntennaAzimuthCode(1, 2), 1234) << "stored back unchanged";
  EXPECT_TRUE(w.Text24->isEnabled());
  w.Command10_Click();

  w.Combo5->setCurrentIndex(5);
  EXPECT_EQ(s.AntennaAzimuthCode(1, 2), 10005);
  EXPECT_FALSE(w.Text24->isEnabled());
  EXPECT_FALSE(w.Text25->isEnabled());
  double ab = 0, ba = 0;
  network::ComputeUnitBearings(s, 2, 5, ab, ba);
  EXPECT_EQ(w.Text24->text(), AimedAzimuthText(ab));
  EXPECT_EQ(w.Text25->text().size() - w.Text25->text().indexOf(QLocale().decimalPoint()), 7) << "six decimals";
  w.Command10_Click();
  w.Combo4->setCurrentIndex(w.Combo4->findText(QStringLiteral("yagi.ant")));
  w.Text15->setText(QStringLiteral("6.25"));
  w.Command9_Click();
  ASSERT_EQ(viewed.size(), 3u);
  EXPECT_EQ(viewed[0].AntennaFile, QStringLiteral("panel.ant"));
  EXPECT_FLOAT_EQ(viewed[0].Azimuth, 123.4f);
  EXPECT_FLOAT_EQ(viewed[0].Elevation, -2.5f);
  EXPECT_EQ(viewed[0].Mode, -2);
  EXPECT_FLOAT_EQ(viewed[1].Azimuth, float(RoundDecimals(ab, 1)));
  EXPECT_FLOAT_EQ(viewed[1].Mode, float(ab));
  EXPECT_FLOAT_EQ(viewed[1].CursorElevation, viewed[1].Elevation);
  EXPECT_EQ(viewed[2].AntennaFile, QStringLiteral("yagi.ant"));
  EXPECT_DOUBLE_EQ(viewed[2].Gain, 6.2);
  EXPECT_EQ(viewed[2].Mode, -2);

  // Back to fixed: azimuth 0, elevation 0.
  w.Combo5->setCurrentIndex(0);
  EXPECT_EQ(s.AntennaAzimuthCode(1, 2), 0);
  EXPECT_EQ(s.AntennaElevation(1, 2), 0);
  Type(w.Text24, QStringLiteral("360"));
  EXPECT_EQ(s.AntennaAzimuthCode(1, 2), 3599);
  EXPECT_EQ(TextColour(w.Text24), kRed);
  // A member whose system has no pattern shows no pointing.
  w.Combo3->setCurrentIndex(2);
  EXPECT_FALSE(w.Combo5->isVisibleTo(&w));
  w.Command3_Click();
}

// A code aimed at a unit the network does not have (10000, or 10007 with six
// units, from a file) chooses no entry and computes nothing; its boxes showed
// the direction of the unit shown before, which no link uses.
TEST_F(NetDialog, AnAimAtNoUnitShowsNoDirection) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  for (int u : {2, 3}) {
    s.UnitSystemIndex(1, u) = 2;  // the panel pattern
    s.NetMembership(1, u) = 0x80;
  }
  s.AntennaAzimuthCode(1, 2) = 10005;
  frmNet w;
  w.Command4_Click(2);
  for (int16_t code : {10000, 10007}) {
    SCOPED_TRACE(code);
    s.AntennaAzimuthCode(1, 3) = code;
    w.List2->setCurrentRow(1);
    ASSERT_FALSE(w.Text24->text().isEmpty());
    w.List2->setCurrentRow(2);
    EXPECT_EQ(w.Combo5->currentIndex(), -1);
    EXPECT_EQ(w.Text24->text(), QString());
    EXPECT_EQ(w.Text25->text(), QString());
    EXPECT_FALSE(w.Text24->isEnabled());
    EXPECT_EQ(s.AntennaAzimuthCode(1, 3), code) << "nothing stored";
  }
  w.Command3_Click();
}

TEST_F(NetDialog, ParametersPageRules) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  s.Nets[1].SurfaceRefractivity = 200;
  s.Nets[1].Climate = 9;
  s.Nets[1].VariabilityMode = 102;
  s.NetExtraLossPercent[1] = 20;
  frmNet w;
  EXPECT_EQ(s.Nets[1].SurfaceRefractivity, 250) << "clamped as soon as shown";
  EXPECT_EQ(s.Nets[1].Climate, 7);
  EXPECT_TRUE(w.Option7[1]->isChecked());
  Type(w.Text2, QStringLiteral("19.9"));
  EXPECT_FLOAT_EQ(s.Nets[1].MinFrequency, 19.9f);
  EXPECT_EQ(w.Text2->palette().color(QPalette::Base), QColor(255, 255, 128));
  EXPECT_NE(TextColour(w.Text2), kRed);
  Type(w.Text3, QStringLiteral("100001"));
  EXPECT_EQ(s.Nets[1].MaxFrequency, 100000);
  EXPECT_EQ(TextColour(w.Text3), kRed);
  EXPECT_EQ(w.Text3->text(), QStringLiteral("100001")) << "the typed text stays";
  w.Option2[3]->setChecked(true);
  EXPECT_EQ(s.Nets[1].VariabilityMode, 103);
  EXPECT_TRUE(w.Text5->isEnabled());
  w.Option7[2]->setChecked(true);
  EXPECT_EQ(s.Nets[1].VariabilityMode, 203);
  Type(w.Text20, QStringLiteral("0"));
  EXPECT_FALSE(w.Option7[1]->isChecked() || w.Option7[2]->isChecked());
  EXPECT_EQ(s.Nets[1].VariabilityMode, 203);
  Type(w.Text20, QStringLiteral("30"));
  EXPECT_TRUE(w.Option7[2]->isChecked());
  w.Option2[0]->setChecked(true);
  EXPECT_FALSE(w.Text4->isEnabled());
  EXPECT_FALSE(w.Text5->isEnabled());
  EXPECT_TRUE(w.Text6->isEnabled());
  Type(w.Text1, QStringLiteral("A name that is longer than thirty characters"));
  EXPECT_EQ(s.Nets[1].Name, QStringLiteral("A name that is longer than thi"));
  // Defaults keep the name and share, make a visible voice net.
  s.Nets[1].TopologyFlags = 2;
  w.Command2_Click();
  EXPECT_EQ(s.Nets[1].TopologyFlags, 0x100);
  EXPECT_EQ(s.Nets[1].Name, QStringLiteral("A name that is longer than thi"));
  EXPECT_EQ(s.NetExtraLossPercent[1], 30);
  w.Command4_Click(3);
  s.Nets[1].TopologyFlags = 2;
  w.Command2_Click();
  EXPECT_EQ(s.Nets[1].TopologyFlags, 2) << "the default button does nothing on the systems page";
  w.Command3_Click();
}

// Showing a net or a system stores its boxes back through their rules: a
// value of more than 7 significant digits (a PMR channel at 446.00625 MHz, a
// 12.5 kHz step at 1296.0125 MHz) was shown in 7 and so changed by a look.
TEST_F(NetDialog, ShowingANetOrASystemKeepsValuesOfMoreThanSevenDigits) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  s.Nets[1].MinFrequency = 446.00625f;
  s.Nets[1].MaxFrequency = 1296.0125f;
  s.Systems[2].TxPower = 12.345678f;
  s.Systems[2].LineLoss = 1.2345678f;
  s.Systems[2].AntennaHeight = 10.000001f;
  const network::NetRecord net = s.Nets[1];
  const network::SystemRecord system = s.Systems[2];
  frmNet w;
  w.Command4_Click(3);
  w.List5->setCurrentRow(1);
  w.Command4_Click(0);
  w.List1->setCurrentRow(1);
  w.List1->setCurrentRow(0);
  EXPECT_EQ(s.Nets[1].MinFrequency, net.MinFrequency) << w.Text2->text().toStdString();
  EXPECT_EQ(s.Nets[1].MaxFrequency, net.MaxFrequency) << w.Text3->text().toStdString();
  EXPECT_EQ(s.Systems[2].TxPower, system.TxPower) << w.Text12->text().toStdString();
  EXPECT_EQ(s.Systems[2].LineLoss, system.LineLoss) << w.Text14->text().toStdString();
  EXPECT_EQ(s.Systems[2].AntennaHeight, system.AntennaHeight) << w.Text16->text().toStdString();
  EXPECT_EQ(w.Text7->text(), QStringLiteral("301")) << "a value of 7 digits or fewer shows as before";
  w.Command3_Click();
}

TEST_F(NetDialog, TopologyPage) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  s.Nets[1].MaxRelays = 40;
  frmNet w;
  w.Command4_Click(1);
  w.Option4[2]->setChecked(true);
  EXPECT_EQ(s.Nets[1].TopologyFlags, 0x102);
  EXPECT_EQ(s.Nets[1].MaxRelays, 20);
  EXPECT_TRUE(w.Text11->isVisibleTo(&w));
  EXPECT_FALSE(w.Check2->isVisibleTo(&w));
  Type(w.Text11, QStringLiteral("2.5"));
  EXPECT_EQ(s.Nets[1].MaxRelays, 2);
  Type(w.Text11, QStringLiteral("3.5"));
  EXPECT_EQ(s.Nets[1].MaxRelays, 4);
  w.Option4[1]->setChecked(true);
  EXPECT_TRUE(w.Check6->isVisibleTo(&w));
  w.Check6->setChecked(true);
  EXPECT_NE(core::ProgramSettings().SlaveAntennaRule, 0);
  w.Check1->setChecked(false);
  EXPECT_EQ(s.Nets[1].TopologyFlags, 0x01);
  w.Command3_Click();
  EXPECT_NE(core::ProgramSettings().SlaveAntennaRule, 0) << "not undone by Cancel";
}

TEST_F(NetDialog, SystemsPageTwinBoxes) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Systems[1].RxThreshold = -110;
  s.Systems[1].AntennaGain = 2;
  frmNet w;
  w.Command4_Click(3);
  w.List5->setCurrentRow(0);
  EXPECT_EQ(w.Text13->text(), QStringLiteral("0.7079"));
  EXPECT_NEAR(s.Systems[1].RxThreshold, -110.0006, 1e-3);
  EXPECT_EQ(w.Text23->text(), QStringLiteral("-0.15"));
  Type(w.Text21, QStringLiteral("95"));
  EXPECT_EQ(s.Systems[1].TxPower, 1e6f);
  EXPECT_NEAR(BoxValue(w.Text12->text()).value_or(0), 3162278, 1);
  EXPECT_EQ(TextColour(w.Text12), kRed);
  EXPECT_EQ(TextColour(w.Text21), kRed);
  Type(w.Text12, QStringLiteral("0"));
  EXPECT_EQ(w.Text21->text(), QStringLiteral("-90"));
  Type(w.Text22, QStringLiteral("-107"));
  EXPECT_EQ(w.Text13->text(), QStringLiteral("1"));
  Type(w.Text13, QStringLiteral("2000"));
  EXPECT_NEAR(s.Systems[1].RxThreshold, -40.98, 0.01);
  Type(w.Text10, QStringLiteral("Renamed"));
  EXPECT_EQ(w.List5->item(0)->text(), QStringLiteral("Renamed"));
  EXPECT_EQ(w.Combo3->itemText(0), QStringLiteral("Renamed"));
  w.Combo4->setCurrentIndex(w.Combo4->findText(QStringLiteral("yagi.ant")));
  EXPECT_EQ(s.SystemAntennaType[1], QStringLiteral("yagi.ant"));
  w.Combo4->setCurrentIndex(0);
  EXPECT_TRUE(s.SystemAntennaType[1].isEmpty());
  // A type this machine does not have stays stored.
  s.SystemAntennaType[3] = QStringLiteral("gone.ant");
  w.List5->setCurrentRow(2);
  EXPECT_EQ(w.Combo4->currentIndex(), 0);
  EXPECT_EQ(s.SystemAntennaType[3], QStringLiteral("gone.ant"));
  EXPECT_EQ(NetEditorState().CurrentSystem, 3);
  w.Command3_Click();
}

// A dBm typed far beyond the range, where the W or uV value leaves what a
// number holds, is stored as the range's top and shown red, as 95 dBm is.
TEST_F(NetDialog, ADbmBeyondWhatANumberHoldsIsStoredAsTheTopOfTheRange) {
  network::NetworkStateRecord& s = network::NetworkState();
  frmNet w;
  w.Command4_Click(3);
  w.List5->setCurrentRow(0);
  for (const char* typed : {"4000", "7000", "99999999", "1e300"}) {
    SCOPED_TRACE(typed);
    Type(w.Text21, QStringLiteral("40"));
    Type(w.Text21, QString::fromLatin1(typed));
    EXPECT_EQ(s.Systems[1].TxPower, 1e6f) << w.Text12->text().toStdString();
    EXPECT_GT(BoxValue(w.Text12->text()).value_or(0), 1e6) << w.Text12->text().toStdString();
    EXPECT_EQ(TextColour(w.Text12), kRed);
    EXPECT_EQ(TextColour(w.Text21), kRed);
    Type(w.Text22, QStringLiteral("-107"));
    Type(w.Text22, QString::fromLatin1(typed));
    EXPECT_NEAR(s.Systems[1].RxThreshold, -40.98, 0.01) << w.Text13->text().toStdString();
    EXPECT_GT(BoxValue(w.Text13->text()).value_or(0), 2000) << w.Text13->text().toStdString();
    EXPECT_EQ(TextColour(w.Text13), kRed);
    EXPECT_EQ(TextColour(w.Text22), kRed);
  }
  w.Command3_Click();
}

TEST_F(NetDialog, StylePageIsStoredByOkOnly) {
  network::NetworkStateRecord& s = network::NetworkState();
  {
    frmNet w;
    EXPECT_EQ(w.Text18[1]->text(), QStringLiteral("-3"));
    EXPECT_EQ(w.Text18[2]->text(), QStringLiteral("3"));
    EXPECT_TRUE(w.Check3[1]->isChecked() && w.Check3[2]->isChecked() && w.Check3[3]->isChecked());
    EXPECT_TRUE(w.Check4->isChecked());
    EXPECT_TRUE(w.Check5->isChecked());
    w.Command1_Click();
  }
  EXPECT_EQ(s.LinkStyleBytes, (std::array<uint8_t, 4>{0, 175, 181, 129}));
  {
    frmNet w;
    Type(w.Text18[1], QStringLiteral("5"));
    Type(w.Text18[2], QStringLiteral("60"));
    EXPECT_EQ(TextColour(w.Text18[2]), kRed);
    Type(w.Text18[2], QStringLiteral("3"));
    w.Check4->setChecked(false);
    w.Check5->setChecked(false);
    EXPECT_FALSE(w.Option6[0]->isEnabled());
    w.Command1_Click();
  }
  EXPECT_EQ(s.LinkStyleBytes, (std::array<uint8_t, 4>{0, 181, 181, 128}));
  EXPECT_EQ(radiolink::LinkState().ModelRecord.TwoRayMode, 2);
  frmNet w;
  EXPECT_EQ(w.Text18[1]->text(), QStringLiteral("3"));
  EXPECT_FALSE(w.Option6[0]->isEnabled());
  EXPECT_TRUE(w.Option6[0]->isChecked());
  w.Command3_Click();
}

TEST_F(NetDialog, CancelAfterEditsOnEveryPageRestoresTheFileByteForByte) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.NetMembership(1, 1) = 0x80;
  s.Systems[1].RxThreshold = -107;  // shows without a clamp
  const QByteArray before = FileBytes();
  frmNet w;
  w.List1->setCurrentRow(0);
  Type(w.Text1, QStringLiteral("Edited"));
  Type(w.Text2, QStringLiteral("400"));
  w.Option3[2]->setChecked(true);
  Type(w.Text20, QStringLiteral("45"));
  w.Command4_Click(1);
  w.Option4[2]->setChecked(true);
  Type(w.Text11, QStringLiteral("7"));
  w.Command4_Click(2);
  w.List2->setCurrentRow(0);
  w.List2->item(3)->setCheckState(Qt::Checked);
  w.Combo3->setCurrentIndex(1);
  w.Option5[1]->setChecked(true);
  Type(w.Text17, QStringLiteral("33"));
  w.Command5_Click();
  w.List1->setCurrentRow(1);
  w.Command6_Click();
  w.Command4_Click(3);
  w.List5->setCurrentRow(1);
  Type(w.Text12, QStringLiteral("50"));
  Type(w.Text16, QStringLiteral("12"));
  Type(w.Text19, QStringLiteral("0.2"));
  w.Combo4->setCurrentIndex(1);
  w.Command4_Click(4);
  Type(w.Text18[1], QStringLiteral("-20"));
  ASSERT_NE(FileBytes(), before);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &escape);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(s.NetworkChanged, -1);
}

TEST_F(NetDialog, TheCloseBoxKeepsTheEditsWithoutTheStylePage) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  frmNet w;
  Type(w.Text1, QStringLiteral("Kept"));
  Type(w.Text18[1], QStringLiteral("-20"));
  w.Check2->setChecked(true);
  QCloseEvent close;
  QCoreApplication::sendEvent(&w, &close);
  EXPECT_EQ(s.Nets[1].Name.trimmed(), QStringLiteral("Kept"));
  EXPECT_EQ(s.LinkStyleBytes[1], 175);
  EXPECT_EQ(s.NetworkChanged, -1);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("SetMaster"), QString()), QStringLiteral("True"));
}

TEST_F(NetDialog, HeightChoice) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  s.NetMembership(1, 1) = 0x80;
  s.AntennaHeightOverride(1, 1) = 0.3f;
  NetEditorState().NetEditorUnit = 1;
  frmNet w;
  EXPECT_EQ(s.AntennaHeightOverride(1, 1), 0.5f) << "shown and stored as 0.5 m";
  EXPECT_TRUE(w.Option5[1]->isChecked());
  Type(w.Text17, QStringLiteral("100000"));
  EXPECT_EQ(s.AntennaHeightOverride(1, 1), 99999.0f);
  EXPECT_EQ(TextColour(w.Text17), kRed);
  w.Option5[0]->setChecked(true);
  EXPECT_EQ(s.AntennaHeightOverride(1, 1), 0.0f);
  EXPECT_FALSE(w.Text17->isEnabled());
  EXPECT_EQ(w.Text17->text(), QStringLiteral("100000"));
  w.Command3_Click();
}

// A unit's own height and its system's are singles: 12.3 m shows as 12.3, not
// as the digits of its widening to double (12.300000190734863).
TEST_F(NetDialog, TheUnitsHeightAndItsSystemsShowTheirOwnDigits) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  s.NetMembership(1, 1) = 0x80;
  s.AntennaHeightOverride(1, 1) = 12.3f;
  s.Systems[size_t(s.UnitSystemIndex(1, 1))].AntennaHeight = 10.7f;
  NetEditorState().NetEditorUnit = 1;
  frmNet w;
  w.Command4_Click(2);
  EXPECT_EQ(w.Text17->text(), QStringLiteral("12.3"));
  EXPECT_EQ(w.Label20->text(), QStringLiteral("10.7"));
  EXPECT_EQ(s.AntennaHeightOverride(1, 1), 12.3f);
  w.Command3_Click();
}

// Shift alone with a mouse release over the system's antenna height, its
// cable loss per metre and the unit's own height opens the conversion tool on
// that box (feet, dB per foot, feet); its result runs the box's rule.
TEST_F(NetDialog, ShiftClickOnAHeightOrCableLossBoxOpensTheConversionTool) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentNet = 1;
  s.NetMembership(1, 1) = 0x80;
  s.AntennaHeightOverride(1, 1) = 12;
  NetEditorState().NetEditorUnit = 1;
  frmNet w;
  std::vector<std::pair<QLineEdit*, int16_t>> opened;
  core::CorePorts().OpenConversionTool = [&](QLineEdit* box) {
    opened.emplace_back(box, geodesy::GeodesyState().ConversionKind);
    if (box == w.Text16) box->setText(QStringLiteral("30.48"));     // 100 feet
    if (box == w.Text19) box->setText(QStringLiteral("0.328084"));  // 0.1 dB per foot
  };
  auto releases = [](QLineEdit* box) {
    for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::NoModifier),
                                       Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
      geodesy::GeodesyState().ConversionKind = -1;
      QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, keys);
      QCoreApplication::sendEvent(box, &e);
    }
  };
  w.Command4_Click(3);  // systems
  w.List5->setCurrentRow(0);
  releases(w.Text16);
  releases(w.Text19);
  w.Command4_Click(2);  // membership: the unit's own height
  w.List2->setCurrentRow(0);
  ASSERT_TRUE(w.Text17->isEnabled());
  releases(w.Text17);
  w.Option5[0]->setChecked(true);  // the system's height: the box takes no input
  releases(w.Text17);
  core::CorePorts().OpenConversionTool = nullptr;
  const std::vector<std::pair<QLineEdit*, int16_t>> expected = {{w.Text16, 1}, {w.Text19, 3}, {w.Text17, 1}};
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(s.Systems[1].AntennaHeight, 30.48f);
  EXPECT_EQ(s.SystemCableLossPerMetre[1], 0.328084f);
  w.Command3_Click();
}

TEST_F(NetDialog, RadioSystemLibraryOnTheSystemsPage) {
  network::NetworkStateRecord& s = network::NetworkState();
  core::ProgramSettings().RadioSysIndex = 150;
  s.Systems[1].TxPower = 25;
  s.SystemAntennaType[1] = QStringLiteral("yagi.ant");
  frmNet w;
  EXPECT_EQ(core::ProgramSettings().RadioSysIndex, 99) << "clamped when the dialog loads the library";
  EXPECT_TRUE(w.Command7->text().endsWith(QStringLiteral("Radiosys99.dat")));
  EXPECT_EQ(w.Combo6->currentIndex(), 99);
  w.Combo6->setCurrentIndex(7);
  Q_EMIT w.Combo6->activated(7);
  EXPECT_EQ(core::ProgramSettings().RadioSysIndex, 7);
  EXPECT_TRUE(w.Command7->text().endsWith(QStringLiteral("Radiosys07.dat")));
  EXPECT_TRUE(w.Command8->text().endsWith(QStringLiteral("Radiosys07.dat")));
  EXPECT_EQ(w.Combo1->count(), 1);
  EXPECT_TRUE(w.Combo1->itemText(0).endsWith(QStringLiteral("Radiosys07.dat")));

  // Add the shown system: a six-line record in a new library.
  w.Command4_Click(3);
  w.List5->setCurrentRow(0);
  w.Command7_Click();
  const QString path = QDir(dir.path()).filePath(QStringLiteral("Radiosys07.dat"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  ASSERT_GE(lines.size(), 6);
  EXPECT_EQ(lines[0].trimmed(), QByteArray("System 1"));
  EXPECT_EQ(lines[1].trimmed(), QByteArray("25"));
  EXPECT_EQ(lines[4].trimmed(), QByteArray("2\tyagi.ant"));
  ASSERT_EQ(w.Combo1->count(), 2);
  EXPECT_EQ(w.Combo1->itemText(1), QStringLiteral("System 1"));
  EXPECT_TRUE(w.Combo1->itemText(0).contains(QStringLiteral("System 1 ... ")));

  // The same name in other case is refused with the message.
  Type(w.Text10, QStringLiteral("SYSTEM 1"));
  w.Command7_Click();
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(w.Combo1->count(), 2);
  Type(w.Text10, QStringLiteral("System 1"));

  // Choosing it copies the record into another system through the boxes' rules.
  w.List5->setCurrentRow(2);
  w.Combo1->setCurrentIndex(1);
  Q_EMIT w.Combo1->activated(1);
  EXPECT_EQ(w.Combo1->currentIndex(), 0);
  EXPECT_EQ(s.Systems[3].Name.trimmed(), QStringLiteral("System 1"));
  EXPECT_EQ(s.Systems[3].TxPower, 25);
  EXPECT_EQ(s.SystemAntennaType[3], QStringLiteral("yagi.ant"));
  EXPECT_EQ(w.List5->item(2)->text(), QStringLiteral("System 1"));

  // Remove takes it out again.
  w.Command8_Click();
  EXPECT_EQ(w.Combo1->count(), 1);
  w.Command3_Click();
  EXPECT_EQ(s.Systems[3].Name.trimmed(), QStringLiteral("System 3")) << "Cancel restores the system";
  EXPECT_EQ(core::ProgramSettings().RadioSysIndex, 7) << "the library number is not undone";
}

// System 1 with values that have fractions, for a round trip through the
// radio-system library.
void GiveSystemOneFractionalValues(network::NetworkStateRecord& s) {
  s.Systems[1].TxPower = 2.5f;
  s.Systems[1].RxThreshold = -110;  // 0.7079 uV
  s.Systems[1].LineLoss = 1.5f;
  s.Systems[1].AntennaGain = 8.15f;
  s.Systems[1].AntennaHeight = 12.5f;
  s.SystemCableLossPerMetre[1] = 0.05f;
}

void ExpectSystemThreeTheSameAsSystemOne(const network::NetworkStateRecord& s) {
  EXPECT_EQ(s.Systems[3].TxPower, s.Systems[1].TxPower);
  EXPECT_EQ(s.Systems[3].RxThreshold, s.Systems[1].RxThreshold);
  EXPECT_EQ(s.Systems[3].LineLoss, s.Systems[1].LineLoss);
  EXPECT_EQ(s.Systems[3].AntennaGain, s.Systems[1].AntennaGain);
  EXPECT_EQ(s.Systems[3].AntennaHeight, s.Systems[1].AntennaHeight);
  EXPECT_EQ(s.SystemCableLossPerMetre[3], s.SystemCableLossPerMetre[1]);
}

// A system added to the library and copied back keeps its decimals under
// every locale: the boxes show the user's decimal separator, which for the
// Persian and Arabic momayyez the library's code page cannot hold.
TEST_F(NetDialog, LibraryRecordsKeepTheirDecimalsUnderEveryLocale) {
  network::NetworkStateRecord& s = network::NetworkState();
  core::ProgramSettings().RadioSysIndex = 7;
  const QLocale before;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::Persian, QLocale::Iran), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QFile::remove(QDir(dir.path()).filePath(QStringLiteral("Radiosys07.dat")));
    QLocale::setDefault(locale);
    GiveSystemOneFractionalValues(s);
    {
      frmNet w;
      w.Command4_Click(3);
      w.List5->setCurrentRow(0);
      w.Command7_Click();
      w.List5->setCurrentRow(2);
      ASSERT_EQ(w.Combo1->count(), 2);
      w.Combo1->setCurrentIndex(1);
      Q_EMIT w.Combo1->activated(1);
      w.Command1_Click();  // OK keeps the copy
    }
    QLocale::setDefault(before);
    ExpectSystemThreeTheSameAsSystemOne(s);
  }
}

// The library lies in the program folder, which users of other locales
// share: a system one adds under a decimal-comma locale is copied whole by
// another under a locale whose separator is a point (its threshold box read
// "0,7079" as no number: 0.0001 uV, -187 dBm).
TEST_F(NetDialog, LibraryRecordsAddedUnderADecimalCommaCopyUnderAnotherLocale) {
  network::NetworkStateRecord& s = network::NetworkState();
  core::ProgramSettings().RadioSysIndex = 7;
  const QLocale before;
  for (const QLocale& reader : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::Persian, QLocale::Iran)}) {
    SCOPED_TRACE(reader.name().toStdString());
    QFile::remove(QDir(dir.path()).filePath(QStringLiteral("Radiosys07.dat")));
    GiveSystemOneFractionalValues(s);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
      frmNet w;
      w.Command4_Click(3);
      w.List5->setCurrentRow(0);
      w.Command7_Click();
      w.Command1_Click();
    }
    QLocale::setDefault(reader);
    {
      frmNet w;
      w.Command4_Click(3);
      w.List5->setCurrentRow(2);
      ASSERT_EQ(w.Combo1->count(), 2);
      w.Combo1->setCurrentIndex(1);
      Q_EMIT w.Combo1->activated(1);
      w.Command1_Click();
    }
    QLocale::setDefault(before);
    ExpectSystemThreeTheSameAsSystemOne(s);
  }
}

TEST_F(NetDialog, LibraryCopiesClampAndStopAtAMissingPattern) {
  core::ProgramSettings().RadioSysIndex = 7;
  QFile f(QDir(dir.path()).filePath(QStringLiteral("radiosys07.DAT")));  // found without regard to case
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Big\r\n2000000\r\n1\r\n3\r\n4\tomni.ant\r\n30\t0.1\r\n"
          "Odd\r\n5\r\n1\r\n1\r\n7\tmissing.ant\r\n40\t0.2\r\n");
  f.close();
  network::NetworkStateRecord& s = network::NetworkState();
  s.SystemAntennaType[1] = QStringLiteral("yagi.ant");
  frmNet w;
  w.Command4_Click(3);
  w.List5->setCurrentRow(0);
  ASSERT_EQ(w.Combo1->count(), 3);
  w.Combo1->setCurrentIndex(1);
  Q_EMIT w.Combo1->activated(1);
  EXPECT_EQ(s.Systems[1].TxPower, 1e6f);
  EXPECT_EQ(TextColour(w.Text12), kRed);
  EXPECT_EQ(TextColour(w.Text21), kRed);
  EXPECT_EQ(w.Combo4->currentIndex(), 0) << "omni.ant is entry 0";
  EXPECT_TRUE(s.SystemAntennaType[1].isEmpty());
  EXPECT_EQ(s.Systems[1].AntennaHeight, 30);
  Q_EMIT w.Combo1->activated(2);
  EXPECT_EQ(s.Systems[1].Name.trimmed(), QStringLiteral("Odd"));
  EXPECT_EQ(s.Systems[1].AntennaGain, 7);
  EXPECT_EQ(s.Systems[1].AntennaHeight, 30) << "the copy stops at the pattern this machine lacks";
  w.Command3_Click();
}

TEST_F(NetDialog, RememberedPositionsBeyondASmallerNetworkChooseNothing) {
  network::NetworkStateRecord& s = network::NetworkState();
  NetEditorState().CurrentSystem = 9;
  s.CurrentNet = 1;
  s.NetMembership(1, 1) = 0x80;
  s.UnitSystemIndex(1, 1) = 9;  // a system beyond S
  NetEditorState().NetEditorUnit = 1;
  frmNet w;
  EXPECT_EQ(w.List5->currentRow(), -1);
  EXPECT_EQ(w.Combo3->currentIndex(), -1);
  EXPECT_EQ(s.UnitSystemIndex(1, 1), 9) << "nothing written";
  EXPECT_FALSE(w.Combo5->isVisibleTo(&w));
  Type(w.Text12, QStringLiteral("77"));
  for (int k = 1; k <= 3; ++k) EXPECT_NE(s.Systems[size_t(k)].TxPower, 77) << "no system chosen, nothing stored";
  w.Command3_Click();
}

// A system added to the library while its name box held more than the 30
// characters a system keeps gives the library a long name, which the
// library's list shows twice in its first entry. The list did not widen the
// dialog to the screen with OK and Cancel scrolled out of view.
TEST_F(NetDialog, LongNamesInTheLibraryKeepTheDialogsSize) {
  struct Reset {
    ~Reset() { core::SetDialogWorkAreaForTests(QRect()); }
  } reset;
  core::SetDialogWorkAreaForTests(QRect(0, 0, 1366, 768));
  {
    frmNet w;
    w.Command4_Click(3);
    w.List5->setCurrentRow(0);
    Type(w.Text10, QStringLiteral("Handheld 5 W on the long whip, as issued to the northern teams in 2019"));
    w.Command7_Click();
    w.List5->setCurrentRow(1);
    Type(w.Text10, QStringLiteral("Vehicle 25 W on the roof, with the mast raised to 10 m at the southern depots"));
    w.Command7_Click();
    ASSERT_EQ(w.Combo1->count(), 3);
    w.Command3_Click();
  }
  NetEditorState().NetEditorTab = 0;
  frmNet w;
  w.show();
  QCoreApplication::processEvents();
  w.Command4_Click(3);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(860, 600)) << "widened at the switch to the systems page";
  for (QWidget* button : {static_cast<QWidget*>(w.Command1), static_cast<QWidget*>(w.Command3),
                          static_cast<QWidget*>(w.Command7), static_cast<QWidget*>(w.Command8)}) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_TRUE(w.rect().contains(QRect(button->mapTo(&w, QPoint(0, 0)), button->size())));
  }
  w.Command3_Click();
}

// On a 1024 x 600 screen the dialog (860 x 600, its title bar above) reached
// below the screen's edge; it is fitted to the work area, and every control
// of every page can be brought into view. On a larger screen it keeps its
// own size.
TEST_F(NetDialog, OnA1024By600ScreenEveryPageStaysInReach) {
  struct Reset {
    ~Reset() { core::SetDialogWorkAreaForTests(QRect()); }
  } reset;
  core::SetDialogWorkAreaForTests(QRect(0, 0, 1920, 1080));
  {
    frmNet large;
    large.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(large.size(), QSize(860, 600));
    large.Command3_Click();
  }
  const QRect work(0, 0, 1024, 600);
  core::SetDialogWorkAreaForTests(work);
  QWidget owner;
  owner.setGeometry(20, 20, 900, 500);
  owner.show();
  frmNet w(&owner);
  w.show();
  QCoreApplication::processEvents();
  const int title = w.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  EXPECT_TRUE(work.contains(w.geometry().adjusted(0, -title, 0, 0))) << w.y() << " " << w.height() << " under " << title;
  for (int page = 0; page < 5; ++page) {
    w.Command4_Click(page);
    QCoreApplication::processEvents();
    for (QWidget* c : w.tabframe[size_t(page)]->findChildren<QWidget*>()) {
      if (!c->isVisible()) continue;
      if (auto* scroll = w.findChild<QScrollArea*>()) scroll->ensureWidgetVisible(c, 0, 0);
      QCoreApplication::processEvents();
      const QRect inDialog(c->mapTo(&w, QPoint(0, 0)), c->size());
      EXPECT_TRUE(w.rect().contains(inDialog)) << page << " " << c->objectName().toStdString() << " at "
                                               << inDialog.bottom() << " in " << w.height();
    }
  }
  for (QPushButton* b : {w.Command1, w.Command3}) EXPECT_TRUE(w.rect().contains(QRect(b->mapTo(&w, QPoint(0, 0)), b->size())));
  w.Command3_Click();
}

}  // namespace
}  // namespace editors
