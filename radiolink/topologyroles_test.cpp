/*
 * Checks table-driven that each topology number yields its name and three role names, including 5,
 * a number with no branch of its own.
 */
#include "radiolink/topologyroles.h"

#include <gtest/gtest.h>

namespace radiolink {
namespace {

TEST(TopologyRoles, NamesPerTopology) {
  const struct {
    int16_t topology;
    const char* name;
    const char* roles[3];
  } cases[] = {
      {0, "صدا", {"فرمان", "تابع", "پخش مجدد"}},
      {1, "ستاره", {"حاکم", "فرمانبر", ""}},
      {2, "خوشه", {"گره", "پایانه", ""}},
      {5, "خوشه", {"گره", "پایانه", ""}},
  };
  for (const auto& c : cases) {
    TopologyNames().CurrentTopology = c.topology;
    EXPECT_EQ(GetTopologyRoleNames(), QString::fromUtf8(c.name)) << c.topology;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TopologyNames().RoleNames[i], QString::fromUtf8(c.roles[i])) << c.topology;
  }
  // The record outlives the test, so its defaults are put back for whatever runs next in the
  // process.
  TopologyNames() = TopologyNamesRecord();
}

}  // namespace
}  // namespace radiolink
