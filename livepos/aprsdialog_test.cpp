/*
 * Runs the dialog's rules on fixed values, with a map in place of the settings store. The history
 * tests cover reading, adding and the saved form. The last test covers the mode bits and the unit
 * ticks.
 */
#include "livepos/aprsdialog.h"

#include <gtest/gtest.h>

#include <map>

namespace livepos {
namespace {

TEST(AprsServerHistory, ReadStopsAtAPortThatIsNoNumber) {
  std::map<QString, QString> store = {{"AprsHost1", "a.example"}, {"Aprsport1", "14580"},
                                      {"AprsHost2", "127.0.0.1"}, {"Aprsport2", "8000"},
                                      {"AprsHost3", "c.example"}, {"Aprsport3", ""},
                                      {"AprsHost4", "d.example"}, {"Aprsport4", "1"}};
  // A key missing from the map gives an empty text, which ends the reading just as the empty third
  // port does.
  const AprsServerHistory h = ReadAprsServerHistory([&](const QString& key) { return store[key]; });
  EXPECT_EQ(h[0], (AprsServerEntry{"a.example", 14580}));
  EXPECT_EQ(h[1], (AprsServerEntry{"127.0.0.1", 8000}));
  EXPECT_EQ(h[2], AprsServerEntry{});
  // Entry 4 has a valid port but is not read, because the loop ended at entry 3.
  EXPECT_EQ(h[3], AprsServerEntry{});
}

TEST(AprsServerHistory, AKnownPairKeepsTheOrderANewOneGoesFirst) {
  AprsServerHistory h = {{{"h1", 1}, {"h2", 2}, {"h3", 3}, {"h4", 4}, {"h5", 5}}};
  EXPECT_FALSE(AddToAprsServerHistory(h, "h3", 3));
  EXPECT_EQ(h[2], (AprsServerEntry{"h3", 3}));
  // The same host with another port is another pair: first, entry 5 drops out.
  EXPECT_TRUE(AddToAprsServerHistory(h, "h3", 14580));
  EXPECT_EQ(h[0], (AprsServerEntry{"h3", 14580}));
  EXPECT_EQ(h[1], (AprsServerEntry{"h1", 1}));
  // The old h3 with port 3 moves to index 3 and h4 from there to index 4, so h5 is gone.
  EXPECT_EQ(h[4], (AprsServerEntry{"h4", 4}));
  const auto saved = AprsServerHistorySettings(h);
  // Five entries give two pairs each; the check must stop the test before the indexing below.
  ASSERT_EQ(saved.size(), 10u);
  EXPECT_EQ(saved[0], (std::pair<QString, QString>{"AprsHost1", "h3"}));
  EXPECT_EQ(saved[1], (std::pair<QString, QString>{"AprsPort1", "14580"}));
}

TEST(AprsDialogRules, ModeAndFirstUnitTicks) {
  EXPECT_EQ(AprsModeFromChecks(true, true), 3);
  EXPECT_EQ(AprsModeFromChecks(false, true), 2);
  EXPECT_EQ(AprsModeFromChecks(true, false), 1);
  // Item 11 (unit 12) of 15: items 11 to 14 ticked.
  const std::vector<bool> ticks = FirstUnitTicks(11, 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ticks[size_t(i)], i >= 11) << i;
}

}  // namespace
}  // namespace livepos
