// The scale bar's corner buttons in the right-to-left dialog: each stands
// for the corner where it is seen.
#include "overlays/ui/frmScale.h"

#include <QRadioButton>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace overlays
