// The range-ring dialog's place on a small screen.
#include "overlays/ui/frmCircle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "core/numbertext.h"
#include "testsupport/settingsrows.h"

namespace overlays {
namespace {

// Opened over a main window that fills the screen, the dialog lies wholly
// inside the screen's work area.
TEST(RangeRingDialogTest, OpensInsideTheScreen) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect work = screen->availableGeometry();
  QWidget main;
  main.setGeometry(work);
  frmCircle d(&main);
  EXPECT_TRUE(work.contains(d.geometry())) << d.geometry().y() << " + " << d.geometry().height() << " in "
                                           << work.height();
}

using RangeRingSettingsTest = testsupport::SettingsFileTest;

// The custom step and the maximum Draw stores come back in the next dialog as
// the same single-precision numbers: seven significant digits and whole
// numbers above 999,999 (a range in feet) included.
TEST_F(RangeRingSettingsTest, StepAndMaximumComeBackInTheNextDialog) {
  const char* typed[] = {"12.34567", "1234567", "0.1234567", "2.5"};
  for (const char* text : typed) {
    {
      frmCircle d(nullptr);
      d.Option3[1]->click();
      d.Option2[4]->click();
      d.Text1->setText(QString::fromLatin1(text));
      d.Text2->setText(QString::fromLatin1(text));
      d.Command1_Click();
    }
    frmCircle again(nullptr);
    double step = 0, maximum = 0;
    ASSERT_TRUE(core::ReadNumberText(again.Text1->text(), step)) << again.Text1->text().toStdString();
    ASSERT_TRUE(core::ReadNumberText(again.Text2->text(), maximum)) << again.Text2->text().toStdString();
    EXPECT_EQ(again.Text2->text(), QString::fromLatin1(text));
    const float expected = QByteArray(text).toFloat();
    EXPECT_EQ(float(step), expected) << text << " came back as " << again.Text1->text().toStdString();
    EXPECT_EQ(float(maximum), expected) << text << " came back as " << again.Text2->text().toStdString();
  }
}

}  // namespace
}  // namespace overlays
