#include "core/recentfiles.h"

#include <QFileInfo>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/texts.h"

namespace core {
namespace {
RecentFilesUi g_silentUi;
RecentFilesUi* g_ui = &g_silentUi;

QString PreviousKey(int index) { return QStringLiteral("Previous") + QString::number(index); }

bool FileOrFolderExists(const QString& path) {
  if (path.isEmpty()) return false;
  if (FileExists(path)) return true;
  const QFileInfo info(FindFileNoCase(path));
  return info.exists();
}
}  // namespace

RecentFileList& RecentFiles() {
  static RecentFileList list;
  return list;
}

void SetRecentFilesUi(RecentFilesUi* ui) { g_ui = ui ? ui : &g_silentUi; }

QString RecentFileCaption(int index, const QString& entry) {
  // The menu reads '&' as its access-key mark: the name's own is doubled.
  const QString name = GetFileNamePart(entry.trimmed()).replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("&") + QString::number(index + 1) + QLatin1Char(' ') + name;
}

QString ProjectWindowTitle(const QString& projectPath, const QString& programTitle) {
  return ShortenedPath(projectPath.trimmed()) + QStringLiteral(" - ") + programTitle;
}

void ShowProjectTitle(const QString& projectPath) {
  try {
    g_ui->SetMainTitle(ProjectWindowTitle(projectPath, TextState().ProgramTitle));
  } catch (...) {
  }
}

void AddRecentFile(QString& path) {
  // The path keeps its letter case: on a case-sensitive file system a path
  // turned into small letters would no longer open. File names are compared
  // without regard to case, so one file is never listed twice.
  path = path.trimmed();
  RecentFileList& list = RecentFiles();
  const QString name = GetFileNamePart(path);
  int found = -1;
  for (int i = 0; i < kRecentFileCount; ++i) {
    if (GetFileNamePart(list[i]).compare(name, Qt::CaseInsensitive) == 0) {
      found = i;
      break;
    }
  }
  for (int k = (found >= 0 ? found : kRecentFileCount - 1); k >= 1; --k) list[k] = list[k - 1];
  list[0] = path;
  for (int i = 0; i < kRecentFileCount; ++i) {
    try {
      g_ui->ShowRecentEntry(i, list[i].isEmpty() ? QString() : RecentFileCaption(i, list[i]), !list[i].isEmpty());
    } catch (...) {
    }
  }
  try {
    g_ui->SetMainTitle(ProjectWindowTitle(ProgramSettings().LastProject, TextState().ProgramTitle));
  } catch (...) {
  }
}

void LoadRecentFiles() {
  for (int n = kRecentFileCount - 1; n >= 0; --n) {
    QString path = GetSettingValue(PreviousKey(n), QString());
    if (FileOrFolderExists(path.trimmed())) AddRecentFile(path);
  }
}

void SaveRecentFiles() {
  const RecentFileList& list = RecentFiles();
  for (int i = 0; i < kRecentFileCount; ++i) SaveSettingValue(PreviousKey(i), list[i]);
}

}  // namespace core
