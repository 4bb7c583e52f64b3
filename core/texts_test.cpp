#include "core/texts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/programsettings.h"
#include "core/system.h"

namespace {

class TextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetTextState();
    core::SetWineProbeForTests(nullptr);
    core::SetSystemAnsiCodePageForTests(65001);
  }
  void TearDown() override { SetUp(); }
};

QByteArray Bytes(std::initializer_list<int> b) {
  QByteArray out;
  for (int v : b) out.append(char(v));
  return out;
}

TEST_F(TextsTest, ResolveTextGivesTheCodePageBytesOfStoredTexts) {
  struct Case { const char* hex; QByteArray bytes; } cases[] = {
      // "completed", upper- and lower-case hex alike
      {"06A906270645064400200634062F0647", Bytes({0x98, 0xC7, 0xE3, 0xE1, 0x20, 0xD4, 0xCF, 0xE5})},
      {"06a906270645064400200634062f0647", Bytes({0x98, 0xC7, 0xE3, 0xE1, 0x20, 0xD4, 0xCF, 0xE5})},
      // "ready"
      {"062706450627062F0647", Bytes({0xC7, 0xE3, 0xC7, 0xCF, 0xE5})},
      // "normal": the Persian yeh is written as the code page's yeh
      {"0637062806CC063906CC", Bytes({0xD8, 0xC8, 0xED, 0xDA, 0xED})},
      {"0041", "A"},
      {"41", "A"},  // a short last piece is read as it stands
      {"", ""},
      {"4E2D", "?"},  // no such character in the code page
  };
  for (const auto& c : cases) {
    const QString resolved = core::ResolveText(c.hex);
    EXPECT_EQ(core::WideToCodePage(resolved), c.bytes) << c.hex;
  }
  // Persian letters stay as they are in memory; only unmappable ones change.
  EXPECT_EQ(core::ResolveText("06CC"), QString(QChar(0x06CC)));
  EXPECT_EQ(core::ResolveText("00414E2D0042"), "A?B");
}

TEST_F(TextsTest, CodePageConversionsRoundTripAndUtf8) {
  const QByteArray cp = Bytes({0xC7, 0xD3, 0x20, 0x31});
  EXPECT_EQ(core::CodePageToWide(cp), QString::fromUtf8("اس 1"));
  EXPECT_EQ(core::WideToCodePage(core::CodePageToWide(cp)), cp);
  EXPECT_EQ(core::ConvertCodePageToUtf8(cp), QString::fromUtf8("اس 1").toUtf8());
  EXPECT_EQ(core::ConvertUtf8ToCodePage(QString::fromUtf8("اس 1").toUtf8()), cp);
  EXPECT_EQ(core::TextState().CodePage, 0);  // the short switch to UTF-8 is undone
  EXPECT_EQ(core::CodePageToWide(QByteArray()), QString());
  EXPECT_EQ(core::WideToCodePage(QString::fromUtf8("۱۲")), "12");
}

// ASCII text takes a short path past the converter: every byte below 0x80
// must read as the converter reads it (the same bytes before a letter that
// only the converter reads).
TEST_F(TextsTest, AsciiReadsAsTheConverterReadsIt) {
  QByteArray ascii;
  for (int b = 0; b < 0x80; ++b) ascii.append(char(b));
  const QString converted = core::CodePageToWide(ascii + char(0xC7));
  ASSERT_EQ(converted.size(), 0x81);
  EXPECT_EQ(core::CodePageToWide(ascii), converted.left(0x80));
}

// Each thread keeps its own conversion descriptors: conversions on several
// threads at once give what one thread gives, and a broken sequence leaves
// no state behind for the next conversion.
TEST_F(TextsTest, ConversionsOnSeveralThreadsAndAfterABrokenSequence) {
  const QByteArray cp = Bytes({0xC7, 0xD3, 0x20, 0x31, 0x98, 0xED});
  const QString wide = core::CodePageToWide(cp);
  EXPECT_EQ(core::ConvertUtf8ToCodePage(Bytes({0xD8, 0xA7, 0xE2, 0x82})), Bytes({0xC7, '?', '?'}));
  EXPECT_EQ(core::ConvertUtf8ToCodePage(QString::fromUtf8("اس 1").toUtf8()), Bytes({0xC7, 0xD3, 0x20, 0x31}));
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i)
        if (core::CodePageToWide(cp) != wide || core::WideToCodePage(wide) != cp) ++wrong;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(TextsTest, WideBytes) {
  EXPECT_EQ(core::AnsiToWideBytes("Ab"), QByteArray("A\0b\0", 4));
  const QString s = core::WideBytesToAnsi(Bytes({0x27, 0x06, 0x33, 0x06, 0x00, 0x00, 0x41, 0x00}));
  EXPECT_EQ(core::WideToCodePage(s), Bytes({0xC7, 0xD3}));
  EXPECT_EQ(core::WideBytesToAnsi(Bytes({0x27, 0x06, 0x33, 0x06})), QString());  // no terminating unit
  EXPECT_EQ(core::WideBytesToAnsi(Bytes({0x00, 0x06, 0x41, 0x00})), QString());  // first unit ends it
}

TEST_F(TextsTest, XmlHeader) {
  const QByteArray h = core::GetUtf8XmlHeader();
  EXPECT_EQ(h.size(), 41);
  EXPECT_TRUE(h.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

// The one rule of marked text files: UTF-8 after a leading mark, code page
// text otherwise; written as code page bytes unless the code page cannot hold
// the text exactly.
TEST_F(TextsTest, MarkedTextReadsAndWritesByTheMark) {
  const QByteArray mark("\xEF\xBB\xBF", 3);
  const QString persian = QString::fromUtf8("\u06A9\u06CC");  // keheh, Persian yeh
  struct Read { const char* what; QByteArray bytes; QString text; bool marked; } reads[] = {
      {"marked", mark + persian.toUtf8(), persian, true},
      {"code page", Bytes({0xC7, 0xD3, 0x20, 0x31}), QString::fromUtf8("\u0627\u0633 1"), false},
      {"the mark alone", mark, QString(), true},
      // Further on, a mark is text: code page letters, or U+FEFF in UTF-8.
      {"a mark in the middle", "A" + mark + "B", QString::fromUtf8("A\u00EF\u00BB\u061FB"), false},
      {"a mark in the middle of marked text", mark + "A" + mark + "B", QString::fromUtf8("A\uFEFFB"), true},
      // Qt's UTF-8 decoder reads over a mark at its start: a doubled mark
      // leaves none in the text.
      {"a doubled mark", mark + mark + "B", "B", true},
      {"part of a mark", Bytes({0xEF, 0xBB, 0x41}), QString::fromUtf8("\u00EF\u00BBA"), false},
      {"empty", QByteArray(), QString(), false},
      // Valid UTF-8 (alef) without the mark stays code page text.
      {"UTF-8 bytes unmarked", Bytes({0xD8, 0xA7}), QString::fromUtf8("\u0637\u00A7"), false},
      // Not UTF-8 at all (lam, alef, yeh barree): the code page reads it.
      {"code page bytes that are not UTF-8", Bytes({0xE1, 0xC7, 0xFF}), QString::fromUtf8("\u0644\u0627\u06D2"), false},
      // An editor's "Unicode" form: UTF-16 behind its mark, either byte order.
      {"UTF-16 little end first", Bytes({0xFF, 0xFE, 0x27, 0x06, 0x41, 0x00}), QString::fromUtf8("\u0627A"), true},
      {"UTF-16 big end first", Bytes({0xFE, 0xFF, 0x06, 0x27, 0x00, 0x41}), QString::fromUtf8("\u0627A"), true},
  };
  for (const Read& r : reads) {
    const core::MarkedText got = core::DecodeMarkedText(r.bytes);
    EXPECT_EQ(got.text, r.text) << r.what;
    EXPECT_EQ(got.marked, r.marked) << r.what;
    EXPECT_EQ(core::HasUtf8Mark(r.bytes) || r.bytes.startsWith("\xFF\xFE") || r.bytes.startsWith("\xFE\xFF"), r.marked)
        << r.what;
  }

  struct Write { const char* what; QString text; QByteArray bytes; } writes[] = {
      {"ASCII", "A1", "A1"},
      {"Arabic", QString::fromUtf8("\u0627\u0633 1"), Bytes({0xC7, 0xD3, 0x20, 0x31})},
      // The code page would write the Persian yeh as the Arabic one.
      {"Persian yeh", persian, mark + persian.toUtf8()},
      {"another script", QString::fromUtf8("\u4E2D"), mark + QString::fromUtf8("\u4E2D").toUtf8()},
      // Its code page bytes are the mark's: they would read back as UTF-8.
      {"begins like the mark", QString::fromUtf8("\u00EF\u00BB\u061Fx"),
       mark + QString::fromUtf8("\u00EF\u00BB\u061Fx").toUtf8()},
      // Its code page bytes are a UTF-16 mark's (yeh barree, right-to-left mark).
      {"begins like a UTF-16 mark", QString::fromUtf8("\u06D2\u200Fx"), mark + QString::fromUtf8("\u06D2\u200Fx").toUtf8()},
      {"empty", QString(), QByteArray()},
  };
  for (const Write& w : writes) {
    const QByteArray bytes = core::EncodeMarkedText(w.text);
    EXPECT_EQ(bytes, w.bytes) << w.what;
    EXPECT_EQ(core::DecodeMarkedText(bytes).text, w.text) << w.what;
  }
}

TEST_F(TextsTest, LoadLanguageRunsOnceAndSetsTheEdition) {
  core::TextState().IsMainProgram = -1;
  core::TextState().LanguageIndex = 3;
  core::LoadLanguage();
  const core::TextStateRecord& s = core::TextState();
  EXPECT_EQ(s.CodePage, 1256);
  EXPECT_EQ(s.Charset, 178);
  EXPECT_EQ(s.LanguageIndex, 0);
  EXPECT_EQ(s.UnicodeMode, -1);  // the system's code page is not 1256
  EXPECT_EQ(s.ProgramTitle, "Zavrel");
  EXPECT_EQ(s.SmallFontName, "Small Fonts");
  EXPECT_EQ(s.SmallFontSize, 7);
  EXPECT_EQ(s.MakerCallSign, "QX9ZVQ");
  EXPECT_EQ(s.DegreeSign, QString::fromUtf8("درجه"));
  EXPECT_EQ(s.MicrovoltUnit, QString::fromUtf8("µV"));
  EXPECT_TRUE(s.ProductDescription.contains("Zavrel"));
  EXPECT_FALSE(s.ProductSlogan.isEmpty());
  EXPECT_FALSE(s.NoticeText.isEmpty());

  core::TextState().ProgramTitle = "changed";
  core::LoadLanguage();  // a second call changes nothing
  EXPECT_EQ(core::TextState().ProgramTitle, "changed");
}

TEST_F(TextsTest, UnicodeModeFollowsTheSystemCodePageAndWine) {
  struct Case { int32_t systemCodePage; bool wine; int16_t unicode; } cases[] = {
      {1256, false, 0}, {1252, false, -1}, {1256, true, -1}, {65001, false, -1}};
  for (const auto& c : cases) {
    core::ResetTextState();
    core::SetSystemAnsiCodePageForTests(c.systemCodePage);
    core::SetWineProbeForTests([w = c.wine] { return w; });
    core::LoadLanguage();
    EXPECT_EQ(core::TextState().UnicodeMode, c.unicode) << c.systemCodePage << " " << c.wine;
  }
  core::ResetProgramSettings();
}

TEST_F(TextsTest, OtherProgramsGetTheirOwnTitle) {
  core::LoadLanguage();
  EXPECT_EQ(core::TextState().ProgramTitle, "Du Zova");
  EXPECT_NE(core::TextState().ProductDescription, QString());
}

TEST_F(TextsTest, ProgramWords) {
  core::ResolveProgramWords();
  const core::TextStateRecord& s = core::TextState();
  EXPECT_EQ(s.CompassWords[0], QString::fromUtf8("جنوب"));
  EXPECT_EQ(s.CompassWords[1], QString::fromUtf8("شمال"));
  EXPECT_EQ(s.CompassWords[2], QString::fromUtf8("شرق"));
  EXPECT_EQ(s.CompassWords[3], QString::fromUtf8("غرب"));
  EXPECT_EQ(s.WorldMapName, QString::fromUtf8("نقشه جهان"));
  EXPECT_TRUE(s.HelpFileName.endsWith(".hlp"));
}

TEST(EscapeXml, TheFiveEntities) { EXPECT_EQ(core::EscapeXml("a<b>&'\"c"), "a&lt;b&gt;&amp;&apos;&quot;c"); }

TEST(BlankControlCharacters, ControlCharactersBecomeBlanksAndNothingElseChanges) {
  EXPECT_EQ(core::BlankControlCharacters(QStringLiteral("a\r\nb\tc\x01" "d")), QStringLiteral("a  b c d"));
  const QString kept = QStringLiteral(u"Säntis \"N\" – ۴۵ & <x>");
  EXPECT_EQ(core::BlankControlCharacters(kept), kept);
}

}  // namespace
