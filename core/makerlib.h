#pragma once
// Access to the maker's library zvwdlx32, loaded at run time by name from the
// program folder at its first use, with its entry points looked up by name.
#include <QString>

#include <cstdint>

#include "zvwdlx32/zvwdlx32.h"

namespace core {

class MakerLibrary {
 public:
  static MakerLibrary& Instance();

  // Loads the library (once); false when it or an entry point is missing.
  bool Load();
  bool IsLoaded() const { return callback_ != nullptr; }

  // Loads from an explicit file instead of the program folder (tests: a
  // stand-in answering another version, or a missing file). Unloads first.
  void SetLibraryPathForTests(const QString& path);

  // The version the library answers to callback(0); -1 when it cannot be called.
  int32_t Version();

  // Registers the progress callback; nothing happens when the library is missing.
  void RegisterProgressCallback(ZvProgressCallback cb);

  // Looks up any other entry point by name (null when missing). Callers use
  // ZV_MAKER_ENTRY, which gives the entry point its declared type.
  void* Resolve(const char* name);

 private:
  MakerLibrary() = default;
  QString path_;
  void* handle_ = nullptr;
  decltype(&::callback) callback_ = nullptr;
  bool triedLoad_ = false;
};

// An entry point of the maker's library with the type of its declaration in
// the library's header, so that a call with other arguments does not compile;
// null when the library or the entry point is missing. Only the declaration's
// type is used (decltype), so the caller does not link the library. The
// macro names the entry point once, for both its type and its look-up:
//   const auto getdted = ZV_MAKER_ENTRY(getdted);
template <typename Function>
Function* MakerEntry(const char* name) {
  return reinterpret_cast<Function*>(MakerLibrary::Instance().Resolve(name));
}
#define ZV_MAKER_ENTRY(function) ::core::MakerEntry<decltype(::function)>(#function)

// The start-up check of the maker's library: callback(0) must answer 37.
struct MakerLibraryCheck {
  bool ok = false;
  int32_t version = 0;  // the answer; 0 when the library or its entry point is missing
  QString message;      // when not ok: the missing-library text, CR LF, "v<found> <> v37"
};
MakerLibraryCheck CheckMakerLibraryVersion();

// Runs the check and, when it fails, shows its message with the exclamation
// icon. The caller ends the program at once when this returns false.
bool VerifyMakerLibrary();

}  // namespace core
