#include "imagery/ui/frmMerge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "imagery/fakemergetarget.h"
#include "imagery/webtiles.h"

namespace imagery {
namespace {

using testing::FakeMergeTarget;

std::shared_ptr<FakeMergeTarget> Demo() {
  return std::make_shared<FakeMergeTarget>(500, 500, 9.167316f, 47.67497f, 9.832684f, 47.22503f, 0);
}

class MergeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    core::SetSettingsFilePath(dir_.path() + QStringLiteral("/zvw.ini"));
    MergeDialog() = MergeDialogState();
  }
  QTemporaryDir dir_;
};

TEST_F(MergeDialogTest, LoadRestoresTheSourceOfTheSavedCode) {
  struct Case {
    const char* code;
    int source;
    int button;  // the sub-option button chosen in a new run, 0 none
  } const cases[] = {{"401", 4, 400}, {"1250", 11, 0}, {"-5", 0, 0}, {"250", 2, 200}, {"802", 8, 801}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    MergeDialog() = MergeDialogState();
    core::SaveSettingValue(QStringLiteral("MergeSource"), QLatin1String(c.code));
    frmMerge dialog(nullptr, Demo(), {});
    dialog.Form_Load();
    EXPECT_EQ(MergeDialog().source, c.source);
    EXPECT_TRUE(dialog.Source[c.source]->isChecked());
    for (const auto& [index, frame] : dialog.SourceFrame) EXPECT_EQ(!frame->isHidden(), index == c.source) << index;
    if (c.button) {
      EXPECT_TRUE(dialog.Source[c.button]->isChecked()) << c.button;
    }
  }
}

TEST_F(MergeDialogTest, ZoomAndResolutionFollowTheTargetsScale) {
  frmMerge dialog(nullptr, Demo(), {});
  dialog.Form_Load();
  EXPECT_EQ(dialog.HScroll[3]->value(), 10);
  EXPECT_EQ(dialog.HScroll[7]->value(), 10);
  // 0.45 degrees over 499 pixels is about 100 m a pixel: "32m".
  EXPECT_TRUE(dialog.Option1[5]->isChecked());
}

TEST_F(MergeDialogTest, DrawStoresTheOptionsAndNamesTheRoutine) {
  core::SaveSettingValue(QStringLiteral("MergeSource"), QStringLiteral("1100"));
  frmMerge dialog(nullptr, Demo(), {});
  dialog.Form_Load();
  dialog.Mode[1]->click();
  dialog.HScroll1->setValue(25);
  dialog.HScroll2->setValue(30);
  dialog.HScroll[5]->setValue(11);
  dialog.Apply_Click();
  ASSERT_TRUE(dialog.Drawn());
  EXPECT_EQ(dialog.Call().routine, MergeRoutine::WebTiles);
  EXPECT_EQ(dialog.Call().kind, kOpenStreetMap);
  EXPECT_EQ(dialog.Call().zoom, 11);
  EXPECT_EQ(dialog.ModeChosen(), 1);
  EXPECT_FLOAT_EQ(core::ProgramSettings().MergeContrast, 2.5f);
  EXPECT_FLOAT_EQ(core::ProgramSettings().MergeBrightness, 1.5f);
  // Closing saved the settings, the source's sliders among them.
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("MergeSource"), QString()), QStringLiteral("1100"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("MergeCon 11"), QString()), QStringLiteral("2.5"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("MergeMode"), QString()), QStringLiteral("1"));
}

TEST_F(MergeDialogTest, AnotherPictureWithAnEmptyListChoosesNone) {
  core::SaveSettingValue(QStringLiteral("MergeSource"), QStringLiteral("0"));
  frmMerge dialog(nullptr, Demo(), {});
  dialog.Form_Load();
  EXPECT_EQ(dialog.Combo1->count(), 0);
  dialog.Apply_Click();
  EXPECT_EQ(dialog.Call().routine, MergeRoutine::Picture);
  EXPECT_EQ(dialog.ChosenPicture(), nullptr);
}

TEST_F(MergeDialogTest, AnUnknownLastMergeKeepsTheFirstEntry) {
  core::SaveSettingValue(QStringLiteral("LastMerge"), QStringLiteral("gone.jpg"));
  auto a = Demo(), b = Demo();
  frmMerge dialog(nullptr, Demo(), {{QStringLiteral("a.jpg"), a}, {QStringLiteral("b.jpg"), b}});
  dialog.Form_Load();
  EXPECT_EQ(dialog.Combo1->currentIndex(), 0);
  core::SaveSettingValue(QStringLiteral("LastMerge"), QStringLiteral("b.jpg"));
  frmMerge again(nullptr, Demo(), {{QStringLiteral("a.jpg"), a}, {QStringLiteral("b.jpg"), b}});
  again.Form_Load();
  EXPECT_EQ(again.ChosenPicture(), b);
}

}  // namespace
}  // namespace imagery
