#pragma once
// The export of the link the radio link window shows: the path profile file
// that the path viewer reads (title lines, "Start", six value lines, one
// record per profile point), or the link as KML (sites with masts and views,
// the ray, the Fresnel zones and the land-cover clutter under the path).
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "terrain/profilestate.h"

namespace radiolink {

// ---- The path profile file ----

// Lines 15 to 20: both sites and the radio constants of the link.
struct PathProfileValues {
  QString NameA, NameB;       // trimmed
  double HeightA = 0, HeightB = 0;  // antenna heights above ground, m
  double FrequencyMHz = 0;
  double SurfaceRefractivity = 301;
  bool WithNet = false;       // without: " 0 " and "1.333"
};

// Lines 1 to 20, each ended by CR LF; the title lines are the program's
// description, its version ("major.minor") and the fixed texts.
QString PathProfileHeaderText(const QString& description, const QString& version, const PathProfileValues& v);

// A number as the file prints it: its shortest text with a blank before it
// (a minus sign takes the blank's place) and one after it. A single is
// printed with 7 significant digits, the digits it holds.
QString PrintedNumber(double value, int significantDigits = 15);

// The n + 1 records of the model profile: distance, ground, class, clutter
// height, loss (at least 0), TAB separated, CR LF ended.
QString ModelProfileRecords(const double* profile, const uint8_t* landCover, const double* pointLoss,
                            const std::function<float(uint8_t)>& clutterHeight);

// ---- The link KML ----

struct LinkKmlInputs {
  QString Title;                   // "A - B [net]"
  QString Description;             // report lines, or the distance
  QString NameA, NameB;            // trimmed
  QString DescriptionA, DescriptionB;  // the units' descriptions (CR LF lines)
  std::vector<terrain::ProfileDisplayPoint> Points;  // the display profile, 0..c
  double PathLengthM = 0;          // intervals x spacing of the model profile
  double HeightA = 0, HeightB = 0; // antenna heights, m
  double AzimuthAB = 0, AzimuthBA = 0;
  QString WindowCaption;           // the radio link window's caption
  QString IconPath;                // the mast icon
  bool WithNet = false;            // the Fresnel placemarks
  bool UseLandCover = false;
  std::array<QString, 16> ClassNames;
  std::array<uint32_t, 16> ClassColors{};  // 0x00BBGGRR
  std::function<float(uint8_t)> ClutterHeight;
};

// The whole document: the UTF-8 byte-order mark and declaration, CR LF line
// ends; every text is escaped, so the file is always well-formed XML.
QByteArray LinkKmlBytes(const LinkKmlInputs& in);

// ---- The export ----

// True when the path's last three characters, in any case, are "kml".
bool IsKmlPath(const QString& path);

// The path the Export command proposes: with a coverage set-up file in a
// folder, that folder's first "profile" & k with no file of any extension
// (k = 0, 1, ...; none after 32767: empty), & ".txt"; otherwise the stored
// proposal (setting profile, default the program folder's profile.txt).
QString ProposedExportPath(const QString& coverageSetupFileName, const QString& storedProposal);

// The resolution of the export dialog's custom count: its number (text that
// is no number reads 3), limited to 3..2000, halves to even.
int16_t ExportCountFromText(const QString& text);

// Writes the export of the link A to B in the net (below 1: none) to path:
// KML for a name ending in "kml", else the path profile file, through a
// temporary file and a rename. A profile of fewer than 3 intervals, a path
// that cannot be resampled (no Fresnel zone for a net without a positive
// frequency) or a file that cannot be written gets a message (naming the
// file) and false, and nothing is written; the caller then starts nothing. Sets the profile's end
// elevations to the units' own, as the drawing does.
bool ExportLink(const QString& path, int16_t unitA, int16_t unitB, int16_t net);

}  // namespace radiolink
