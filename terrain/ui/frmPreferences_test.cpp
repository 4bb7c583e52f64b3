/*
 * Drives the internet options dialog through its public controls and checks what it shows and what
 * it stores. A test first fills the settings records, and internet.dat where it needs servers,
 * then constructs the dialog, which takes up those values. It changes controls and calls the OK or
 * cancel handler directly, then reads the result from the records in memory and from the stored
 * settings. No test calls show or exec, so page visibility is judged by frame positions and
 * isHidden. The records, the default locale and the dialog runner outlive a single dialog, so the
 * order of set-up, construction and restoring matters.
 */
#include "terrain/ui/frmPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "terrain/internet/internetservers.h"
#include "terrain/terrainstate.h"
#include "testsupport/tabwalk.h"
#include "testsupport/testsupport.h"

namespace terrain {
namespace {

// Gives each test a folder of its own that serves as program folder and holds the settings file,
// plus a known starting state. Tests overwrite single values before they construct a dialog.
class PreferencesTest : public ::testing::Test {
 protected:
  // The paths are redirected first and the records reset next; the starting values come last,
  // because a reset after them would wipe them. A fatal failure in here makes GoogleTest skip the
  // test body.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    core::SetSettingsFilePath(dir_.path() + QStringLiteral("/zvw.ini"));
    ASSERT_TRUE(testsupport::WriteWholeFile(dir_.path() + QStringLiteral("/zvw.ini"), "Coor\tQRA\r\n"));
    core::SetProgramFolderForTests(dir_.path());
    core::ResetProgramSettings();
    ResetInternetSettings();
    RegisterTerrainSettings();
    // The value 3 sets bits 1 and 2, the two that the FTP check boxes control.
    core::ProgramSettings().ConnectionFlags = 3;
    core::ProgramSettings().UserAgent = QStringLiteral("Agent/1");
    terrain::InternetSettings().WWWsite1 = -1;
    terrain::InternetSettings().WWWsite2 = -1;
    terrain::InternetSettings().SRTMinternet = 1;
    terrain::InternetSettings().LCVinternet = 1;
    // An empty Virtual Earth host leaves list item 7 without text, while the Google host gives
    // item 8 its text. The page tests rely on this difference.
    core::StartupState().VirtualEarthHost.clear();
    core::StartupState().GoogleMapHost = QStringLiteral("maps.zavrel.example");
  }
  // The program folder is redirected back before the folder itself goes, since dir_ is destroyed
  // only with the fixture object, after this method.
  void TearDown() override {
    core::SetProgramFolderForTests(QString());
    core::ResetProgramSettings();
    ResetInternetSettings();
    core::StartupState().GoogleMapHost.clear();
  }

  // Must run before the dialog is constructed, as the tests expect the lists to be filled right
  // after construction. A failed ASSERT in here leaves only this helper; the calling test goes on,
  // with the failure recorded.
  void WriteServerList(const QByteArray& text) {
    ASSERT_TRUE(testsupport::WriteWholeFile(dir_.path() + QStringLiteral("/internet.dat"), text));
  }

  // The frame index is that of Frame1, not a page number: page 0 (proxy) uses frame 2, page 1 uses
  // frame 1, and the data-source pages share frame 0. A page is shown by its frame standing at
  // PageLeft, so the check works on a dialog that was never opened.
  static bool Shown(const frmPreferences& d, int frame) { return d.Frame1[frame]->x() == d.PageLeft(); }

  // Deletes the folder and its files when destroyed. GoogleTest builds a new fixture object for
  // each test, so no server list or settings file carries over to the next.
  QTemporaryDir dir_;
};

// With no internet.dat, the single entry in each list is the one for another address. It is
// therefore selected, its address box is open for typing, and the stored address is shown there.
TEST_F(PreferencesTest, WithoutServerListBothListsOfferOnlyATypedAddress) {
  terrain::InternetSettings().SRTMinternetPath = QStringLiteral("http://mirror.zavrel.example/srtm3");
  frmPreferences d;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(d.Combo1[i]->count(), 1);
    EXPECT_EQ(d.Combo1[i]->currentIndex(), 0);
    EXPECT_TRUE(d.Text3[i]->isEnabled());
  }
  EXPECT_EQ(d.Text3[0]->text(), QStringLiteral("http://mirror.zavrel.example/srtm3"));
}

// The records mix CRLF and LF line ends and include lines that must not be listed: a comment, a
// kind in capitals, an empty address and a record with too few fields.
TEST_F(PreferencesTest, ServerListFillsTheListsAndSelectsTheCurrentAddress) {
  WriteServerList(
      "; kind, name, address\r\n"
      "srtm,First mirror, http://one.zavrel.example/srtm3/ \r\n"
      "srtm,\"Second, with comma\",http://two.zavrel.example/srtm3/\n"
      "SRTM,Capitals,http://caps.zavrel.example/\n"
      "srtm,No address,\n"
      "land,Cover,http://lcv.zavrel.example/Landcover/\n"
      "land,too short\n");
  terrain::InternetSettings().SRTMinternetPath = QStringLiteral("http://two.zavrel.example/srtm3/");
  terrain::InternetSettings().LCVinternetPath = QStringLiteral("http://elsewhere.zavrel.example/");
  frmPreferences d;
  // Two usable srtm records plus the closing entry for another address make 3. The record of kind
  // "SRTM" and the one without an address are not counted.
  ASSERT_EQ(d.Combo1[0]->count(), 3);
  EXPECT_EQ(d.Combo1[0]->itemText(1), QStringLiteral("Second, with comma"));
  EXPECT_EQ(d.Combo1[0]->currentIndex(), 1);
  // A server from the list fixes the address, so the box only displays it.
  EXPECT_FALSE(d.Text3[0]->isEnabled());
  EXPECT_EQ(d.Text3[0]->text(), QStringLiteral("http://two.zavrel.example/srtm3/"));
  // One complete land record plus the closing entry make 2; "too short" has no third field and is
  // dropped.
  ASSERT_EQ(d.Combo1[1]->count(), 2);
  EXPECT_EQ(d.Combo1[1]->currentIndex(), 1) << "no match: the typed address stays";
  EXPECT_TRUE(d.Text3[1]->isEnabled());
  EXPECT_EQ(d.Text3[1]->text(), QStringLiteral("http://elsewhere.zavrel.example/"));

  // Choosing the first mirror of the land-cover list while the proxy page
  // shows still takes the land-cover address.
  d.List1->setCurrentRow(frmPreferences::kProxyPage);
  // The handler is called explicitly because QComboBox emits activated only for a choice made by
  // the user, not for setCurrentIndex.
  d.Combo1[1]->setCurrentIndex(0);
  d.Combo1_Click(1);
  EXPECT_EQ(d.Text3[1]->text(), QStringLiteral("http://lcv.zavrel.example/Landcover/"));
  d.Combo1[0]->setCurrentIndex(0);
  d.Combo1_Click(0);
  // The file has blanks around this address; they are trimmed away.
  EXPECT_EQ(d.Text3[0]->text(), QStringLiteral("http://one.zavrel.example/srtm3/"));
  d.Command3_Click();
  EXPECT_EQ(terrain::InternetSettings().SRTMinternetPath, QStringLiteral("http://one.zavrel.example/srtm3/"));
  EXPECT_EQ(terrain::InternetSettings().LCVinternetPath, QStringLiteral("http://lcv.zavrel.example/Landcover/"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("LCVinternetPath"), QString()),
            QStringLiteral("http://lcv.zavrel.example/Landcover/"));
}

// A server list an editor saved with a mark, its first record on its first
// line: the first server is listed, with its name as written. One an old
// Mac editor saved, with lone CRs as line ends, lists both servers (read as
// one line, it listed the first alone, its address running on into the
// next record).
TEST_F(PreferencesTest, AMarkedOrLoneCrServerListKeepsItsServersAndTheirNames) {
  const QString body = QStringLiteral("srtm,\u0645\u0631\u06A9\u0632,http://one.zavrel.example/srtm3/\r\n"
                                      "srtm,Two,http://two.zavrel.example/srtm3/\r\n");
  // The encoder writes no byte order mark by default, so the cases put FF FE in front themselves.
  const QByteArray utf16 = QStringEncoder(QStringConverter::Utf16LE)(body);
  // Works on a copy, because replace changes the string in place and body is still needed with its
  // CRLFs.
  const QString loneCrs = QString(body).replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  // The bytes are joined as QByteArrays, which keep their length; UTF-16 text contains zero bytes
  // that would end a C string early.
  struct Case {
    const char* form;
    QByteArray bytes;
  } cases[] = {
      {"UTF-8 mark", QByteArray("\xEF\xBB\xBF") + body.toUtf8()},
      {"UTF-16 mark", QByteArray("\xFF\xFE") + utf16},
      {"lone CRs", core::WideToCodePage(loneCrs)},
      {"lone CRs, UTF-16 mark", QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(loneCrs)},
  };
  for (const Case& c : cases) {
    WriteServerList(c.bytes);
    frmPreferences d;
    // Two servers plus the entry for another address. A mark left on the first line would become
    // part of the kind "srtm", the record would not match, and the count would be 2.
    ASSERT_EQ(d.Combo1[0]->count(), 3) << c.form;
    EXPECT_EQ(d.Combo1[0]->itemText(0), QStringLiteral("\u0645\u0631\u06A9\u0632")) << c.form;
    d.Combo1[0]->setCurrentIndex(0);
    d.Combo1_Click(0);
    EXPECT_EQ(d.Text3[0]->text(), QStringLiteral("http://one.zavrel.example/srtm3/")) << c.form;
  }
}

// Follows one dialog through several pages, cancels it, and then opens a second one to see what
// was kept: the page, but not the edited values.
TEST_F(PreferencesTest, PagesShowTheirFrameAndAreRemembered) {
  terrain::InternetSettings().LCVlocalPath = QStringLiteral("/data/lcv");
  terrain::InternetSettings().LCVinternet = 2;
  core::ProgramSettings().ToporamaPath = QStringLiteral("/data/topo");
  {
    frmPreferences d;
    EXPECT_EQ(d.List1->currentRow(), 0);
    EXPECT_TRUE(Shown(d, 2));
    EXPECT_FALSE(Shown(d, 0));
    EXPECT_FALSE(Shown(d, 1));
    EXPECT_TRUE(d.List1->item(7)->text().isEmpty()) << "no Virtual Earth server configured";
    EXPECT_FALSE(d.List1->item(8)->text().isEmpty());

    d.List1->setCurrentRow(frmPreferences::kLandCoverPage);
    EXPECT_TRUE(Shown(d, 0));
    // isHidden reports the widget's own hidden state. isVisible would be false for every control
    // here, as the dialog itself is not on screen.
    EXPECT_FALSE(d.Frame3->isHidden());
    EXPECT_TRUE(d.Combo1[0]->isHidden());
    EXPECT_FALSE(d.Combo1[1]->isHidden());
    // The option index equals the cache mode, so LCVinternet = 2 checks the third button.
    EXPECT_TRUE(d.Option1[2]->isChecked());
    EXPECT_EQ(d.Text1->text(), QStringLiteral("/data/lcv"));

    d.List1->setCurrentRow(6);  // Toporama
    // Toporama has a local folder and a cache mode but no server address to choose, so the
    // internet folder group is hidden.
    EXPECT_TRUE(d.Frame3->isHidden());
    EXPECT_TRUE(d.Option1[0]->isChecked());
    EXPECT_EQ(d.Text1->text(), QStringLiteral("/data/topo"));
    // click emits the clicked signal as a user's click would, whereas setChecked on a button emits
    // only toggled. The new mode and folder go to the working values of page 6, not to the
    // settings.
    d.Option1[1]->click();
    d.Text1->setText(QStringLiteral("/data/topo2"));

    d.List1->setCurrentRow(7);  // the empty item: no page at all
    EXPECT_FALSE(Shown(d, 0) || Shown(d, 1) || Shown(d, 2));

    d.List1->setCurrentRow(6);
    EXPECT_TRUE(d.Option1[1]->isChecked()) << "each page keeps its own working values";
    EXPECT_EQ(d.Text1->text(), QStringLiteral("/data/topo2"));
    d.Command5_Click();
  }
  EXPECT_EQ(core::ProgramSettings().ToporamaPath, QStringLiteral("/data/topo")) << "cancel changes nothing";
  // The fallback "none" comes back only when the key is absent, which shows that cancel wrote
  // nothing.
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("ToporamaSave"), QStringLiteral("none")), QStringLiteral("none"));
  frmPreferences again;
  EXPECT_EQ(again.List1->currentRow(), 6) << "the page shown last is shown again";
}

// Tab reaches only the controls of the page shown: the pages out of sight
// held boxes a keyboard user reached unseen, where a Space ticked "use a
// proxy" or the update check and OK kept it.
TEST_F(PreferencesTest, TabReachesOnlyThePageShown) {
  frmPreferences d;
  // Covers the different layouts: proxy, update, a source with a server address, one without, and
  // the empty item 7, where the walk must still find something outside the page frames.
  for (int page : {0, 1, int(frmPreferences::kSrtmPage), 6, 7}) {
    SCOPED_TRACE(page);
    d.List1->setCurrentRow(page);
    // Starts each walk from the same control, whatever had the focus on the page before.
    d.List1->setFocus();
    const std::vector<QWidget*> reached = testsupport::TabWalk(&d);
    ASSERT_FALSE(reached.empty());
    for (QWidget* w : reached) EXPECT_TRUE(testsupport::InsideItsWindow(w)) << w->objectName().toStdString();
  }
  // What the keys reach on the proxy page: its own boxes, the list and the buttons.
  d.List1->setCurrentRow(0);
  d.List1->setFocus();
  std::vector<QWidget*> proxy = testsupport::TabWalk(&d);
  EXPECT_NE(std::find(proxy.begin(), proxy.end(), d.Check3), proxy.end());
  // Check4 belongs to the update page and Text1 to the data-source page, so neither may turn up
  // while the proxy page shows.
  EXPECT_EQ(std::find(proxy.begin(), proxy.end(), d.Check4), proxy.end());
  EXPECT_EQ(std::find(proxy.begin(), proxy.end(), d.Text1), proxy.end());
}

// Host and port are trimmed. A port that is no valid number is left out while the host is kept:
// 99999 lies above the highest port, 65535, and "80x" is not cut down to 80.
TEST_F(PreferencesTest, ProxyTextIsComposedOnlyFromAHostAndANumericPort) {
  struct Case {
    bool use;
    const char* host;
    const char* port;
    const char* stored;
  } cases[] = {
      {false, "proxy.local", "8080", ""},
      {true, "", "", ""},        // no host, no proxy
      {true, "", "8080", ""},
      {true, " proxy.local ", " 8080 ", "proxy.local:8080"},
      {true, "proxy.local", "", "proxy.local"},
      {true, "proxy.local", "99999", "proxy.local"},
      {true, "proxy.local", "80x", "proxy.local"},
  };
  // Each dialog opens with the proxy stored by the case before it, so all three controls are set
  // every time.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " / " + c.port);
    frmPreferences d;
    d.Check3->setChecked(c.use);
    d.Text7->setText(QString::fromLatin1(c.host));
    // QLineEdit does not apply its validator to setText, so text such as "80x" gets as far as OK
    // and has to be checked there.
    d.Text8->setText(QString::fromLatin1(c.port));
    d.Command3_Click();
    EXPECT_EQ(core::ProgramSettings().Proxyname, QString::fromLatin1(c.stored));
    // The fallback "none" tells a key stored as empty text from one that was never written.
    EXPECT_EQ(core::GetSettingValue(QStringLiteral("Proxyname"), QStringLiteral("none")), QString::fromLatin1(c.stored));
  }
}

// In the Persian locale the port box takes Persian digits: a port so typed
// was no port, and the proxy was stored without it. It is stored in ASCII
// digits.
TEST_F(PreferencesTest, APortTypedInPersianDigitsIsStoredWithTheProxy) {
  // A default-constructed QLocale takes the current default, which is put back below. The default
  // applies to the whole process and would otherwise leak into later tests.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
  {
    // Constructed after the locale change, so that the port box works with Persian digits from the
    // start.
    frmPreferences d;
    d.Check3->setChecked(true);
    d.Text7->setText(QStringLiteral("proxy.local"));
    // insert passes each digit through the validator, which setText would bypass.
    for (const QChar digit : QStringLiteral("\u06F8\u06F0\u06F8\u06F0")) d.Text8->insert(QString(digit));  // as typed
    d.Command3_Click();
  }
  QLocale::setDefault(before);
  EXPECT_EQ(core::ProgramSettings().Proxyname, QStringLiteral("proxy.local:8080"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("Proxyname"), QString()), QStringLiteral("proxy.local:8080"));
}

// A proxy's address typed on a Persian or Arabic keyboard is the dotted
// address, as the GPS and APRS dialogs store theirs: stored as typed,
// "۱۹۲.۱۶۸.۱.۱۰" was taken for a host name that never resolved, and every
// download failed as a lost connection. A host name stays as typed.
TEST_F(PreferencesTest, AProxyAddressTypedInPersianOrArabicDigitsIsStoredAsTheAddress) {
  // The second address uses Arabic-Indic digits with U+066B, the Arabic decimal separator, where
  // the dots belong; both digits and separators become ASCII. The test sets no locale, so the
  // conversion must not depend on a Persian one.
  const struct {
    const char16_t* host;
    const char* stored;
  } cases[] = {
      {u"\u06F1\u06F9\u06F2.\u06F1\u06F6\u06F8.\u06F1.\u06F1\u06F0", "192.168.1.10:8080"},
      {u"\u0661\u0660\u066B\u0660\u066B\u0660\u066B\u0661", "10.0.0.1:8080"},
      {u"proxy.local", "proxy.local:8080"},
  };
  for (const auto& c : cases) {
    frmPreferences d;
    d.Check3->setChecked(true);
    d.Text7->setText(QString::fromUtf16(c.host));
    d.Text8->setText(QStringLiteral("8080"));
    d.Command3_Click();
    EXPECT_EQ(core::ProgramSettings().Proxyname, QString::fromLatin1(c.stored));
  }
}

// In the Persian locale a stored port shows in the user's digits, as the
// other number boxes show theirs (it showed ASCII digits), and OK stores it
// back as it stood.
TEST_F(PreferencesTest, StoredPortShowsInTheUsersDigitsAndSurvivesOk) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
  core::ProgramSettings().Proxyname = QStringLiteral("proxy.local:3128");
  QString shown;
  {
    frmPreferences d;
    // Read while the dialog still exists; the comparison waits until the locale has been restored.
    shown = d.Text8->text();
    d.Command3_Click();
  }
  QLocale::setDefault(before);
  EXPECT_EQ(shown, QStringLiteral("\u06F3\u06F1\u06F2\u06F8"));
  EXPECT_EQ(core::ProgramSettings().Proxyname, QStringLiteral("proxy.local:3128"));
}

// A stored proxy ticks the box and is split into host and port. Without a port the port box stays
// empty, and OK adds no colon.
TEST_F(PreferencesTest, StoredProxyIsShownAndKeptAsItStands) {
  core::ProgramSettings().Proxyname = QStringLiteral("proxy.local:3128");
  {
    frmPreferences d;
    EXPECT_TRUE(d.Check3->isChecked());
    EXPECT_TRUE(d.Text7->isEnabled());
    EXPECT_EQ(d.Text7->text(), QStringLiteral("proxy.local"));
    EXPECT_EQ(d.Text8->text(), QStringLiteral("3128"));
    // setChecked emits toggled but not clicked, so enabling the boxes has to react to changes made
    // in code as well.
    d.Check3->setChecked(false);
    EXPECT_FALSE(d.Text7->isEnabled());
  }
  core::ProgramSettings().Proxyname = QStringLiteral("proxy.local");
  frmPreferences d;
  EXPECT_EQ(d.Text7->text(), QStringLiteral("proxy.local"));
  EXPECT_TRUE(d.Text8->text().isEmpty());
  d.Command3_Click();
  EXPECT_EQ(core::ProgramSettings().Proxyname, QStringLiteral("proxy.local"));
  // Only a number can be typed as port.
  d.Text8->clear();
  // The validator refuses "a" and "b" one at a time, so the text goes "8", "8", "80", "80".
  for (const QChar c : QStringLiteral("8a0b")) d.Text8->insert(QString(c));  // as typed
  EXPECT_EQ(d.Text8->text(), QStringLiteral("80"));
}

// Whatever the stored proxy looks like, opening the dialog and pressing OK
// stores it back unchanged; a port is only a number after the last ":".
TEST_F(PreferencesTest, StoredProxyOfAnyFormSurvivesOk) {
  struct Case {
    const char* stored;
    const char* host;
    const char* port;
  } cases[] = {
      {"proxy.local:3128", "proxy.local", "3128"},
      {"http://proxy.local:3128", "http://proxy.local", "3128"},
      {"http://proxy.local", "http://proxy.local", ""},
      {"[::1]:3128", "[::1]", "3128"},
      {"proxy.local:abc", "proxy.local:abc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    core::ProgramSettings().Proxyname = QString::fromLatin1(c.stored);
    frmPreferences d;
    EXPECT_EQ(d.Text7->text(), QString::fromLatin1(c.host));
    EXPECT_EQ(d.Text8->text(), QString::fromLatin1(c.port));
    d.Command3_Click();
    EXPECT_EQ(core::ProgramSettings().Proxyname, QString::fromLatin1(c.stored));
  }
}

TEST_F(PreferencesTest, OkSetsTheFtpBitsAndSavesEverything) {
  // 3 | 4 | 128 is 135: the two FTP bits, one bit that OK must preserve, and one that it drops.
  core::ProgramSettings().ConnectionFlags = 3 | 4 | 128;
  frmPreferences d;
  EXPECT_TRUE(d.Check8->isChecked());
  EXPECT_TRUE(d.Check1->isChecked());
  EXPECT_EQ(d.Text2->text(), QStringLiteral("Agent/1"));
  d.Check8->setChecked(false);
  d.Check1->setChecked(false);
  d.Check4->setChecked(true);
  d.Check6->setChecked(false);
  // A user agent of blanks only is trimmed and stored as empty text.
  d.Text2->setText(QStringLiteral("  "));
  // The page has to be selected before the option and folder are changed, because those controls
  // are shared and write to the working values of the current page.
  d.List1->setCurrentRow(frmPreferences::kSrtmPage);
  d.Option1[0]->click();
  d.Text1->setText(QStringLiteral("/data/srtm"));
  d.Text3[0]->setText(QStringLiteral(" http://typed.zavrel.example/srtm3 "));
  d.Command3_Click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // These are references to the live records, so they show the values after OK.
  const core::ProgramSettingsRecord& s = core::ProgramSettings();
  EXPECT_EQ(s.ConnectionFlags, 4) << "both masks also clear the bits of 128 and above";
  EXPECT_EQ(s.UserAgent, QString());
  const InternetSettingsRecord& own = InternetSettings();
  // In memory a switch is -1 for on and 0 for off; the settings file holds the same switches as
  // "True" and "False", as checked below.
  EXPECT_EQ(own.WWWstart, -1);
  EXPECT_EQ(own.WWWsite2, 0);
  EXPECT_EQ(own.SRTMinternet, 0);
  EXPECT_EQ(own.SRTMlocalPath, QStringLiteral("/data/srtm"));
  EXPECT_EQ(own.SRTMinternetPath, QStringLiteral("http://typed.zavrel.example/srtm3"));
  const auto stored = [](const char* key) { return core::GetSettingValue(QString::fromLatin1(key), QStringLiteral("none")); };
  // ConnectionFlags is stored under the key ProxyFlag.
  EXPECT_EQ(stored("ProxyFlag"), QStringLiteral("4"));
  EXPECT_EQ(stored("SRTMinternet"), QStringLiteral("0"));
  EXPECT_EQ(stored("SRTMlocalPath"), QStringLiteral("/data/srtm"));
  EXPECT_EQ(stored("WWWstart"), QStringLiteral("True"));
  EXPECT_EQ(stored("WWWsite2"), QStringLiteral("False"));
  EXPECT_EQ(stored("UserAgent"), QString());
  // The Google page was never opened, yet its mode is stored too: OK writes the data-source pages
  // whether or not they were visited.
  EXPECT_EQ(stored("GoogleMapSave"), QStringLiteral("0"));

  // Starts from the 4 left by the first dialog; ticking both boxes adds bits 1 and 2, giving 7.
  frmPreferences on;
  on.Check8->setChecked(true);
  on.Check1->setChecked(true);
  on.Command3_Click();
  EXPECT_EQ(core::ProgramSettings().ConnectionFlags, 7);
}

// Replaces the folder dialog with a function that records the title and answers at once, so that
// no window waits for input.
TEST_F(PreferencesTest, BrowseFillsTheFolderAndNamesThePage) {
  QString title;
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest& r) {
    title = r.title;
    return QStringLiteral("/chosen/folder");
  };
  const core::DialogRunner previous = core::SetDialogRunner(runner);
  frmPreferences d;
  d.List1->setCurrentRow(frmPreferences::kSrtmPage);
  d.Command1_Click();
  // Put back directly after the click, because the installed function holds a reference to the
  // local title and must not be called once this test has ended.
  core::SetDialogRunner(previous);
  EXPECT_EQ(d.Text1->text(), QStringLiteral("/chosen/folder"));
  // The title ends with the name of the selected page, so the user can see which source the folder
  // is for.
  EXPECT_TRUE(title.endsWith(QStringLiteral("SRTM")));
}

}  // namespace
}  // namespace terrain
