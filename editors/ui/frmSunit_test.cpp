/*
 * Checks the S-meter scale dialog by storing a scale of four numbers, opening a dialog on it and
 * driving its controls from code. The four run level and dB step below 30 MHz, then level and step
 * from 30 MHz. Results are read from the controls, from the dialog's working copy, or from the
 * program's scale once the dialog is gone. That scale is shared state, so the fixture resets it
 * around each test.
 */
#include "editors/ui/frmSunit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "core/programsettings.h"
#include "core/settings.h"

namespace editors {
namespace {

class SMeterDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    core::ResetProgramSettings();
  }
  void TearDown() override { core::ResetProgramSettings(); }
  static void Store(const SMeterValues& v) { StoreProgramSMeterScale(v); }
  // Returns one band's 13 labels, starting at 1 or 21: twelve S marks, then the band's caption.
  static QStringList Levels(const frmSunit& w, int first) {
    QStringList out;
    for (int i = first; i < first + 13; ++i) out << w.Label5[size_t(i)]->text();
    return out;
  }
  static bool Red(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }
  QTemporaryDir dir;
};

TEST_F(SMeterDialog, OpensOnThePresetTheScaleHolds) {
  struct {
    const char* what;
    SMeterValues stored;
    int preset;
    bool absolute, editable;
  } cases[] = {
      {"start-up defaults", {0, 6, 0, 3}, 0, false, false},
      {"IARU Region 1", {50.06f, 6, 5.01f, 6}, 1, true, false},
      {"IARU levels with a 3 dB step", {50.06f, 6, 5.01f, 3}, 2, true, true},
      {"custom with a level 0", {0, 5, 4, 2}, 2, false, true},
  };
  for (const auto& c : cases) {
    Store(c.stored);
    frmSunit w;
    EXPECT_TRUE(w.Option2[size_t(c.preset)]->isChecked()) << c.what;
    EXPECT_EQ(w.Option1[1]->isChecked(), c.absolute) << c.what;
    // The dialog is never shown, so isVisible would be false throughout; isVisibleTo tells what
    // showing it would reveal.
    EXPECT_EQ(w.Text1[1]->isVisibleTo(&w), c.absolute) << c.what;
    EXPECT_EQ(w.Text1[3]->isVisibleTo(&w), c.absolute) << c.what;
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(w.Text1[size_t(i)]->isEnabled(), c.editable) << c.what << i;
    EXPECT_EQ(w.Option1[0]->isEnabled(), c.editable) << c.what;
    if (!c.absolute) {
      EXPECT_EQ(Levels(w, 1).join(QLatin1Char('|')), QStringLiteral("||||||||||||< 30MHz")) << c.what;
      EXPECT_EQ(Levels(w, 21).last(), QStringLiteral(">= 30MHz")) << c.what;
    }
  }
}

TEST_F(SMeterDialog, IaruRegion1Levels) {
  Store({50.06f, 6, 5.01f, 6});
  frmSunit w;
  // Each 6 dB step divides by about 1.995, so 50.06 gives 25.09 one mark down; the three marks
  // above S9 add 10 dB each, the first being 50.06 * 3.162 = 158.3.
  EXPECT_EQ(Levels(w, 1), QStringList({"0.2", "0.4", "0.79", "1.58", "3.16", "6.3", "12.57", "25.09", "50.1", "158.3",
                                       "500.6", "1583", "< 30MHz"}));
  EXPECT_EQ(Levels(w, 21), QStringList({"0.02", "0.04", "0.08", "0.16", "0.32", "0.63", "1.26", "2.51", "5", "15.8",
                                        "50.1", "158.4", ">= 30MHz"}));
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("50.06"));
  EXPECT_EQ(w.Text1[3]->text(), QStringLiteral("5.01"));
}

TEST_F(SMeterDialog, CustomLevelsWaitForAbsoluteAndClamp) {
  Store({0, 0, 0, 0});
  frmSunit w;
  EXPECT_TRUE(w.Option2[2]->isChecked());
  EXPECT_EQ(w.Working, (SMeterValues{50.06f, 6, 5.01f, 3}));  // a stored step of 0 shows 6 and 3
  w.Option1[1]->setChecked(true);
  EXPECT_TRUE(w.Text1[1]->isVisibleTo(&w));
  EXPECT_EQ(w.Label5[9]->text(), QStringLiteral("50.1"));
  w.Text1[1]->setText(QStringLiteral("0"));
  EXPECT_EQ(w.Working[0], 0.005f);
  EXPECT_TRUE(Red(w.Text1[1]));
  // Out-of-range text stays red in its box while the working copy takes the nearest limit, here
  // 20.
  w.Text1[2]->setText(QStringLiteral("25"));
  EXPECT_EQ(w.Working[1], 20);
  EXPECT_TRUE(Red(w.Text1[2]));
  w.Text1[2]->setText(QStringLiteral("10"));
  EXPECT_FALSE(Red(w.Text1[2]));
}

TEST_F(SMeterDialog, OkStoresCancelDoesNot) {
  Store({50.06f, 6, 5.01f, 3});
  {
    frmSunit w;
    w.Text1[1]->setText(QStringLiteral("20"));
    w.Text1[4]->setText(QStringLiteral("4"));
    w.Command2->click();  // Cancel
  }
  EXPECT_EQ(ProgramSMeterScale(), (SMeterValues{50.06f, 6, 5.01f, 3}));
  {
    frmSunit w;
    w.Text1[1]->setText(QStringLiteral("20"));
    w.Text1[4]->setText(QStringLiteral("4"));
    w.Command1->click();  // OK, absolute
  }
  EXPECT_EQ(ProgramSMeterScale(), (SMeterValues{20, 6, 5.01f, 4}));
  {
    frmSunit w;
    w.Option1[0]->setChecked(true);  // relative
    w.Text1[2]->setText(QStringLiteral("5"));
    w.Command1->click();
  }
  // Relative is stored as 0 in both levels; the 4 is the step the previous dialog stored.
  EXPECT_EQ(ProgramSMeterScale(), (SMeterValues{0, 5, 0, 4}));
}

}  // namespace
}  // namespace editors
