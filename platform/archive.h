#pragma once
// Archive extraction over libzip: whole ZIP archives unpacked into one folder,
// the folder names stored in the archive dropped, files of the same name
// overwritten without asking. Member names are checked before anything is
// written: after the folder names are dropped, a name that is empty, "." or
// "..", or still holds a separator or a drive colon, is refused, so no member
// can land outside the target folder. Each member is written through a
// temporary file and renamed over its target.
#include <QString>

#include <cstdint>
#include <functional>

namespace platform {

// Decides which members to write, by their flattened name; the others are
// passed over without counting as a failure.
using ArchiveMemberFilter = std::function<bool(const QString& flatName)>;

// Extracts the archive into folder. true when the archive could be read and
// every member that was to be written was written; with a filter, also only
// when at least one member passed it. A refused (unsafe) name makes the
// result false, but the other members are still written. Members written
// before a failure stay. Shows no message; error (when given) gets a text
// naming the archive and what went wrong.
bool UnzipToFolder(const QString& zipPath, const QString& folder,
                   const ArchiveMemberFilter& accept = {}, QString* error = nullptr);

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
