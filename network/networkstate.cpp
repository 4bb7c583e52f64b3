#include "network/networkstate.h"

namespace network {

NetworkStateRecord& NetworkState() {
  static NetworkStateRecord state;
  return state;
}

void ResetNetworkState() { NetworkState() = NetworkStateRecord(); }

}  // namespace network
