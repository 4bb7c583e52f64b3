#pragma once
// The numbered picture folders of the studies that save a picture per unit
// or per point (frames001 .. frames999 beside the coverage set-up file, or in
// the program folder), and the file-name part a unit's name gives.
#include <QString>

namespace studies {

// Finds and makes the next free folder base/framesNNN/ (a name held by a
// file or folder, in any case, is taken); when all 999 are taken, frames999
// again, after asking whether its "cov" files may be overwritten (Yes
// deletes only those). The base is the folder of setupPath, or the program
// folder. Returns the folder with a trailing '/', or empty when the job must
// end: the user said No, or the folder could not be made (a message names it).
QString PrepareFramesFolder(const QString& setupPath, const QString& extension);

// Removes a frames folder that holds nothing (a stopped study's).
void RemoveEmptyFramesFolder(const QString& folder);

// A unit's name as part of a file name: trimmed, every character below "0"
// (blanks, punctuation up to "/", control characters) made "_", runs of "_"
// kept to one.
QString FileNamePart(const QString& name);

}  // namespace studies
