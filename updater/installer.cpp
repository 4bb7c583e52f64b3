#include "updater/installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace updater {
namespace {

// Inside the backup folder: the list of files and the old copies apart, so
// that no member's name can meet the list's.
const QString kManifest = QStringLiteral("manifest");
const QString kOldCopies = QStringLiteral("files");

// The Unix permission bits stored with each member, by flattened name; set-id
// and sticky bits are dropped. Members stored without them are absent.
QHash<QString, QFileDevice::Permissions> MemberPermissions(const QString& zipPath) {
  QHash<QString, QFileDevice::Permissions> out;
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
  if (!archive) return out;
  const zip_int64_t n = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(archive, zip_uint64_t(i), 0);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (!name || zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes) != 0) continue;
    const uint32_t mode = (attributes >> 16) & 0777;
    if (system != ZIP_OPSYS_UNIX || mode == 0) continue;
    const QString flat = platform::FlattenMemberName(QString::fromUtf8(name));
    if (flat.isEmpty()) continue;
    QFileDevice::Permissions p;
    if (mode & 0400) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & 0200) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & 0100) p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (mode & 0040) p |= QFileDevice::ReadGroup;
    if (mode & 0020) p |= QFileDevice::WriteGroup;
    if (mode & 0010) p |= QFileDevice::ExeGroup;
    if (mode & 0004) p |= QFileDevice::ReadOther;
    if (mode & 0002) p |= QFileDevice::WriteOther;
    if (mode & 0001) p |= QFileDevice::ExeOther;
    out.insert(flat, p);
  }
  zip_discard(archive);
  return out;
}

constexpr QFileDevice::Permissions kNewFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::WriteOwner | QFileDevice::WriteUser |
    QFileDevice::ReadGroup | QFileDevice::ReadOther;

bool Rename(const QString& from, const QString& to, QString* why) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  if (why) *why = QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

// One line a file: "1 name" when an old copy was moved to the backup, "0 name" when it is new.
bool WriteManifest(const QString& path, const QStringList& names, const QSet<QString>& existing) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  for (const QString& n : names) f.write((existing.contains(n) ? "1 " : "0 ") + n.toUtf8() + '\n');
  return f.commit();
}

}  // namespace

bool InstallPackage(const QString& zipPath, const QString& programFolder, QString* error,
                    const platform::ArchiveLimits* limits) {
  const QDir folder(programFolder);
  const QString staging = folder.filePath(QString::fromLatin1(kStagingFolder));
  const QString backup = folder.filePath(QString::fromLatin1(kBackupFolder));
  RecoverInterruptedInstall(programFolder);
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    QDir(staging).removeRecursively();
    QDir(backup).removeRecursively();
    return false;
  };
  if (!QDir().mkpath(staging)) return fail(QStringLiteral("%1: the staging folder cannot be made").arg(staging));
  QString why;
  if (!platform::UnzipToFolder(zipPath, staging, {}, &why, limits))
    return fail(why.isEmpty() ? zipPath + QStringLiteral(": the archive cannot be unpacked") : why);
  QStringList names = QDir(staging).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  if (names.isEmpty()) return fail(zipPath + QStringLiteral(": the archive holds no file"));
  const QHash<QString, QFileDevice::Permissions> modes = MemberPermissions(zipPath);
  QSet<QString> existing;
  for (const QString& n : names)
    if (QFileInfo::exists(folder.filePath(n))) existing.insert(n);
  const QDir old(QDir(backup).filePath(kOldCopies));
  if (!QDir().mkpath(old.path()) || !WriteManifest(QDir(backup).filePath(kManifest), names, existing))
    return fail(QStringLiteral("%1: the backup folder cannot be written").arg(backup));

  // Each file: the old copy to the backup, the new one into place.
  QStringList backedUp, placed;
  auto rollBack = [&] {
    for (const QString& n : placed) QFile::remove(folder.filePath(n));
    for (const QString& n : backedUp) Rename(old.filePath(n), folder.filePath(n), nullptr);
  };
  for (const QString& n : names) {
    const QString target = folder.filePath(n);
    QFileDevice::Permissions permissions = modes.value(n, kNewFilePermissions);
    if (existing.contains(n)) {
      if (!QFileInfo(target).isFile()) {
        rollBack();
        return fail(QStringLiteral("%1: not a file, cannot be replaced").arg(target));
      }
      permissions = QFile::permissions(target);
      if (!Rename(target, old.filePath(n), &why)) {
        rollBack();
        return fail(QStringLiteral("%1: %2").arg(target, why));
      }
      backedUp << n;
    }
    if (!Rename(QDir(staging).filePath(n), target, &why)) {
      rollBack();
      return fail(QStringLiteral("%1: %2").arg(target, why));
    }
    placed << n;
    QFile::setPermissions(target, permissions);
  }
  QDir(staging).removeRecursively();
  QDir(backup).removeRecursively();
  return true;
}

bool RecoverInterruptedInstall(const QString& programFolder) {
  const QDir folder(programFolder);
  const QString staging = folder.filePath(QString::fromLatin1(kStagingFolder));
  const QString backup = folder.filePath(QString::fromLatin1(kBackupFolder));
  const bool found = QFileInfo::exists(staging) || QFileInfo::exists(backup);
  QFile manifest(QDir(backup).filePath(kManifest));
  if (manifest.open(QIODevice::ReadOnly)) {
    while (!manifest.atEnd()) {
      const QString line = QString::fromUtf8(manifest.readLine()).chopped(1);
      if (line.size() < 3) continue;
      const QString name = platform::FlattenMemberName(line.mid(2));
      if (name.isEmpty()) continue;
      const QString target = folder.filePath(name);
      const QString old = QDir(backup).filePath(kOldCopies + QLatin1Char('/') + name);
      if (line.startsWith(QLatin1Char('1'))) {
        if (QFileInfo::exists(old)) Rename(old, target, nullptr);
      } else if (!QFileInfo::exists(QDir(staging).filePath(name))) {
        QFile::remove(target);  // a new file already moved in
      }
    }
  }
  QDir(staging).removeRecursively();
  QDir(backup).removeRecursively();
  return found;
}

}  // namespace updater
