#pragma once
// Direct point elevation readers: single points read straight from SRTM
// ".hgt" tiles, DTED cells and GTOPO30 tiles, bilinearly interpolated. Each
// reader keeps the last file it used open (consecutive points nearly always
// fall in the same tile) together with the time of its last use; the main
// window's timer closes a file idle for more than 5 s.
#include <QString>

#include <cstdint>
#include <functional>

namespace terrain {

// The elevation of a point from the elevation layers, the top layer (4) first:
// returns the index of the layer that gave it, or -1 with NoDataElevation.
int16_t GetDirectElevation(double latitude, double longitude, float& elevation);

// Each reader: true with the interpolated elevation in metres, false with
// -5000 (no file, a file of unexpected length, a void or sea sample among
// the four neighbours, a read failure).
bool ReadSrtmElevation(double latitude, double longitude, float& elevation, const QString& folder);
bool ReadDtedElevation(double latitude, double longitude, float& elevation, const QString& folder);
bool ReadGtopo30Elevation(double latitude, double longitude, float& elevation, const QString& folder);

// Closing the readers' files: by the extractions before they start, and by
// the main window's timer for files idle for more than 5 s (including the
// land-cover point reader's file).
void CloseSrtmReaderFile();
void CloseDtedReaderFile();
void CloseGtopo30ReaderFile();
void CloseDirectReaderFiles();
void CloseIdleReaderFiles();

// Seconds within a day, the clock of the readers' last-use times (monotonic,
// cheap enough for every sample; only its differences count).
double SecondsSinceMidnight();
// Replaces that clock (tests); null restores the real one.
void SetReaderClockForTests(std::function<double()> clock);

// Which files the readers hold open now (tests and diagnostics).
QString OpenSrtmReaderFile();
QString OpenDtedReaderFile();
QString OpenGtopo30ReaderFile();
// How many times the readers have looked a tile's file up (tests).
int64_t DirectReaderLookupsForTests();

}  // namespace terrain
