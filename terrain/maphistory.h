#pragma once
// The maps built or loaded during this run, stepped through with the
// previous-map and next-map commands. Stepping reloads nothing: it opens the
// map properties dialog filled with the remembered map, so that the user
// rebuilds it with Extract. The list is not saved.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace terrain {

struct MapHistoryEntry {
  float CentreLatitude = 0;
  float CentreLongitude = 0;
  float SizeKm = 0;
  int32_t nx = 0;
  int32_t ny = 0;
  QString FileName;  // file-name part of MapFilePath when the entry was made
};

struct MapHistoryRecord {
  std::vector<MapHistoryEntry> entries;  // entry k (1-based) is entries[k - 1]
  int16_t current = 0;                   // 0 while empty, else 1..n
};
MapHistoryRecord& MapHistory();
void ResetMapHistory();

// 0 appends the current map; 1 steps to the previous entry; 2 to the next.
// A step gives the entry stepped to (the current one when there is nowhere
// to step), for the map properties dialog to open on; appending gives null.
// The entry stays valid until the history changes again.
const MapHistoryEntry* UpdateMapHistory(int16_t mode);

// The faces of the previous-map and next-map buttons for the history as it
// is: 0 and 1 active, 2 and 3 inactive.
struct MapHistoryFaces {
  int16_t previous = 2;
  int16_t next = 3;
};
MapHistoryFaces MapHistoryButtonFaces(const MapHistoryRecord& history);

// Told after every change of the history (an entry appended or a step), in
// the order added: the main window shows its previous-map and next-map
// items and buttons from it. The id removes the listener again.
using MapHistoryListener = std::function<void(const MapHistoryRecord& history)>;
int AddMapHistoryListener(MapHistoryListener listener);
void RemoveMapHistoryListener(int id);

// The caption of the dialog for the current entry: "map #", the number, the
// separator, the file name and "properties".
QString MapHistoryCaption();

}  // namespace terrain
