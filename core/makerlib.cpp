#include "core/makerlib.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

#include "core/files.h"

namespace core {

MakerLibrary& MakerLibrary::Instance() {
  static MakerLibrary lib;
  return lib;
}

void MakerLibrary::SetLibraryPathForTests(const QString& path) {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  callback_ = nullptr;
  triedLoad_ = false;
  path_ = path;
}

bool MakerLibrary::Load() {
  if (callback_) return true;
  if (triedLoad_) return false;
  triedLoad_ = true;
  const QString path = path_.isEmpty() ? QDir(ProgramFolder()).filePath(QStringLiteral("libzvwdlx32.so")) : path_;
  if (!QFileInfo::exists(path)) return false;
  handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return false;
  callback_ = reinterpret_cast<CallbackFn>(dlsym(handle_, "callback"));
  return callback_ != nullptr;
}

int32_t MakerLibrary::Version() {
  if (!Load()) return -1;
  return callback_(0);
}

void MakerLibrary::RegisterProgressCallback(ZvProgressCallback cb) {
  if (!Load()) return;
  callback_(reinterpret_cast<intptr_t>(cb));
}

void* MakerLibrary::Resolve(const char* name) {
  if (!Load()) return nullptr;
  return dlsym(handle_, name);
}

}  // namespace core
