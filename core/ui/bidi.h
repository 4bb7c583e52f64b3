#pragma once
// Display helpers for texts that must keep a left-to-right reading order
// inside right-to-left windows.
#include <QString>

class QWidget;
class QStyle;

namespace core {

// Makes a text read left to right wherever it is shown: wraps it in a
// left-to-right isolate (U+2066 ... U+2069) and puts a left-to-right mark
// (U+200E) after every right-to-left word inside it. A position such as
// 47°38'06" written with the Persian degree word would otherwise show its
// number runs reordered: a right-to-left label reverses the runs, and digits
// that follow an Arabic-script word are ordered as Arabic numbers even inside
// an isolate, unless a mark stands between. The isolate does not take part in
// choosing the direction of the surrounding line, so a label's own words keep
// their order. Only for texts shown on screen: texts written to files stay
// plain. The empty text stays empty.
QString LeftToRightIsolate(const QString& text);

// Starts a text with a right-to-left mark (U+200F): a line made only of
// isolated positions has no direction of its own and would be laid out left
// to right; with the mark it reads right to left like the window around it
// (latitude on the right), and a label aligns it to the reading side.
QString RightToLeftLine(const QString& text);

// A position shown in a right-to-left window, as the map's positions show:
// each coordinate isolated left to right, the latitude on the right, a blank
// between. Only for display.
QString PositionDisplayText(const QString& latitude, const QString& longitude);

}  // namespace core

namespace core {

// The text an item of a right-to-left list, combo box or menu shows: one that
// does not begin right to left (a Latin name such as "2 m voice", a file name)
// is isolated left to right, or its runs would be shown reordered ("m voice
// 2"). One that begins right to left is shown as MixedDisplayText says. Texts
// that already carry a direction mark or isolate at their start, and empty
// texts, stay as they are. Only for display.
QString ItemDisplayText(const QString& text);

// A window's title that is a path ("../" or "/" first, as the program shortens
// a file's path) and would be read right to left from its first letter (a
// picture's "../تصویر1.bmp") isolated left to right whole, so that it reads as
// a path; any other title unchanged. Only for display.
QString PathTitleDisplayText(const QString& title);

// A text the program composes from Persian words and Latin names, numbers or
// paths, for display: on each line that holds a right-to-left word, every
// Latin run between right-to-left words (a path, "1.bmp", "-5.4354°",
// "19.6 km (12.2 miles)") is isolated left to right, from its first to its
// last Latin letter or digit with what touches them (the "/" of a path, a
// sign, a "°"); the blanks, "=", ":", commas, full stops and brackets at its
// edges stay outside and take the line's direction, and a bracket whose
// partner lies beyond a right-to-left word stays outside, so the pair
// encloses the words in the line's direction ("موفقیت (حاشیه = 23.78 dB)").
// A Persian comma between values outside brackets parts them as a word does
// ("60، 1800، 25" reads right to left, each value isolated by itself).
// The line starts with a right-to-left mark, so it reads right to left with
// each Latin run in its own order ("مسیر1.bmp" no longer shows as
// "bmp.1مسیر", "زاویه ارتفاع = -5.4354°" keeps "=" beside its label). A line
// whose only right-to-left characters are punctuation ("/tmp/a.net؟") is
// isolated left to right whole. A file path with a Persian folder or file
// name in it ("/tmp/نقشه/مسیر 1.txt", "../تصویر1.bmp") is isolated left to
// right whole as LeftToRightIsolate shows it, from the word that begins it
// ("/", "../", "~/", a drive) to its extension or the colon, question mark
// or line end after it; its
// Latin runs alone isolated, its Persian names stood right to left between
// them. Lines without right-to-left characters, and lines already holding
// direction marks, stay as they are. Only for display: stored texts are not
// changed.
QString MixedDisplayText(const QString& text);

// A text for a box laid out right to left whatever it holds (a message box):
// as MixedDisplayText, and each line made only of Latin text ("/tmp/a.net:
// 3 nets, ...") isolated left to right whole, so its slashes and full stop
// stay at its own ends ("tmp/a.net/" no more).
QString BoxDisplayText(const QString& text);

// A text laid out in columns by a cursor (a report drawn in a window or on
// paper): each line that holds a right-to-left letter is isolated right to
// left (U+2067 ... U+2069), so it reads right to left like the window's
// words, and a line that starts with a number or a Latin word ("145.5 MHz
// به 146.0 MHz") no longer swaps its runs around the word. Inside it, each
// Latin run is isolated as MixedDisplayText says, so a path keeps its
// leading "/" ("/PLANS/DEMO.NET", not "PLANS/DEMO.NET/") and a date after a
// Persian word its order ("12-14-2026", not "2026-14-12"). The isolate is
// drawn as one block from the cursor, so the columns stay where they were.
// Other lines stay as they are. Only for display and print.
QString RightToLeftIsolatedLines(const QString& text);

// Installs the program-wide style that shows texts through ItemDisplayText in
// right-to-left item views, combo boxes, menus and child-window title bars
// (a title that is a path, "../" or "/" first, isolated left to right whole);
// the texts themselves are not changed.
void InstallItemDisplayStyle();
// Also installs InstallTitleDisplayFilter.
// Top-level right-to-left windows whose title begins right to left give the
// window manager their title as MixedDisplayText shows it ("خواص ../demo.map"
// keeps its "../" before the name); the title held is not changed. The
// right-to-left message boxes of Qt's own dialogs (the save dialog's
// question before it replaces a file) show their plain text as
// BoxDisplayText does. Once.
void InstallTitleDisplayFilter();
// The same style for one widget (tests); the caller owns it.
QStyle* NewItemDisplayStyle();

// The text without the direction marks and isolates the display helpers above
// put in (U+200E, U+200F, U+2066 to U+2069): the text as the program holds it.
QString WithoutDisplayMarks(const QString& text);

// Text the user copies from the control (a label's selection, by its key or
// its menu; a list's current item, by Ctrl+C) goes onto the clipboard without
// the display marks: they lay the text out on the screen, and copied they
// stay in it unseen, so a copied path is not found and a copied figure reads
// as no number where it is pasted.
void CopyShownTextPlain(QWidget* control);

}  // namespace core
