#pragma once
// The network CSV set: an index file (the path the user chose, ".csv") and
// four table files beside it named by that path less its extension followed
// by "_Network", "_Unit", "_System" and "_NetData". Every value is a quoted
// field; numbers use ASCII digits and the point (a comma is read as well);
// colours are hexadecimal. Sections start with key lines ("$Version", ...).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

#include "network/networkfile.h"

namespace network {

// The 15 keys: 1 "$Version" ... 15 "$NetAntElv"; empty outside 1..15.
QString NetFileKeyName(int16_t key);
// 1..15 for a key (trimmed, any case), 0 for anything else.
int16_t NetFileKeyIndex(const QString& text);

// Numbers as the set writes them: general form, at most 7 (single) or 15
// (double) significant digits, exponent form "1.5E-05" for tiny or huge values.
QString FormatCsvSingle(float value);
QString FormatCsvDouble(double value);

// The four table paths of an index path: base + "_Network.csv", ... in the
// order Network, Unit, System, NetData.
std::array<QString, 4> CsvTablePaths(const QString& indexPath);

// The five files of a set, as code page 1256 bytes with CR LF line ends.
struct CsvSetFiles {
  QByteArray index, network, unit, system, netData;
};
// With a save stamp, the first line of every file (the title line, before
// any key line, which a reader passes over) carries it as a second field,
// so that a reader can tell a set whose files come from different saves.
CsvSetFiles EncodeCsvSet(const NetworkFileContents& c, const QString& indexPath, QChar separator,
                         const QString& title, const QString& stamp = QString());

// A stamp unique to one save: the time to the millisecond and a random number.
QString NewCsvSaveStamp();

// Writes the five files with a new save stamp, all to temporary files first
// and renamed only when every write succeeded, the index file first (so a
// set cut between two renames always has the new index, which the reader
// finds disagreeing); false with an error naming the file that failed.
bool WriteCsvSet(const NetworkFileContents& c, const QString& indexPath, QChar separator, const QString& title,
                 QString* error);

// Reads a set into c. c must hold on entry what a missing section keeps
// (the current project's model, study settings, link style, two-ray option,
// map and land-cover table names); the caller commits c only on kOk. Any
// stop (wrong or missing version, bad counts, rows outside the arrays,
// values too large for their field) is kFailed with an error naming the
// file and the line. Values the reader refuses but passes over (a system
// index outside 1..S) are named in c->Repaired. When the index carries a
// save stamp, each of the set's own four table files must exist and carry
// the same one; one that does not is kFailed naming it (a save cut short). A
// listed table of another save is passed over for the one of the same name
// beside the index when that one carries the index's stamp (a copied set
// whose original was saved again).
NetworkReadStatus ReadCsvSet(const QString& indexPath, NetworkFileContents* c, QString* error);

}  // namespace network
