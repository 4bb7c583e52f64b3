#pragma once
// The path profile file the link export writes for the viewer: any number of
// title lines, a start line, both sites (name line, antenna height line), the
// frequency (GHz) and k lines, then one TAB-separated record per point
// (distance km, ground m or "NODATA", land-cover class, land-cover height m,
// and fields the viewer does not read). Code page 1256 text; a line ends at
// CR or CR LF. Numbers in the user's number form or with a point.
//
// A file is taken whole or not at all: it is read into a fresh profile, and
// only a complete read replaces the one held.
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "pathviewer/viewerstate.h"

namespace pathviewer {

// Bounds checked before reading on: the largest file the writer makes is
// about 0.3 MB, its longest line well under 1 KiB.
constexpr int64_t kMaxProfileFileBytes = int64_t(4) << 20;
constexpr int32_t kMaxProfileLineBytes = 64 * 1024;

struct ProfileReadError {
  int32_t Line = 0;     // 1-based line of the fault; 0 for the file as a whole
  QString Reason;       // English, for the message's detail and the tests
};

// True when the start line is this line: its first five characters, without
// blanks at both ends and in lower case, are "start".
bool IsStartLine(const QString& line);

// Reads a whole file's bytes into out, which starts as the held profile's
// frequency and k (kept unless the file gives values above 0) and fresh
// points. *hasLandCover: a record had a land-cover height above 0. On false,
// out is unspecified and *error says where and what.
bool ReadPathProfile(const QByteArray& bytes, const ViewerProfileRecord& held, ViewerProfileRecord& out,
                     bool* hasLandCover, ProfileReadError* error);

// The same for a file by path: a missing, unreadable or too large file fails
// before anything is read.
bool ReadPathProfileFile(const QString& path, const ViewerProfileRecord& held, ViewerProfileRecord& out,
                         bool* hasLandCover, ProfileReadError* error);

// The message for a file that was refused: "error in file!", the path and,
// when known, the line.
QString ProfileErrorMessage(const QString& path, const ProfileReadError& error);

}  // namespace pathviewer
