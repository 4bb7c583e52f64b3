// The path viewer: draws the path profile file named by its one argument
// (none: starts empty).
#include <QApplication>

#include "core/paths.h"
#include "core/version.h"
#include "pathviewer/ui/Form1.h"
#include "updater/installer.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZVpath"));
  QApplication::setApplicationVersion(QString::fromLatin1(core::kProgramVersion));
  // An update killed while it replaced files is undone before any is used.
  updater::RecoverInterruptedInstallAtStart(core::ProgramFolder());
  // The main program hands over the path as one argument, unchanged.
  const QStringList arguments = QApplication::arguments().mid(1);
  return pathviewer::RunPathViewer(arguments.join(QLatin1Char(' ')));
}
