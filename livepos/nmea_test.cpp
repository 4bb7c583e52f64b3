#include "livepos/nmea.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace livepos {
namespace {

const char kRmc[] = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
const char kGga[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const QString kDeg = QStringLiteral("°");

struct Completed {
  std::string sentence;
  bool checksumMatches;
};

std::vector<Completed> Assemble(NmeaAssembler& a, const std::string& bytes) {
  std::vector<Completed> out;
  a.Feed(bytes.data(), bytes.size(), [&](std::string_view s, bool ok) { out.push_back({std::string(s), ok}); });
  return out;
}

TEST(NmeaAssembler, StoresTheChecksumDigitsButNotTheStarAndChecksTheXor) {
  NmeaAssembler a;
  // Split across two reads, LF alone ends it; a second LF does nothing.
  std::vector<Completed> got = Assemble(a, "noise$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,");
  EXPECT_TRUE(got.empty());
  got = Assemble(a, "084.4,230394,003.1,W*6A\n\n");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].sentence, "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W6A");
  EXPECT_TRUE(got[0].checksumMatches);
  // One digit of the checksum altered.
  got = Assemble(a, std::string(kRmc).replace(std::string(kRmc).size() - 1, 1, "B") + "\r\n");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].checksumMatches);
  // No "*": never complete.
  EXPECT_TRUE(Assemble(a, "$GPRMC,1,2,3\r\n").empty());
  // Before the first "$" of an input nothing is a sentence, even text that
  // reads like one.
  NmeaAssembler fresh;
  EXPECT_TRUE(Assemble(fresh, std::string(kRmc).replace(0, 1, "%") + "\r\n").empty());
  EXPECT_EQ(Assemble(fresh, std::string(kRmc) + "\r\n").size(), 1u);
}

// Mended: a line of another kind after a sentence (AIS from a marine
// multiplexer, which begins with "!") is no sentence; the one handled before
// was handled again with the line's bytes appended, and so logged.
TEST(NmeaAssembler, ALineWithoutDollarAfterASentenceIsNoSentence) {
  NmeaAssembler a;
  std::vector<Completed> got = Assemble(a, std::string(kGga) + "\r\n" +
                                               "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*47\r\n"
                                               "!AIVDM,1,1,,B,13aEOK?P00PD2wVMdLDRhgvL289?,0*00\r\n");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].sentence, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,47");
  // The next "$" begins a sentence again.
  EXPECT_EQ(Assemble(a, std::string(kRmc) + "\r\n").size(), 1u);
}

TEST(NmeaAssembler, KeepsEightyCharactersWhileTheChecksumCoversTheRest) {
  NmeaAssembler a;
  const std::string body = "GPTXT," + std::string(100, 'x');
  int x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", x);
  // The checksum digits come after the 80th character: not stored, so the
  // stored "digits" are empty and the comparison fails, but the XOR covered all.
  std::vector<Completed> got = Assemble(a, "$" + body + "*" + hex + "\r");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].sentence.size(), size_t(NmeaAssembler::kMaxStored));
  EXPECT_FALSE(got[0].checksumMatches);
  // Characters outside 32..127 are not stored, yet are in the checksum.
  const std::string odd = "GPX,\x01\xB0";
  int y = 0;
  for (char c : odd) y ^= static_cast<unsigned char>(c);
  std::snprintf(hex, sizeof hex, "%02X", y);
  got = Assemble(a, "$" + odd + "*" + hex + "\r");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].sentence, std::string("$GPX,") + hex);
  EXPECT_TRUE(got[0].checksumMatches);
}

TEST(ParseNmeaSentence, TheExampleRmcMovesToMunichWithSpeedAndCourse) {
  const NmeaFix f = ParseNmeaSentence(QString::fromLatin1(kRmc), false, kDeg);
  ASSERT_TRUE(f.accepted);
  EXPECT_NEAR(f.latitude, 48.1173, 1e-4);
  EXPECT_NEAR(f.longitude, 11.516667, 1e-4);
  EXPECT_EQ(f.timeText, "12:35:19");
  EXPECT_EQ(f.statusText, QStringLiteral("12:35:19UTC 041.5km/hr 084.4°"));
}

TEST(ParseNmeaSentence, Cases) {
  struct Case {
    const char* sentence;
    bool useGga;
    bool accepted;
    const char* status;  // when accepted
  } cases[] = {
      {"$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", false, false, ""},  // no fix
      {kRmc, true, false, ""},                                                                   // GGA chosen
      {kGga, true, true, "12:35:19UTC"},
      {kGga, false, false, ""},
      {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*47", true, false, ""},  // quality 0
      {"$GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*74", false, true,
       "12:35:19UTC 041.5km/hr 084.4°"},                                                        // multi-system talker
      {"$GPRMC,000001,A,4807.038,S,01131.000,W,999.0,400,230394,,*00", false, true,
       "00:00:01UTC 999.0km/hr 360.0°"},                                                        // speed and course limited
      {"$GPRMC,123519,A,,N,01131.000,E,0,0,230394,,*00", false, false, ""},                    // empty latitude
      {"$GPRMC,123519,A,9107.038,N,01131.000,E,0,0,230394,,*00", false, false, ""},            // beyond 90 degrees
      {"$GPRMC,123519,A,4807.038,N,19131.000,E,0,0,230394,,*00", false, false, ""},            // beyond 180 degrees
      {"$GPRMC,123519,A,4807000000000000000000000000000000000000.038,N,01131.000,E,0,0,230394,,*00", false, false,
       ""},  // forty digits: read as a number beyond 90 degrees, without overflowing on the way
      {"$GPGSV,3,1,11*00", false, false, ""},
      {"$GP", false, false, ""},
      // No hemisphere: read as west (or north) it put the unit across the
      // globe. The GPS log's last line cut after its ",E" and replayed
      // without its last four characters, as the replay passes each line:
      {"$GPRMC,090040,A,4733.915,N,00923.", false, false, ""},
      {"$GPRMC,123519,A,4807.038,N,01131.000,,022.4,084.4,230394,003.1,W*6A", false, false, ""},
      {"$GPRMC,123519,A,4807.038,,01131.000,E,022.4,084.4,230394,003.1,W*6A", false, false, ""},
      {"$GPGGA,123519,4807.038,N,01131.000,,1,08,0.9,545.4,M,46.9,M,,*47", true, false, ""},
  };
  for (const Case& c : cases) {
    const NmeaFix f = ParseNmeaSentence(QString::fromUtf8(c.sentence), c.useGga, kDeg);
    EXPECT_EQ(f.accepted, c.accepted) << c.sentence;
    if (c.accepted) {
      EXPECT_EQ(f.statusText, QString::fromUtf8(c.status)) << c.sentence;
    }
  }
  const NmeaFix south = ParseNmeaSentence(QStringLiteral("$GPRMC,000001,A,4807.038,S,01131.000,W,0,0,1,,*00"), false, kDeg);
  EXPECT_LT(south.latitude, 0);
  EXPECT_LT(south.longitude, 0);
}

}  // namespace
}  // namespace livepos
