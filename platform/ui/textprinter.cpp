#include "platform/ui/textprinter.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/ui/printing.h"
#include "platform/ui/textcursor.h"

#include <algorithm>
#include <vector>

namespace platform {

struct TextPrinter::Impl {
  QPrinter printer;
  QPainter painter;
  bool open = false;
  // The document, kept until it ends: a font size, a text or a tab stop.
  struct Step {
    enum Kind { Font, Text, Tab } kind;
    QString text;
    double value = 0;
  };
  std::vector<Step> steps;
  std::function<void(const QString&, const QRectF&, int)> onText;

  explicit Impl(const QPrinterInfo& info) : printer(info, QPrinter::HighResolution) {}
  Impl() : printer(QPrinter::HighResolution) {}

  bool Begin(QString* error) {
    if (!painter.begin(&printer)) {
      if (error) *error = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
      return false;
    }
    open = true;
    painter.setPen(Qt::black);
    return true;
  }

  QRectF Page() { return printer.pageLayout().paintRectPixels(printer.resolution()); }

  // Runs the document through a cursor with the fonts scaled; drawn, or
  // only measured. Returns the furthest x its text reached.
  double Run(double scale, bool draw) {
    TextCursor cursor;
    QFont font = painter.font();
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0) font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    painter.setFont(font);
    cursor.Begin(&painter, 0, 0);
    cursor.Draws = draw;
    int page = 1;
    // A line that would pass the foot of the page goes on a new page, once
    // it has text to draw there: blank lines at the end make no blank page.
    const double bottom = Page().height();
    cursor.BeforeDraw = [&] {
      if (cursor.Y() + cursor.LineHeight() > bottom) {
        printer.newPage();
        ++page;
        cursor.MoveTo(cursor.X(), 0);
      }
    };
    if (onText)
      cursor.OnDrawn = [&](const QString& text, double x, double y, double w, double h) {
        onText(text, QRectF(x, y, w, h), page);
      };
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::Font: {
          QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
          fixed.setPointSizeF(step.value * scale);
          cursor.SetFont(fixed);
          break;
        }
        case Step::Text: cursor.Text(step.text); break;
        case Step::Tab: cursor.Tab(int(step.value)); break;
      }
    }
    return cursor.Right();
  }

  // A row wider than the page (a network's member row runs to its antenna
  // heights and pointings, far right of a portrait page) was cut at the
  // page's right edge. The whole document is printed in a smaller size of
  // its font when that is what makes its widest line fit the page's width.
  void Print() {
    const QFont base = painter.font();
    const double width = Page().width();
    double scale = 1;
    for (int pass = 0; pass < 4; ++pass) {
      painter.setFont(base);
      const double right = Run(scale, false);
      if (right <= width || right <= 0) break;
      scale *= width / right * (pass == 0 ? 1.0 : 0.99);
    }
    painter.setFont(base);
    Run(scale, true);
  }
};

TextPrinter::TextPrinter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TextPrinter::~TextPrinter() {
  if (impl_ && impl_->open) Abort();
}

std::unique_ptr<TextPrinter> TextPrinter::OpenProgramPrinter(QString* error) {
  const QString name = ProgramPrinterName();
  if (const QString pdf = TestTextPdf(name); !name.isEmpty() && !pdf.isEmpty()) return OpenPdf(pdf, error);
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

void TextPrinter::SetFixedFont(int points) { impl_->steps.push_back({Impl::Step::Font, QString(), double(points)}); }

void TextPrinter::Text(const QString& text) { impl_->steps.push_back({Impl::Step::Text, text, 0}); }

void TextPrinter::Tab(int column) { impl_->steps.push_back({Impl::Step::Tab, QString(), double(column)}); }

bool TextPrinter::EndDoc(QString* error) {
  if (!impl_->open) return false;
  impl_->onText = OnText;
  impl_->Print();
  impl_->open = false;
  const bool ok = impl_->painter.end() && impl_->printer.printerState() != QPrinter::Error;
  if (!ok && error) *error = impl_->printer.printerName();
  return ok;
}

QSizeF TextPrinter::PageSize() const { return impl_->Page().size(); }

void TextPrinter::Abort() {
  if (!impl_->open) return;
  impl_->open = false;
  impl_->printer.abort();
  impl_->painter.end();
}

}  // namespace platform
