#pragma once
// Archive extraction over libzip: whole ZIP archives unpacked into one folder,
// the folder names stored in the archive dropped, files of the same name
// overwritten without asking. Member names are checked before anything is
// written: after the folder names are dropped, a name that is empty, "." or
// "..", or still holds a separator or a drive colon, is refused, so no member
// can land outside the target folder. Each member is written through a
// temporary file and renamed over its target.
//
// What one extraction may write is bounded: a member whose declared size is
// above the member limit, or an archive whose declared sizes add up to more
// than the total limit, is refused before anything is written, and a member
// whose data runs past its declared size is stopped there. A refusal for size
// leaves none of the archive's members behind.
#include <QString>

#include <cstdint>
#include <functional>

struct zip;

namespace platform {

// Decides which members to write, by their flattened name; the others are
// passed over without counting as a failure.
using ArchiveMemberFilter = std::function<bool(const QString& flatName)>;

// The bounds of one extraction, in bytes.
struct ArchiveLimits {
  int64_t MaxMemberBytes = int64_t(256) << 20;  // the largest real tile with room to spare
  int64_t MaxTotalBytes = int64_t(1) << 30;
};

// The bounds from the settings UnzipMaxMemberMB and UnzipMaxTotalMB (whole
// MiB; a missing, unreadable or non-positive value gives the default).
ArchiveLimits ArchiveLimitsFromSettings();

// Extracts the archive into folder. true when the archive could be read and
// every member that was to be written was written; with a filter, also only
// when at least one member passed it. A refused (unsafe) name makes the
// result false, but the other members are still written, and so do members
// written before another failure. A size refusal (see above) makes it false
// with nothing written. Shows no message; error (when given) gets a text
// naming the archive, the member and what went wrong (with the system's reason
// for a failed write). limits: null reads them from the settings.
bool UnzipToFolder(const QString& zipPath, const QString& folder,
                   const ArchiveMemberFilter& accept = {}, QString* error = nullptr,
                   const ArchiveLimits* limits = nullptr);

// Opens an archive for reading (zip_close it); null, with error naming it,
// when it is not a regular file (a pipe or a device is refused at once,
// never waited on), cannot be opened or is not an archive.
struct zip* OpenArchiveForReading(const QString& zipPath, QString* error = nullptr);

// Whether the archive layer works (the library answers its version).
bool CheckUnzipDll();

// The flattened name of a member, or empty when that name must be refused.
QString FlattenMemberName(const QString& storedName);

// Encrypted archives ask for their password through the platform port
// AskUnzipPassword (platform/ports.h); unbound, no password is given.

// Set when the user left the password prompt empty; from then on no archive
// of the run asks again, and encrypted members count as having no password.
bool UnzipPasswordRefused();

// Tests: pretend the archive layer is missing, and clear the refusal flag.
void SetUnzipAvailableForTests(bool available);
void ResetUnzipPasswordRefusedForTests();

}  // namespace platform
