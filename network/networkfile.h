#pragma once
// The binary network file (".net"): the whole network model with the
// project's study settings, link drawing bytes, map and picture names.
// Little-endian, packed, records member by member. Version 4000 is written;
// 4000, 3000, 2000 and files without a version mark are read; a file that
// begins with the map file's mark 5000 is refused, and so is one marked with
// a version of another release (a whole number followed by counts in range).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

#include "network/networkstate.h"

namespace network {

constexpr float kNetworkFileVersion = 4000.0f;
constexpr float kMapFileMark = 5000.0f;
// Largest network file the reader takes into memory.
constexpr int64_t kMaxNetworkFileBytes = 512LL * 1024 * 1024;

// A unit's latitude and longitude beyond these are no position: the readers
// give the field its default and name it, as they do a field that holds no
// number.
constexpr float kMaxUnitLatitude = 90.0f;
constexpr float kMaxUnitLongitude = 540.0f;

// Sizes of the records on file.
constexpr int kUnitRecordBytes = 44;
constexpr int kSystemRecordBytes = 50;
constexpr int kNetRecordBytes = 72;
constexpr int kCoverageSettingsBytes = 74;

// Everything a network file holds besides the arrays, and the arrays.
struct NetworkFileContents {
  NetworkModel model;
  CoverageSettingsRecord CoverageSettings;
  QString MapFileName;
  QStringList Pictures;  // picture paths, in file order, empty names left out
  std::array<uint8_t, 4> LinkStyleBytes{0, 175, 181, 129};
  int32_t TwoRayMode = 0;
  bool RadioSysIndexRead = false;
  int16_t RadioSysIndex = 0;
  QString LandHeightFileName;  // empty when the file carries none
  // A CSV set gave its network's sizes ("$Net"); a set without them holds
  // no network of its own.
  bool NetworkSizesRead = false;
  float Version = 0;           // 4000, 3000, 2000, or 0 without a mark
  // Fields that held no finite number and were given their default, named
  // for the message, in the program's words ("longitude of unit 3").
  QStringList Repaired;
  // Such values the reader counted but did not name, beyond its bound on
  // the notes it keeps: the message still says how many there were.
  qsizetype RepairedUnlisted = 0;
};

enum class NetworkReadStatus { kOk, kMapFile, kFailed };

// The version mark of the first four bytes: 4000, 3000, 2000 or 5000; 0
// for anything else (an unversioned file, or too short to tell).
float NetworkFileMark(const QByteArray& head);

// The bytes of a version 4000 file. Picture names that are empty are left
// out (an empty name would end the reader's list early).
QByteArray EncodeNetworkFile(const NetworkFileContents& c);
// The first counted text of c (a unit's description, a system's antenna
// file, the map, picture and land-height file names) longer than its 16-bit
// length can give, named with its length in the program's words; empty when
// every one fits. EncodeNetworkFile would write such a text cut.
QString OverlongCountedText(const NetworkFileContents& c);

// The texts of c that the code page lacks a letter of (a Chinese, Greek or
// Devanagari unit name, an emoji): EncodeNetworkFile writes '?' for each such
// letter, and the file format has no other form for them. Each is named in
// the program's words with the text as held ("name of unit 3: Αθήνα"), in
// the order units, descriptions, systems, antennas, nets, file names.
QStringList TextsTheCodePageLacks(const NetworkFileContents& c);

// Reads a network file from its bytes into c. kMapFile: the map file's
// mark (nothing read). kFailed: error names the file (name) and the fault.
// Counts must be 1..50 nets and 1..2000 units and systems, and the tables
// they declare must fit in the bytes left, before anything is allocated.
NetworkReadStatus DecodeNetworkFile(const QByteArray& bytes, const QString& name, NetworkFileContents* c,
                                    QString* error);
NetworkReadStatus ReadNetworkFile(const QString& path, NetworkFileContents* c, QString* error);

// Code page 1256 text fields: fixed width, blank-filled; counted texts.
QByteArray EncodeFixedText(const QString& text, int width);

// A counted text (the map and picture names, a system's antenna file, a
// unit's description) holds at most this many code page bytes: its length
// is a 16-bit count, and a longer text is written cut to it.
constexpr int kMaxCountedTextBytes = 32767;
// The bytes a text takes as a counted text, before any cut.
int CountedTextBytes(const QString& text);

}  // namespace network
