#pragma once
// Files named in KML documents.
#include <QString>

namespace core {

// A file's name or path as a KML link, which earth browsers read as an
// address: the characters an address gives a meaning of its own ('%' an
// escape, '#' a fragment, '?' a query) are percent-encoded, so the link names
// the file ("plan #2.png" is "plan %232.png"). Everything else is left as it is.
QString KmlFileLink(const QString& path);

}  // namespace core
