#pragma once
// The list of the eight network files used last. Index 0 is the most recent;
// entries are full paths, trimmed and in small letters, empty for a free place.
// The main window shows them as the numbered entries of its File menu and
// titles itself after the current project; it binds RecentFilesUi for that.
#include <QString>

#include <array>

namespace core {

constexpr int kRecentFileCount = 8;

using RecentFileList = std::array<QString, kRecentFileCount>;
RecentFileList& RecentFiles();

// What the list asks of the main window. Every call must be safe with no window.
class RecentFilesUi {
 public:
  virtual ~RecentFilesUi() = default;
  // Menu entry `index` (0 to 7): caption and whether it is shown.
  virtual void ShowRecentEntry(int /*index*/, const QString& /*caption*/, bool /*visible*/) {}
  virtual void SetMainTitle(const QString& /*title*/) {}
};
void SetRecentFilesUi(RecentFilesUi* ui);  // null restores the silent default

// Puts the path at the top of the list (an entry with the same file name is
// moved, not repeated), updates the menu entries and the main window's title.
// The caller's string becomes its trimmed, small-letter form.
void AddRecentFile(QString& path);

// The caption of menu entry `index`: "&", index + 1, a space and the entry's file name.
QString RecentFileCaption(int index, const QString& entry);

// The main window's title for a project path: "..\", its file name, " - ", the program title.
QString ProjectWindowTitle(const QString& projectPath, const QString& programTitle);
// Titles the main window after that project (a new network, which is not yet
// the last project: AddRecentFile titles it after LastProject).
void ShowProjectTitle(const QString& projectPath);

// Start-up: reads Previous7 down to Previous0 and adds the entries whose file
// or folder exists, so the saved order comes back and deleted files drop out.
void LoadRecentFiles();
// Exit: writes Previous0 to Previous7.
void SaveRecentFiles();

}  // namespace core
