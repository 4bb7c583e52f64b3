#pragma once
// The direct link pass as the link tests run it. Header-only, for tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "network/networkmodel.h"
#include "radiolink/linkstatus.h"

namespace radiolink::testing {

// The link status cube of the direct pass over every pair of the network,
// with no extra loss in either net, from a fresh link state.
inline std::vector<uint8_t> RunLinkStatus(const network::NetworkModel& model, int threads,
                                          double progressSeconds = 1e9, const LinkRunHooks& hooks = {}) {
  ResetLinkState();
  LinkStatusCubeRecord cube;
  EXPECT_TRUE(cube.Reset(model.NetCount, model.UnitCount));
  LinkRunSettings settings;
  settings.Mode = 0;
  settings.ModelEntry = &LRnew;
  settings.Threads = threads;
  settings.ProgressIntervalSeconds = progressSeconds;
  settings.NetExtraLossPercent.assign(2, 0.0);
  ComputeAllLinksOn(cube, model, settings, hooks);
  return {cube.cells().begin(), cube.cells().end()};
}

}  // namespace radiolink::testing
