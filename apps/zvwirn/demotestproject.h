#pragma once
// The demo project for the whole-program tests: a copy in a folder of the
// test's own, and its units by name.
#include <QDir>
#include <QFile>
#include <QString>

#include "network/networkstate.h"

namespace zvwirn::testing {

// Copies the demo project into the folder; the path of its network file.
inline QString CopyDemoProject(const QString& folder) {
  const QDir demo(QStringLiteral(ZV_TESTDATA_DIR "/../../demo"));
  for (const QString& f : demo.entryList(QDir::Files)) QFile::copy(demo.filePath(f), QDir(folder).filePath(f));
  return QDir(folder).filePath(QStringLiteral("demo.net"));
}

// The unit named so, 0 when none.
inline int UnitNamed(const QString& name) {
  const network::NetworkStateRecord& s = network::NetworkState();
  for (int k = 1; k <= s.UnitCount; ++k)
    if (s.Units[size_t(k)].Name.trimmed() == name) return k;
  return 0;
}

}  // namespace zvwirn::testing
