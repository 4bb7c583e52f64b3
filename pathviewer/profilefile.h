#pragma once
// The path profile file the link export writes for the viewer: any number of
// title lines, a start line, both sites (name line, antenna height line), the
// frequency (GHz) and k lines, then one TAB-separated record per point
// (distance km, ground m or "NODATA", land-cover class, land-cover height m,
// and fields the viewer does not read). Code page 1256 text, as the writer
// writes it; a file behind the UTF-8 mark, or one that is valid UTF-8 with
// letters beyond ASCII (written by hand), is UTF-8 text. A line ends at CR
// or CR LF. Numbers in the user's number form or with a point.
//
// Reading goes on as far as the file allows: a point array read up to a
// failure (the end of the file, a field that is no number, a class outside a
// byte) keeps what was read, and whether the user hears of it depends on how
// far the reading came (ProfileReadOutcome).
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "pathviewer/viewerstate.h"

namespace pathviewer {

// Bounds checked before reading on: the largest file the writer makes is
// about 0.3 MB, its longest line well under 1 KiB.
constexpr int64_t kMaxProfileFileBytes = int64_t(4) << 20;
constexpr int32_t kMaxProfileLineBytes = 64 * 1024;

// Stored texts (core::ResolveText) of the reasons a file is refused.
extern const char kReasonLineTooLong[];  // "line longer than 64 KiB"
extern const char kReasonFileEndsHere[];  // "the file ends here"
extern const char kReasonNoStartLine[];  // "no start line"
extern const char kReasonAntennaHeight[];  // "antenna height is not a number"
extern const char kReasonFrequency[];  // "frequency is not a number"
extern const char kReasonKFactor[];  // "k factor is not a number"
extern const char kReasonDistance[];  // "distance is not a number"
extern const char kReasonFewFields[];  // "record has fewer than four fields"
extern const char kReasonElevation[];  // "elevation is not a number"
extern const char kReasonClass[];  // "land-cover class is not a number"
extern const char kReasonClassRange[];  // "land-cover class outside 0 to 255"
extern const char kReasonCoverHeight[];  // "land-cover height is not a number"
extern const char kReasonCannotOpen[];  // "the file cannot be opened"
extern const char kReasonFileTooLarge[];  // "file larger than 4 MiB"
extern const char kReasonCannotRead[];  // "the file cannot be read"

struct ProfileReadError {
  int32_t Line = 0;     // 1-based line of the fault; 0 for the file as a whole
  QString Reason;       // for the message's detail: one of the texts above, or why the file was not opened
};

// How far a reading came. Counter names the element being read when it
// ended: 0 while the start line is sought, 1 and 2 in the site blocks, 3 on
// the frequency and k lines, then the record number 1, 2, ...; after the
// last record the profile holds, one more.
struct ProfileReadOutcome {
  int32_t Counter = 0;
  bool Stopped = false;      // a failure (the end of the file among them) ended the reading
  bool LandCover = false;    // a record read had a land-cover height above 0
  ProfileReadError Error;    // where and why it stopped, when Stopped
  // The error message goes with a stop before the records could give two
  // points (no file, no start line, the sites, the first two records).
  bool ShowsMessage() const { return Stopped && Counter < 3; }
  // The profile is drawn once the sites were read.
  bool Draws() const { return Counter > 2; }
};

// True when the start line is this line: its first five characters, without
// blanks at both ends and in lower case, are "start".
bool IsStartLine(const QString& line);

// Sets every point of the profile to 0; names, heights, frequency and k stay.
void ClearProfilePoints(ViewerProfileRecord& profile);

// Reads a file's bytes into the profile in place: the sites' names and
// heights, the frequency and k (each only when above 0) and the records from
// point 1 on, at most kViewerPointCapacity (the lines after them are not
// read). What was stored before a failure stays, the fields of the failing
// record taken before its bad field among it. The caller clears the points first.
// Bytes behind a UTF-16 mark are read as that text; others as UTF-8 behind
// its mark or valid UTF-8 with letters beyond ASCII, else code page text.
ProfileReadOutcome ReadPathProfile(const QByteArray& bytes, ViewerProfileRecord& profile);

// The same for a file by path: a missing or unreadable file, one that is not
// a regular file and one above the size bound stop at counter 0.
ProfileReadOutcome ReadPathProfileFile(const QString& path, ViewerProfileRecord& profile);

// The message for a file that was refused: "error in file!", the path and,
// when known, the line.
QString ProfileErrorMessage(const QString& path, const ProfileReadError& error);

}  // namespace pathviewer
