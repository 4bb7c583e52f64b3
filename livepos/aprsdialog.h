#pragma once
// The APRS dialog's rules as logic: the server history of five (host and
// port pairs in the settings store), the mode word from the two switches,
// and the unit list's ticks that choose the first unit new stations may
// take over. The window (ui/frmAPRS) moves these to and from its controls.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace livepos {

struct AprsServerEntry {
  QString host;
  int32_t port = 0;
  bool operator==(const AprsServerEntry&) const = default;
};
// Entry 1 (index 0) is the one added last.
using AprsServerHistory = std::array<AprsServerEntry, 5>;

// Reads "AprsHost1".."AprsHost5" and "Aprsport1".."Aprsport5" through get
// (key, default); a port that is no number (no history saved yet) ends the
// reading at that entry.
AprsServerHistory ReadAprsServerHistory(const std::function<QString(const QString& key)>& get);
// The pair goes first unless the history holds it already (then the order
// stays); entry 5 drops out. True when the history changed.
bool AddToAprsServerHistory(AprsServerHistory& history, const QString& host, int32_t port);
// The keys and texts the history is saved as, entry 1 first.
std::vector<std::pair<QString, QString>> AprsServerHistorySettings(const AprsServerHistory& history);

// AprsMode from "enable APRS" and "o-o-o" (draw paths).
int16_t AprsModeFromChecks(bool enabled, bool drawPaths);

// Ticking item k of the unit list ticks k to the last and clears those
// before; the first-unit choice is k + 1 (units count from 1).
std::vector<bool> FirstUnitTicks(int item, int count);

}  // namespace livepos
