#pragma once
// The city list of the city picker: cities.dat in the program folder, a label
// file of comma-separated records (latitude in field 2, longitude in field 3,
// name in field 4). A file that starts with the label-file header holds
// east-positive longitudes; any other file west-positive ones, which are
// negated.
#include <QString>
#include <QStringList>

namespace terrain {

// The list texts of the cities, one per record with at least four fields:
// name, 100 blanks, TAB, the latitude text as stored, TAB, the east-positive
// longitude. Sorted by the whole text, so by name (SortCityList). A missing
// file gives an empty list.
QStringList ReadCityList(const QString& path);

// The list in alphabetical order: Persian collation, capital and small
// letters alike, the same under every locale.
void SortCityList(QStringList& list);

// A list text split back into its parts; false (and nothing set) when the
// text lacks the second TAB.
bool ParseCityListEntry(const QString& text, QString* name, double* latitude, double* longitude);

}  // namespace terrain
