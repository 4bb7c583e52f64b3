#include "terrain/terrainservices.h"

#include "platform/archive.h"
#include "terrain/internet/download.h"

namespace terrain {
namespace {

// The land-cover tiles come zipped from the servers: fetch with the shared
// download procedure (no error box, status shown, progress not kept) and
// unpack with the archive layer when it works.
TerrainServicesRecord DefaultServices() {
  TerrainServicesRecord s;
  s.DownloadFile = [](const QString& address, const QString& localFile, const QString& caption) -> int16_t {
    return DownloadFile(address, localFile, caption, false, true, false);
  };
  s.UnzipToFolder = [](const QString& archive, const QString& folder) {
    return platform::CheckUnzipDll() && platform::UnzipToFolder(archive, folder);
  };
  return s;
}

}  // namespace

TerrainServicesRecord& TerrainServices() {
  static TerrainServicesRecord services = DefaultServices();
  return services;
}

}  // namespace terrain
