/*
 * Checks the new-network dialog on its own and through the command that opens it. The fixture
 * gives each test a settings file in a temporary folder and fresh network and program state. A
 * test stores sizes first and builds the dialog afterwards, because the constructor reads them.
 * Typing is imitated with setText, whose signal runs the same handlers, and results are read from
 * the dialog's members, the network state and the settings.
 */
#include "network/ui/frmNewNet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTimer>

#include "core/messages.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/ui/commands.h"
#include "terrain/terrainstate.h"

namespace network {
namespace {

class FrmNewNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir_.filePath(QStringLiteral("zv.ini")));
    ResetNetworkState();
    core::ResetProgramSettings();
  }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    ResetNetworkState();
    core::ResetProgramSettings();
    // SetUp leaves the terrain state alone, so a map record written by a test has to be cleared
    // here or the next test would start with it.
    terrain::ResetTerrainState();
  }
  // Takes text, not numbers, so that empty and non-numeric entries can be stored too.
  static void Store(const char* n, const char* u, const char* s) {
    core::SaveSettingValue(QStringLiteral("NbNet"), QString::fromLatin1(n));
    core::SaveSettingValue(QStringLiteral("NbUnit"), QString::fromLatin1(u));
    core::SaveSettingValue(QStringLiteral("NbSystem"), QString::fromLatin1(s));
  }
  static bool Red(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }
  QTemporaryDir dir_;
};

// Stored sizes are raised to 5 and then clamped as typed; the box keeps
// what it was given, in red, and the estimate follows the values.
TEST_F(FrmNewNetTest, LoadRaisesStoredSizesAndShowsTheEstimate) {
  // N, U and S are the sizes after both steps. In the first row 3 nets become 5, while 5 units
  // pass the raising but lie under the minimum of 10, so U is 10 and the box is red. In the last
  // row the junk and the empty text both count as 0 and become 5, which for units again ends at
  // 10.
  const struct {
    const char *n, *u, *s;
    int32_t N, U, S;
    const char* estimate;
    bool unitsRed;
  } cases[] = {
      {"3", "5", "500", 5, 10, 500, "44K", true},
      {"25", "50", "25", 25, 50, 25, "80K", false},
      {"50", "2000", "2000", 50, 2000, 2000, "201023K", false},
      {"1", "12", "27", 5, 12, 27, "5K", false},  // 4828 bytes
      {"junk", "", "31", 5, 10, 31, "5K", true},  // 4724 bytes
  };
  for (const auto& c : cases) {
    Store(c.n, c.u, c.s);
    frmNewNet dialog;
    EXPECT_EQ(dialog.N, c.N) << c.n;
    EXPECT_EQ(dialog.U, c.U) << c.u;
    EXPECT_EQ(dialog.S, c.S) << c.s;
    EXPECT_EQ(dialog.Label5->text(), QString::fromLatin1(c.estimate)) << c.n;
    EXPECT_EQ(Red(dialog.Text2), c.unitsRed) << c.u;
  }
  Store("3", "5", "500");
  frmNewNet dialog;
  EXPECT_EQ(dialog.Text2->text(), QStringLiteral("5"));  // shown as loaded
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("قالب بندی شبکه جدید"));
}

TEST_F(FrmNewNetTest, TypingClampsAndPaintsRedTheButtonsFillTheBoxes) {
  Store("25", "50", "25");
  frmNewNet dialog;
  dialog.Text1->setText(QStringLiteral("60"));
  EXPECT_EQ(dialog.N, 50);
  EXPECT_TRUE(Red(dialog.Text1));
  dialog.Text2->setText(QStringLiteral("5"));
  EXPECT_EQ(dialog.U, 10);
  // One net is accepted when typed, where a stored 1 would be raised to 5; a text back in range
  // also loses its red.
  dialog.Text1->setText(QStringLiteral("1"));
  dialog.Text2->setText(QStringLiteral("12"));
  dialog.Text3->setText(QStringLiteral("27"));
  EXPECT_FALSE(Red(dialog.Text1));
  // K is a thousand bytes: 3500 makes 3.5, which rounds to 4. Divided by 1024 it would read 3K.
  EXPECT_EQ(dialog.Label5->text(), QStringLiteral("4K"));  // 3500 bytes
  dialog.Text1->setText(QStringLiteral("3"));
  dialog.Text3->setText(QStringLiteral("31"));
  EXPECT_EQ(dialog.Label5->text(), QStringLiteral("4K"));  // 4500 bytes, half to even
  dialog.Command2_Click();
  EXPECT_EQ(dialog.Text1->text(), QStringLiteral("25"));
  EXPECT_EQ(dialog.Label5->text(), QStringLiteral("80K"));

  terrain::TerrainState().MapRecord.CentreLongitude = 9.75f;
  terrain::TerrainState().MapRecord.CentreLatitude = 47.5f;
  terrain::TerrainState().MapRecord.SizeKm = 30;
  dialog.Command3_Click();
  EXPECT_FLOAT_EQ(core::ProgramSettings().HomeLon, 9.75f);
  EXPECT_FLOAT_EQ(core::ProgramSettings().HomeLat, 47.5f);
  // Only the size is looked for, as direction marks stand between the parts of the line; number
  // and unit share one isolate and stay together.
  EXPECT_TRUE(dialog.Label6->text().contains(QStringLiteral("30.00 Km"))) << dialog.Label6->text().toStdString();
}

// There is no cancel: Escape right after opening, the close box and confirm
// all re-create the arrays with the sizes shown and keep them as settings.
TEST_F(FrmNewNetTest, EveryCloseAllocatesTheShownSizesAndStoresThem) {
  // The sizes and the state are set afresh on each pass, because the pass before has stored 10
  // units and allocated arrays that would satisfy the checks by themselves.
  for (int way = 0; way < 3; ++way) {
    Store("3", "5", "500");
    ResetNetworkState();
    frmNewNet dialog;
    // The dialog has to be visible: Qt's close event rejects a dialog only while it is shown, and
    // a hidden one would meet the isVisible check without closing.
    dialog.show();
    if (way == 0) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&dialog, &escape);
    }
    else if (way == 1) dialog.close();
    else dialog.Command1->click();
    EXPECT_FALSE(dialog.isVisible()) << way;
    EXPECT_EQ(NetworkState().NetCount, 5) << way;
    EXPECT_EQ(NetworkState().UnitCount, 10) << way;
    EXPECT_EQ(NetworkState().SystemCount, 500) << way;
    EXPECT_EQ(core::GetSettingValue(QStringLiteral("NbUnit"), QString()), QStringLiteral("10")) << way;
  }
}

// File > new network: No changes nothing; a cancelled clean-up stops before
// the dialog; Yes through the dialog starts a new numbered project.
TEST_F(FrmNewNetTest, NewNetworkCommandAsksCleansUpAndStartsANumberedProject) {
  Store("4", "20", "12");
  NetworkState().ProjectFileName = QStringLiteral("old.net");
  NetworkState().NewNetworkFolder = dir_.path();
  const QString keepCurrent = QDir::currentPath();
  int32_t answer = core::vbNo;
  QStringList prompts;
  // Answers in place of a message box. It holds answer by reference, so changing that between
  // calls changes the next reply.
  const core::MessageSink oldSink = core::SetMessageSink([&](const QString& p, int32_t) {
    prompts << p;
    return answer;
  });
  bool cancelClean = true;
  int cleans = 0;
  // True means the clean-up was cancelled, so the second call leaves the old project name in
  // place.
  NetworkPorts().CleanNet = [&] {
    ++cleans;
    return cancelClean;
  };
  NewNetwork(nullptr);
  ASSERT_EQ(prompts.size(), 1);
  EXPECT_TRUE(prompts[0].endsWith(QString::fromUtf8("شبکه \r\nold.net؟")));
  EXPECT_EQ(cleans, 0);
  answer = core::vbYes;
  NewNetwork(nullptr);
  EXPECT_EQ(cleans, 1);
  EXPECT_EQ(NetworkState().ProjectFileName, QStringLiteral("old.net"));
  cancelClean = false;
  // NewNetwork blocks until its dialog closes, so the click is queued beforehand and runs inside
  // the dialog's event loop.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<frmNewNet*>(w)) d->Command1->click();
  });
  NewNetwork(nullptr);
  EXPECT_EQ(NetworkState().NetCount, 5);
  EXPECT_EQ(NetworkState().UnitCount, 20);
  EXPECT_EQ(NetworkState().ProjectFileName, QDir(dir_.path()).filePath(QStringLiteral("net1.net")));
  // The port and the sink refer to locals of this test, so both are taken out before it returns;
  // the working folder belongs to the whole process and is put back for later tests.
  NetworkPorts().CleanNet = nullptr;
  core::SetMessageSink(oldSink);
  QDir::setCurrent(keepCurrent);
}

}  // namespace
}  // namespace network
