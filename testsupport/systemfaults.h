#pragma once
// Faults of the system for tests to meet: no memory left for an allocation,
// and Qt's own texts in Persian, where a failure falls back on Qt's words.
#include <QString>

#include <memory>

class QTranslator;

namespace testsupport {

// For a death test's child: limits the process's address space to what it
// uses now plus `room` bytes, so that a larger allocation fails on any
// machine. False when the limit could not be set. Not under the sanitizers,
// whose allocators end the process rather than fail the allocation.
bool LimitAddressSpaceToUsedPlus(long long room);

// While it lives, Qt's own "Unknown error" of a device comes in Persian, as
// the program's installed Qt texts give it: a failure said with that text
// instead of the system's reason shows it (Text()).
class PersianUnknownError {
 public:
  PersianUnknownError();
  ~PersianUnknownError();
  PersianUnknownError(const PersianUnknownError&) = delete;
  PersianUnknownError& operator=(const PersianUnknownError&) = delete;
  static QString Text();

 private:
  std::unique_ptr<QTranslator> translator_;
};

// While it lives, the system reasons Qt words itself (a missing file, a
// refused access, a full disk, too many open files) come in Persian, as the
// program's installed Qt texts give them; Of() is the text a reason then reads.
// Reasons Qt leaves to the C library (a read-only file system) stay as they are.
class PersianSystemReasons {
 public:
  PersianSystemReasons();
  ~PersianSystemReasons();
  PersianSystemReasons(const PersianSystemReasons&) = delete;
  PersianSystemReasons& operator=(const PersianSystemReasons&) = delete;
  static QString Of(const char* englishReason);

 private:
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace testsupport
