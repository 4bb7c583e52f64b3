#pragma once
// The network dialogs' remembered choices (the sizes a new network starts
// with and the separator of a network saved as a table), registered in the
// program's settings table by RegisterNetworkSettings. Each value is the
// text as the dialog stored it: a dialog reads its key when it opens and
// interprets the text as before, and stores the text it always stored, so
// the settings file keeps the same bytes.
#include <QString>

namespace network {

struct NetworkSettingsRecord {
  QString NbNet, NbUnit, NbSystem;  // a new network's nets, units and systems
  QString NetSaveType;              // separator of a network saved as a table
};

NetworkSettingsRecord& NetworkSettings();

void RegisterNetworkSettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString NetworkSetting(const char* key);
// Stores the text under one of the keys above.
void SaveNetworkSetting(const char* key, const QString& text);

}  // namespace network
