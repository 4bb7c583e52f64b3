#include "updater/installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "core/paths.h"
#include "core/system.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "updater/updatesequence.h"

namespace updater {
namespace {

// Why an update was not installed.
// "%1: the staging folder cannot be made"
const char kStagingNotMade[] =
    "00250031003A0020067E0648063406470020062206450627062F0647200C06330627063206CC002006330627062E062A0647002006460645"
    "06CC200C06340648062F";
// ": the archive cannot be unpacked"
const char kNotUnpacked[] = "003A00200628062706CC06AF0627064606CC002006280627063200200646064506CC200C06340648062F";
// "%1: the backup folder cannot be written"
const char kBackupNotWritten[] =
    "00250031003A0020062F06310020067E0648063406470020067E0634062A06CC0628062706460020064606480634062A0647002006460645"
    "06CC200C06340648062F";
// "%1: not a file, cannot be replaced"
const char kNotReplaceable[] =
    "00250031003A00200641062706CC06440020064606CC0633062A002006480020062C062706CC06AF063206CC064600200646064506CC200C"
    "06340648062F";

// Inside the backup folder: the list of files and the old copies apart, so
// that no member's name can meet the list's.
const QString kManifest = QStringLiteral("manifest");
const QString kOldCopies = QStringLiteral("files");

// Why a package is refused (stored texts): %1 the package.
const char kNotAFile[] =
    "00250031003A0020063906360648002000250032002000250033002006270633062A060C00200646064700200641062706CC0644";  // %1: member %2 is a %3, not a file
const char kLink[] = "067E06CC06480646062F";                                   // link
const char kFolder[] = "067E064806340647";                                     // folder
const char kSpecial[] = "0641062706CC06440020064806CC06980647";                // special file
const char kSameName[] =
    "00250031003A00200639063606480647062706CC00200025003200200648002000250033002006CC06A900200646062706450020064506CC"
    "200C06AF06CC06310646062F";  // %1: members %2 and %3 take one name
const char kNameRefused[] =
    "00250031003A00200646062706450020063906360648002000AB0025003200BB0020067E063006CC06310641062A0647002006460634062F";  // %1: member name «%2» refused
const char kNoFile[] = "00250031003A002006280633062A06470020064706CC068600200641062706CC064406CC00200646062F06270631062F";  // %1: the package holds no file

void (*g_stepHook)(int) = nullptr;

// A member found fit to install: its flattened name and whether it is a program.
struct CheckedMember {
  QString Flat;
  bool Executable = false;
};

// Names the installation itself uses in the staging and program folders.
bool ReservedName(const QString& flat) {
  return flat.startsWith(QLatin1String(".zvupdate-")) || flat.endsWith(QLatin1String(".zvpart"));
}

// Reads the package's list of members and refuses it when one is not a plain
// file, has a name that cannot be installed, or meets another's name. false
// with *why set: refused; the archive could not be opened is reported apart
// (*unreadable) since that is a damaged download, not a refusal.
bool CheckMembers(const QString& zipPath, QHash<QString, CheckedMember>* out, QString* why, bool* unreadable) {
  const QString package = QFileInfo(zipPath).fileName();
  QString error;
  zip_t* archive = platform::OpenArchiveForReading(zipPath, &error);
  if (!archive) {
    // The reason without the folder of the package, which the message names.
    *why = error.startsWith(zipPath) ? package + error.mid(zipPath.size()) : error;
    *unreadable = true;
    return false;
  }
  QHash<QString, QString> storedByFolded;  // case-folded flat name -> stored name
  const zip_int64_t n = zip_get_num_entries(archive, 0);
  bool ok = true;
  for (zip_int64_t i = 0; i < n && ok; ++i) {
    const char* raw = zip_get_name(archive, zip_uint64_t(i), 0);
    if (!raw) {
      *why = QStringLiteral("%1: %2").arg(package, QString::fromUtf8(zip_strerror(archive)));
      *unreadable = true;
      ok = false;
      break;
    }
    const QString stored = QString::fromUtf8(raw);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes);
    const uint32_t unixMode = system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
    const uint32_t type = unixMode & S_IFMT;
    const char* kind = nullptr;
    if (type == S_IFLNK) kind = kLink;
    else if (type == S_IFDIR || stored.endsWith(QLatin1Char('/')) || stored.endsWith(QLatin1Char('\\')) ||
             (system == ZIP_OPSYS_DOS && (attributes & 0x10)))
      kind = kFolder;
    else if (type != 0 && type != S_IFREG) kind = kSpecial;
    if (kind) {
      *why = core::ResolveText(kNotAFile).arg(package, stored, core::ResolveText(kind));
      ok = false;
      break;
    }
    const QString flat = platform::FlattenMemberName(stored);
    // A control character (a line break above all) would split the backup's
    // list of names, and the undoing of a killed run would then act on other files.
    const bool control =
        std::any_of(flat.cbegin(), flat.cend(), [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
    if (flat.isEmpty() || control || ReservedName(flat)) {
      *why = core::ResolveText(kNameRefused).arg(package, stored);
      ok = false;
      break;
    }
    const QString folded = flat.toCaseFolded();
    if (storedByFolded.contains(folded)) {
      *why = core::ResolveText(kSameName).arg(package, storedByFolded.value(folded), stored);
      ok = false;
      break;
    }
    storedByFolded.insert(folded, stored);
    out->insert(flat, {flat, (unixMode & 0111) != 0});
  }
  zip_discard(archive);
  if (ok && out->isEmpty()) {
    *why = core::ResolveText(kNoFile).arg(package);
    ok = false;
  }
  return ok;
}

// The entries of the program folder by their case-folded names, for the
// staged files that differ from one only in case. A folded name two entries
// share names none of them (which the programs find is not certain); folders
// (the program's data folders, the installation's own) are left out, as a
// file is never put in place of one.
QHash<QString, QString> InstalledNamesByFolded(const QDir& folder) {
  QHash<QString, QString> byFolded;
  QSet<QString> shared;
  for (const QString& e : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const QFileInfo info(folder.filePath(e));
    if (ReservedName(e) || (info.isDir() && !info.isSymLink())) continue;
    const QString folded = e.toCaseFolded();
    if (byFolded.contains(folded)) shared.insert(folded);
    byFolded.insert(folded, e);
  }
  for (const QString& folded : shared) byFolded.remove(folded);
  return byFolded;
}

bool Rename(const QString& from, const QString& to, QString* why) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  if (why) *why = core::SystemReasonText(errno);
  return false;
}

// Empties and removes one of the updater's own work folders. A link standing
// in its place is removed itself: emptied through the link, the folder it
// names lost its files. Links inside are removed as links too.
void RemoveWorkFolder(const QString& path) {
  if (QFileInfo(path).isSymLink()) {
    QFile::remove(path);
    return;
  }
  QDir(path).removeRecursively();
}

bool SetMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// One line a file: "1 name" when an old copy was moved to the backup, "0 name" when it is new.
// Written through the program's one atomic writer, which sees a write the
// disk cuts short: the saving file's own commit took a cut list for whole.
bool WriteManifest(const QString& path, const QStringList& names, const QSet<QString>& existing) {
  QByteArray bytes;
  for (const QString& n : names) bytes += (existing.contains(n) ? "1 " : "0 ") + n.toUtf8() + '\n';
  return core::WriteFileAtomically(path, bytes);
}

}  // namespace

InstallStatus InstallPackage(const QString& zipPath, const QString& signaturePath, const QString& programFolder,
                             QString* error, const InstallOptions& options) {
  const QDir folder(programFolder);
  const QString staging = folder.filePath(QString::fromLatin1(kStagingFolder));
  const QString backup = folder.filePath(QString::fromLatin1(kBackupFolder));
  RecoverInterruptedInstall(programFolder);
  auto refuse = [&](const QString& why) {
    if (error) *error = why;
    return InstallStatus::Refused;
  };
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    RemoveWorkFolder(staging);
    RemoveWorkFolder(backup);
    return InstallStatus::Failed;
  };

  // 1. The checks: nothing is written before the package passed them.
  const PackageTrust trust = options.Trust ? *options.Trust : TrustFromSettings();
  QString why;
  const SignatureStatus signature = CheckPackageSignature(zipPath, signaturePath, trust.PublicKey, &why);
  if (signature == SignatureStatus::Invalid || (signature == SignatureStatus::Missing && !trust.AllowUnsigned))
    return refuse(why);
  why.clear();
  QHash<QString, CheckedMember> members;
  bool unreadable = false;
  if (!CheckMembers(zipPath, &members, &why, &unreadable)) return unreadable ? fail(why) : refuse(why);

  // 2. Unpacked into the staging folder, each file with its final mode.
  if (!QDir().mkpath(staging)) return fail(core::ResolveText(kStagingNotMade).arg(staging));
  why.clear();
  if (!platform::UnzipToFolder(zipPath, staging, {}, &why, options.Limits))
    return fail(why.isEmpty() ? zipPath + core::ResolveText(kNotUnpacked) : why);
  const QStringList names = QDir(staging).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  if (names.isEmpty() || names.size() != members.size())
    return fail(zipPath + core::ResolveText(kNotUnpacked));
  // The name each staged file takes in the program folder: its own, or the
  // installed file's whose name differs from it only in case, which it
  // replaces under that name. The programs find their files without regard
  // to case, so a second file beside the old one would leave the old one
  // found. Folder and backup list use these names.
  const QHash<QString, QString> installedByFolded = InstalledNamesByFolded(folder);
  QHash<QString, QString> targetOf;  // staged name -> name in the program folder
  QStringList targets;
  QSet<QString> existing;
  for (const QString& n : names) {
    QString t = n;
    const QFileInfo own(folder.filePath(n));
    if (!own.exists() && !own.isSymLink()) t = installedByFolded.value(n.toCaseFolded(), n);
    targetOf.insert(n, t);
    targets << t;
    const QFileInfo installed(folder.filePath(t));
    const bool exists = installed.exists() || installed.isSymLink();
    if (exists) existing.insert(t);
    const bool program = members.value(n).Executable ||
                         (exists && installed.isFile() && (installed.permissions() & QFileDevice::ExeOwner));
    if (!SetMode(QDir(staging).filePath(n), program ? 0755 : 0644))
      return fail(QStringLiteral("%1: %2").arg(QDir(staging).filePath(n), core::SystemReasonText(errno)));
  }
  const QDir old(QDir(backup).filePath(kOldCopies));
  if (!QDir().mkpath(old.path()) || !WriteManifest(QDir(backup).filePath(kManifest), targets, existing))
    return fail(core::ResolveText(kBackupNotWritten).arg(backup));

  // 3. Each file: the old copy to the backup, the new one into place.
  QStringList backedUp, placed;
  auto rollBack = [&] {
    for (const QString& n : placed) QFile::remove(folder.filePath(n));
    for (const QString& n : backedUp) Rename(old.filePath(n), folder.filePath(n), nullptr);
  };
  for (const QString& staged : names) {
    const QString n = targetOf.value(staged);
    const QString target = folder.filePath(n);
    if (existing.contains(n)) {
      const QFileInfo installed(target);
      if (installed.isDir() && !installed.isSymLink()) {
        rollBack();
        return fail(core::ResolveText(kNotReplaceable).arg(target));
      }
      if (!Rename(target, old.filePath(n), &why)) {
        rollBack();
        return fail(QStringLiteral("%1: %2").arg(target, why));
      }
      backedUp << n;
    }
    if (!Rename(QDir(staging).filePath(staged), target, &why)) {
      rollBack();
      return fail(QStringLiteral("%1: %2").arg(target, why));
    }
    placed << n;
    if (g_stepHook) g_stepHook(int(placed.size()));
  }
  // 4. The commit point: without its list, the backup is only left-overs.
  QFile::remove(QDir(backup).filePath(kManifest));
  if (g_stepHook) g_stepHook(0);
  RemoveWorkFolder(staging);
  RemoveWorkFolder(backup);
  return InstallStatus::Installed;
}

bool RecoverInterruptedInstall(const QString& programFolder) {
  const QDir folder(programFolder);
  const QString staging = folder.filePath(QString::fromLatin1(kStagingFolder));
  const QString backup = folder.filePath(QString::fromLatin1(kBackupFolder));
  const bool found = QFileInfo::exists(staging) || QFileInfo::exists(backup);
  QFile manifest;
  if (core::OpenRegularFile(manifest, QDir(backup).filePath(kManifest))) {
    while (!manifest.atEnd()) {
      const QString line = QString::fromUtf8(manifest.readLine()).chopped(1);
      if (line.size() < 3) continue;
      const QString name = platform::FlattenMemberName(line.mid(2));
      if (name.isEmpty()) continue;
      const QString target = folder.filePath(name);
      const QString oldCopy = QDir(backup).filePath(kOldCopies + QLatin1Char('/') + name);
      if (line.startsWith(QLatin1Char('1'))) {
        if (QFileInfo::exists(oldCopy) || QFileInfo(oldCopy).isSymLink()) Rename(oldCopy, target, nullptr);
      } else if (!QFileInfo::exists(QDir(staging).filePath(name))) {
        QFile::remove(target);  // a new file already moved in
      }
    }
    manifest.close();
    manifest.remove();
  }
  RemoveWorkFolder(staging);
  RemoveWorkFolder(backup);
  return found;
}

QString UpdaterLockPath() {
  // One updater a user: the lock lives in the user's runtime folder, or where
  // there is none in the user's cache folder, both the user's own. Only where
  // neither can be had does it go into the temporary folder, under a name
  // that holds the user's id: one name every user shared let another user's
  // updater, or a file left there, hold this user's lock.
  const QString name = QStringLiteral("zvUpdate.lock");
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return QDir(runtime).filePath(name);
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (!cache.isEmpty() && QDir().mkpath(cache)) return QDir(cache).filePath(name);
  return QDir(QDir::tempPath()).filePath(QStringLiteral("zvUpdate-%1.lock").arg(geteuid()));
}

bool RecoverInterruptedInstallAtStart(const QString& programFolder) {
  const QDir folder(programFolder);
  const bool installLeft = QFileInfo::exists(folder.filePath(QString::fromLatin1(kBackupFolder))) ||
                           QFileInfo::exists(folder.filePath(QString::fromLatin1(kStagingFolder)));
  // A killed updater's download (its package may be hundreds of megabytes)
  // stayed in the temporary folder until the user next ran an update.
  const QString temp = QDir::tempPath();
  const bool downloadLeft =
      !QDir(temp).entryList({QStringLiteral("zvUpdate-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
  if (!installLeft && !downloadLeft) return false;
  // A running updater may be installing or fetching right now: leave its
  // folders to it.
  QLockFile lock(UpdaterLockPath());
  lock.setStaleLockTime(0);
  if (!lock.tryLock(0)) return false;
  if (downloadLeft) RemoveLeftDownloadFolders(temp);
  return installLeft && RecoverInterruptedInstall(programFolder);
}

void StartAgainIfProgramFileWasPutBack(const QString& programPath) {
  struct stat running {}, onDisk {};
  const QByteArray path = QFile::encodeName(programPath);
  if (::stat("/proc/self/exe", &running) != 0 || ::stat(path.constData(), &onDisk) != 0) return;
  if (running.st_dev == onDisk.st_dev && running.st_ino == onDisk.st_ino) return;
  // The arguments as the program was given them (less the window system's own options).
  const QStringList arguments = QCoreApplication::arguments();
  std::vector<QByteArray> bytes{path};
  for (qsizetype i = 1; i < arguments.size(); ++i) bytes.push_back(arguments[i].toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  ::execv(path.constData(), argv.data());
}

void SetInstallStepHookForTests(void (*hook)(int)) { g_stepHook = hook; }

}  // namespace updater
