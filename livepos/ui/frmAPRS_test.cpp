#include "livepos/ui/frmAPRS.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include "core/paths.h"
#include "core/settings.h"
#include "core/texts.h"
#include "livepos/aprsclient.h"
#include "network/networkstate.h"
#include "terrain/terrainstate.h"
#include "testsupport/dialogworkarea.h"
#include "testsupport/labeltext.h"
#include "testsupport/textfit.h"

namespace livepos {
namespace {

class AprsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core::SetProgramFolderForTests(dir.path());
    core::LoadLanguage();
    ResetAprsState();
    network::ResetNetworkState();
    network::NetworkStateRecord& m = network::NetworkState();
    m.UnitCount = 15;
    m.Units.resize(16);
    m.UnitIconByte.resize(16);
    for (int i = 1; i <= 15; ++i) m.Units[size_t(i)].Name = QStringLiteral("Unit %1").arg(i).leftJustified(20);
    AprsStateRecord& a = AprsState();
    a.AprsHost = QStringLiteral(" aprs.zavrel.example ");
    a.AprsPort = 14580;
    a.AprsMode = kAprsOn | kAprsDrawPaths;
    a.AprsMinUnit = 10;
    a.APRSserverFilter = QStringLiteral("t/p");
    for (const char* name : {"HB9ZZ", "DL1AA"}) {
      const int k = a.Stations.Take(QString::fromLatin1(name));
      a.Stations[k].details = QStringLiteral("details of ") + QString::fromLatin1(name);
      a.Stations[k].latitude = 47.5f;
      a.Stations[k].longitude = 9.5f;
      a.Stations[k].icon = 26;
    }
  }
  void TearDown() override {
    ResetAprsState();
    network::ResetNetworkState();
  }
  // The saved server history, entry 1 first; the entries after it are gone.
  static void SetHistory(const std::vector<AprsServerEntry>& entries) {
    for (size_t n = 0; n < 5; ++n) {
      const bool kept = n < entries.size();
      core::SaveSettingValue(QStringLiteral("AprsHost%1").arg(n + 1), kept ? entries[n].host : QString());
      core::SaveSettingValue(QStringLiteral("AprsPort%1").arg(n + 1), kept ? QString::number(entries[n].port) : QString());
    }
  }
  void Quiet(frmAPRS& w) {
    w.ConnectAprsServer = [this] { ++connects; };
    w.ReplayAprsLog = [this](const QString& path) { replayed = path; };
  }
  QTemporaryDir dir;
  int connects = 0;
  QString replayed;
};

TEST_F(AprsDialog, LoadsTheSettingsListsAndTicksFromTheFirstUnit) {
  frmAPRS w;
  EXPECT_EQ(w.combo1->currentText(), "aprs.zavrel.example");
  EXPECT_EQ(w.Text2->text(), "14580");
  EXPECT_TRUE(w.Check1->isChecked());
  EXPECT_TRUE(w.Check4->isChecked());
  EXPECT_FALSE(w.Check3->isChecked());
  EXPECT_TRUE(w.List1->isEnabled());
  ASSERT_EQ(w.List1->count(), 2);
  EXPECT_EQ(w.List1->item(0)->text(), "DL1AA");  // sorted
  EXPECT_EQ(w.Label5->text(), QStringLiteral("2") + core::ResolveText("0020064806310648062F06CC002006470627"));
  ASSERT_EQ(w.List2->count(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(w.List2->item(i)->checkState() == Qt::Checked, i >= 9) << i;
  EXPECT_EQ(w.FirstUnitChoice(), 10);
  // A click on item 3's box ticks 3 to the last.
  w.List2->item(3)->setCheckState(Qt::Checked);
  EXPECT_EQ(w.FirstUnitChoice(), 4);
  EXPECT_EQ(w.List2->item(3)->checkState(), Qt::Checked);
  // A click on item 11 (ticked, so the click clears it) ticks 11 to the last; the first unit is 12.
  w.List2->item(11)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(w.FirstUnitChoice(), 12);
  EXPECT_EQ(w.List2->item(11)->checkState(), Qt::Checked);
  EXPECT_EQ(w.List2->item(10)->checkState(), Qt::Unchecked);
  EXPECT_EQ(w.List2->item(14)->checkState(), Qt::Checked);
  // Unticking APRS disables the connection's controls and the lists' buttons.
  w.Check1->setChecked(false);
  EXPECT_FALSE(w.combo1->isEnabled());
  EXPECT_FALSE(w.Command3->isEnabled());
}

TEST_F(AprsDialog, OkStoresTheSettingsAndTheHistoryAndReconnects) {
  frmAPRS w;
  Quiet(w);
  w.combo1->setEditText(QStringLiteral(" 127.0.0.1 "));
  w.Text2->setText(QStringLiteral("8000x"));
  w.List2->item(11)->setCheckState(Qt::Unchecked);  // a click on ticked item 11
  w.Text1->setText(QStringLiteral(" r/47.45/9.5/51 "));
  w.Check3->setChecked(true);
  w.Command1->click();
  const AprsStateRecord& a = AprsState();
  EXPECT_EQ(a.AprsHost, "127.0.0.1");
  EXPECT_EQ(a.AprsPort, 8000);
  EXPECT_EQ(a.AprsMinUnit, 12);
  EXPECT_EQ(a.AprsLog, 1);
  EXPECT_EQ(a.AprsMode, 3);
  EXPECT_EQ(a.APRSserverFilter, "r/47.45/9.5/51");
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("AprsHost1"), QString()), "127.0.0.1");
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("AprsPort1"), QString()), "8000");
  EXPECT_EQ(w.History()[0], (AprsServerEntry{"127.0.0.1", 8000}));
  // APRS off: only the switches and the filter are stored.
  w.Check1->setChecked(false);
  w.combo1->setEditText(QStringLiteral("other.example"));
  w.Command1->click();
  EXPECT_EQ(a.AprsMode, 2);
  EXPECT_EQ(a.AprsHost, "127.0.0.1");
  EXPECT_EQ(connects, 2);
}

// A port typed on a Persian or Arabic keyboard is the port typed (it was
// read as 0), and goes into the history in ASCII digits.
TEST_F(AprsDialog, APortInPersianOrArabicDigitsIsThePortTyped) {
  for (const char16_t* typed : {u"\u06F1\u06F4\u06F5\u06F8\u06F0", u"\u0661\u0664\u0665\u0668\u0660"}) {
    frmAPRS w;
    Quiet(w);
    w.combo1->setEditText(QStringLiteral("127.0.0.1"));
    w.Text2->setText(QString::fromUtf16(typed));
    w.Command1->click();
    EXPECT_EQ(AprsState().AprsPort, 14580);
    EXPECT_EQ(core::GetSettingValue(QStringLiteral("AprsPort1"), QString()), "14580");
  }
}

// The server box shows the whole host: the port box, for five digits, was
// as wide as the buttons below it, and the server box showed "example" of
// "aprs.zavrel.example".
TEST_F(AprsDialog, TheServerBoxShowsTheWholeHost) {
  frmAPRS w;
  Quiet(w);
  w.show();
  QApplication::processEvents();
  const QLineEdit* host = w.combo1->lineEdit();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->text(), QStringLiteral("aprs.zavrel.example"));
  // Less the line edit's margins of 2 on each side.
  EXPECT_GE(host->width() - 2 * 2, host->fontMetrics().horizontalAdvance(host->text()))
      << "the server box is " << host->width() << " wide, the port box " << w.Text2->width();
  // And the port box its five digits, less its frame and margins.
  ASSERT_EQ(w.Text2->text(), QStringLiteral("14580"));
  EXPECT_GE(w.Text2->width() - 2 * 4, w.Text2->fontMetrics().horizontalAdvance(w.Text2->text()));
}

// On a screen lower than the dialog (1,366 x 768 at a scale of 2: 683 x 384
// logical pixels) OK and Cancel are in reach: the dialog opened at its own
// height, and both lay below the screen's foot.
TEST_F(AprsDialog, OkAndCancelAreInReachOnASmallScreen) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 683, 384));
  frmAPRS w(screen.Owner());
  Quiet(w);
  w.show();
  QApplication::processEvents();
  screen.ExpectButtonsInReach({w.Command1, w.Command5}, w.findChild<QScrollArea*>(QStringLiteral("ScrollWithin")));
  for (const testsupport::TextCut& c : testsupport::FindCutTexts(&w, QStringLiteral("frmAPRS"))) ADD_FAILURE() << c.Describe();
}

// A history entry without a host (OK with APRS on and the host box empty) is
// not listed: a host chosen below it shows its own port, not the port of the
// entry at its list position.
TEST_F(AprsDialog, AChosenHostShowsItsOwnPortPastAnEntryWithoutHost) {
  SetHistory({{"b.example", 2222}});
  {
    frmAPRS first;
    Quiet(first);
    first.combo1->setEditText(QString());
    first.Text2->setText(QStringLiteral("1111"));
    first.Command1->click();
  }
  frmAPRS w;
  ASSERT_EQ(w.combo1->count(), 1);
  ASSERT_EQ(w.combo1->itemText(0), "b.example");
  w.Text2->setText(QStringLiteral("9"));
  w.combo1->setCurrentIndex(0);
  Q_EMIT w.combo1->activated(0);
  EXPECT_EQ(w.Text2->text(), "2222");
}

// A new host typed and confirmed with Enter keeps the port typed beside it:
// the line the host box adds for it is no history entry's, and OK stores
// that pair.
TEST_F(AprsDialog, ANewHostConfirmedWithEnterKeepsThePortTyped) {
  SetHistory({{"b.example", 2222}});
  frmAPRS w;
  Quiet(w);
  w.show();
  w.combo1->setEditText(QStringLiteral("c.example"));
  w.Text2->setText(QStringLiteral("3333"));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w.combo1->lineEdit(), &press);
  EXPECT_EQ(w.Text2->text(), "3333");
  w.Command1->click();
  EXPECT_EQ(AprsState().AprsHost, "c.example");
  EXPECT_EQ(AprsState().AprsPort, 3333);
}

TEST_F(AprsDialog, AStationsDetailsTheAssignmentTheFiltersAndTheReplay) {
  terrain::TerrainState().MapRecord.CentreLatitude = 32.5f;
  terrain::TerrainState().MapRecord.CentreLongitude = 51.7f;
  terrain::TerrainState().MapRecord.SizeKm = 50;
  frmAPRS w;
  Quiet(w);
  w.List2->setCurrentRow(2);
  w.List1->setCurrentRow(1);  // HB9ZZ
  EXPECT_EQ(w.Label5->text(), "details of HB9ZZ");
  w.Command2->click();
  const network::UnitRecord& u = network::NetworkState().Units[3];
  EXPECT_EQ(u.Name.trimmed(), "HB9ZZ");
  EXPECT_FLOAT_EQ(u.Latitude, 47.5f);
  EXPECT_EQ(network::NetworkState().UnitIconByte[3], 26);
  EXPECT_EQ(w.List2->item(2)->text(), "HB9ZZ");
  w.Command8->click();
  EXPECT_EQ(w.Text1->text(), "r/32.5/51.7/51");
  w.Command7->click();
  EXPECT_EQ(w.Text1->text(), "t/p");
  w.PickTextFile = [](QWidget*, const QString& initial) { return initial; };
  w.Command6->click();
  EXPECT_EQ(replayed, dir.path() + "/APRS_log.txt");
  terrain::ResetTerrainState();
}

// A station's comment comes from the internet: shown as given, one that
// looks like markup keeps its tags and entities, and is not laid out as a
// heading (or a picture fetched by its name).
TEST_F(AprsDialog, AStationsDetailsThatLookLikeMarkupAreShownAsGiven) {
  const QString details = QStringLiteral("<h1>QRV</h1> 145.500 &amp; <img src=\"/tmp/x.png\">");
  AprsState().Stations[AprsState().Stations.Find(QStringLiteral("HB9ZZ"))].details = details;
  frmAPRS w;
  Quiet(w);
  w.List2->setCurrentRow(2);
  w.List1->setCurrentRow(1);  // HB9ZZ
  EXPECT_EQ(testsupport::ShownLabelText(w.Label5), details);
}

// A station assigned by hand renames its unit's line only: the first unit new
// stations may take over, and the ticks that show it, stay where they were,
// and OK stores them (the rename ran the tick handler on the renamed line, so
// OK let stations take over every unit from that one on).
TEST_F(AprsDialog, AssigningAStationLeavesTheFirstUnitChoice) {
  frmAPRS w;
  Quiet(w);
  w.List2->setCurrentRow(2);
  w.List1->setCurrentRow(1);  // HB9ZZ
  w.Command2->click();
  EXPECT_EQ(w.List2->item(2)->text(), "HB9ZZ");
  EXPECT_EQ(w.FirstUnitChoice(), 10);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(w.List2->item(i)->checkState() == Qt::Checked, i >= 9) << i;
  w.Command1->click();
  EXPECT_EQ(AprsState().AprsMinUnit, 10);
}

}  // namespace
}  // namespace livepos
