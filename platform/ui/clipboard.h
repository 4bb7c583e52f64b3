#pragma once
// The clipboard as the picture commands use it: a picture and its text put
// there together (one set of data, so a reader never sees one without the
// other), and each read back on its own.
#include <QImage>
#include <QString>

namespace platform {

void ClearClipboard();
// The picture (may be null: the text alone) and the text, at once; an empty
// text with a picture puts the picture alone.
void SetClipboardPicture(const QImage& picture, const QString& text);
bool ClipboardHasPicture();
// The picture, decoded up to the largest picture the program holds (12000 x
// 12000 pixels at 32 bits); null when there is none or it needs more.
// *tooLarge (when given) tells a null picture refused for its size, as an
// encoded form's header gives it, from one that cannot be decoded at all.
QImage ClipboardPicture(bool* tooLarge = nullptr);
bool ClipboardHasText();
QString ClipboardText();

}  // namespace platform
