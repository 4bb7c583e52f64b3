/*
 * Keeps one process-wide list of remembered maps with a 1-based position in it, and calls the
 * registered listeners at the end of UpdateMapHistory. Appending copies a few values out of the
 * terrain state, while stepping only moves the position. The caption and the button faces are
 * derived from list and position when asked for, so they need no update of their own.
 */
#include "terrain/maphistory.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/paths.h"
#include "core/texts.h"
#include "terrain/terrainstate.h"

namespace terrain {
namespace {

// Stored texts of the dialog caption.
constexpr char kMapNumberHex[] = "064606420634064700200023";   // "map #"
constexpr char kSeparatorHex[] = "002000A0002E002E002F";  // " <nbsp>../": a shortened path, as in window titles
constexpr char kPropertiesHex[] = "002000A0062E064806270635";  // " <nbsp>properties"

std::vector<std::pair<int, MapHistoryListener>>& Listeners() {
  static std::vector<std::pair<int, MapHistoryListener>> listeners;
  return listeners;
}

}  // namespace

MapHistoryRecord& MapHistory() {
  static MapHistoryRecord history;
  return history;
}

void ResetMapHistory() { MapHistory() = MapHistoryRecord{}; }

// At entry 2 of 3 both buttons are active (0 and 1); with a single entry, or none, both are
// inactive (2 and 3).
MapHistoryFaces MapHistoryButtonFaces(const MapHistoryRecord& h) {
  const int16_t count = int16_t(h.entries.size());
  return {int16_t(h.current >= 2 ? 0 : 2), int16_t(h.current < count ? 1 : 3)};
}

int AddMapHistoryListener(MapHistoryListener listener) {
  // Ids start at 1 and are not reused after a removal, so a stale id cannot remove a later
  // listener.
  static int next = 0;
  Listeners().emplace_back(++next, std::move(listener));
  return next;
}

void RemoveMapHistoryListener(int id) {
  auto& l = Listeners();
  l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& entry) { return entry.first == id; }), l.end());
}

QString MapHistoryCaption() {
  const MapHistoryRecord& h = MapHistory();
  const QString file = (h.current >= 1 && size_t(h.current) <= h.entries.size())
                           ? h.entries[size_t(h.current) - 1].FileName
                           : QString();
  return core::ResolveText(kMapNumberHex) + QString::number(h.current) + core::ResolveText(kSeparatorHex) +
         file + core::ResolveText(kPropertiesHex);
}

const MapHistoryEntry* UpdateMapHistory(int16_t mode) {
  MapHistoryRecord& h = MapHistory();
  const int16_t n = int16_t(h.entries.size());
  if (mode == 0) {
    if (h.current == 0) {
      h.current = 1;
    } else if (n >= INT16_MAX) {
      // The position is 16-bit: at its bound the oldest map gives way, and
      // the newest is still the last.
      h.entries.erase(h.entries.begin());
      h.current = n;
    } else {
      h.current = int16_t(n + 1);  // always at the end, wherever the user had stepped to
    }
    const TerrainStateRecord& s = TerrainState();
    MapHistoryEntry e;
    e.CentreLatitude = s.MapRecord.CentreLatitude;
    e.CentreLongitude = s.MapRecord.CentreLongitude;
    e.SizeKm = s.MapRecord.SizeKm;
    e.nx = s.ElevationGrid.width();
    e.ny = s.ElevationGrid.height();
    e.FileName = core::GetFileNamePart(s.MapFilePath);
    // Makes room for the new entry without cutting any: after stepping back to 1 of 3, current is
    // 4 here. After the erase above it restores the full length.
    h.entries.resize(size_t(h.current));
    h.entries[size_t(h.current) - 1] = e;
  } else if (mode == 1) {
    if (h.current > 1) --h.current;
  } else if (mode == 2) {
    if (h.current < n) ++h.current;
  }
  const int16_t count = int16_t(h.entries.size());
  // A copy: a listener may add or remove listeners.
  const auto listeners = Listeners();
  for (const auto& entry : listeners)
    if (entry.second) entry.second(h);
  // An empty history keeps current at 0, so a step there gives null.
  if ((mode == 1 || mode == 2) && h.current >= 1 && h.current <= count) return &h.entries[size_t(h.current) - 1];
  return nullptr;
}

}  // namespace terrain
