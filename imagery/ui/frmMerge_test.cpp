#include "imagery/ui/frmMerge.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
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
#include "terrain/terrainstate.h"
#include "testsupport/labeltext.h"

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

// The land-cover file's name is shown as given: one that looks like markup
// keeps its tag.
TEST_F(MergeDialogTest, ALandCoverFileNameThatLooksLikeMarkupIsShownAsGiven) {
  terrain::TerrainState().LandCoverFile = dir_.filePath(QStringLiteral("<b>cover.dat"));
  frmMerge dialog(nullptr, Demo(), {});
  dialog.Form_Load();
  terrain::TerrainState().LandCoverFile.clear();
  EXPECT_EQ(testsupport::ShownLabelText(dialog.Label8), QStringLiteral("<b>cover.dat")) << dialog.Label8->text().toStdString();
}

// A land-cover file of a long name (200 letters) leaves the dialog its width:
// the name is cut in its middle, its start and extension kept, and stands
// whole in the tool tip. Shown whole, it made the dialog 1,951 pixels wide.
TEST_F(MergeDialogTest, ALongLandCoverFileNameLeavesTheDialogItsWidth) {
  const QString name = QStringLiteral("L") + QString(200, QLatin1Char('a')) + QStringLiteral(".dat");
  int width = 0;
  for (const QString& file : {QStringLiteral("cover.dat"), name}) {
    terrain::TerrainState().LandCoverFile = dir_.filePath(file);
    frmMerge dialog(nullptr, Demo(), {});
    dialog.show();
    QApplication::processEvents();
    terrain::TerrainState().LandCoverFile.clear();
    if (file != name) {
      width = dialog.width();
      continue;
    }
    EXPECT_EQ(dialog.width(), width);
    EXPECT_TRUE(testsupport::ShowsNameCutInItsMiddle(dialog.Label8, name))
        << testsupport::ShownLabelText(dialog.Label8).toStdString();
  }
}

// The folder source's box has room for a path (it was squeezed to about
// 40 pixels beside its long caption).
TEST_F(MergeDialogTest, TheFolderBoxHasRoomForAPath) {
  core::SaveSettingValue(QStringLiteral("MergeSource"), QStringLiteral("100"));
  frmMerge dialog(nullptr, Demo(), {});
  dialog.Form_Load();
  dialog.show();
  ASSERT_FALSE(dialog.Text2->isHidden());
  EXPECT_GE(dialog.Text2->width(), 200);
  EXPECT_GE(dialog.Text3->width(), dialog.Text2->width());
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

// The preview shows what the chosen picture's box shows (a drawing not yet
// committed included), stretched whole into a box of the picture's aspect
// ratio, centred in the space under the list.
TEST_F(MergeDialogTest, ThePreviewShowsTheChosenBoxAtItsAspectRatio) {
  auto wide = std::make_shared<FakeMergeTarget>(400, 100, 9.2f, 47.6f, 9.8f, 47.3f, 0x000000);
  for (int32_t y = 1; y <= 100; ++y)
    for (int32_t x = 1; x <= 400; ++x) wide->box.At(x, y) = x <= 200 ? 0xFF0000u : 0x0000FFu;
  auto tall = std::make_shared<FakeMergeTarget>(100, 300, 9.2f, 47.6f, 9.8f, 47.3f, 0x00FF00);
  frmMerge dialog(nullptr, Demo(), {{QStringLiteral("wide.jpg"), wide}, {QStringLiteral("tall.jpg"), tall}});
  dialog.Form_Load();
  ASSERT_EQ(dialog.Combo1->currentIndex(), 0);
  const int space = std::min(dialog.PreviewSpace->width(), dialog.Combo1->width());
  const int spaceHeight = dialog.PreviewSpace->height();
  ASSERT_GT(space, 100);
  ASSERT_FALSE(dialog.Picture1->isHidden());
  QRect g = dialog.Picture1->geometry();
  EXPECT_EQ(g.width(), space);
  EXPECT_NEAR(g.height(), space / 4, 1);
  EXPECT_NEAR(g.top(), (spaceHeight - g.height()) / 2, 1);
  QImage shown = dialog.Picture1->pixmap().toImage();
  ASSERT_EQ(shown.size(), g.size());
  EXPECT_EQ(shown.pixel(2, g.height() / 2) & 0xFFFFFF, 0xFF0000u);             // the drawing, not the committed black
  EXPECT_EQ(shown.pixel(g.width() - 3, g.height() / 2) & 0xFFFFFF, 0x0000FFu);

  dialog.Combo1->setCurrentIndex(1);
  dialog.Combo1_Click();
  g = dialog.Picture1->geometry();
  EXPECT_EQ(g.height(), spaceHeight);
  EXPECT_NEAR(g.width(), spaceHeight / 3, 1);
  EXPECT_NEAR(g.left() + g.width() / 2, dialog.PreviewSpace->width() / 2, 1);
  EXPECT_EQ(dialog.Picture1->pixmap().toImage().pixel(g.width() / 2, 5) & 0xFFFFFF, 0x00FF00u);

  // No entry chosen: no preview.
  dialog.Combo1->setCurrentIndex(-1);
  dialog.Combo1_Click();
  EXPECT_TRUE(dialog.Picture1->isHidden());
}

// A picture wider than a pixel array holds (12000 pixels a side) cannot be
// previewed: the preview says so, with its size, as the merge itself does,
// where it stayed empty without a word; the next picture is shown again.
TEST_F(MergeDialogTest, ThePreviewOfAPictureTooLargeSaysSo) {
  auto huge = std::make_shared<FakeMergeTarget>(20, 2, 9.2f, 47.6f, 9.8f, 47.3f, 0);
  huge->frame.width = PixelArray::kMaxSide + 1;
  huge->box = PixelArray();  // what a picture that size gives
  auto small = std::make_shared<FakeMergeTarget>(40, 40, 9.2f, 47.6f, 9.8f, 47.3f, 0x00FF00);
  frmMerge dialog(nullptr, Demo(), {{QStringLiteral("huge.tif"), huge}, {QStringLiteral("small.jpg"), small}});
  dialog.Form_Load();
  ASSERT_EQ(dialog.Combo1->currentIndex(), 0);
  EXPECT_FALSE(dialog.Picture1->isHidden());
  EXPECT_TRUE(dialog.Picture1->text().contains(QStringLiteral("12001 x 2"))) << dialog.Picture1->text().toStdString();
  dialog.Combo1->setCurrentIndex(1);
  dialog.Combo1_Click();
  EXPECT_TRUE(dialog.Picture1->text().isEmpty());
  EXPECT_EQ(dialog.Picture1->pixmap().toImage().pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
}

TEST(MergePreviewPlace, FitsCentresAndRefusesEmptySizes) {
  struct Case {
    int sw, sh, w, h;
    QRect want;
  } const cases[] = {
      {400, 100, 200, 150, QRect(0, 50, 200, 50)},
      {100, 300, 200, 150, QRect(75, 0, 50, 150)},
      {200, 150, 200, 150, QRect(0, 0, 200, 150)},
      {10000, 1, 200, 150, QRect(0, 74, 200, 1)},  // never thinner than a pixel
      {0, 100, 200, 150, QRect()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frmMerge::PreviewPlace(c.sw, c.sh, c.w, c.h), c.want) << c.sw << " x " << c.sh;
}

}  // namespace
}  // namespace imagery
