#pragma once
// The clipboard as the picture commands use it: a picture and its text put
// there together (one set of data, so a reader never sees one without the
// other), and each read back on its own.
#include <QImage>
#include <QString>

namespace platform {

void ClearClipboard();
// The picture (may be null: the text alone) and the text, at once.
void SetClipboardPicture(const QImage& picture, const QString& text);
bool ClipboardHasPicture();
QImage ClipboardPicture();
bool ClipboardHasText();
QString ClipboardText();

}  // namespace platform
