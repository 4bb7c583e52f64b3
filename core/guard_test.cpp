/*
 * Checks that a throwing step is logged by its name or its place in the code and that later steps
 * still run, reading the failures from a sink set for the test.
 */
#include "core/guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Recorder {
  std::vector<std::pair<std::string, std::string>> failures;
  core::FailedStepSink old;
  Recorder() {
    // The sink keeps this object's address, so a Recorder must not be copied or moved while it is
    // set.
    old = core::SetFailedStepSink([this](const std::string& step, const std::string& what) {
      failures.emplace_back(step, what);
    });
  }
  ~Recorder() { core::SetFailedStepSink(std::move(old)); }
};

TEST(RunGuarded, AFailingStepIsLoggedByNameAndTheNextStillRuns) {
  Recorder log;
  int value = 1;
  std::vector<int> ran;
  core::RunGuarded("read settings", [&] {
    ran.push_back(1);
    throw std::runtime_error("no store");
    value = 2;  // never reached: the value stays as it was
  });
  core::RunGuarded("open project", [&] { ran.push_back(2); });
  core::RunGuarded("odd throw", [] { throw 42; });
  // The call must stay on the very next line, whose number its default argument takes.
  const int line = __LINE__ + 1;
  core::RunGuarded([] { throw std::logic_error("unnamed"); });

  EXPECT_EQ(value, 1);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  // A wrong count ends the test here, before the indexing below could run past the end.
  ASSERT_EQ(log.failures.size(), 3u);
  EXPECT_EQ(log.failures[0], (std::pair<std::string, std::string>{"read settings", "no store"}));
  EXPECT_EQ(log.failures[1].first, "odd throw");
  // A step without a name is named by its place in the code.
  EXPECT_NE(log.failures[2].first.find("core/guard_test.cpp:" + std::to_string(line)), std::string::npos)
      << log.failures[2].first;
  EXPECT_EQ(log.failures[2].second, "unnamed");
}

}  // namespace
