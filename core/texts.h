#pragma once
// Interface texts and code pages. Every caption, tooltip and message is stored
// as hexadecimal UTF-16 (four hex digits a character); ResolveText turns it
// into displayable text. One-byte text in files is code page 1256 and is
// converted at the file boundary; in memory text is QString.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace core {

// The displayable text of a stored hexadecimal UTF-16 text (without "$!").
QString ResolveText(QStringView hex);

// Stored hex text of a Unicode text (the inverse of ResolveText); for tools and tests.
QString EncodeHexText(const QString& text);

// Conversions between code page 1256 bytes and Unicode (through iconv).
// Characters the code page lacks become its default character '?'.
QString CodePageToWide(const QByteArray& bytes);
QByteArray WideToCodePage(const QString& text);

// UTF-8 helpers of the XML and KML writers.
QByteArray GetUtf8XmlHeader();

}  // namespace core
