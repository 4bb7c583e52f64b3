/*
 * Checks the dialog rules without opening a window: which nets two units leave open, what a file
 * ending does to the two switches, and the legend's first, middle and last values. The net cases
 * share one small model and change it as they go, so their order matters.
 */
#include "studies/bestsitedialog.h"

#include <gtest/gtest.h>

#include "network/networkmodel.h"

namespace studies {
namespace {

TEST(BestSiteDialogTest, NetsOfTheChosenUnits) {
  network::NetworkModel m;
  network::AllocateNetworkArrays(m, 3, 3, 1);
  for (int u = 1; u <= 3; ++u) m.Units[u].Flags = 1;
  // Unit 1 is in nets 1, 2 and 3 but unit 2 only in net 2, so net 2 is the one they share.
  m.NetMembership(1, 1) = m.NetMembership(2, 1) = m.NetMembership(3, 1) = 0x80;
  m.NetMembership(2, 2) = 0x80;
  // Network mode: every net of the centre; the mobile unit plays no part.
  EXPECT_EQ(BestSiteNets(m, 1, 1, true), (std::vector<int16_t>{1, 2, 3}));
  // Waypoint mode: the nets of both; none with the same unit twice.
  EXPECT_EQ(BestSiteNets(m, 1, 2, false), (std::vector<int16_t>{2}));
  EXPECT_TRUE(BestSiteNets(m, 1, 1, false).empty());
  EXPECT_TRUE(BestSiteNets(m, 0, 2, true).empty());
  m.Units[1].Flags = 0;
  EXPECT_TRUE(BestSiteNets(m, 1, 2, true).empty());
}

TEST(BestSiteDialogTest, RouteFileSwitchesByExtension) {
  struct Case {
    const char* text;
    bool changed, drawRoute, fileHeights;
  };
  // The .csv row expects the starting values false and true back, which shows that nothing was
  // written.
  for (const Case c : {Case{"L1.plt", true, true, true}, Case{"labels.DAT ", true, true, false},
                       Case{"units.txt", true, false, true}, Case{"route.csv", false, false, true}}) {
    bool drawRoute = false, fileHeights = true;
    EXPECT_EQ(RouteFileSwitches(QString::fromLatin1(c.text), drawRoute, fileHeights), c.changed) << c.text;
    EXPECT_EQ(drawRoute, c.drawRoute) << c.text;
    EXPECT_EQ(fileHeights, c.fileHeights) << c.text;
  }
}

TEST(BestSiteDialogTest, PercentLegend) {
  const std::array<float, 11> v = BestSiteLegendValues(50, 100);
  EXPECT_FLOAT_EQ(v[0], 50);
  EXPECT_FLOAT_EQ(v[5], 75);
  EXPECT_FLOAT_EQ(v[10], 100);
}

}  // namespace
}  // namespace studies
