#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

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
  data->setText(text);
  c->setMimeData(data);
}

bool ClipboardHasPicture() {
  const QClipboard* c = Board();
  const QMimeData* d = c ? c->mimeData() : nullptr;
  return d && d->hasImage();
}

QImage ClipboardPicture() {
  const QClipboard* c = Board();
  const QMimeData* d = c ? c->mimeData() : nullptr;
  return d && d->hasImage() ? qvariant_cast<QImage>(d->imageData()) : QImage();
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
