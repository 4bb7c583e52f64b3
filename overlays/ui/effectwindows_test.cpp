// The effect windows' own rules: what they read from the settings, the
// rotation's clamps and its refusal of a box that holds no number.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

#include <gtest/gtest.h>

#include "core/numbertext.h"
#include "core/settings.h"
#include "network/networkstate.h"
#include "overlays/effectports.h"
#include "overlays/testpicture.h"
#include "core/ui/dialogs.h"
#include "overlays/ui/frmCircle.h"
#include "overlays/ui/frmContour.h"
#include "overlays/ui/frmDrawGrid.h"
#include "overlays/ui/frmFlood.h"
#include "overlays/ui/frmRotate.h"
#include "overlays/ui/frmShadow.h"
#include "overlays/ui/frmStrat.h"

namespace overlays {
namespace {

// The band's uniform box writes the project's plot style at once, Draw or
// not: a window left with the box changed marks the project changed, so that
// exit offers to save it (it went unsaved without a word); one left with the
// box as it was marks nothing.
TEST(EffectWindowsTest, TheBandsUniformBoxMarksTheProjectChangedWhenItChangedTheStyle) {
  network::NetworkStateRecord& net = network::NetworkState();
  for (const int clicks : {0, 1, 2}) {
    net.CoverageSettings.AreaStyle = 1;
    net.NetworkChanged = 0;
    {
      frmStrat d;
      for (int k = 0; k < clicks; ++k) d.Check1->click();
      d.reject();
    }
    EXPECT_EQ(net.CoverageSettings.AreaStyle, clicks == 1 ? 3 : 1) << clicks;
    EXPECT_EQ(net.NetworkChanged, clicks == 1 ? -1 : 0) << clicks;
  }
  network::ResetNetworkState();
}

TEST(EffectWindowsTest, FloodReadsModeAndFlatBoxFromTheSettings) {
  struct Case {
    const char* height;
    const char* mode;
    bool flat;
    int16_t index;
  } cases[] = {
      {"2", "7", false, 2},     // the mode clamped into 0..2
      {"-3", "1.5", true, 2},   // a half to the even neighbour
      {"abc", "0.5", true, 0},  // no number is flat
      {" 1 ", "-4", false, 0},
  };
  for (const Case& c : cases) {
    core::SaveSettingValue(QStringLiteral("FloodHeight"), QString::fromLatin1(c.height));
    core::SaveSettingValue(QStringLiteral("FloodMod"), QString::fromLatin1(c.mode));
    frmFlood d;
    EXPECT_EQ(d.Check1->isChecked(), c.flat) << c.height;
    EXPECT_EQ(d.Text1->isEnabled(), !c.flat) << c.height;
    EXPECT_EQ(d.CurrentMode(), c.index) << c.mode;
    EXPECT_TRUE(d.Mode[size_t(c.index)]->isChecked()) << c.mode;
  }
}

TEST(EffectWindowsTest, ShadowClampsStoredValuesAndContourDefaultsKeepBold) {
  core::SaveSettingValue(QStringLiteral("LightElevation"), QStringLiteral("95"));
  core::SaveSettingValue(QStringLiteral("LightReduction"), QStringLiteral("no"));
  frmShadow shadow;
  EXPECT_EQ(shadow.Text1->text(), QStringLiteral("80"));
  EXPECT_EQ(shadow.Text2->text(), QString());

  core::SaveSettingValue(QStringLiteral("Contour"), QStringLiteral("20"));
  core::SaveSettingValue(QStringLiteral("ContourMod"), QStringLiteral("1"));
  frmContour contour;
  EXPECT_TRUE(contour.Option1[0]->isChecked());
  EXPECT_FALSE(contour.Label1->font().bold());
  contour.Command4->click();
  EXPECT_TRUE(contour.Label1->font().bold());
  EXPECT_FALSE(contour.Command4->font().bold());
  contour.Command3->click();
  EXPECT_EQ(contour.Text1->text(), QStringLiteral("50"));
  EXPECT_EQ(contour.SwatchColor(), kDefaultContourColor);
  EXPECT_TRUE(contour.Option1[1]->isChecked());
  EXPECT_TRUE(contour.Label1->font().bold());
}

// The contour interval the dialog keeps reads as the same number under
// another locale: kept as typed, "12,5" saved under German opened under C as
// a box that holds no number, and Draw drew no contours.
TEST(EffectWindowsTest, TheContourIntervalKeptReadsTheSameUnderAnotherLocale) {
  const QLocale before;
  for (const QLocale& saved : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Persian, QLocale::Iran)}) {
    SCOPED_TRACE(saved.name().toStdString());
    QLocale::setDefault(saved);
    {
      frmContour d;
      d.Text1->setText(saved.toString(12.5));
      d.Command1_Click();
    }
    EXPECT_EQ(core::GetSettingValue(QStringLiteral("Contour"), QString()), QStringLiteral("12.5"));
    QLocale::setDefault(QLocale::c());
    frmContour d;
    double interval = 0;
    EXPECT_TRUE(core::ReadNumberText(d.Text1->text(), interval) && interval == 12.5) << d.Text1->text().toStdString();
  }
  QLocale::setDefault(before);
  core::SaveSettingValue(QStringLiteral("Contour"), QStringLiteral("50"));
}

// A stored colour is hand-editable text: a number that is no RGB value
// (1e20, which made an integer was undefined, a negative one, one past 24
// bits, one too large for a double) opens the dialog with its default colour;
// a colour is taken as stored.
TEST(EffectWindowsTest, AStoredColourThatIsNoColourOpensWithTheDefault) {
  struct Dialog {
    const char* key;
    int32_t fallback;
    std::function<QColor()> open;  // the swatch of a dialog opened now
  };
  const auto swatch = [](QFrame* f) { return f->palette().color(QPalette::Window); };
  const Dialog dialogs[] = {
      {"ContourCol", kDefaultContourColor, [&] { frmContour d; return swatch(d.Shape1); }},
      {"FloodCol", kDefaultFloodColor, [&] { frmFlood d; return swatch(d.Shape1); }},
      {"Stratcol", kDefaultBandColor, [&] { frmStrat d; return swatch(d.Shape1); }},
      {"ContourCol", kDefaultOverlayLineColor, [&] { frmDrawGrid d; return swatch(d.Shape1); }},
      {"ContourCol", kDefaultOverlayLineColor,
       [&] {
         frmCircle d(nullptr);
         d.Option3[1]->click();  // the rings' own colour
         return swatch(d.Shape1);
       }},
  };
  struct Case {
    const char* stored;
    int32_t colour;  // -1: the dialog's default
  } cases[] = {
      {"1e20", -1}, {"-1", -1}, {"16777216", -1}, {"1e400", -1}, {"-1e20", -1},
      {"16777215", 16777215}, {"255", 255}, {"65280.7", 65280}, {"0", 0},
  };
  for (const Dialog& dialog : dialogs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(dialog.key) + " " + c.stored);
      core::SaveSettingValue(QString::fromLatin1(dialog.key), QString::fromLatin1(c.stored));
      const int32_t expected = c.colour < 0 ? dialog.fallback : c.colour;
      EXPECT_EQ(dialog.open(), core::FromRgbValue(uint32_t(expected)));
    }
  }
  core::SaveSettingValue(QStringLiteral("ContourCol"), QString::number(kDefaultOverlayLineColor));
  core::SaveSettingValue(QStringLiteral("FloodCol"), QString::number(kDefaultFloodColor));
  core::SaveSettingValue(QStringLiteral("Stratcol"), QString::number(kDefaultBandColor));
}

TEST(EffectWindowsTest, RotationClampsAndRefusesBoxesThatHoldNoNumber) {
  testing::AnnotationStandIn picture(400, 300, 9, 48, 10, 47);
  testing::BoundOverlays ports(&picture);
  std::vector<geodesy::PictureFrame> opened;
  EffectPorts().OpenMergedPicture = [&](pictures::Picture&, const geodesy::PictureFrame& f, const QString&) {
    opened.push_back(f);
  };
  testing::MessageRecorder messages;
  {
    frmRotate d;
    d.Text2->setText(QStringLiteral("two"));
    d.Command1->click();
    EXPECT_EQ(messages.prompts.size(), 1u);
    EXPECT_TRUE(messages.prompts[0].startsWith(d.Label2->text()));
    EXPECT_TRUE(opened.empty());
    d.Text2->setText(QStringLiteral("1"));
    d.Command1->click();  // angle 0, factor 1: nothing
    EXPECT_TRUE(opened.empty());
  }
  {
    frmRotate d;
    d.Text1->setText(QStringLiteral("720"));  // 360: an unturned copy
    d.Text2->setText(QStringLiteral("0.01"));  // 0.05
    d.Command1->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].width, 20);
    EXPECT_EQ(opened[0].height, 15);
  }
  EffectPorts() = EffectPortSet{};
}

}  // namespace
}  // namespace overlays
