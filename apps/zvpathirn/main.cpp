// The path viewer: draws the path profile file named by its one argument
// (none: starts empty).
#include <QApplication>

#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/version.h"
#include "pathviewer/ui/Form1.h"
#include "updater/installer.h"

int main(int argc, char** argv) {
  // A TMPDIR naming no folder gives way to the system's temporary folder.
  core::SetAsideTmpdirThatIsNoFolder();
  core::FailWritesPastFileSizeLimit();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZVpath"));
  QApplication::setApplicationVersion(QString::fromLatin1(core::kProgramVersion));
  // An update killed while it replaced files is undone before any is used,
  // and the program started again when its own file was put back.
  const QString self = QCoreApplication::applicationFilePath();
  if (updater::RecoverInterruptedInstallAtStart(core::ProgramFolder()))
    updater::StartAgainIfProgramFileWasPutBack(self);
  // The main program hands over the path as one argument, unchanged.
  const QStringList arguments = QApplication::arguments().mid(1);
  return pathviewer::RunPathViewer(arguments.join(QLatin1Char(' ')));
}
