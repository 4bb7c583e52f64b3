#pragma once
// The main window's remembered place and size (in twips), its tool bar
// buttons and its automatic redraw, registered in the program's settings
// table by RegisterMainWindowSettings. Each value is the text as the window
// stored it: the window reads the keys when it opens and interprets the text
// as before, so the settings file keeps the same bytes.
#include <QString>

namespace mainwindow {

struct MainWindowSettingsRecord {
  QString MainLeft, MainTop, MainWidth, MainHeight, ActBut, NetAutoRedraw;
};

MainWindowSettingsRecord& MainWindowSettings();

void RegisterMainWindowSettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString MainWindowSetting(const char* key);
// Stores the text under one of the keys above.
void SaveMainWindowSetting(const char* key, const QString& text);

// Whether the store holds a width or a height of the main window that is not
// empty: when it holds neither, this is the program's first start.
bool MainWindowPlaceIsStored();

}  // namespace mainwindow
