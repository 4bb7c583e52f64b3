#include "studies/framesfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

#include "core/messages.h"
#include "core/paths.h"
#include "core/system.h"
#include "core/texts.h"

namespace studies {

namespace {

const char kOverwrite[] = "063106480646064806CC063306CC0020";  // overwrite
const char kPictureFilesOfFormat[] =
    "00200641062706CC06440647062706CC0020062A0635064806CC06310020062806270020064106310645062A0020";  // picture files of format
const char kQuestionMark[] = "061F";
const char kFolderNotMade[] = "067E064806340647002006330627062E062A0647002006460634062F003A0020";  // folder not made:

}  // namespace

QString PrepareFramesFolder(const QString& setupPath, const QString& extension) {
  QString base = core::GetFolderPart(setupPath);
  base.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (setupPath.trimmed().isEmpty() || base.isEmpty()) base = core::ProgramFolder() + QLatin1Char('/');
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  QString folder;
  // The folder named, and why it could not be made in the system's words
  // (a project opened from a folder this user cannot write).
  const auto notMade = [](const QString& name, int why) {
    core::ShowMessage(core::ResolveText(kFolderNotMade) + QDir::toNativeSeparators(name) + QStringLiteral("\r\n") +
                          core::GetSystemErrorText(why),
                      core::vbExclamation);
    return QString();
  };
  for (int n = 1; n <= 999; ++n) {
    const QString candidate = base + QStringLiteral("frames%1").arg(n, 3, 10, QLatin1Char('0'));
    if (core::FileExists(candidate)) continue;
    // The folder is taken by making it: another copy of the program that
    // made it since the look above has it, and this one goes on to the next.
    const QByteArray name = QFile::encodeName(candidate);
    if (::mkdir(name.constData(), 0777) == 0) return candidate + QLatin1Char('/');
    int why = errno;
    if (why == ENOENT) {
      if (QDir().mkpath(base) && ::mkdir(name.constData(), 0777) == 0) return candidate + QLatin1Char('/');
      why = errno;
    }
    if (why != EEXIST) return notMade(candidate, why);
  }
  // All taken: frames999 again (the existing one, in whatever case).
  folder = core::FindFileNoCase(base + QStringLiteral("frames999"));
  if (!QFileInfo(folder).isDir()) {
    // Held by a file, or gone since the look above.
    struct stat st {};
    return notMade(folder, ::stat(QFile::encodeName(folder).constData(), &st) == 0 ? ENOTDIR : errno);
  }
  folder += QLatin1Char('/');
  QDir dir(folder);
  const QStringList old = dir.entryList({QStringLiteral("cov*")}, QDir::Files | QDir::Hidden | QDir::System);
  if (!old.isEmpty()) {
    const QString question = core::ResolveText(kOverwrite) + QStringLiteral("cov") +
                             core::ResolveText(kPictureFilesOfFormat) + extension.toUpper() +
                             core::ResolveText(kQuestionMark) + QStringLiteral("\r\n") +
                             QDir::toNativeSeparators(folder);
    if (core::ShowMessage(question, core::vbYesNo | core::vbQuestion) != core::vbYes) return QString();
    for (const QString& name : old) dir.remove(name);
  }
  return folder;
}

void RemoveEmptyFramesFolder(const QString& folder) {
  if (folder.isEmpty()) return;
  QDir dir(folder);
  if (dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
    dir.rmdir(dir.absolutePath());
}

QString FileNamePart(const QString& name) {
  const QString trimmed = name.trimmed();
  QString out;
  out.reserve(trimmed.size());
  for (QChar c : trimmed) {
    const QChar k = c.unicode() < u'0' ? QLatin1Char('_') : c;
    if (k == QLatin1Char('_') && out.endsWith(QLatin1Char('_'))) continue;
    out += k;
  }
  return out;
}

}  // namespace studies
