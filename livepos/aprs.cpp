#include "livepos/aprs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/texts.h"
#include "livepos/nmea.h"

namespace livepos {
namespace {

const char kTo[] = "002000A0062806470020";                             // " to " (a space, a no-break space)
const char kVia[] = "002000A00627063200200637063106CC06420020";         // " via "
const char kNoPosition[] = "061F00200639063106360020002F00200637064806440020062C063A06310627064106CC062706CC06CC061F0020";  // "? latitude / longitude? "

constexpr int kMicEOrCompressed = 300;  // P4 of a position decoded by DecodeMicE or DecodeCompressedPos
constexpr int kRawGps = 301;            // P4 of a position read from a raw GPS sentence
constexpr size_t kMaxSourceCharacters = 9;

// Icons of the symbol codes ("#" is decided by its table; absent codes give 0).
constexpr std::pair<char, int16_t> kSymbolIcons[] = {
    {'!', 13}, {'+', 23}, {';', 47}, {'E', 53}, {'S', 60}, {'a', 71}, {',', 46}, {'<', 37}, {'G', 54}, {'T', 61},
    {'b', 33}, {'$', 14}, {'-', 24}, {'=', 41}, {'H', 55}, {'U', 32}, {'c', 72}, {'%', 42}, {'.', 25}, {'>', 1},
    {'I', 56}, {'V', 62}, {'d', 73}, {'&', 43}, {'/', 26}, {'?', 48}, {'K', 57}, {'W', 63}, {'e', 74}, {'\'', 36},
    {':', 10}, {'@', 49}, {'M', 58}, {'X', 35}, {'f', 10}, {'(', 44}, {'[', 66}, {'A', 50}, {'N', 59}, {'Y', 64},
    {'g', 75}, {'*', 45}, {'\\', 67}, {'B', 51}, {'O', 38}, {'Z', 65}, {'h', 78}, {']', 68}, {'^', 69}, {'C', 52},
    {'P', 13}, {'_', 27}, {'i', 77}, {'`', 70}, {'R', 39}, {'{', 86}, {'|', 87}, {'}', 56}, {'~', 88}, {'j', 9},
    {'k', 12}, {'m', 78}, {'n', 79}, {'o', 80}, {'p', 81}, {'q', 82}, {'r', 0}, {'s', 3}, {'t', 83}, {'u', 40},
    {'v', 11}, {'w', 84}, {'x', 85}, {'y', 31},
};
// Icons of the SSIDs 1 to 15.
constexpr int16_t kSsidIcons[16] = {-1, 23, 32, 10, 33, 34, 35, 36, 3, 1, 37, 38, 9, 39, 12, 40};

QString Text(std::string_view bytes) {
  return core::CodePageToWide(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

char Upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : char(c); }
bool IsControl(uint8_t c) { return c < 32 || c == 127; }

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// 1-based characters from..to of a text; none when they do not lie in it.
std::optional<std::string_view> Characters(std::string_view s, int from, int to) {
  if (from < 1 || to < from - 1 || size_t(to) > s.size()) return std::nullopt;
  return s.substr(size_t(from - 1), size_t(to - from + 1));
}

// Whether the places found by the information scan hold a plain position as
// APRS writes one: two digits of degrees and two of minutes before the
// latitude's point, a digit or a blank (position ambiguity) for each
// decimal, its N/S letter, one symbol table character, three and two digits
// before the longitude's point, decimals, its E/W letter. Points and compass
// letters in a comment or a text (a compressed position's comment, a status
// text "Net @ 8pm. North side. 146.52 East") are no position.
bool IsPlainPosition(std::string_view info, int p1, int p2, int p3, int p4) {
  auto digits = [&](int from, int to, bool blanks) {
    if (from < 1 || size_t(to) > info.size()) return false;
    for (int k = from; k <= to; ++k) {
      const char c = info[size_t(k - 1)];
      if (!(c >= '0' && c <= '9') && !(blanks && c == ' ')) return false;
    }
    return true;
  };
  return p1 > 0 && p2 > p1 && p3 == p2 + 7 && p4 > p3 && digits(p1 - 4, p1 - 3, false) &&
         digits(p1 - 2, p1 - 1, true) && digits(p1 + 1, p2 - 1, true) && digits(p3 - 5, p3 - 3, false) &&
         digits(p3 - 2, p3 - 1, true) && digits(p3 + 1, p4 - 1, true);
}

// A GLL sentence of a GPS sent as the information field (APRS reads GGA,
// GLL and RMC): "$GPGLL,4916.45,N,12311.12,W,225444,A", the time and the
// status optional; none when a position or hemisphere field is missing or
// the status says the fix is void.
bool ReadGllPosition(std::string_view s, float& latitude, float& longitude) {
  s = s.substr(0, std::min(s.find('*'), s.find('\r')));
  if (s.size() < 6 || Upper(uint8_t(s[3])) != 'G' || Upper(uint8_t(s[4])) != 'L' || Upper(uint8_t(s[5])) != 'L')
    return false;
  std::array<std::string_view, 7> f{};
  size_t n = 0;
  for (size_t start = 0; n < f.size();) {
    const size_t comma = s.find(',', start);
    f[n++] = s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  auto letter = [](std::string_view field) { return field.size() == 1 ? Upper(uint8_t(field[0])) : char(0); };
  const char ns = letter(f[2]), ew = letter(f[4]);
  if (n < 5 || f[1].size() < 3 || f[3].size() < 4 || (ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return false;
  if (!f[6].empty() && Upper(uint8_t(f[6][0])) == 'V') return false;
  const double lat = AprsNumber(f[1].substr(0, 2)) + AprsNumber(f[1].substr(2)) / 60;
  const double lon = AprsNumber(f[3].substr(0, 3)) + AprsNumber(f[3].substr(3)) / 60;
  latitude = float(ns == 'S' ? -lat : lat);
  longitude = float(ew == 'W' ? -lon : lon);
  return true;
}

bool OnTheGlobe(float latitude, float longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
         std::fabs(longitude) <= 180;
}

}  // namespace

double AprsNumber(std::string_view text) {
  double value = 0, scale = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    if (c == '.' && scale == 0) {
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        scale /= 10;
        value += (c - '0') * scale;
      }
    } else {
      break;
    }
  }
  return value;
}

bool DecodeMicE(std::string_view destination, std::string_view info, float& latitude, float& longitude) {
  if (info.size() <= 3 || destination.size() <= 5 || (info[0] != '`' && info[0] != '\'')) return false;
  bool north = false, offset = false, west = false;
  std::string digits(6, ' ');
  for (size_t k = 0; k < 6; ++k) {
    const uint8_t c = uint8_t(destination[k]);
    if (c >= 'P' && c <= 'Z') {
      if (k == 3) north = true;
      if (k == 4) offset = true;
      if (k == 5) west = true;
    }
    if (c >= 'P' && c <= 'Y') digits[k] = char(c - 32);
    else if (c >= 'A' && c <= 'J') digits[k] = char(c - 17);
    else if (c >= '0' && c <= '9') digits[k] = char(c);
  }
  const std::string_view d(digits);
  double lat = AprsNumber(d.substr(0, 2)) + AprsNumber(d.substr(2, 2)) / 60 + AprsNumber(d.substr(4, 2)) / 6000;
  if (!north) lat = -lat;
  int degrees = uint8_t(info[1]) - 28;
  if (offset) degrees += 100;
  if (degrees >= 180 && degrees <= 189) degrees -= 80;
  else if (degrees >= 190 && degrees <= 199) degrees -= 190;
  int minutes = uint8_t(info[2]) - 28;
  if (minutes >= 60) minutes -= 60;
  const int hundredths = uint8_t(info[3]) - 28;
  double lon = degrees + minutes / 60.0 + hundredths / 6000.0;
  if (west) lon = -lon;
  latitude = float(lat);
  longitude = float(lon);
  return true;
}

std::string DecodeCompressedPos(std::string_view info, float& latitude, float& longitude) {
  // The data type says whether a time stamp comes first: "@" and "/" carry
  // one of seven characters (day, hours and minutes ending in "z" for zulu
  // or "/" for local time; hours, minutes and seconds ending in "h"), "=" and
  // "!" none, so their 8th character is the group's, whatever it is.
  const char first = info.empty() ? 0 : info[0];
  size_t start = 0;
  if (first == '=' || first == '!') {
    start = 1;
  } else if (first == '@' || first == '/') {
    const char end = info.size() >= 8 ? char(std::tolower(uint8_t(info[7]))) : 0;
    if (end != 'z' && end != '/' && end != 'h') return {};
    start = 8;
  } else {
    return {};
  }
  if (info.size() <= start) return {};
  const std::string group(info.substr(start, 12));
  // A group shorter than the table, four and four digits holds no position;
  // a digit in place of its symbol table begins a plain latitude.
  if (group.size() < 9 || (group[0] >= '0' && group[0] <= '9')) return {};
  // The group's symbol table is "/", "\\", an overlay letter "A" to "Z" or a
  // digit overlay "a" to "j", and its eight digits are base-91 ("!" to "{"):
  // a weather station's "!!" data and a beacon text after "=" are no group
  // (they were placed near 60 N 120 W, and at the letters' value).
  const char table = group[0];
  if (table != '/' && table != '\\' && !(table >= 'A' && table <= 'Z') && !(table >= 'a' && table <= 'j')) return {};
  for (size_t k = 1; k <= 8; ++k)
    if (uint8_t(group[k]) < 33 || uint8_t(group[k]) > 123) return {};
  int32_t y = 0, x = 0;
  for (size_t k = 1; k <= 4; ++k) y = y * 91 + (int32_t(uint8_t(group[k])) - 33);
  latitude = float(90 - double(y) / 380926);
  for (size_t k = 5; k <= 8; ++k) x = x * 91 + (int32_t(uint8_t(group[k])) - 33);
  longitude = float(double(x) / 190463 - 180);
  if (latitude < -90 || longitude > 180) return {};
  return group;
}

int16_t AprsSymbolIcon(char code, char table) {
  if (code == '#') {
    switch (table) {
      case 'N': return 28;
      case 'T': return 30;
      case 'R': return 29;
      default: return 22;
    }
  }
  if (table == '\\') code = '/';
  for (const auto& [c, icon] : kSymbolIcons)
    if (c == code) return icon;
  return 0;
}

int16_t AprsSsidIcon(int ssid) {
  if (ssid < 0 || ssid > 15) return 0;
  return kSsidIcons[ssid];
}

std::optional<AprsReport> ParseAprsPacket(std::span<const uint8_t> line) {
  const size_t n = line.size();
  AprsReport r;
  std::string source, destination, path;
  size_t infoStart = 0;
  bool waitingForColon = false;

  // 1. An AGW monitor frame: data kind "U" or "T" and a line shorter than
  // its header and data (the data length is only compared).
  if (n > 30) {
    const uint8_t kind = line[5];
    const size_t dataLength = size_t(line[29]) + 256 * size_t(line[30]);
    r.agwFrame = (kind == 'U' || kind == 'T') && n - 1 < dataLength + 39;
  }
  QString header;
  if (r.agwFrame) {
    // 2. Calls from the frame header, the monitor header line, the data after it.
    for (size_t i = 9; i <= 36 && i < n && line[i] != 0; ++i)
      if (!IsControl(line[i])) source += Upper(line[i]);
    source = Trimmed(source);
    for (size_t i = 19; i <= 36 && i < n && line[i] != 0; ++i) destination += char(line[i]);
    size_t i = 37;
    std::string monitorHeader;
    for (; i < n && line[i] != 13; ++i) monitorHeader += char(line[i]);
    header = Text(monitorHeader);
    infoStart = i + 1;
  } else {
    // A server's comment line.
    for (size_t i = 0; i < n; ++i) {
      if (line[i] <= 32) continue;
      if (line[i] == '#') return std::nullopt;
      break;
    }
    // 3. Source ">" destination, the path after ",", the information field
    // from its data type character (or after ":").
    int separators = 0;
    bool ended = false;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t c = line[i];
      if (separators < 2) {
        if (c == ',' || c == '>') {
          ++separators;
          continue;
        }
        if (separators == 1 && c == ':') {
          // No path: the destination ends at the ":".
          separators = 2;
          infoStart = i;
          waitingForColon = true;
          ended = true;
          break;
        }
        if (c > 32 && c != 127) (separators == 0 ? source : destination) += char(c);
        continue;
      }
      const bool afterComma = i > 0 && line[i - 1] == ',';
      if (c == ':' || c == '`' || c == '\'' || c == '$' || c == '!' || c == '=' || c == '@' || c == '/' ||
          c == '}' || (c == '*' && afterComma)) {
        infoStart = i;
        waitingForColon = c == ':';
        ended = true;
        break;
      }
      path += char(c);
    }
    if (!ended) infoStart = size_t(std::min(separators, 1));
    if (separators >= 2)
      header = QStringLiteral("ZV:") + Text(source) + core::ResolveText(kTo) + Text(destination) +
               core::ResolveText(kVia) + Text(path);
  }

  // 4. The source must have 1 to 9 characters.
  if (source.empty() || source.size() > kMaxSourceCharacters) return std::nullopt;

  // 6. The information scan: P1..P4 are the 1-based places in info of the
  // latitude's point, N/S, the longitude's point and E/W.
  int p1 = 0, p2 = 0, p3 = 0, p4 = 0;
  size_t typeIndex = 0;
  std::string info;
  bool relayed = false;       // a "}" began a relayed packet
  std::string relayedHeader;  // its header, up to the ":"
  for (size_t i = infoStart; i < n; ++i) {
    const uint8_t c = line[i];
    if (p1 == 0) {
      if (waitingForColon) {
        // Everything up to the ":" is dropped (also a relayed packet's header).
        if (c == ':') {
          waitingForColon = false;
          info.clear();
        } else if (relayed) {
          relayedHeader += char(c);
        }
        continue;
      }
      if (c == '`' || c == '\'') p1 = -1;
      else if (c == '$' || c == '!' || c == '=' || c == '@' || c == '*' || c == '/') typeIndex = i;
      else if (c == '}' && info.empty()) {
        // A relayed packet is the field's data type; a "}" in a comment
        // (a compressed position's) is text.
        waitingForColon = true;
        relayed = true;
        relayedHeader.clear();
      }
    }
    if (typeIndex > 0) {
      const char u = Upper(c);
      const int place = int(info.size()) + 1;
      if (u == '.') {
        if (p1 <= 0) p1 = place;
        else if (p3 == 0) p3 = place;
      } else if ((u == 'N' || u == 'S') && p1 > 0 && p2 == 0) {
        p2 = place;
      } else if ((u == 'E' || u == 'W') && p3 > 0 && p4 == 0) {
        p4 = place;
      }
    }
    if (c == 0) break;
    if (!waitingForColon) info += char(c);
  }

  // A relayed packet is the report of its own sender, with its own
  // destination (a Mic-E latitude): the relaying station (an IGate sending
  // an Internet station's position on the air) was put at that station's
  // place, and a Mic-E latitude was read from the relaying station's
  // destination.
  if (relayed && !waitingForColon) {
    std::string relayedSource, relayedDestination;
    int part = 0;
    for (const char c : relayedHeader) {
      if (c == '>' && part == 0) part = 1;
      else if (c == ',' && part == 1) part = 2;
      else if (uint8_t(c) > 32 && c != 127 && part < 2) (part == 0 ? relayedSource : relayedDestination) += c;
    }
    // Without its ">" it is no header (a "}" and a ":" in a comment).
    if (part > 0) {
      if (relayedSource.empty() || relayedSource.size() > kMaxSourceCharacters) return std::nullopt;
      r.relayedBy = Text(source);
      source = relayedSource;
      destination = relayedDestination;
    }
  }
  // 5. "-S" becomes "-D".
  const size_t dash = source.find('-');
  if (dash != std::string::npos && source.compare(dash + 1, std::string::npos, "S") == 0) {
    source[dash + 1] = 'D';
    r.sSuffix = true;
  }

  r.source = Text(source);
  r.destination = Text(destination);
  r.header = header;
  r.info = Text(info);
  const QString prefix = QLatin1Char('[') + r.source + QStringLiteral("] ");
  const bool rawGps = !info.empty() && info[0] == '$';
  // An object (";") or an item (")") places something its sender names, a
  // repeater, an event, a storm: its position is not the sender's.
  const bool objectOrItem = !info.empty() && (info[0] == ';' || info[0] == ')');

  // 7. The position.
  float latitude = 0, longitude = 0;
  if (rawGps) {
    // A GPS sentence is read by its fields.
    QString sentence = QString::fromLatin1(info.data(), qsizetype(info.size())).trimmed();
    // The talker names the satellites of the fix (GP, GN, GLONASS's GL,
    // Galileo's GA, BeiDou's BD or GB, ...), not how it is read: RMC and GGA
    // of any talker are read as GLL is. A "$P" sentence is a maker's own.
    const bool proprietary = sentence.size() > 1 && sentence[1].toUpper() == u'P';
    if (!proprietary && sentence.size() > 3) sentence.replace(1, 2, QStringLiteral("GP"));
    NmeaFix fix;
    if (!proprietary) fix = ParseNmeaSentence(sentence, false, QString());
    if (!proprietary && !fix.accepted) fix = ParseNmeaSentence(sentence, true, QString());
    if (fix.accepted) {
      latitude = fix.latitude;
      longitude = fix.longitude;
      p4 = kRawGps;
    } else if (!proprietary && ReadGllPosition(info, latitude, longitude)) {
      p4 = kRawGps;
    } else {
      p4 = 0;
    }
  } else if (objectOrItem) {
    p4 = 0;
  } else {
    // Letters and points that do not make a plain position are none: the
    // decoders look for a compressed or Mic-E one (a compressed position
    // whose comment holds ". N . E" was put at 0 degrees).
    if (p4 > 0 && !IsPlainPosition(info, p1, p2, p3, p4)) p4 = 0;
    if (p4 == 0) {
      if (DecodeMicE(destination, info, latitude, longitude)) {
        r.symbolCode = info.size() >= 8 ? info[7] : 0;
        r.symbolTable = info.size() >= 9 ? info[8] : 0;
        p4 = kMicEOrCompressed;
      } else {
        const std::string group = DecodeCompressedPos(info, latitude, longitude);
        if (!group.empty()) {
          r.symbolTable = group[0];
          r.symbolCode = group.size() >= 10 ? group[9] : 0;
          p4 = kMicEOrCompressed;
        }
      }
    }
  }
  if (p4 == 0) {
    r.statusText = prefix + core::ResolveText(kNoPosition) + r.info;
    return r;
  }
  bool positionRead = p4 == kMicEOrCompressed || p4 == kRawGps;
  if (!positionRead && p1 > 0 && p2 > p1 && p3 > p2 && p4 > p3) {
    // A plain position ddmm.mmN/dddmm.mmW (or blanks for ambiguity).
    const auto latDegrees = Characters(info, p1 - 4, p1 - 3), latMinutes = Characters(info, p1 - 2, p2 - 1);
    const auto lonDegrees = Characters(info, p3 - 5, p3 - 3), lonMinutes = Characters(info, p3 - 2, p4 - 1);
    if (latDegrees && latMinutes && lonDegrees && lonMinutes) {
      double lat = AprsNumber(*latDegrees) + AprsNumber(*latMinutes) / 60;
      if (Upper(uint8_t(info[size_t(p2 - 1)])) == 'S') lat = -lat;
      double lon = AprsNumber(*lonDegrees) + AprsNumber(*lonMinutes) / 60;
      if (Upper(uint8_t(info[size_t(p4 - 1)])) == 'W') lon = -lon;
      latitude = float(lat);
      longitude = float(lon);
      positionRead = true;
    }
  }
  // A position off the globe, or one the fields did not give, is none.
  r.hasPosition = positionRead && OnTheGlobe(latitude, longitude);
  if (r.hasPosition) {
    r.latitude = latitude;
    r.longitude = longitude;
  }

  // 8. Status text, symbol and icon.
  if (rawGps) {
    r.statusText = prefix + r.info;
    r.icon = dash == std::string::npos ? 0 : AprsSsidIcon(int(AprsNumber(std::string_view(source).substr(dash + 1))));
  } else {
    if (p4 == kMicEOrCompressed) {
      r.statusText = prefix + r.info;
    } else {
      r.statusText = prefix + (size_t(p4) + 1 <= info.size() ? Text(std::string_view(info).substr(size_t(p4) + 1)) : QString());
      r.symbolCode = size_t(p4) < info.size() ? info[size_t(p4)] : 0;
      r.symbolTable = p2 > 0 && size_t(p2) < info.size() ? info[size_t(p2)] : 0;
    }
    if (r.symbolTable == '\\' && r.symbolCode != '#') r.symbolCode = '/';
    r.icon = AprsSymbolIcon(r.symbolCode, r.symbolTable);
  }
  if (r.sSuffix) r.icon = 22;
  return r;
}

std::optional<AprsHopNames> ReadHopPath(const QString& header) {
  const qsizetype via = header.indexOf(QLatin1String("Via "));
  if (via < 0) return std::nullopt;
  AprsHopNames hops;
  hops.heard[0] = true;
  int k = 1;
  QString name;
  auto record = [&](int hop) {
    if (hop >= 1 && hop <= 8) hops.name[size_t(hop)] = name;
  };
  for (qsizetype i = via + 3; i < header.size(); ++i) {
    const QChar c = header[i];
    if (c == u',') {
      if (k < 7) record(k);
      name.clear();
      ++k;
    } else if (c == u'<') {
      record(k);
      return hops;
    } else if (c == u' ') {
      continue;
    } else if (c == u'*') {
      if (k >= 1 && k <= 8) hops.heard[size_t(k)] = true;
      hops.heard[0] = false;
    } else {
      name += c;
    }
  }
  record(k);
  return hops;
}

void AprsLineAssembler::Reset() {
  bytes_.fill(0);
  count_ = 1;
  last_ = 0;
}

QByteArray AprsLogin(const QString& version, const QString& filter) {
  QByteArray login(36, '\0');
  login[4] = 'm';
  QByteArray line = "\r\nuser nocall pass -1 vers zvw " + version.toLatin1();
  QByteArray f;
  for (const QChar c : filter)
    if (c.unicode() >= 32 && c.unicode() != 127) f += char(c.unicode() & 0xFF);
  if (!f.isEmpty()) {
    line += " filter ";
    // The whole line with its CR LF stays under 512 bytes.
    line += f.left(std::max<qsizetype>(0, 509 - line.size()));
  }
  line += "\r\n";
  return login + line;
}

}  // namespace livepos
