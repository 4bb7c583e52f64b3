#pragma once
// APRS packets as received from an APRS-IS server (one text line a packet)
// or an AGW packet engine (monitor frames): the assembly of the received
// bytes into lines, the login buffer, the packet parser with its symbol and
// SSID tables, and the compressed and Mic-E position decoders. All of it is
// pure: the client (aprsclient.h) feeds the bytes and applies the reports.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace livepos {

// --- positions of APRS 1.01 ---

// Mic-E: latitude and direction flags from the destination, longitude from
// information characters 2 to 4. False (outputs untouched) when the report
// is not Mic-E: information not starting with "`" or "'", a destination of
// 5 characters or fewer, an information text of 3 or fewer.
bool DecodeMicE(std::string_view destination, std::string_view info, float& latitude, float& longitude);

// A compressed position (base-91 digits): the group of up to 12 characters
// (symbol table, 4 latitude and 4 longitude digits, symbol code, 2 more)
// when it decodes, else "". The outputs are written as soon as computed.
std::string DecodeCompressedPos(std::string_view info, float& latitude, float& longitude);

// The number at the start of a text as APRS fields are read: blanks skipped
// (position ambiguity), digits and one ".", reading stops at any other
// character, no digits give 0.
double AprsNumber(std::string_view text);

// --- icons ---

// The program's icon for an APRS symbol (code, table); a table "\" turns
// every code but "#" into "/" first.
int16_t AprsSymbolIcon(char code, char table);
// The icon for the SSID of raw GPS reports: -1 for 0 (keep the stored
// icon), 0 for a number not in the table.
int16_t AprsSsidIcon(int ssid);

// --- one packet ---

struct AprsReport {
  QString source;       // the sender's call with SSID ("-S" made "-D")
  QString destination;
  QString header;       // AGW: the monitor header line; text: "ZV:" src " به " dest " از طریق " path
  QString info;         // the information field, from its data type character (with the closing CR)
  QString statusText;   // "[source] ..." for the status line
  bool hasPosition = false;
  float latitude = 0, longitude = 0;  // north and east positive
  char symbolCode = 0, symbolTable = 0;
  int16_t icon = 0;     // -1: keep the stored icon
  bool sSuffix = false; // the source ended in "-S"
  QString relayedBy;    // a relayed packet ("}"): the station that sent it on, else empty
  bool agwFrame = false;
};

// Parses one assembled line: exactly its bytes, byte 0 the byte that ended
// the line before (or the NUL the buffer starts with). None for a line that
// is dropped silently (a source of no or more than 9 characters, a server
// comment "#..."). A report without a position has only the status text to
// show.
std::optional<AprsReport> ParseAprsPacket(std::span<const uint8_t> line);

// --- the digipeater path of an AGW monitor header ---

// The hops named after "Via " in a header: entry 0 is the station itself,
// entries 1 to 8 digipeater calls ("" where none is recorded); heard marks
// the hop the packet was heard from ("*"), entry 0 when none is marked.
// Hops after the 6th are skipped except the last, kept while its index is
// at most 8. None when the header has no "Via ".
struct AprsHopNames {
  std::array<QString, 9> name;
  std::array<bool, 9> heard{};
};
std::optional<AprsHopNames> ReadHopPath(const QString& header);

// --- the byte stream ---

// Cuts received bytes into lines. A line ends with LF or NUL right after CR;
// the parser gets the line up to its CR, and the ending byte is stored at
// index 0 of the next line (so byte offsets of an AGW frame count it). The
// buffer starts with a NUL at index 0 for the same reason. Lines are cut at
// 512 bytes; what comes after is dropped until the line ends.
class AprsLineAssembler {
 public:
  static constexpr int kLineBytes = 512;
  // Feeds bytes; for each completed line calls sink(std::span<const uint8_t>).
  // Stops right after the byte that completed the maxLines-th line; the
  // count of bytes taken (n when fewer lines completed).
  template <typename Sink>
  size_t Feed(const char* data, size_t n, Sink&& sink, int maxLines = std::numeric_limits<int>::max());
  // Back to the state at program start (a new connection).
  void Reset();
  std::span<const uint8_t> Pending() const { return {bytes_.data(), size_t(count_)}; }

 private:
  std::array<uint8_t, kLineBytes> bytes_{};
  int count_ = 1;
  uint8_t last_ = 0;
};

// The buffer sent after connecting: an AGW monitor request ("m" at offset 4
// of a 36-byte frame header) followed by the receive-only APRS-IS login line
// "user nocall pass -1 vers zvw <version>" with " filter <filter>" when one
// is set. The filter loses control characters; the line stays under 512 bytes.
QByteArray AprsLogin(const QString& version, const QString& filter);

// --- inline ---

template <typename Sink>
size_t AprsLineAssembler::Feed(const char* data, size_t n, Sink&& sink, int maxLines) {
  int lines = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = static_cast<uint8_t>(data[i]);
    const bool ends = (b == 0 || b == 10) && last_ == 13;
    if (ends) {
      sink(std::span<const uint8_t>(bytes_.data(), size_t(count_)));
      count_ = 0;
    }
    if (count_ < kLineBytes) bytes_[size_t(count_++)] = b;
    last_ = b;
    if (ends && ++lines >= maxLines) return i + 1;
  }
  return n;
}

}  // namespace livepos
