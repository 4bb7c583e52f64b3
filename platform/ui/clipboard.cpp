#include "platform/ui/clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

#include "core/pixelarray.h"

namespace platform {
namespace {
QClipboard* Board() { return QGuiApplication::clipboard(); }
}  // namespace

void ClearClipboard() {
  if (QClipboard* c = Board()) c->clear();
}

void SetClipboardPicture(const QImage& picture, const QString& text) {
  QClipboard* c = Board();
  if (!c) return;
  auto* data = new QMimeData;
  if (!picture.isNull()) data->setImageData(picture);
  // A picture copied without text (the charts of the horizon, pattern, route
  // and path windows) puts no text: an empty one would read as a picture
  // description of no fields when it is pasted.
  if (!text.isEmpty() || picture.isNull()) data->setText(text);
  c->setMimeData(data);
}

bool ClipboardHasPicture() {
  const QClipboard* c = Board();
  const QMimeData* d = c ? c->mimeData() : nullptr;
  return d && d->hasImage();
}

QImage ClipboardPicture(bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  const QClipboard* c = Board();
  const QMimeData* d = c ? c->mimeData() : nullptr;
  if (!d || !d->hasImage()) return QImage();
  // Another program's picture arrives encoded and is decoded here by the
  // image reader, which refuses any picture above its allocation limit
  // (128 MB by default: some 5800 x 5800 pixels). For this read the limit is
  // the largest picture the program holds, 12000 x 12000 at 32 bits; a
  // larger one is still refused from its header, before it is decoded.
  constexpr qint64 kLargestBytes = qint64(core::PixelArray::kMaxSide) * core::PixelArray::kMaxSide * 4;
  constexpr int kLargestMegabytes = int((kLargestBytes + (1 << 20) - 1) >> 20);
  struct LimitForThisRead {
    const int old = QImageReader::allocationLimit();
    LimitForThisRead() {
      if (old > 0 && old < kLargestMegabytes) QImageReader::setAllocationLimit(kLargestMegabytes);
    }
    ~LimitForThisRead() { QImageReader::setAllocationLimit(old); }
  } limit;
  const QImage picture = qvariant_cast<QImage>(d->imageData());
  if (picture.isNull() && tooLarge) {
    // Which it was, too large or not a picture, the encoded forms' headers say.
    for (const QString& format : d->formats()) {
      if (!format.startsWith(QLatin1String("image/"))) continue;
      QByteArray bytes = d->data(format);
      QBuffer buffer(&bytes);
      if (!buffer.open(QIODevice::ReadOnly)) continue;
      const QSize size = QImageReader(&buffer).size();
      if (size.width() > core::PixelArray::kMaxSide || size.height() > core::PixelArray::kMaxSide) *tooLarge = true;
    }
  }
  return picture;
}

bool ClipboardHasText() {
  const QClipboard* c = Board();
  const QMimeData* d = c ? c->mimeData() : nullptr;
  return d && d->hasText();
}

QString ClipboardText() {
  const QClipboard* c = Board();
  const QMimeData* d = c ? c->mimeData() : nullptr;
  return d && d->hasText() ? d->text() : QString();
}

}  // namespace platform
