#include "core/numbertext.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

// Puts the default locale back after a test that changes it.
struct DefaultLocale {
  explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(QLocale::system()); }
};

// Both readings of one text side by side: the leading number (files, stored
// values) and the whole-text number (what a user types), in a C locale and in
// a locale with ',' as decimal point and '.' between digit groups.
TEST(NumberText, LeadingAndWholeTextReadings) {
  constexpr double kNone = std::nan("");
  struct Case {
    const char* text;
    double leading;  // LeadingNumber
    double c;        // ReadNumberText with the C locale; NaN: no number
    double german;   // ReadNumberText with the German locale; NaN: no number
  } cases[] = {
      {"12.5", 12.5, 12.5, 12.5},        // the plain form is read in every locale
      {"12.5abc", 12.5, kNone, kNone},   // text after the number: only the leading reading takes it
      {"  -3", -3, -3, -3},
      {"\t7\n", 7, 7, 7},                // white space around the number
      {"- 45.50000", 0, -45.5, -45.5},   // as the georeference boxes write a value
      {"+.5", 0.5, 0.5, 0.5},
      {"1e2", 100, 100, 100},
      {"1e", 1, kNone, kNone},           // an exponent without digits is not part of the number
      {"7,5", 7, kNone, 7.5},            // the user's decimal comma
      {"1.500", 1.5, 1.5, 1.5},          // never 1500: group separators are refused
      {"1,000", 1, kNone, 1},            // in German: one, with its decimal comma
      {"abc", 0, kNone, kNone},
      {"", 0, kNone, kNone},
      {"-", 0, kNone, kNone},
      {"nan", 0, kNone, kNone},          // would pass every range check
      {"inf", 0, kNone, kNone},
      {"1e999", HUGE_VAL, kNone, kNone}, // too large for a double
  };
  auto whole = [](const char* text) -> std::optional<double> {
    double v = -999;
    if (!core::ReadNumberText(QString::fromUtf8(text), v)) {
      EXPECT_EQ(v, -999) << text << ": a failed reading leaves the value";
      return std::nullopt;
    }
    return v;
  };
  auto expectWhole = [](std::optional<double> got, double want, const char* text, const char* where) {
    if (std::isnan(want)) EXPECT_FALSE(got.has_value()) << text << " " << where;
    else if (!got) ADD_FAILURE() << text << " " << where << ": no number";
    else EXPECT_DOUBLE_EQ(*got, want) << text << " " << where;
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(core::LeadingNumber(QString::fromUtf8(c.text)), c.leading) << c.text;
  {
    DefaultLocale locale(QLocale::c());
    for (const Case& c : cases) expectWhole(whole(c.text), c.c, c.text, "(C)");
  }
  {
    DefaultLocale locale(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) expectWhole(whole(c.text), c.german, c.text, "(German)");
  }
}

// A number typed on a Persian or Arabic keyboard, or pasted from a Persian
// text, is read as the number the user wrote whatever the system's locale:
// Persian and Arabic-Indic digits, the momayyez or the period key as the
// decimal point, the minus key or U+2212, and the invisible direction,
// joiner and isolate marks and non-breaking or thin spaces a pasted text
// carries. A thousands separator or a '/' stays no number.
TEST(NumberText, TypedNumbersTakeTheDigitsAUserTypes) {
  constexpr double kNone = std::nan("");
  struct Case {
    const char16_t* text;
    double want;  // NaN: no number
  } cases[] = {
      {u"\u06F1\u06F2\u066B\u06F5", 12.5},              // Persian digits, momayyez
      {u"\u06F1\u06F2.\u06F5", 12.5},                    // the period key of the Persian layout
      {u"\u0661\u0662\u066B\u0665", 12.5},              // Arabic-Indic digits
      {u"12\u066B5", 12.5},                               // ASCII digits, momayyez
      {u"-\u06F3\u06F3", -33},
      {u"\u2212\u06F3\u06F3\u066B\u06F5", -33.5},
      {u"\u200F-33", -33},                                // a mark pasted before the sign
      {u"\u202B-33.5\u202C", -33.5},                     // embedding
      {u"\u2067\u2212\u06F3\u06F3\u2069", -33},         // isolate
      {u"\u200E\u06F1\u06F2\u200C", 12},                // direction mark, ZWNJ
      {u"\u00A0\u06F4\u06F5\u202F", 45},                // non-breaking spaces
      {u"-\u2009\u06F4\u06F5", -45},                     // thin space after the sign
      {u"\u06F1\u06F2e\u06F2", 1200},
      {u"\u06F1\u066C\u06F2\u06F0\u06F0", kNone},      // thousands separator
      {u"\u06F1\u06F2/\u06F5", kNone},
      {u"\u06F1\u06F2abc", kNone},
      {u"\u200F", kNone},
  };
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Persian, QLocale::Iran),
                                QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::German, QLocale::Germany)}) {
    DefaultLocale l(locale);
    for (const Case& c : cases) {
      const QString text = QString::fromUtf16(c.text);
      double v = -999;
      const bool read = core::ReadNumberText(text, v);
      if (std::isnan(c.want))
        EXPECT_FALSE(read) << locale.name().toStdString() << " " << text.toStdString() << " read " << v;
      else
        EXPECT_TRUE(read && v == c.want) << locale.name().toStdString() << " " << text.toStdString() << " read " << v;
    }
  }
  // A box read by the leading-number rule takes the same digits; the rest of
  // the text is ignored and a comma still ends the number.
  struct Leading {
    const char16_t* text;
    double want;
  } leading[] = {
      {u"\u06F6\u06F0", 60},
      {u"\u0661\u0664\u0665\u0668\u0660", 14580},
      {u"\u06F1\u06F2\u066B\u06F5 \u062B", 12.5},
      {u"\u200F\u2212\u06F3", -3},
      {u"12,5", 12},
      {u"\u06F1\u066C\u06F2\u06F0\u06F0", 1},
  };
  for (const Leading& c : leading)
    EXPECT_EQ(core::LeadingTypedNumber(QString::fromUtf16(c.text)), c.want) << QString::fromUtf16(c.text).toStdString();
}

// A box read as a job reads it: the whole text in the user's form, else the
// number it starts with, in the digits of any keyboard.
TEST(NumberText, TypedBoxNumberReadsTheWholeTextElseItsLeadingNumber) {
  struct Case {
    QLocale locale;
    const char16_t* text;
    double want;
  } cases[] = {
      {QLocale::c(), u"12 m", 12},
      {QLocale::c(), u"\u06F1\u06F2 m", 12},
      {QLocale(QLocale::Persian, QLocale::Iran), u"\u06F1\u06F2\u066B\u06F5 km", 12.5},
      {QLocale(QLocale::Arabic, QLocale::Egypt), u"\u0664\u0665\u00B0", 45},
      {QLocale(QLocale::German, QLocale::Germany), u"12,5", 12.5},   // the whole text in the user's form
      {QLocale(QLocale::German, QLocale::Germany), u"12,5 m", 12},  // its leading number, as before
      {QLocale::c(), u"m", 0},
      {QLocale::c(), u"", 0},
  };
  for (const Case& c : cases) {
    DefaultLocale l(c.locale);
    EXPECT_EQ(core::TypedBoxNumber(QString::fromUtf16(c.text)), c.want)
        << c.locale.name().toStdString() << " " << QString::fromUtf16(c.text).toStdString();
  }
}

// The byte reading of a leading number gives LeadingNumber's value bit for
// bit (signed zeros and infinities too) for every field that starts with
// ASCII, and hands back a field whose first non-blank byte is not ASCII.
TEST(NumberText, LeadingNumberOfAsciiIsLeadingNumberOnBytes) {
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    QByteArray bytes;
    double value;
  } cases[] = {
      {"", 0},
      {" \t\n\v\f\r", 0},  // blanks only
      {"-", 0},
      {"+", 0},
      {".", 0},
      {"+.", 0},
      {"-.e5", 0},  // a sign and a point are no digits
      {"+.5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {"1e", 1},  // an exponent without digits is not part of the number
      {"1e+", 1},
      {"2E-x", 2},
      {"1E+05", 1e5},
      {"1e5.5", 1e5},
      {" \t-1e-5x", -1e-5},
      {"\t7\n", 7},
      {"12abc", 12},
      {"007", 7},
      {"1.2.3", 1.2},
      {"1,5", 1},  // ',' is never a decimal point here
      {"- 5", 0},
      {"+-5", 0},
      {"0x1p3", 0},
      {"nan", 0},
      {"inf", 0},
      {"-0", -0.0},
      {"0.1", 0.1},
      {"9007199254740993", 9007199254740992.0},  // halfway: rounds to even
      {"1e999", inf},                           // out of range: strtod's infinity
      {"-1e999", -inf},
      {"1e-400", 0},  // below the smallest subnormal: a signed zero
      {"-1e-400", -0.0},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},  // the largest subnormal
      {QByteArray("1\0" "5", 3), 1},                         // a NUL ends the number
      {"1" + QByteArray(119, '0'), 1e119},                   // longer than any short buffer
      {"1" + QByteArray(400, '0') + ".5", inf},
      {"12\xA0", 12},  // other bytes after the number end it
      {"-1\x80" "5", -1},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromLatin1(c.bytes);
    double v = -999;
    ASSERT_TRUE(core::LeadingNumberOfAscii(c.bytes, v)) << text.toStdString();
    EXPECT_EQ(bits(v), bits(c.value)) << text.toStdString() << ": " << v;
    EXPECT_EQ(bits(v), bits(core::LeadingNumber(text))) << text.toStdString();
  }

  // Random fields of number-like bytes, and numbers with many digits and
  // exponents across the whole range, against the text reading.
  std::mt19937 random(7);
  const std::string alphabet = "0123456789012345.eE+- x";
  for (int k = 0; k < 4000; ++k) {
    std::string s;
    if (k % 2 == 0) {
      const int length = int(random() % 24);
      for (int j = 0; j < length; ++j) s += alphabet[random() % alphabet.size()];
    } else {
      s = (random() % 3 == 0) ? "-" : "";
      const int digits = 1 + int(random() % 30);
      for (int j = 0; j < digits; ++j) s += char('0' + random() % 10);
      if (random() % 2) s.insert(random() % s.size() + 1, ".");
      s += "e" + std::to_string(int(random() % 700) - 350);
    }
    double v = -999;
    ASSERT_TRUE(core::LeadingNumberOfAscii(QByteArrayView(s.data(), qsizetype(s.size())), v)) << s;
    EXPECT_EQ(bits(v), bits(core::LeadingNumber(QString::fromStdString(s)))) << s;
  }

  // A first non-blank byte that is not ASCII may be a blank of the text (a
  // no-break space in Latin-1 and the code page, or a UTF-8 pair): the
  // caller reads the text, and the value is left as it was.
  for (const QByteArray& bytes : {QByteArray("\xA0" "12"), QByteArray(" \t\xC2\xA0" "3"), QByteArray("\xD9\xA1")}) {
    double v = -999;
    EXPECT_FALSE(core::LeadingNumberOfAscii(bytes, v)) << bytes.toHex().toStdString();
    EXPECT_EQ(v, -999);
  }
  EXPECT_EQ(core::LeadingNumber(QString::fromLatin1("\xA0" "12")), 12);
}

// The program runs in the user's C locale, whose decimal point may be ','
// (strtod then stops at the '.' of "1.5"); the leading number is read with
// '.' whatever that locale, out-of-range values too.
TEST(NumberText, LeadingNumberKeepsItsPointInACommaLocale) {
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  double bytes = 0;
  const bool ascii = core::LeadingNumberOfAscii("2.5x", bytes);
  const double text = core::LeadingNumber(u" -1.5"), huge = core::LeadingNumber(u"1.5e999");
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_TRUE(ascii);
  EXPECT_EQ(bytes, 2.5);
  EXPECT_EQ(text, -1.5);
  EXPECT_EQ(huge, HUGE_VAL);
}

TEST(NumberText, ParseHexAndDecimalComma) {
  EXPECT_EQ(core::ParseHex(u"ff"), 255);
  EXPECT_EQ(core::ParseHex(u"0627"), 1575);
  EXPECT_EQ(core::ParseHex(u"7FFFFFFF"), INT32_MAX);
  EXPECT_EQ(core::ParseHex(u""), 0);
  EXPECT_EQ(core::ParseHex(u"G"), 16);  // no validation
  QString t = "1,5;2,25";
  core::FixDecimalComma(t);
  EXPECT_EQ(t, "1.5;2.25");
}

TEST(NumberText, FormatSignedPatterns) {
  struct Case { double v; const char* pattern; const char* text; } cases[] = {
      {-0.04, "0.0", "-0.0"},   {12.345, "0.0dBm", "12.3dBm"}, {-3.5, "0.000km", "-3.500km"},
      {7.0, "000.00000", "007.00000"}, {2.0, "0", "2"},        {1234.5678, "0.0m", "1234.6m"},
      {0.5, "#.##", ".5"},      {3.0, "0.##", "3."},
  };
  for (const auto& c : cases) EXPECT_EQ(core::FormatSigned(c.v, c.pattern), c.text) << c.v << " " << c.pattern;
}

// The shortest form: halves to even at the decimals, no trailing zeros, no
// "-0", plain digits without grouping and the user's decimal separator (the
// point form: always '.').
TEST(NumberText, ShortestDecimalText) {
  struct Case { double v; int decimals; const char* c; const char* de; } cases[] = {
      {2.5, 0, "2", "2"},           {0.125, 2, "0.12", "0,12"},    {-107, 1, "-107", "-107"},
      {-0.04, 1, "0", "0"},         {1583.25, 2, "1583.25", "1583,25"}, {50.06, 1, "50.1", "50,1"},
      {12345678.9, 1, "12345678.9", "12345678,9"}, {0.0004, 3, "0", "0"},
  };
  for (const auto& c : cases) {
    {
      DefaultLocale l(QLocale::c());
      EXPECT_EQ(core::ShortestDecimalText(c.v, c.decimals), QString::fromLatin1(c.c)) << c.v;
    }
    DefaultLocale l(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(core::ShortestDecimalText(c.v, c.decimals), QString::fromLatin1(c.de)) << c.v;
    // The file form keeps the point.
    EXPECT_EQ(core::ShortestPointText(c.v, c.decimals), QString::fromLatin1(c.c)) << c.v;
  }
}

// The user's form of the general format reads back as its value in every
// locale: the user's digits and separator, no group separator (one that
// ReadNumberText refuses, or in a comma locale reads "2.500" as 2.5), and a
// negative value with the direction mark a Persian or Arabic form puts before
// its minus sign.
TEST(NumberText, UserNumberTextReadsBackUnderEveryLocale) {
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Persian, QLocale::Iran),
                                QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    DefaultLocale l(locale);
    for (double v : {2500.0, -1000.0, 3.218688, 0.26, 100000.0, -45.5, 1234567.0}) {
      const QString text = core::UserNumberText(v, 7);
      double back = 0;
      EXPECT_TRUE(core::ReadNumberText(text, back) && back == v)
          << locale.name().toStdString() << " " << v << " " << text.toStdString() << " read " << back;
    }
  }
}

}  // namespace
