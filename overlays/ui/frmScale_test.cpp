// The scale bar's corner buttons in the right-to-left dialog: each stands
// for the corner where it is seen; a stored bar reopened and drawn again.
#include "overlays/ui/frmScale.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "overlays/overlaysettings.h"
#include "overlays/scalebar.h"
#include "overlays/testpicture.h"
#include "testsupport/settingsrows.h"

namespace overlays {
namespace {

TEST(ScaleDialogTest, EachCornerButtonSitsInTheCornerItStandsFor) {
  frmScale d(nullptr, nullptr);
  ASSERT_EQ(d.layoutDirection(), Qt::RightToLeft);
  d.show();
  auto at = [&](int i) { return d.Option2[size_t(i)]->mapTo(&d, QPoint(0, 0)); };
  // 1 upper left, 2 upper right, 3 lower left, 4 lower right.
  EXPECT_LT(at(1).x(), at(2).x());
  EXPECT_LT(at(3).x(), at(4).x());
  EXPECT_EQ(at(1).x(), at(3).x());
  EXPECT_LT(at(1).y(), at(3).y());
  EXPECT_EQ(at(1).y(), at(2).y());
}

using ScaleDialogSettingsTest = testsupport::SettingsFileTest;

// The dialog reopens a bar in nautical miles, feet or miles with its stored
// length rounded to a whole number; a length under one unit (0.5 NM came
// back as 0, and Draw then drew a bar of 0.0001 NM) comes back as stored.
TEST_F(ScaleDialogSettingsTest, AStoredBarReopensAndDrawsAgain) {
  QLocale::setDefault(QLocale::c());
  struct Case {
    const char* unit;
    const char* stored;
    const char* shown;
    double value;  // of the bar drawn again
    const char* label;
  } cases[] = {
      {"3", "0.5", "0.5", 0.5, "0.5 NM"},
      {"5", "0.3", "0.3", 0.3, "0.3 mi"},
      {"4", " 0.25 ", "0.25", 0.25, "0.25 '"},
      {"5", "2.5", "2", 2, "2 mi"},  // whole numbers, halves to even
      {"3", "1.5", "2", 2, "2 NM"},
      {"3", "0", "0", 0.0001, "0.0001 NM"},  // as typed before: the smallest bar
  };
  for (const Case& c : cases) {
    SaveOverlaySetting("DistanceUnit", QString::fromLatin1(c.unit));
    SaveOverlaySetting("DistanceValue", QString::fromLatin1(c.stored));
    SaveOverlaySetting("LegendPosition", QStringLiteral("1"));
    testing::AnnotationStandIn picture(600, 400, 9, 47.5f, 10, 47);
    frmScale d(nullptr, &picture);
    EXPECT_EQ(d.Text1->text(), QString::fromLatin1(c.shown)) << c.stored;
    d.Command1->click();
    EXPECT_EQ(picture.Texts(), std::vector<std::string>{c.label}) << c.stored;
    ASSERT_FALSE(picture.painted.empty());
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(picture.painted[0].c_str(), "box %lf,%lf-%lf,%lf", &x1, &y1, &x2, &y2), 4);
    EXPECT_NEAR(x2 - x1, c.value * KilometresPerUnit(int16_t(QByteArray(c.unit).toInt())) * d.PixelsPerKm(), 1)
        << c.stored;
  }
}

// A bar of no length is refused with a box saying why, nothing drawn and the
// dialog left open: a picture under 50 pixels wide has no measured scale,
// and a stored unit beyond the table selects none (each drew a 0-pixel box
// labelled "10 km" or "10 " half off the picture's left edge). Picking a
// unit then draws.
TEST_F(ScaleDialogSettingsTest, ABarOfNoLengthIsRefusedSayingWhy) {
  struct Case {
    const char* what;
    int32_t width, height;
    const char* storedUnit;
    const char* said;  // the end of the box's text
    bool drawsAfterPickingAUnit;
  } cases[] = {
      {"a picture 40 pixels wide", 40, 30, "2", ": 40 x 30", false},
      {"a stored unit of 7", 600, 400, "7", "انتخاب نشده است", true},  // no unit is chosen
      // Past 16 bits: no unit either (it wrapped to 3 and opened with nautical miles).
      {"a stored unit of 65539", 600, 400, "65539", "انتخاب نشده است", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveOverlaySetting("DistanceUnit", QString::fromLatin1(c.storedUnit));
    SaveOverlaySetting("DistanceValue", QStringLiteral("10"));
    SaveOverlaySetting("LegendPosition", QStringLiteral("1"));
    testing::AnnotationStandIn picture(c.width, c.height, 9, 47.5f, 10, 47);
    testing::BoundOverlays ports(&picture);
    testing::MessageRecorder shown;
    frmScale d(nullptr, &picture);
    d.show();
    d.Text1->setText(QStringLiteral("10"));
    if (c.width < 50) d.Option1[2]->click();
    d.Command1->click();
    ASSERT_EQ(shown.prompts.size(), 1u);
    EXPECT_TRUE(shown.prompts[0].endsWith(QString::fromUtf8(c.said))) << shown.prompts[0].toStdString();
    EXPECT_TRUE(picture.painted.empty());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(OverlaySetting("DistanceUnit"), QString::fromLatin1(c.storedUnit));
    d.Option1[2]->click();
    d.Command1->click();
    EXPECT_EQ(picture.Texts().empty(), !c.drawsAfterPickingAUnit);
    EXPECT_EQ(shown.prompts.size(), c.drawsAfterPickingAUnit ? 1u : 2u);
  }
  core::ResetJobControl();
}

// Draw when the bar's drawing or the keep question throws: the dialog
// closes with the bar taken off and a box saying so, or the keep question's
// job state put back; the throw went on out of the dialog's button, or left
// the state on, and every command that waits for no job refused to run.
TEST_F(ScaleDialogSettingsTest, ADrawThatThrowsIsSaidAndLeavesNoJobOn) {
  class RefusingWindow : public testing::AnnotationStandIn {
   public:
    using AnnotationStandIn::AnnotationStandIn;
    void Refresh() override {
      if (refuse) throw std::runtime_error("refresh refused");
    }
    bool refuse = false;
  };
  struct Case {
    const char* what;
    bool drawingThrows, keepThrows;
    size_t boxes;  // messages said
    bool barStays;
  } cases[] = {
      {"the bar's drawing throws", true, false, 1, false},
      {"the keep question throws", false, true, 0, true},
  };
  for (const Case& c : cases) {
    core::ResetJobControl();
    SaveOverlaySetting("DistanceValue", QStringLiteral("1"));
    RefusingWindow picture(600, 400, 9, 47.5f, 10, 47);
    picture.refuse = c.drawingThrows;
    testing::BoundOverlays ports(&picture);
    if (c.keepThrows)
      pictures::WindowActs().AskKeep = [](pictures::Picture&, const QString&) -> bool {
        throw std::runtime_error("keep question refused");
      };
    testing::MessageRecorder shown;
    frmScale d(nullptr, &picture);
    EXPECT_NO_THROW(d.Command1->click()) << c.what;
    EXPECT_EQ(shown.prompts.size(), c.boxes) << c.what;
    if (c.boxes > 0 && !shown.prompts.empty()) {
      EXPECT_TRUE(shown.prompts[0].contains(QStringLiteral("refresh refused"))) << shown.prompts[0].toStdString();
    }
    EXPECT_EQ(picture.Texts().empty(), !c.barStays) << c.what;
    EXPECT_EQ(core::JobState(), 0) << c.what;
    EXPECT_FALSE(d.isVisible()) << c.what;
  }
  core::ResetJobControl();
}

}  // namespace
}  // namespace overlays
