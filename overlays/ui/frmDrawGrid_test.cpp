// The grid dialog's Latin step captions in the right-to-left window.
#include "overlays/ui/frmDrawGrid.h"

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "core/numbertext.h"
#include "testsupport/settingsrows.h"

namespace overlays {
namespace {

// "10 degrees" showed as "degrees 10": each Latin step caption is isolated
// left to right for display, its words unchanged.
TEST(GridDialogTest, LatinStepCaptionsReadLeftToRight) {
  frmDrawGrid d(nullptr);
  const QChar isolate(0x2066), pop(0x2069);
  const struct {
    QRadioButton* button;
    const char* bare;
  } cases[] = {{d.Option2[0], "10 degrees"}, {d.Option2[2], "15 minutes"}, {d.Option2[4], "0.1 degree"},
               {d.Option3[8], "100 m"}, {d.Option3[10], "10 km"}};
  for (const auto& c : cases) {
    const QString shown = c.button->text();
    EXPECT_EQ(shown, isolate + QString::fromLatin1(c.bare) + pop) << c.bare;
  }
}

using GridSettingsTest = testsupport::SettingsFileTest;

// The other UTM spacing Draw stores comes back in the next dialog as the same
// single-precision number (seven significant digits came back as six, a
// spacing above 999,999 m in exponent form).
TEST_F(GridSettingsTest, OtherSpacingComesBackInTheNextDialog) {
  const char* typed[] = {"1234.567", "2500000", "1234567"};
  for (const char* text : typed) {
    {
      frmDrawGrid d(nullptr);
      d.Option1[2]->setChecked(true);
      d.Option3[11]->setChecked(true);
      d.Text1->setText(QString::fromLatin1(text));
      d.Command1_Click();
    }
    frmDrawGrid again(nullptr);
    EXPECT_EQ(again.Text1->text(), QString::fromLatin1(text));
    double spacing = 0;
    EXPECT_TRUE(core::ReadNumberText(again.Text1->text(), spacing));
    EXPECT_EQ(float(spacing), QByteArray(text).toFloat()) << text;
  }
}

}  // namespace
}  // namespace overlays
