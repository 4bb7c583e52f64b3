#pragma once
// The files under a folder, its subfolders included, named from the folder
// (no leading '/') and sorted: what a test compares when it asks which files
// a run left in a cache or output folder.
#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

namespace testsupport {

inline QStringList FilesUnder(const QString& folder) {
  QStringList files;
  const QDir root(folder);
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << root.relativeFilePath(it.next());
  files.sort();
  return files;
}

}  // namespace testsupport
