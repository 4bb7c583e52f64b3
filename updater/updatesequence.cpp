#include "updater/updatesequence.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "core/paths.h"
#include "core/system.h"
#include "core/texts.h"
#include "platform/internet.h"
#include "updater/commandline.h"
#include "updater/installer.h"
#include "updater/release.h"

namespace updater {
namespace {

// Why a download failed, after its address.
// "no answer"
const char kNoAnswer[] = "067E06270633062E06CC0020064606CC06270645062F";
// ": cancelled"
const char kCancelled[] = "003A00200644063A064800200634062F";
// ": empty answer"
const char kEmptyAnswer[] = "003A0020067E06270633062E0020062E0627064406CC002006270633062A";
// "version.html: no release number"
const char kNoReleaseNumber[] =
    "00760065007200730069006F006E002E00680074006D006C003A002006340645062706310647002006270646062A06340627063100200646"
    "062F06270631062F";

// The smallest block a fetch reads at a time, the written block's size.
constexpr int kSmallestBlock = 256;

// A signature is 64 bytes; anything much longer is not one.
constexpr qint64 kMaxSignatureFileBytes = 4096;

// Stored texts of the update.
const char kNoConnection[] = "0639062F064500200627062A0635062706440020062806470020062706CC0646062A06310646062A002E002E002E";  // no connection to the Internet...
const char kUnpackFailed[] = "0641062706CC0644002006280627063206AF0634062706CC06CC00200634062F064700200044004C004C00200645064106420648062F002006AF0631062F06CC062F0647002006CC06270020062F063106CC06270641062A0020064606270645064806410642";  // the unpacking DLL is missing or the download failed
const char kSuccess[] = "0628064700200631064806320020063106330627064606CC00200645064806410642";  // update successful
const char kVersion[] = "06460633062E06470020";  // version
const char kCurrentVersion[] = "06460633062E06470020064806270642063906CC0020";  // the current version
const char kUpToDate[] = "002006460633062E064700200628064700200631064806320020063106330627064606CC00200634062F0647";  // is up to date
const char kRefused[] =
    "06280633062A064700200628064700200631064806320020063106330627064606CC0020067E063006CC06310641062A0647002006460634062F"
    "061B0020062806310646062706450647200C064706270020062A063A06CC06CC06310020064606A90631062F0646062F";  // the update package was refused; the programs were not changed

const QString kCrLf = QStringLiteral("\r\n");

QString Failure(const char* text, const QString& detail) {
  return core::ResolveText(text) + (detail.isEmpty() ? QString() : kCrLf + detail);
}

// Fetches the file of the site into the folder: true when the server answered
// it (HTTP 2xx) and the whole of it arrived. A refused address, an error
// status, a transfer cut short or a cancel leave no file behind; *cancelled
// tells a cancel apart, *onDisk a file that could not be written (a full
// disk, the file-size limit). maxBytes > 0 keeps only that many bytes.
bool HttpDownload(platform::InternetSession& session, const QString& site, const QString& fileName,
                  const QString& localPath, const UpdateHooks& hooks, qint64 maxBytes, QString* error,
                  bool* cancelled = nullptr, bool* onDisk = nullptr) {
  if (cancelled) *cancelled = false;
  if (onDisk) *onDisk = false;
  const QString address = SiteFileAddress(site, fileName, error);
  if (address.isEmpty()) return false;
  // The address as a failure names it: without a password the site carries.
  const QString shownAddress = platform::AddressWithoutPassword(address);
  // The file is named as soon as it is asked for: the text shown before (the
  // previous file's count, or nothing) stood while a silent server was
  // waited on and until a first whole block had come in, which a slow server
  // took minutes to send.
  if (hooks.Progress) hooks.Progress(DownloadProgressText(fileName, 0));
  const platform::WaitHook hook = [&hooks] { return !hooks.KeepGoing || hooks.KeepGoing(); };
  platform::OpenStatus status = platform::OpenStatus::Failed;
  QString why;
  std::unique_ptr<platform::InternetRequest> request = session.OpenUrl(address, false, hook, &status, &why);
  if (status == platform::OpenStatus::Cancelled) {
    if (cancelled) *cancelled = true;
    *error = shownAddress + core::ResolveText(kCancelled);
    return false;
  }
  if (!request || status != platform::OpenStatus::Opened) {
    *error = shownAddress + QStringLiteral(": ") + (why.isEmpty() ? core::ResolveText(kNoAnswer) : why);
    return false;
  }
  const long code = request->ResponseCode();
  if (code < 200 || code > 299) {
    *error = shownAddress + QStringLiteral(": HTTP %1").arg(code);
    return false;
  }
  QFile out(localPath);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (onDisk) *onDisk = true;
    *error = localPath + QStringLiteral(": ") + out.errorString();
    return false;
  }
  auto cancel = [&] {
    if (cancelled) *cancelled = true;
    *error = shownAddress + core::ResolveText(kCancelled);
    out.close();
    out.remove();
    return false;
  };
  auto fail = [&](const QString& text) {
    *error = text;
    out.close();
    out.remove();
    return false;
  };
  // The system's reason, kept at the failure: a write the disk cuts short
  // leaves the file only Qt's "Unknown error".
  QString reason;
  auto failOnDisk = [&] {
    if (onDisk) *onDisk = true;
    return fail(localPath + QStringLiteral(": ") + reason);
  };
  QElapsedTimer clock, blockClock;
  bool shown = false;
  qint64 received = 0, shownCount = 0;
  char buffer[16384];
  // A block is counted once it is whole: blocks of up to 16 KiB while they
  // come quickly, down to 256 bytes on a slow line, so that the count still
  // moves about once a second (at 2.5 KB/s a 16 KiB block stood 6 s).
  int block = kSmallestBlock;
  for (;;) {
    int count = 0;
    blockClock.start();
    const platform::ReadStatus r = request->Read(buffer, block, &count, hook, &why);
    const qint64 took = blockClock.elapsed();
    if (took > 400) block = std::max(kSmallestBlock, block / 4);
    else if (took < 100) block = std::min(int(sizeof buffer), block * 2);
    if (r == platform::ReadStatus::End) break;
    if (r == platform::ReadStatus::Cancelled) return cancel();
    if (r == platform::ReadStatus::Failed) return fail(shownAddress + QStringLiteral(": ") + why);
    qint64 keep = count;
    if (maxBytes > 0) keep = std::min<qint64>(count, maxBytes - received);
    if (keep > 0 && !core::DeviceWriteStep(out, [&] { return out.write(buffer, keep) == keep; }, &reason))
      return failOnDisk();
    received += keep;
    if (hooks.Progress && (!shown || clock.elapsed() > 1000)) {
      hooks.Progress(DownloadProgressText(fileName, received));
      clock.start();
      shown = true;
      shownCount = received;
    }
    if (hooks.KeepGoing && !hooks.KeepGoing()) return cancel();
    if (maxBytes > 0 && received >= maxBytes) break;
  }
  if (!core::DeviceWriteStep(out, [&] { return out.flush(); }, &reason)) return failOnDisk();
  out.close();
  // The whole file's count, where the last one shown was up to a second old.
  if (hooks.Progress && shown && shownCount != received) hooks.Progress(DownloadProgressText(fileName, received));
  if (received == 0) {
    out.remove();
    *error = shownAddress + core::ResolveText(kEmptyAnswer);
    return false;
  }
  return true;
}

}  // namespace

QString DownloadProgressText(const QString& fileName, long long bytes) {
  return fileName + kCrLf + QString::number(std::llround(double(bytes) * 0.001)) + QStringLiteral(" k");
}

int RemoveLeftDownloadFolders(const QString& tempFolder) {
  static const QRegularExpression name(QStringLiteral("^zvUpdate-[A-Za-z0-9]{6}$"));
  int removed = 0;
  const QDir temp(tempFolder);
  for (const QString& e : temp.entryList({QStringLiteral("zvUpdate-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (!name.match(e).hasMatch()) continue;
    const QString path = temp.filePath(e);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (QDir(path).removeRecursively()) ++removed;
  }
  return removed;
}

UpdateOutcome RunUpdateSequence(const UpdateRequest& request, const UpdateHooks& hooks) {
  UpdateOutcome outcome;
  const QString tempFolder = QDir::tempPath();
  QTemporaryDir temp(tempFolder + QStringLiteral("/zvUpdate-XXXXXX"));
  if (!temp.isValid()) {
    // The folder it was to be made in, with the system's reason.
    outcome.Text = Failure(kNoConnection, tempFolder + QStringLiteral(": ") + temp.errorString());
    return outcome;
  }
  std::unique_ptr<platform::InternetSession> session = platform::InternetSession::Open(QStringLiteral("zvUpdate"), QString());
  if (!session) {
    outcome.Text = Failure(kNoConnection, QString());
    return outcome;
  }
  QString error;
  const QString versionPath = temp.filePath(QStringLiteral("version.html"));
  if (!HttpDownload(*session, request.Site, QStringLiteral("version.html"), versionPath, hooks, kMaxVersionFileBytes,
                    &error)) {
    outcome.Text = Failure(kNoConnection, error);
    return outcome;
  }
  QByteArray versionFile;
  {
    QFile f;
    if (core::OpenRegularFile(f, versionPath)) versionFile = f.read(kMaxVersionFileBytes);
  }
  QFile::remove(versionPath);
  QString release;
  if (!ReadReleaseNumber(versionFile, release)) {
    outcome.Text = Failure(kNoConnection, core::ResolveText(kNoReleaseNumber));
    return outcome;
  }
  if (CompareRelease(release, request.InstalledVersion) == 0) {
    // Named as the programs' about windows and the planning program's own
    // check name it ("1.0.0"), where the release number's form ("01.0.0")
    // made it look like another version.
    outcome.Text = core::ResolveText(kCurrentVersion) + request.InstalledVersion + core::ResolveText(kUpToDate);
    return outcome;
  }
  const QString package = PackageName(release, request.Edition);
  const QString packagePath = temp.filePath(package);
  bool packageOnDisk = false;
  if (!HttpDownload(*session, request.Site, package, packagePath, hooks, 0, &error, nullptr, &packageOnDisk)) {
    // A package the disk cut short (full, or past the file-size limit) ends
    // as a failed download, as an incomplete package ends: "... or the
    // download failed", where "no connection to the Internet" sent the user
    // to a connection that worked.
    outcome.Text = Failure(packageOnDisk ? kUnpackFailed : kNoConnection, error);
    return outcome;
  }
  // The signature beside the package, fetched the same way; without it the
  // installer refuses the package (unless unsigned packages are allowed).
  const QString signaturePath = temp.filePath(SignatureName(package));
  QString signatureError;
  bool signatureCancelled = false;
  const bool signatureFetched = HttpDownload(*session, request.Site, SignatureName(package), signaturePath, hooks,
                                             kMaxSignatureFileBytes, &signatureError, &signatureCancelled);
  // A cancel here ends the update as a cancelled fetch does: it is no site
  // without a signature, which unsigned packages may be allowed to be.
  if (signatureCancelled) {
    QFile::remove(packagePath);
    outcome.Text = Failure(kNoConnection, signatureError);
    return outcome;
  }
  const InstallStatus status = InstallPackage(packagePath, signatureFetched ? signaturePath : QString(),
                                              request.ProgramFolder, &error, request.Options);
  QFile::remove(packagePath);
  QFile::remove(signaturePath);
  if (status == InstallStatus::Refused) {
    outcome.Text = Failure(kRefused, signatureFetched ? error : error + kCrLf + signatureError);
    return outcome;
  }
  if (status != InstallStatus::Installed) {
    outcome.Text = Failure(kUnpackFailed, error);
    return outcome;
  }
  outcome.Installed = true;
  outcome.Text = core::ResolveText(kSuccess) + kCrLf + core::ResolveText(kVersion) + ReleaseVersionText(release);
  return outcome;
}

}  // namespace updater
