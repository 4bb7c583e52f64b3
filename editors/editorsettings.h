#pragma once
// The editors' remembered choices (the pattern viewer's grid, plot and back
// colours, the network editor's master rule), registered in the program's
// settings table by RegisterEditorSettings. Each value is the text as the
// editor stored it: the editor reads its keys when it opens and interprets
// the text as before, so the settings file keeps the same bytes.
#include <QString>

namespace editors {

struct EditorSettingsRecord {
  QString AntGridColor, AntPlotColor, AntBackColor, SetMaster;
};

EditorSettingsRecord& EditorSettings();

void RegisterEditorSettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString EditorSetting(const char* key);
// Stores the text under one of the keys above.
void SaveEditorSetting(const char* key, const QString& text);

}  // namespace editors
