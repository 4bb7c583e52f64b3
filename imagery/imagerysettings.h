#pragma once
// The merges' program-wide settings, registered in the program's settings
// table by RegisterImagerySettings.
#include <QString>

#include <cstdint>

namespace imagery {

struct ImagerySettingsRecord {
  // Tile servers the program has no file for: placeholders until the user
  // names real ones.
  QString OpenStreetMapHost;  // setting OpenStreetMapHost: used when Map_Link.txt names none
  QString WmsHost;            // setting WmsHost: the Toporama and CanImage WMS server
  QString NationalMapHost;    // setting NationalMapHost: the National Map tile server
  QString TopoSheetHost;      // setting TopoSheetHost: the topographic sheet server
  int16_t TileFetchers = 6;   // setting TileFetchers: tiles fetched at once, 1 to 16
  QString MergePath;          // setting MergePath: the folder merge's folder (the program folder by default)
  QString MergeFilter;        // setting MergeFilter: the folder merge's name pattern; reading it sets core's
                              // MergeContrast and MergeBrightness to 1.0
  int16_t ToporamaGrid = 0;   // setting ToporamaGrid: 1 draws the sheet index over merged sheets
  QString AdrgDrive;          // setting AdrgDrive: the chart folder (the user's adrg data folder by default)
};

ImagerySettingsRecord& ImagerySettings();

void RegisterImagerySettings();

}  // namespace imagery
