#pragma once
// Interface texts and code pages. Every caption, tooltip and message is stored
// as hexadecimal UTF-16 (four hex digits a character); ResolveText turns it
// into displayable text. One-byte text in files is code page 1256 and is
// converted at the file boundary; in memory text is QString.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QAnyStringView>
#include <QStringView>

#include <array>
#include <cstdint>

namespace core {

// Program-wide text state, set once by LoadLanguage (and, for the compass
// words, the world-map name and the help file name, by ResolveProgramWords
// during start-up).
struct TextStateRecord {
  int32_t CodePage = 0;         // active code page: 1256; 0 before LoadLanguage
  int32_t Charset = 0;          // font character set of controls: 178
  int16_t UnicodeMode = 0;      // -1: captions, menus and message boxes go through UTF-16
  int16_t LanguageIndex = 0;    // registry LangueIndex; LoadLanguage sets 0
  int16_t IsMainProgram = 0;    // -1 in the planning program (set before the first window loads)
  QString SmallFontName;        // font of small texts drawn on pictures
  int16_t SmallFontSize = 0;
  QString ProgramTitle;         // "Zavrel" in the planning program, "Du Zova" otherwise
  QString ProductDescription;
  QString ProductSlogan;
  QString NoticeText;
  QString MakerCallSign;
  QString DegreeSign;           // written after angles
  QString MicrovoltUnit;        // micro sign followed by V
  std::array<QString, 4> CompassWords;  // south, north, east, west
  QString WorldMapName;         // name of the world map picture
  QString HelpFileName;         // the user guide's file name (without folder)
};

TextStateRecord& TextState();

// Puts the text state back to its state at program start (tests).
void ResetTextState();

// The one-time set-up of the text state; later calls return at once.
void LoadLanguage();

// Resolves the compass words, the world map's name and the help file name
// (a start-up step, after the library check).
void ResolveProgramWords();

// Stored texts have one form: a constant of hex digits in the source that
// shows them, `const char kName[] = "0645062A0631";  // metre`, with "$!" in
// front where a window's caption is resolved by TranslateForm.
//
// The displayable text of a stored hexadecimal UTF-16 text (without "$!").
// The text is read four characters at a time (a shorter last piece as it
// stands), each piece with ParseHex. Characters that code page 1256 cannot
// hold come out as its default character '?', as they would in a file.
QString ResolveText(QAnyStringView hex);
// The same for a text declared in a header without its length (`extern
// const char kName[];`), which not every compiler turns into a string view.
QString ResolveText(const char* hex);

// A caption stored for TranslateForm: "$!" followed by the hex text.
QString StoredCaption(const char* hex);
// True for a stored caption: "$!" and at least two more characters ("$!"
// alone or with one character is shown as it stands).
bool IsStoredCaption(QStringView text);
// A stored caption resolved; any other text as it stands.
QString ResolveCaption(const QString& text);
// A stored caption as a window shows it: every UTF-16 unit as stored, so a
// character code page 1256 lacks (the Arabic percent sign of "(٪)") stays on
// screen instead of becoming '?'. For captions, labels, menus and tool tips
// only: texts bound for files use ResolveText. Any other text as it stands.
QString ResolveScreenText(const QString& stored);

// Stored hex text of a Unicode text (the inverse of ResolveText); for tools and tests.
QString EncodeHexText(const QString& text);

// Conversions between bytes of the active code page (1256; 65001 is UTF-8)
// and Unicode, through iconv. Characters the code page lacks become its
// default character '?'; like the platform's conversion, a few close letters
// are mapped to their nearest code-page letter (Persian yeh to Arabic yeh,
// Persian and Arabic-Indic digits to ASCII digits).
QString CodePageToWide(const QByteArray& bytes);
// True when every byte is below 0x80: such bytes read the same in the code
// page, UTF-8 and Latin-1, so they need no conversion.
bool AllAscii(QByteArrayView bytes);
QByteArray WideToCodePage(const QString& text);
// The UTF-8 byte-order mark. A text file that begins with it is UTF-8 text
// after it; any other text file is text in the code page. Only a marked file
// is read as UTF-8: code page text whose bytes happen to form valid UTF-8
// stays code page text.
inline constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF", 3);
// True when the bytes begin with the mark (the mark alone included).
bool HasUtf8Mark(QByteArrayView bytes);
// True when the bytes begin with a UTF-16 byte-order mark, either byte order:
// a text an editor or a spreadsheet saved as "Unicode" (its tab separated
// "Unicode text").
bool HasUtf16Mark(QByteArrayView bytes);
// The text of a file's bytes by that rule, and whether it was marked; the
// mark is no part of the text. A mark further on is text like any other.
// Bytes behind a UTF-16 byte-order mark (an editor's "Unicode" form, either
// byte order) are that UTF-16 text, marked too.
struct MarkedText {
  QString text;
  bool marked = false;
};
MarkedText DecodeMarkedText(const QByteArray& bytes);
// The bytes of a text file by that rule: code page bytes when the code page
// holds the text exactly, otherwise the mark and UTF-8. Code page bytes that
// would begin with the mark's bytes ("ï»؟") would read back as UTF-8, so such
// a text is written marked too. DecodeMarkedText gives back every text so
// written.
QByteArray EncodeMarkedText(const QString& text);

// The text with every character below code 32 made a blank: a line break or
// TAB that a one-line box keeps from pasted text would split a line or a TAB
// field of a file that holds one value a line or one field a TAB.
QString BlankControlCharacters(QString text);

// A text as a code page file gives it back once written: letters the code page
// lacks become others (the Persian yeh the Arabic one) or "?".
QString ThroughCodePage(const QString& text);
// The letters a code page file holds for the few it lacks and has a close
// one for: the Persian yeh is the Arabic one, Persian and Arabic-Indic digits
// the ASCII ones; every other character stays as it is.
QString BestFit(QString text);

// UTF-16LE bytes of a text, for interfaces that take wide text as bytes.
QByteArray AnsiToWideBytes(const QString& text);
// UTF-16LE bytes up to the first unit whose low byte is 0; the empty text
// when there is no such unit or the first unit is one.
QString WideBytesToAnsi(const QByteArray& bytes);

// Code-page 1256 bytes to UTF-8 and back, through UTF-16.
QByteArray ConvertCodePageToUtf8(const QByteArray& codePageBytes);
QByteArray ConvertUtf8ToCodePage(const QByteArray& utf8);

// "&", "<", ">", "'" and '"' as XML entities; characters XML 1.0 cannot hold (control characters
// other than tab and line ends, unpaired surrogates, U+FFFE and U+FFFF) become blanks.
QString EscapeXml(const QString& text);

// The UTF-8 byte-order mark followed by the XML declaration (41 bytes).
QByteArray GetUtf8XmlHeader();

}  // namespace core
