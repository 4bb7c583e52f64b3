#include "terrain/formats/globe30.h"

#include <QDir>

#include "core/paths.h"

namespace terrain::globe30 {

QChar TileLetter(int32_t band, int32_t column) {
  const int32_t c = ((column % 4) + 4) % 4;
  return QChar(QLatin1Char('A').unicode() + 4 * band + c);
}

QString FindTile(const QString& folder, QChar letter) {
  const QDir dir(core::FindFileNoCase(folder));
  if (!dir.exists()) return {};
  // In name order without regard to case: a tile's name has a digit second,
  // so it comes before another file of its letter (LICENSE, Makefile), which
  // upper case first would put ahead of it.
  for (const QString& e : core::FolderEntryNames(dir, QDir::Files)) {
    if (e.isEmpty() || e[0].toUpper() != letter.toUpper() || e.contains(QLatin1Char('.'))) continue;
    return dir.filePath(e);
  }
  return {};
}

}  // namespace terrain::globe30
