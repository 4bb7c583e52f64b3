#pragma once
// The names of a net's topology and of the roles a unit can have in it.
#include <QString>

#include <array>
#include <cstdint>

namespace radiolink {

struct TopologyNamesRecord {
  int16_t CurrentTopology = 0;         // low byte of the shown net's TopologyFlags
  std::array<QString, 3> RoleNames;    // index = NetRole; role 2 only in a voice net
};
TopologyNamesRecord& TopologyNames();

// The topology name of CurrentTopology (0 voice, 1 star, anything else
// cluster); fills RoleNames.
QString GetTopologyRoleNames();

}  // namespace radiolink
