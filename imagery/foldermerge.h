#pragma once
// The folder merge: pastes into a map picture every georeferenced picture of
// one folder (matched by a file pattern) that overlaps it. A picture is
// georeferenced by its description file (same name, extension "dat"): its
// type and its four corners.
#include <QString>

#include <array>
#include <cstdint>

#include "core/jobsink.h"
#include "imagery/mergeoptions.h"
#include "imagery/mergetarget.h"
#include "pictures/warp.h"

namespace imagery {

// Corners 1 to 4 (top-left, top-right, bottom-right, bottom-left).
using CornerSet = std::array<float, 4>;

// The description file of a picture: the last four characters of its path
// dropped, "." added unless what remains ends with one, then "dat" (a.png,
// a.tif and a.jpeg all have a.dat).
QString PictureDescriptionPath(const QString& picturePath);

// The picture type of the description file, with the corners read into lat
// and lon. 0, the corners as they were, when there is no such file or it
// holds fewer than four readable corners. A file that begins with the UTF-8
// byte-order mark (as the picture windows write one whose text the code page
// cannot hold) is read past it.
int16_t ReadPictureCorners(const QString& picturePath, CornerSet& lat, CornerSet& lon);

// Whether two quadrilaterals overlap: a corner or the centre of either lies
// inside the other.
bool QuadsOverlap(const CornerSet& latA, const CornerSet& lonA, const CornerSet& latB, const CornerSet& lonB);

// Whether a file pattern may be used: no folder separator, no "..".
bool FolderPatternIsSafe(const QString& pattern);

// Pastes the overlapping pictures of folder/pattern into the target, in the
// listing's order (names compared without regard to case), nearest-pixel
// sampling with the options' white transparency; the add mode's weight is
// the brightness. Two jobs: the selection, then the pasting; the status
// line counts both. A picture that does not load is skipped.
void MergeFolderPictures(MergeTarget& target, const MergeOptions& options, const QString& folder,
                         const QString& pattern, core::JobSink& sink);

// The keep question's name of the result: "merged picture".
QString FolderMergeKeepText();

}  // namespace imagery
