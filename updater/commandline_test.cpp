// The updater's command line, the choice of a configured site, the HTTPS-only
// addresses and the release number of "version.html".
#include "updater/commandline.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "updater/release.h"

namespace updater {
namespace {

// "IRN," sits on the boundary: four characters, so no site. In the last case the two leading
// blanks shift the count, and the fifth character of the untrimmed text is the "N".
TEST(UpdaterCommandLine, EditionFromTheTrimmedTextSiteFromTheFifthCharacter) {
  const struct {
    const char* text;
    const char* edition;
    const char* site;
  } cases[] = {
      {"", "irn", ""},
      {"IRN", "irn", ""},
      {"IRN,", "irn", ""},
      {"IRN,https://www.zavrel.example/download/", "irn", "https://www.zavrel.example/download/"},
      {"Abc;somehost/updates", "abc", "somehost/updates"},
      {"  IRN,host/x", "irn", "N,host/x"},  // the site from the untrimmed text
  };
  for (const auto& c : cases) {
    const UpdaterCommandLineRecord r = ParseUpdaterCommandLine(QString::fromLatin1(c.text));
    EXPECT_EQ(r.EditionCode, QLatin1String(c.edition)) << c.text;
    EXPECT_EQ(r.UpdateSite, QLatin1String(c.site)) << c.text;
  }
}

// The limit counts UTF-16 units after lowering. Three U+0130 lower to six units, of which i,
// U+0307, i remain. In the second case the third unit is the first half of a pair and is dropped,
// leaving two.
TEST(UpdaterCommandLine, TheEditionIsAtMostThreeUnitsWhateverItsLetters) {
  const struct {
    const char16_t* text;
    const char16_t* edition;
  } cases[] = {
      {u"\u0130RN,host/x", u"i\u0307r"},        // a capital that lowers to two units
      {u"ab\U0001F600,host/x", u"ab"},           // a pair of surrogates is not cut
      {u"\u0130\u0130\u0130", u"i\u0307i"},
  };
  for (const auto& c : cases) {
    const UpdaterCommandLineRecord r = ParseUpdaterCommandLine(QString::fromUtf16(c.text));
    EXPECT_EQ(r.EditionCode, QString::fromUtf16(c.edition));
    // At most three, not exactly three, because dropping half a pair shortens the code.
    EXPECT_LE(r.EditionCode.size(), 3);
  }
}

TEST(UpdaterCommandLine, OnlyAConfiguredSiteIsTakenFromTheCommandLine) {
  QTemporaryDir dir;
  // The settings file in the new folder does not exist yet, so the sites come from the built-in
  // defaults; the two addresses expected below must change together with those constants.
  core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
  ConfiguredSites sites = ReadConfiguredSites();
  EXPECT_EQ(sites.Maker, QStringLiteral("https://www.zavrel.example/download"));
  EXPECT_EQ(sites.Mirror, QStringLiteral("https://mirror.zavrel.example/zvw/download"));
  const struct {
    const char* site;
    const char* chosen;
  } cases[] = {
      {"https://www.zavrel.example/download/", "https://www.zavrel.example/download"},
      {"HTTPS://WWW.Zavrel.EXAMPLE/download", "https://www.zavrel.example/download"},
      {"www.zavrel.example/download", "https://www.zavrel.example/download"},
      {"mirror.zavrel.example/zvw/download/", "https://mirror.zavrel.example/zvw/download"},
      {"https://www.zavrel.example/Download", ""},
      {"http://www.zavrel.example/download", ""},
      {"https://www.zavrel.example.evil/download", ""},
      {"https://user@www.zavrel.example/download", ""},
      {"somehost/updates", ""},
      {"", ""},
  };
  // The comparison is exact, which shows that the configured spelling comes back and not the
  // caller's: the upper-case address yields the lower-case one. The refused cases each differ in
  // one respect, such as path case, scheme, a longer host or a user name.
  for (const auto& c : cases) EXPECT_EQ(ChooseCommandLineSite(QString::fromLatin1(c.site), sites), QLatin1String(c.chosen)) << c.site;
  // An empty mirror setting hides the mirror.
  core::SaveSettingValue(QStringLiteral("UpdateMirror"), QString());
  // The closing slash is deliberate: the expected address has a single slash before "download".
  core::SaveSettingValue(QStringLiteral("UpdateSite"), QStringLiteral("https://updates.example.org/"));
  // ConfiguredSites is a copy taken when read, so saved settings show only after reading again.
  sites = ReadConfiguredSites();
  EXPECT_TRUE(sites.Mirror.isEmpty());
  EXPECT_EQ(sites.Maker, QStringLiteral("https://updates.example.org/download"));
  // The path is shared by the whole test program and must not keep pointing into a folder that is
  // deleted when dir goes out of scope. The EXPECT checks above do not end the test, so this line
  // is reached even when one fails.
  core::SetSettingsFilePath(QString());
}

TEST(UpdaterCommandLine, AddressesAreHttpsOnly) {
  const struct {
    const char* site;
    const char* address;
  } cases[] = {
      {"host.example/x", "https://host.example/x/version.html"},
      {"https://host.example/x/", "https://host.example/x/version.html"},
      {"HTTPS://host.example/x", "HTTPS://host.example/x/version.html"},
      {"http://host.example/x", ""},
      {"ftp://host.example/x", ""},
      {"file:///etc/x", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that a message from an earlier case cannot satisfy the check for
    // this one.
    QString error;
    const QString address = SiteFileAddress(QString::fromLatin1(c.site), QStringLiteral("version.html"), &error);
    EXPECT_EQ(address, QLatin1String(c.address)) << c.site;
    if (address.isEmpty()) {
      EXPECT_FALSE(error.isEmpty()) << c.site;
      // Every string contains the empty one, so for an empty site the check would prove nothing.
      if (c.site[0] != 0) {
        EXPECT_TRUE(error.contains(QLatin1String(c.site))) << c.site;
      }
    }
  }
}

// Digits need not stand together: in the second case the date comes after the release, and its
// last four digits, 0501, win. A lone CR does not split the number either, so 11 and 00 join to
// 1100. With "12" before the empty line there are too few digits, and the 34 after it does not
// count.
TEST(ReleaseNumber, LastFourDigitsBeforeTheFirstEmptyLine) {
  const struct {
    const char* text;
    const char* release;  // empty: none
  } cases[] = {
      {"<html>2024-05-01: release 1100</html>", "1100"},
      {"release 1100 of 2024-05-01", "0501"},
      {"1100\r\n\r\n1200", "1100"},
      {"11\r00\r\n", "1100"},
      {"1100\n\n1200", "1200"},  // a lone LF ends no line
      {"v 1.2", ""},
      {"12\r\n\r\n34", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    QString release;
    const bool ok = ReadReleaseNumber(QByteArray(c.text), release);
    EXPECT_EQ(ok, c.release[0] != 0) << c.text;
    // The content of release after a failed read is left unchecked, so callers should not rely on
    // it.
    if (ok) {
      EXPECT_EQ(release, QLatin1String(c.release)) << c.text;
    }
  }
  // The first two digits form the major number and the other two one part each, so 1106 reads as
  // 11.0.6.
  EXPECT_EQ(ReleaseVersionText(QStringLiteral("1106")), QStringLiteral("11.0.6"));
  EXPECT_EQ(PackageName(QStringLiteral("1106"), QStringLiteral("irn")), QStringLiteral("zvw1106irn.zip"));
  // A leading zero carries no weight: 0100 equals 1.0.0.
  EXPECT_EQ(CompareRelease(QStringLiteral("0100"), QStringLiteral("1.0.0")), 0);
  EXPECT_GT(CompareRelease(QStringLiteral("1100"), QStringLiteral("1.0.0")), 0);
  EXPECT_LT(CompareRelease(QStringLiteral("0099"), QStringLiteral("1.0.0")), 0);
  // Split the same way, 0110 is 1.1.0, and its middle part already outranks that of 1.0.9.
  EXPECT_GT(CompareRelease(QStringLiteral("0110"), QStringLiteral("1.0.9")), 0);  // numbers, not text
}

}  // namespace
}  // namespace updater
