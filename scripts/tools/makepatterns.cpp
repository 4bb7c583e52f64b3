// Writes the shipped antenna pattern files into a folder:
//   zvmakepatterns <folder>
#include <QDir>
#include <QFile>

#include <cstdio>

#include "core/tempfiles.h"
#include "network/patterngen.h"

// Stops at the first file that cannot be written, so files earlier in the list stay in the folder.
// Exit code 2 means wrong arguments, 1 a failed write and 0 that the whole list was written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zvmakepatterns <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  for (const network::ShippedPattern& p : network::ShippedPatterns()) {
    QString error;
    if (!core::WriteFileAtomically(QDir(folder).filePath(p.fileName), p.text, &error)) {
      std::fprintf(stderr, "zvmakepatterns: %s\n", qPrintable(error));
      return 1;
    }
  }
  return 0;
}
