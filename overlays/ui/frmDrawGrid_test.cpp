// The grid dialog's Latin step captions in the right-to-left window.
#include "overlays/ui/frmDrawGrid.h"

#include <QRadioButton>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace overlays
