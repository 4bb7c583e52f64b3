// The updater: fetches and installs the newest release into the program
// folder, then starts the main program again when the user leaves it.
#include <QApplication>

#include "core/tempfiles.h"
#include "core/version.h"
#include "updater/ui/Form1.h"

int main(int argc, char** argv) {
  // A TMPDIR naming no folder gives way to the system's temporary folder.
  core::SetAsideTmpdirThatIsNoFolder();
  core::FailWritesPastFileSizeLimit();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zvUpdate"));
  QApplication::setApplicationVersion(QString::fromLatin1(core::kProgramVersion));
  // The planning program hands over "IRN," and its download address as one argument.
  const QStringList arguments = QApplication::arguments().mid(1);
  return updater::RunUpdater(arguments.join(QLatin1Char(' ')));
}
