#pragma once
// NMEA 0183 sentences of a GPS receiver: the assembly of a byte stream into
// sentences with their checksum, and the reading of one RMC or GGA sentence.
// Both are pure; gpsinput.h applies what they give to my unit.
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <string_view>

namespace livepos {

// Assembles sentences byte by byte, kept from one read to the next: "$"
// starts a sentence; the "*" is not stored, what follows it is; CR or LF ends
// a sentence that has its "*". At most 80 characters (32..127) are stored,
// while the checksum covers every byte between "$" and "*".
class NmeaAssembler {
 public:
  static constexpr int kMaxStored = 80;
  // Feeds the bytes; for each completed sentence calls
  // sink(std::string_view sentence, bool checksumMatches).
  template <typename Sink>
  void Feed(const char* data, size_t n, Sink&& sink);

  // The sentence being assembled, "$" first.
  std::string_view Sentence() const { return {sentence_.data(), size_t(length_)}; }

 private:
  bool ChecksumMatches() const;
  std::array<char, kMaxStored> sentence_{};
  int length_ = 0;
  int checksum_ = 0;
  // 0 no "*" yet, > 0 the length when it came, -1 the sentence was handled.
  int starPosition_ = 0;
};

// What one sentence gives.
struct NmeaFix {
  bool accepted = false;
  QString timeText;    // hh:mm:ss ("" when the sentence has no time)
  float latitude = 0;  // degrees, north positive
  float longitude = 0; // degrees, east positive
  QString statusText;  // "12:35:19UTC 041.5km/hr 084.4" and the degree mark (RMC)
};

// Reads an RMC sentence (or GGA with gsa) of the talkers GP and GN. Rejected:
// another kind, no valid fix, an empty position or hemisphere field, a position beyond
// +-90 / +-180 degrees.
NmeaFix ParseNmeaSentence(QStringView sentence, bool useGga, const QString& degreeMark);

// --- inline ---

template <typename Sink>
void NmeaAssembler::Feed(const char* data, size_t n, Sink&& sink) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(data[i]);
    switch (b) {
      case '$':
        sentence_[0] = '$';
        length_ = 1;
        checksum_ = 0;
        starPosition_ = 0;
        break;
      case '*':
        // Only in a sentence begun with "$" and not yet handled: a line of
        // another kind after one (AIS "!AIVDM..." from a multiplexer) was
        // the handled sentence again with its own bytes appended, and so
        // logged, while the checksum was not checked or happened to match.
        if (length_ > 0 && starPosition_ >= 0) starPosition_ = length_;
        break;
      case '\r':
      case '\n':
        if (starPosition_ > 0) {
          sink(Sentence(), ChecksumMatches());
          starPosition_ = -1;
        }
        break;
      default:
        // A sentence begins with its "$": what comes before the first one
        // (the tail of a sentence cut by the opening of the input) is no
        // sentence and is not stored.
        if (length_ > 0 && length_ < kMaxStored && b >= 32 && b <= 127) sentence_[size_t(length_++)] = char(b);
        if (starPosition_ == 0) checksum_ ^= b;
        break;
    }
  }
}

}  // namespace livepos
