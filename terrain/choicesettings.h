#pragma once
// Remembered choices that several subsystems read through the terrain: the
// file type of written pictures (PicExt) and the site the program looks for
// updates on (UpdateSite), registered in the program's settings table by
// RegisterTerrainChoiceSettings. Each value is the text as it was stored, so
// the settings file keeps the same bytes.
#include <QString>

namespace terrain {

struct TerrainChoiceSettingsRecord {
  QString PicExt, UpdateSite;
};

TerrainChoiceSettingsRecord& TerrainChoiceSettings();

void RegisterTerrainChoiceSettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString TerrainChoiceSetting(const char* key);
// Stores the text under one of the keys above.
void SaveTerrainChoiceSetting(const char* key, const QString& text);

}  // namespace terrain
