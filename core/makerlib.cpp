/*
 * Opens the maker's shared library on first need and calls it through looked-up pointers. Version,
 * RegisterProgressCallback and Resolve each go through Load, whose outcome the single instance
 * remembers, so a failed load turns into -1, no call or null. The start-up check builds on Version
 * and words the failure that VerifyMakerLibrary shows.
 */
#include "core/makerlib.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

#include "core/paths.h"
#include "core/messages.h"
#include "core/texts.h"

namespace core {

MakerLibrary& MakerLibrary::Instance() {
  static MakerLibrary lib;
  return lib;
}

void MakerLibrary::SetLibraryPathForTests(const QString& path) {
  // The old library stays loaded: entry points looked up from it before
  // remain valid for the rest of the run.
  handle_ = nullptr;
  callback_ = nullptr;
  triedLoad_ = false;
  path_ = path;
}

bool MakerLibrary::Load() {
  if (callback_) return true;
  // One attempt per path: a file that appears after a failure is not found until
  // SetLibraryPathForTests clears the flag.
  if (triedLoad_) return false;
  triedLoad_ = true;
  const QString path = path_.isEmpty() ? QDir(ProgramFolder()).filePath(QStringLiteral("libzvwdlx32.so")) : path_;
  if (!QFileInfo::exists(path)) return false;
  // RTLD_NOW binds the library's functions here, so an unresolved one fails the load and not a
  // later call.
  handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return false;
  callback_ = reinterpret_cast<decltype(&::callback)>(dlsym(handle_, "callback"));
  return callback_ != nullptr;
}

int32_t MakerLibrary::Version() {
  if (!Load()) return -1;
  return callback_(0);
}

void MakerLibrary::RegisterProgressCallback(ZvProgressCallback cb) {
  if (!Load()) return;
  // The entry point is the one Version calls with 0, so a null cb would make that same call.
  callback_(reinterpret_cast<intptr_t>(cb));
}

void* MakerLibrary::Resolve(const char* name) {
  if (!Load()) return nullptr;
  return dlsym(handle_, name);
}

namespace {
// "ZVWDLX32.DLL this file is not available "
const char kLibraryMissing[] =
    "005A005600570044004C005800330032002E0044004C004C062706CC064600200641062706CC06440020062F06310020062F0633062A"
    "0631063300200646064506CC062806270634062F0020";
}  // namespace

MakerLibraryCheck CheckMakerLibraryVersion() {
  MakerLibraryCheck check;
  const int32_t answer = MakerLibrary::Instance().Version();
  // Version must run first, as it does the loading that IsLoaded only reports. Its -1 for a
  // library that did not load becomes 0 here, giving "v0 <> v37".
  check.version = MakerLibrary::Instance().IsLoaded() ? answer : 0;
  check.ok = MakerLibrary::Instance().IsLoaded() && answer == kZvwdlx32Version;
  if (!check.ok)
    check.message = ResolveText(kLibraryMissing) + QStringLiteral("\r\nv%1 <> v%2").arg(check.version).arg(kZvwdlx32Version);
  return check;
}

bool VerifyMakerLibrary() {
  const MakerLibraryCheck check = CheckMakerLibraryVersion();
  if (!check.ok) ShowMessage(check.message, vbExclamation);
  return check.ok;
}

}  // namespace core
