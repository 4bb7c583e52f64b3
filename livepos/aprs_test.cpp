#include "livepos/aprs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texts.h"

namespace livepos {
namespace {

// A text packet as the assembly hands it over: the byte that ended the line
// before (LF) in front, the closing CR at the end.
std::vector<uint8_t> Line(const std::string& packet) {
  std::vector<uint8_t> bytes{10};
  bytes.insert(bytes.end(), packet.begin(), packet.end());
  bytes.push_back(13);
  return bytes;
}

std::optional<AprsReport> Parse(const std::string& packet) { return ParseAprsPacket(Line(packet)); }

// An AGW monitor frame ("U" or another kind) with its leading byte, the
// calls in the header, the monitor header line and the data after it.
std::vector<uint8_t> AgwFrame(char kind, const std::string& from, const std::string& to, const std::string& text) {
  std::vector<uint8_t> f(37, 0);
  f[0] = 0;  // the NUL after the CR of the line before
  f[5] = uint8_t(kind);
  for (size_t i = 0; i < from.size() && i < 10; ++i) f[9 + i] = uint8_t(from[i]);
  for (size_t i = 0; i < to.size() && i < 10; ++i) f[19 + i] = uint8_t(to[i]);
  const size_t length = text.size() + 1;
  f[29] = uint8_t(length & 255);
  f[30] = uint8_t(length >> 8);
  f.insert(f.end(), text.begin(), text.end());
  f.push_back(13);
  return f;
}

QString Resolved(const char* hex) { return core::ResolveText(hex); }

TEST(DecodeCompressedPos, Cases) {
  struct Case {
    const char* info;
    const char* group;  // "" rejected
    float latitude, longitude;
  };
  const Case cases[] = {
      // The example of APRS 1.01; -72.75 in single precision.
      {"=/5L!!<*e7>7P[", "/5L!!<*e7>7P", 49.5f, -72.7500076f},
      // With a DHM time stamp the group starts at character 9.
      {"@092345z/5L!!<*e7>{?!", "/5L!!<*e7>{?", 49.5f, -72.7500076f},
      // A time stamp's "z" in upper case too; "/" is the other accepted type.
      {"/092345Z/5L!!<*e7>", "/5L!!<*e7>", 49.5f, -72.7500076f},
      // Latitude digits all "!": 90 degrees, accepted.
      {"!/!!!!<*e7>", "/!!!!<*e7>", 90.0f, -72.7500076f},
      // The other time stamps: day, hours and minutes in local time; hours,
      // minutes and seconds.
      {"/092345//5L!!<*e7>", "/5L!!<*e7>", 49.5f, -72.7500076f},
      {"@234517h/5L!!<*e7>", "/5L!!<*e7>", 49.5f, -72.7500076f},
      // No time stamp ("=" and "!" carry none): a "z" as the 8th character is
      // the second digit of the longitude, a strip 4 km wide every 4 degrees.
      {"=/5L!!<ze7>7P[", "/5L!!<ze7>7P", 49.5f, -69.2717438f},
      {"!\\5L!!<ze7>7P", "\\5L!!<ze7>7P", 49.5f, -69.2717438f},
      // An overlay letter as the symbol table.
      {"=D5L!!<*e7>7P[", "D5L!!<*e7>7P", 49.5f, -72.7500076f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    float lat = 0, lon = 0;
    EXPECT_EQ(DecodeCompressedPos(c.info, lat, lon), c.group);
    EXPECT_FLOAT_EQ(lat, c.latitude);
    EXPECT_FLOAT_EQ(lon, c.longitude);
  }
  // Rejected: a time stamp with "=" ("@" wanted; its digits are no symbol
  // table); "@" without one, or with an 8th character that ends none; a
  // group too short; latitude digits below -90; an empty text. Mended: a
  // symbol table that is none ("/", "\\", "A" to "Z", "a" to "j") or a digit
  // outside base 91 is no group: a weather station's "!!" data (placed near
  // 60 N 120 W), a beacon text after "=" (placed at 46 S 80 E).
  for (const char* info :
       {"=092345z/5L!!<*e7>", "@/5L!!<*e7>7P[", "@092345x/5L!!<*e7>", "=/5L!!<*", "=/{{{{<*e7>7P", "=/~~~~<*e7>7P", "",
        "!!00000066013D000028710166--------0158053201200210", "=Test beacon text longer", "=/5L !<*e7>7P[",
        "=k5L!!<*e7>7P["}) {
    SCOPED_TRACE(info);
    float lat = 0, lon = 0;
    EXPECT_EQ(DecodeCompressedPos(info, lat, lon), "");
  }
}

TEST(DecodeMicE, Cases) {
  struct Case {
    const char* destination;
    const char* info;
    bool decoded;
    float latitude, longitude;
  };
  const Case cases[] = {
      {"S32U6T", "`(#f", true, 33.427333f, -12.129f},
      // Offset: 100 more degrees of longitude; last latitude pair 04.
      {"S32UPT", "`(#f", true, 33.417333f, -112.129f},
      // "Z" reads as a blank digit.
      {"S3ZU6T", "'(#f", true, 33.094f, -12.129f},
      // Digits alone: south, east; degrees 180..189 lose 80, minutes >= 60 lose 60.
      {"332564", "`\xD0#f", true, -33.427333f, 100.129f},
      {"332564", "`(\x68" "f", true, -33.427333f, 12.279f},
      // Not Mic-E: a short destination, a short information text, another type.
      {"S32U6", "`(#f", false, 0, 0},
      {"S32U6T", "`(#", false, 0, 0},
      {"S32U6T", "!(#f", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.destination) + " " + c.info);
    float lat = -1, lon = -1;
    ASSERT_EQ(DecodeMicE(c.destination, c.info, lat, lon), c.decoded);
    if (!c.decoded) {
      EXPECT_EQ(lat, -1);  // untouched
      continue;
    }
    EXPECT_NEAR(lat, c.latitude, 1e-5);
    EXPECT_NEAR(lon, c.longitude, 1e-4);
  }
}

TEST(AprsIcons, SymbolAndSsidTables) {
  EXPECT_EQ(AprsSymbolIcon('>', '/'), 1);
  EXPECT_EQ(AprsSymbolIcon('-', '\\'), 26);  // the alternate table reads "/"
  EXPECT_EQ(AprsSymbolIcon('#', 'N'), 28);
  EXPECT_EQ(AprsSymbolIcon('#', 'T'), 30);
  EXPECT_EQ(AprsSymbolIcon('#', 'R'), 29);
  EXPECT_EQ(AprsSymbolIcon('#', '\\'), 22);
  EXPECT_EQ(AprsSymbolIcon('y', '/'), 31);
  EXPECT_EQ(AprsSymbolIcon('Y', '/'), 64);  // case counts
  for (char absent : {'0', '"', ')', 'D', 'F', 'J', 'L', 'Q', 'l', 'z', '\0'}) EXPECT_EQ(AprsSymbolIcon(absent, '/'), 0);
  EXPECT_EQ(AprsSsidIcon(0), -1);
  EXPECT_EQ(AprsSsidIcon(9), 1);
  EXPECT_EQ(AprsSsidIcon(15), 40);
  EXPECT_EQ(AprsSsidIcon(16), 0);
}

TEST(ParseAprsPacket, TheN0callPacket) {
  const auto r = Parse("N0CALL-9>APRS,WIDE1-1,qAR,IGATE:!4903.50N/07201.75W>Test");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->source, "N0CALL-9");
  ASSERT_TRUE(r->hasPosition);
  EXPECT_NEAR(r->latitude, 49.058333, 1e-5);
  EXPECT_NEAR(r->longitude, -72.029166, 1e-5);
  EXPECT_EQ(r->symbolCode, '>');
  EXPECT_EQ(r->symbolTable, '/');
  EXPECT_EQ(r->icon, 1);
  EXPECT_EQ(r->statusText, "[N0CALL-9] Test\r");
  EXPECT_EQ(r->header, QStringLiteral("ZV:N0CALL-9") + QStringLiteral(" \u00A0\u0628\u0647 ") + "APRS" +
                           QStringLiteral(" \u00A0\u0627\u0632 \u0637\u0631\u06CC\u0642 ") + "WIDE1-1,qAR,IGATE");
  EXPECT_EQ(r->info, "!4903.50N/07201.75W>Test\r");
  EXPECT_FALSE(r->agwFrame);
}

TEST(ParseAprsPacket, PositionForms) {
  struct Case {
    const char* packet;
    bool hasPosition;
    double latitude, longitude;
    int icon;
  };
  const Case cases[] = {
      {"SRC>APRS,WIDE:@092345z4903.50N/07201.75W>", true, 49.058333, -72.029166, 1},
      // The other time stamps: day, hours and minutes in local time; hours, minutes and seconds.
      {"SRC>APRS,WIDE:/092345/4903.50N/07201.75W>", true, 49.058333, -72.029166, 1},
      {"SRC>APRS,WIDE:@234517h4903.50N/07201.75W>", true, 49.058333, -72.029166, 1},
      // The alternate table: the code "-" reads "/", icon 26.
      {"SRC>APRS,WIDE:=4903.50N\\07201.75W-", true, 49.058333, -72.029166, 26},
      // One step of ambiguity: blanks in place of the last two digits.
      {"SRC>APRS,WIDE:!4903.  N/07201.75W>", true, 49.05, -72.029166, 1},
      // South and east.
      {"SRC>APRS,WIDE:!3351.00S/15112.00E-", true, -33.85, 151.2, 24},
      // Compressed and Mic-E (the symbol from the decoders' characters).
      {"SRC>APRS,WIDE:=/5L!!<*e7>7P[", true, 49.5, -72.7500076, 1},
      {"SRC>S32U6T,WIDE:`(#f!!!>/", true, 33.427333, -12.129, 1},
      // Mended: no path; Mic-E and compressed positions are found too.
      {"SRC>APRS:!4903.50N/07201.75W>", true, 49.058333, -72.029166, 1},
      {"SRC>S32U6T:`(#f!!!>/", true, 33.427333, -12.129, 1},
      {"SRC>APRS:=/5L!!<*e7>7P[", true, 49.5, -72.7500076, 1},
      // A compressed position whose longitude's second digit is "z", and one
      // after a time stamp in hours, minutes and seconds.
      {"SRC>APRS:=/5L!!<ze7>7P[", true, 49.5, -69.2717438, 1},
      {"SRC>APRS:@234517h/5L!!<*e7>7P[", true, 49.5, -72.7500076, 1},
      // Mended: beyond the globe counts as none.
      {"SRC>APRS,WIDE:!9903.50N/07201.75W>", false, 0, 0, 1},
      {"SRC>APRS,WIDE:!4903.50N/19201.75W>", false, 0, 0, 1},
      {"SRC>S32U6T:`\xF0#f!!!>/", false, 0, 0, 1},
      // A status text has no position; a place too near the start to hold degrees neither.
      {"SRC>APRS,WIDE:>on the air", false, 0, 0, 0},
      {"SRC>APRS,WIDE:!3.50N/1.75W>", false, 0, 0, 1},
      // Mended: points and compass letters in a comment or a text are no
      // plain position. A compressed position keeps its place (it went to
      // 0 degrees); a status text or a message has none (it went to 8 N 0 E).
      {"SRC>APRS,WIDE:!/5L!!<*e7>7P[iGate. Serving 144.800 East", true, 49.5, -72.7500076, 1},
      {"SRC>APRS,WIDE:=/5L!!<*e7> sTMobile. No fixed site. West side", true, 49.5, -72.7500076, 1},
      {"SRC>APRS,WIDE:>Net @ 8pm. North side. Freq 146.52 East", false, 0, 0, 0},
      {"SRC>APRS,WIDE::N1CALL   :Net @ 8pm. North side. Freq 146.52 East{12", false, 0, 0, 0},
      // Mended: a weather station's "!!" data is no compressed position.
      {"SRC>APRS,WIDE:!!00000066013D000028710166--------0158053201200210", false, 0, 0, 0},
      // The plain form stays: the most ambiguous one, a comment with points and
      // letters after it, the data type up to 40 characters into the field.
      {"SRC>APRS,WIDE:!49  .  N/072  .  W-", true, 49, -72, 24},
      {"SRC>APRS,WIDE:!4903.50N/07201.75W>Batt. Nominal. 13.8V Excellent", true, 49.058333, -72.029166, 1},
      {"SRC>APRS,WIDE:TheNet X1J4 (MYDIGI)!4903.50N/07201.75W>", true, 49.058333, -72.029166, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet);
    const auto r = Parse(c.packet);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->source, "SRC");
    ASSERT_EQ(r->hasPosition, c.hasPosition);
    if (c.hasPosition) {
      EXPECT_NEAR(r->latitude, c.latitude, 1e-5);
      EXPECT_NEAR(r->longitude, c.longitude, 1e-4);
      EXPECT_EQ(r->icon, c.icon);
    }
  }
}

TEST(ParseAprsPacket, StatusTextWithoutPosition) {
  const auto r = Parse("SRC>APRS,WIDE:>on the air");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->statusText, "[SRC] " + Resolved("061F00200639063106360020002F00200637064806440020062C063A06310627064106CC062706CC06CC061F0020") +
                               ">on the air\r");
}

// Mended: an object or an item is placed by its sender but is not where the
// sender is; the live object and the item of the APRS document moved their
// sender's station there (the killed and compressed ones did not).
TEST(ParseAprsPacket, ObjectsAndItemsGiveTheirSenderNoPosition) {
  const QString noPosition = Resolved("061F00200639063106360020002F00200637064806440020062C063A06310627064106CC062706CC06CC061F0020");
  for (const std::string info : {";LEADER   *092345z4903.50N/07201.75W>088/036",
                                 ";LEADER   _092345z4903.50N/07201.75W>088/036",
                                 ";LEADER   *092345z/5L!!<*e7>7P[",
                                 ")AID #2!4903.50N/07201.75WA",
                                 ")G/WB4APR!53  .  N\\002  .  Wd",
                                 ")MOBIL!\\5L!!<*e7>7P[",
                                 "}INNER>APRS,TCPIP*:;LEADER   *092345z4903.50N/07201.75W>"}) {
    SCOPED_TRACE(info);
    const auto r = Parse("SRC>APRS,TCPIP*,qAC,T2TEST:" + info);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->hasPosition);
    EXPECT_TRUE(r->statusText.startsWith("[" + r->source + "] " + noPosition + ";") ||
                r->statusText.startsWith("[" + r->source + "] " + noPosition + ")"))
        << r->statusText.toStdString();
  }
  // From an AGW engine too.
  const auto agw = ParseAprsPacket(AgwFrame('U', "SRC", "APRS", " 1:Fm SRC To APRS <UI pid=F0 Len=28 >\r"
                                                                 ")AID #2!4903.50N/07201.75WA"));
  ASSERT_TRUE(agw);
  EXPECT_FALSE(agw->hasPosition);
}

// Mended: a relayed packet ("}", an IGate sending an Internet station's
// report on the air) is its original sender's report, its Mic-E latitude
// read from its own destination. The relaying station was put at the
// sender's place, and a Mic-E latitude read from the relaying station's
// destination (APDW16: 0.619 N 12.129 E for 33.427 N 12.129 W).
TEST(ParseAprsPacket, RelayedPacketsAreTheirSendersReports) {
  struct Case {
    const char* packet;
    const char* source;
    double latitude, longitude;
  };
  const Case cases[] = {
      {"GATE>APDW16,WIDE1-1:}INNER>APRS,TCPIP,GATE*:!4903.50N/07201.75W>", "INNER", 49.058333, -72.029166},
      {"GATE>APDW16,WIDE1-1:}INNER>S32U6T,TCPIP,GATE*:`(_fn\"Oj/", "INNER", 33.427333, -12.129},
      {"GATE>APRS:}INNER>S32UPT:`(_fn\"Oj/", "INNER", 33.417333, -112.129},
      {"GATE>APDW16,WIDE1-1:}INNER-S>APRS,TCPIP,GATE*:=/5L!!<*e7>7P[", "INNER-D", 49.5, -72.7500076},
      // Relayed twice: the innermost sender.
      {"GATE>APDW16:}MID>APRS,TCPIP:}INNER>S32U6T,TCPIP:`(_fn\"Oj/", "INNER", 33.427333, -12.129},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet);
    const auto r = Parse(c.packet);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->source, c.source);
    EXPECT_EQ(r->relayedBy, "GATE");  // its path on the air begins there
    ASSERT_TRUE(r->hasPosition);
    EXPECT_NEAR(r->latitude, c.latitude, 1e-5);
    EXPECT_NEAR(r->longitude, c.longitude, 1e-4);
  }
  // A relayed sender of more than 9 characters is dropped as any other.
  EXPECT_FALSE(Parse("GATE>APDW16:}N0CALL-915>APRS:!4903.50N/07201.75W>"));
  // The relaying station's own report is its own; a "}" and a ":" in a
  // comment are no relayed header.
  EXPECT_EQ(Parse("GATE>APDW16,WIDE1-1:!4903.50N/07201.75W>")->source, "GATE");
  EXPECT_EQ(Parse("GATE>APDW16,WIDE1-1:=/5L!!<*e7>7P[Net}Time: 8pm")->source, "GATE");
  EXPECT_TRUE(Parse("GATE>APDW16,WIDE1-1:=/5L!!<*e7>7P[Net}Time: 8pm")->relayedBy.isEmpty());
}

// A "}" begins a relayed packet only as the information field's data type:
// one in a compressed position's comment, with a ":" after it, dropped the
// text up to the ":", and with it the position (a status line of " 8pm").
TEST(ParseAprsPacket, ABraceInACommentKeepsThePositionAndTheText) {
  for (const char* info : {"=/5L!!<*e7>7P[Net}Time: 8pm", "@092345z/5L!!<*e7>7P[Net}Time: 8pm",
                           "=/5L!!<*e7>7P[PHG2360 {UIV32N} Net 19:00"}) {
    SCOPED_TRACE(info);
    const auto r = Parse(std::string("GATE>APRS,WIDE1-1:") + info);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->source, "GATE");
    ASSERT_TRUE(r->hasPosition);
    EXPECT_NEAR(r->latitude, 49.5, 1e-5);
    EXPECT_NEAR(r->longitude, -72.7500076, 1e-4);
    EXPECT_EQ(r->statusText.toStdString(), std::string("[GATE] ") + info + "\r");
  }
}

TEST(ParseAprsPacket, RawGpsSentences) {
  const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
  struct Case {
    std::string source;
    int icon;
  };
  for (const Case& c : {Case{"SRC-9", 1}, Case{"SRC", 0}, Case{"SRC-0", -1}, Case{"SRC-S", 22}}) {
    SCOPED_TRACE(c.source);
    const auto r = Parse(c.source + ">GPS,WIDE:" + rmc);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->hasPosition);
    EXPECT_NEAR(r->latitude, 48 + 7.038 / 60, 1e-5);
    EXPECT_NEAR(r->longitude, 11 + 31.0 / 60, 1e-5);
    EXPECT_EQ(r->icon, c.icon);
    EXPECT_EQ(r->statusText, "[" + r->source + "] " + QString::fromStdString(rmc) + "\r");
  }
  // Mended: a time with a decimal point is a field, not the latitude's point.
  const auto r = Parse("SRC>GPS,WIDE:$GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A");
  ASSERT_TRUE(r && r->hasPosition);
  EXPECT_NEAR(r->latitude, 48 + 7.038 / 60, 1e-5);
  // GGA is read too; a void fix is no position.
  const auto gga = Parse("SRC>GPS,WIDE:$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
  ASSERT_TRUE(gga && gga->hasPosition);
  const auto voidFix = Parse("SRC>GPS,WIDE:$GPRMC,123519,V,4807.038,N,01131.000,E,,,230394,,*6A");
  ASSERT_TRUE(voidFix);
  EXPECT_FALSE(voidFix->hasPosition);
  // Mended: GLL, the third sentence APRS reads, was passed over; the APRS
  // document's example, with the status and mode of later receivers, in the
  // other hemispheres; a void fix or a missing hemisphere is none.
  struct Gll {
    const char* sentence;
    bool hasPosition;
    double latitude, longitude;
  };
  for (const Gll& c : {Gll{"$GPGLL,4916.45,N,12311.12,W,225444,A", true, 49.274167, -123.185333},
                       Gll{"$GNGLL,4916.45,N,12311.12,W,225444.00,A,A*7C", true, 49.274167, -123.185333},
                       Gll{"$GPGLL,3351.12,S,01512.34,E", true, -33.852, 15.205667},
                       Gll{"$GPGLL,4916.45,N,12311.12,W,225444,V", false, 0, 0},
                       Gll{"$GPGLL,4916.45,,12311.12,W,225444,A", false, 0, 0}}) {
    SCOPED_TRACE(c.sentence);
    const auto r = Parse(std::string("SRC-9>GPS,WIDE:") + c.sentence);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->hasPosition, c.hasPosition);
    if (!c.hasPosition) continue;
    EXPECT_NEAR(r->latitude, c.latitude, 1e-5);
    EXPECT_NEAR(r->longitude, c.longitude, 1e-5);
    EXPECT_EQ(r->icon, 1);  // SSID 9
  }
  // One rule for the talker of the three kinds: a receiver naming its fix
  // by its satellites (GLONASS GL, Galileo GA, BeiDou BD or GB) sends RMC
  // and GGA of that talker beside GLL; its GLL was placed, its RMC and GGA
  // were not.
  for (const char* sentence : {"$GLRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
                               "$GARMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
                               "$BDGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
                               "$GBGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
                               "$GLGLL,4807.038,N,01131.000,E,123519,A", "$gnrmc,123519,A,4807.038,N,01131.000,E,,,230394,,"}) {
    SCOPED_TRACE(sentence);
    const auto t = Parse(std::string("SRC-9>GPS,WIDE:") + sentence);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->hasPosition);
    EXPECT_NEAR(t->latitude, 48 + 7.038 / 60, 1e-5);
    EXPECT_NEAR(t->longitude, 11 + 31.0 / 60, 1e-5);
  }
  // Of any talker, a void fix is none.
  for (const char* sentence : {"$GLRMC,123519,V,4807.038,N,01131.000,E,,,230394,,",
                               "$BDGGA,123519,4807.038,N,01131.000,E,0,00,,,M,,M,,", "$GAGLL,4807.038,N,01131.000,E,123519,V"}) {
    SCOPED_TRACE(sentence);
    const auto t = Parse(std::string("SRC-9>GPS,WIDE:") + sentence);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->hasPosition);
  }
}

TEST(ParseAprsPacket, SourcesThatAreDroppedOrChanged) {
  // More than 9 characters, none, a server comment, only control characters.
  for (const char* packet : {"N0CALL-915>APRS:!4903.50N/07201.75W>", ">APRS:!4903.50N/07201.75W>",
                             "# aprsc 2.1.4", "#x", "\x01\x02>APRS:!4903.50N/07201.75W>"}) {
    SCOPED_TRACE(packet);
    EXPECT_FALSE(Parse(packet));
  }
  // "-S" becomes "-D" with icon 22.
  const auto s = Parse("ABC-S>APRS,WIDE:!4903.50N/07201.75W>");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->source, "ABC-D");
  EXPECT_TRUE(s->sSuffix);
  EXPECT_EQ(s->icon, 22);
  // Only exactly "S" after the first "-".
  EXPECT_EQ(Parse("ABC-SS>APRS,WIDE:!4903.50N/07201.75W>")->source, "ABC-SS");
}

TEST(ParseAprsPacket, AgwMonitorFrames) {
  const auto f = AgwFrame('U', " n0call-9", "APRS", " 1:Fm N0CALL-9 To APRS Via RELAY,WIDE2* <UI pid=F0 Len=28 >\r"
                                                     "!4903.50N/07201.75W>Test");
  const auto r = ParseAprsPacket(f);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->agwFrame);
  EXPECT_EQ(r->source, "N0CALL-9");
  EXPECT_EQ(r->destination, "APRS");
  EXPECT_EQ(r->header, " 1:Fm N0CALL-9 To APRS Via RELAY,WIDE2* <UI pid=F0 Len=28 >");
  ASSERT_TRUE(r->hasPosition);
  EXPECT_NEAR(r->latitude, 49.058333, 1e-5);
  EXPECT_EQ(r->icon, 1);
  // Control characters in the call are dropped before the length test.
  auto g = AgwFrame('T', "AB\x01\x02" "C", "APRS", "hdr\r!4903.50N/07201.75W>");
  EXPECT_EQ(ParseAprsPacket(g)->source, "ABC");
  // A frame longer than its data length says is a text packet; another kind too.
  auto longer = f;
  longer[29] = 1;
  longer[30] = 0;
  EXPECT_FALSE(ParseAprsPacket(longer).value_or(AprsReport{}).agwFrame);
  EXPECT_FALSE(ParseAprsPacket(AgwFrame('K', "N0CALL", "APRS", "x\r")).value_or(AprsReport{}).agwFrame);
}

TEST(ReadHopPath, Cases) {
  const auto two = ReadHopPath(" 1:Fm N0CALL To APRS Via RELAY,WIDE2* <UI pid=F0>");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->name[1], "RELAY");
  EXPECT_EQ(two->name[2], "WIDE2");
  EXPECT_EQ(two->name[3], "");
  EXPECT_FALSE(two->heard[0]);
  EXPECT_FALSE(two->heard[1]);
  EXPECT_TRUE(two->heard[2]);
  // 7 hops: the first 6 and the last; 8: the 8th at index 8; 9: the first 6 only.
  const auto seven = ReadHopPath("Via A1,A2,A3,A4,A5,A6,A7 <");
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->name[6], "A6");
  EXPECT_EQ(seven->name[7], "A7");
  EXPECT_TRUE(seven->heard[0]);
  const auto eight = ReadHopPath("Via A1,A2,A3,A4,A5,A6,A7,A8");
  EXPECT_EQ(eight->name[7], "");
  EXPECT_EQ(eight->name[8], "A8");
  const auto nine = ReadHopPath("Via A1,A2,A3,A4,A5,A6,A7,A8,A9 <");
  EXPECT_EQ(nine->name[6], "A6");
  EXPECT_EQ(nine->name[7], "");
  EXPECT_EQ(nine->name[8], "");
  EXPECT_FALSE(ReadHopPath("ZV:SRC to APRS via WIDE"));
}

std::vector<std::vector<uint8_t>> Assemble(AprsLineAssembler& a, const std::string& bytes) {
  std::vector<std::vector<uint8_t>> lines;
  a.Feed(bytes.data(), bytes.size(), [&](std::span<const uint8_t> l) { lines.emplace_back(l.begin(), l.end()); });
  return lines;
}

TEST(AprsLineAssembler, LinesKeepTheirLeadingByte) {
  AprsLineAssembler a;
  // Mended: the first line has the NUL the buffer starts with in front.
  auto lines = Assemble(a, std::string("ABC\r\n", 5));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (std::vector<uint8_t>{0, 'A', 'B', 'C', 13}));
  // The LF that ended it leads the next; split over two reads.
  EXPECT_TRUE(Assemble(a, "DE").empty());
  lines = Assemble(a, "F\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (std::vector<uint8_t>{10, 'D', 'E', 'F', 13}));
  // A LF without CR does not end a line; a NUL after CR does.
  lines = Assemble(a, std::string("G\nH\r\0", 5));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (std::vector<uint8_t>{10, 'G', 10, 'H', 13}));
  // Over 512 bytes: the first 512 reach the parser.
  lines = Assemble(a, std::string(600, 'x') + "\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 512u);
  EXPECT_EQ(lines[0][0], 0);  // the NUL of the line before
  // A reset (a new connection) drops a half line of the old peer.
  Assemble(a, "half line of the old peer");
  a.Reset();
  lines = Assemble(a, "N\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (std::vector<uint8_t>{0, 'N', 13}));
}

TEST(AprsLogin, BytesAsSent) {
  const QByteArray login = AprsLogin(QStringLiteral("1.0.0"), QStringLiteral("r/47.45/9.5/51"));
  ASSERT_GT(login.size(), 36);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(login[i], i == 4 ? 'm' : '\0') << i;
  EXPECT_EQ(login.mid(36), "\r\nuser nocall pass -1 vers zvw 1.0.0 filter r/47.45/9.5/51\r\n");
  EXPECT_EQ(AprsLogin(QStringLiteral("1.0.0"), QString()).mid(36), "\r\nuser nocall pass -1 vers zvw 1.0.0\r\n");
  // The filter cannot add a line; the line stays under 512 bytes.
  EXPECT_EQ(AprsLogin(QStringLiteral("1"), QStringLiteral("t/p\r\nuser x")).mid(36),
            "\r\nuser nocall pass -1 vers zvw 1 filter t/puser x\r\n");
  EXPECT_LT(AprsLogin(QStringLiteral("1"), QString(2000, QLatin1Char('f'))).mid(36).size(), 512);
}

}  // namespace
}  // namespace livepos
