#pragma once
// A scope within which the case-blind file lookups of core/paths.h list each
// folder once.
#include <cstdint>
#include <memory>

namespace core {

// While one lives, FindFileNoCase and ListFilesSorted on this thread list
// each folder once and remember what they found, with the same answers: for
// a run of lookups in folders nothing writes meanwhile (a map picture looks
// for some 65,000 object tile folders for each of its 21 patterns, and
// listing the object folder for each held the drawing some 15 s). Scopes
// nest; an inner one uses the outer one's memory.
class FolderListingScope {
 public:
  FolderListingScope();
  ~FolderListingScope();
  FolderListingScope(const FolderListingScope&) = delete;
  FolderListingScope& operator=(const FolderListingScope&) = delete;
  // Folders listed in the scope alive on this thread (tests).
  static int ListingsMade();
  // An identity of the outermost scope alive on this thread, never the same
  // for two scopes; 0 when none is. Callers remember answers of their own
  // for as long as it stays the same.
  static uint64_t ActiveId();
  struct Memory;

 private:
  std::unique_ptr<Memory> own_;
};

}  // namespace core
