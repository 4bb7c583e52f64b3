#include "platform/ui/textprinter.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/ui/printing.h"
#include "platform/ui/textcursor.h"

namespace platform {

struct TextPrinter::Impl {
  QPrinter printer;
  QPainter painter;
  TextCursor cursor;
  bool open = false;

  explicit Impl(const QPrinterInfo& info) : printer(info, QPrinter::HighResolution) {}
  Impl() : printer(QPrinter::HighResolution) {}

  bool Begin(QString* error) {
    if (!painter.begin(&printer)) {
      if (error) *error = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
      return false;
    }
    open = true;
    painter.setPen(Qt::black);
    cursor.Begin(&painter, 0, 0);
    // A line that would pass the foot of the page goes on a new page, once
    // it has text to draw there: blank lines at the end make no blank page.
    cursor.BeforeDraw = [this] {
      const double bottom = printer.pageLayout().paintRectPixels(printer.resolution()).height();
      if (cursor.Y() + cursor.LineHeight() > bottom) {
        printer.newPage();
        cursor.MoveTo(cursor.X(), 0);
      }
    };
    return true;
  }
};

TextPrinter::TextPrinter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TextPrinter::~TextPrinter() {
  if (impl_ && impl_->open) Abort();
}

std::unique_ptr<TextPrinter> TextPrinter::OpenProgramPrinter(QString* error) {
  const QString name = ProgramPrinterName();
  const QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
  if (info.isNull()) {
    if (error) error->clear();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>(info);
  if (!impl->Begin(error)) return nullptr;
  return std::unique_ptr<TextPrinter>(new TextPrinter(std::move(impl)));
}

std::unique_ptr<TextPrinter> TextPrinter::OpenPdf(const QString& path, QString* error) {
  auto impl = std::make_unique<Impl>();
  impl->printer.setOutputFormat(QPrinter::PdfFormat);
  impl->printer.setOutputFileName(path);
  if (!impl->Begin(error)) return nullptr;
  return std::unique_ptr<TextPrinter>(new TextPrinter(std::move(impl)));
}

void TextPrinter::SetFixedFont(int points) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(points);
  impl_->cursor.SetFont(font);
}

void TextPrinter::Text(const QString& text) { impl_->cursor.Text(text); }

void TextPrinter::Tab(int column) { impl_->cursor.Tab(column); }

bool TextPrinter::EndDoc(QString* error) {
  if (!impl_->open) return false;
  impl_->open = false;
  const bool ok = impl_->painter.end() && impl_->printer.printerState() != QPrinter::Error;
  if (!ok && error) *error = impl_->printer.printerName();
  return ok;
}

void TextPrinter::Abort() {
  if (!impl_->open) return;
  impl_->open = false;
  impl_->printer.abort();
  impl_->painter.end();
}

}  // namespace platform
