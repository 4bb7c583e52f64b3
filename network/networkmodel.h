#pragma once
// Creating the network arrays with their defaults, the default radio
// parameters of a net, and starting a new project.
#include <QString>

#include <cstdint>

#include "network/networkstate.h"
#include "network/ports.h"

namespace network {

// Default names: "واحد" + k padded to 5, "سیستم" + k padded to 4, "شبکه" + k
// padded to 3, each blank-filled to its field width.
QString DefaultUnitName(int k);
QString DefaultSystemName(int k);
QString DefaultNetName(int k);

// Cuts or blank-fills a text to a field width, cutting between whole
// characters (an emoji's two UTF-16 units are kept or left out together).
QString FixedText(const QString& text, int width);

// Re-creates every array of the model with the new counts and their
// defaults; CurrentUnit becomes 1. Nothing of the old arrays survives.
// Counts below 0 are taken as 0. A failed allocation throws std::bad_alloc.
void AllocateNetworkArrays(NetworkModel& model, int16_t nets, int16_t units, int16_t systems);
void AllocateNetworkArrays(int16_t nets, int16_t units, int16_t systems);

// The default radio parameters of a net; nothing for an index outside Nets.
void SetNetDefaults(NetworkModel& model, int16_t net);
void SetNetDefaults(int16_t net);

// The default maximum range of the studies for a home map size.
float DefaultCoverageMaxRange(float homeSizeKm);

// The map, set-up and study-data names that follow from a project path:
// the path less its last 3 characters followed by "cov" / "txt"; the
// object folder is the folder part of the set-up file.
void SetProjectDerivedNames(NetworkStateRecord& s);

// Starts a new project: mode 0 the start-up project (arrays of 25 nets, 50
// units, 25 systems, "default.net"); non-zero after the new-network dialog
// allocated the arrays (net1.net, net2.net, ... in the folder current at the
// first call). Every step runs even when one fails.
void CreateNewNetwork(int16_t mode);

// After a map extraction that adjusts unit heights: every placed unit on the
// new grid that is not locked takes its ground height from the grid (only
// raised, except that a unit still at 0 m takes ground below 0).
void AdjustUnitHeightsToMap();

// Default size in pixels of a new elevation grid, from the main window.
int32_t GetDefaultGridWidth(const MainWindowMetrics& m);
int32_t GetDefaultGridHeight(const MainWindowMetrics& m);
int32_t GetDefaultGridWidth();
int32_t GetDefaultGridHeight();

}  // namespace network

namespace network {

// The memory a network of these counts takes in bytes, in 32-bit
// arithmetic: 75 U + 84 S + N (U (U + 7) + 104).
int32_t NewNetworkBytes(int32_t nets, int32_t units, int32_t systems);
// The estimate shown for it: the kilobytes rounded half to even and "K"
// (3500 and 4500 bytes are both "4K").
QString NewNetworkEstimateText(int32_t nets, int32_t units, int32_t systems);

// Re-creates the arrays with counts at least the current ones and copies
// every old value back (records, texts, study values, the (net, unit)
// tables); new elements get AllocateNetworkArrays' defaults and CurrentUnit
// becomes 1. The new arrays are made before anything changes, so a failed
// allocation (std::bad_alloc) leaves the model as it was.
void EnlargeNetworkArrays(NetworkModel& model, int16_t nets, int16_t units, int16_t systems);

}  // namespace network
