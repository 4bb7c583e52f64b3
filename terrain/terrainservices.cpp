#include "terrain/terrainservices.h"

namespace terrain {

TerrainServicesRecord& TerrainServices() {
  static TerrainServicesRecord services;
  return services;
}

}  // namespace terrain
