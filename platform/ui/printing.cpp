/*
 * Prints pictures and text through Qt, on an installed printer or into a PDF file, and decides
 * which printer the program uses. A job comes from one of two factories, takes its orientation and
 * is measured; Begin then opens the painter that the drawing calls need, and End closes it.
 * Listing, default lookup and opening each ask a replaceable collection first and turn to the real
 * print system where its entry is empty.
 */
#include "platform/ui/printing.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {
namespace {

PrinterCollection& TestCollection() {
  static PrinterCollection collection;
  return collection;
}

}  // namespace

// A job dropped between Begin and End still closes its painter here, while the printer it draws on
// exists.
PrinterJob::~PrinterJob() {
  if (painter_ && painter_->isActive()) painter_->end();
}

std::unique_ptr<PrinterJob> PrinterJob::ForPrinter(const QString& deviceName) {
  std::unique_ptr<PrinterJob> job(new PrinterJob);
  job->name_ = deviceName;
  job->printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(deviceName), QPrinter::HighResolution);
  return job;
}

std::unique_ptr<PrinterJob> PrinterJob::ForPdfFile(const QString& path) {
  std::unique_ptr<PrinterJob> job(new PrinterJob);
  job->name_ = path;
  job->printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  job->printer_->setOutputFormat(QPrinter::PdfFormat);
  job->printer_->setOutputFileName(path);
  job->printer_->setPageSize(QPageSize(QPageSize::A4));
  return job;
}

void PrinterJob::SetLandscape(bool landscape) {
  printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool PrinterJob::Landscape() const { return printer_->pageLayout().orientation() == QPageLayout::Landscape; }

// In device pixels, the unit the painter draws in; the orientation changes it, so set that first.
QSizeF PrinterJob::PrintableSize() const { return printer_->pageRect(QPrinter::DevicePixel).size(); }

// Uses the same font and line split as PrintText, so the two agree. A closing line break counts as
// one more blank line: "a\r\nb\r\n" gives three line heights.
double PrinterJob::TextHeight(const QString& text) const {
  if (text.isEmpty()) return 0;
  const QFontMetricsF metrics(QFont(), printer_.get());
  return metrics.height() * double(text.split(QStringLiteral("\r\n")).size());
}

bool PrinterJob::Begin() {
  painter_ = std::make_unique<QPainter>();
  return painter_->begin(printer_.get());
}

bool PrinterJob::PaintImage(const QImage& image, const QRectF& target) {
  if (!painter_ || !painter_->isActive() || image.isNull()) return false;
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_->drawImage(target, image);
  return true;
}

// Text is placed by its baseline, hence the ascent: with top 500, ascent 80 and height 100, the
// baselines lie at 580, 680 and so on. Nothing wraps or starts a new page here.
bool PrinterJob::PrintText(const QString& text, double top) {
  if (!painter_ || !painter_->isActive()) return false;
  painter_->setFont(QFont());
  const QFontMetricsF metrics(painter_->font(), printer_.get());
  double y = top;
  for (const QString& line : text.split(QStringLiteral("\r\n"))) {
    if (OnLine) OnLine(line);
    painter_->drawText(QPointF(0, y + metrics.ascent()), line);
    y += metrics.height();
  }
  return true;
}

bool PrinterJob::End() {
  if (!painter_ || !painter_->isActive()) return false;
  const bool ended = painter_->end();
  // The state is read after the painter has ended, so an error raised while finishing the output
  // counts too.
  return ended && printer_->printerState() != QPrinter::Error;
}

QStringList PrinterNames() {
  if (TestCollection().Names) return TestCollection().Names();
  return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName() {
  if (TestCollection().Default) return TestCollection().Default();
  return QPrinterInfo::defaultPrinterName();
}

namespace {
QString& ChosenPrinter() {
  static QString name;
  return name;
}
}  // namespace

QString ProgramPrinterName() {
  const QString& chosen = ChosenPrinter();
  const QStringList installed = PrinterNames();
  // A chosen printer that is gone is passed over but not forgotten: it counts again once it is
  // listed.
  if (!chosen.isEmpty() && installed.contains(chosen)) return chosen;
  // A print system may have printers but no default destination; the first
  // installed printer then stands for the default, as a desktop whose
  // printers all have a default would have it.
  const QString byDefault = DefaultPrinterName();
  if (!byDefault.isEmpty() || installed.isEmpty()) return byDefault;
  return installed.first();
}

void SetProgramPrinter(const QString& deviceName) { ChosenPrinter() = deviceName; }

void SetPrinterCollectionForTests(PrinterCollection collection) { TestCollection() = std::move(collection); }

std::unique_ptr<PrinterJob> OpenPrinterJob(const QString& deviceName) {
  // A printer no longer installed (removed while a dialog listed it) gives
  // no job: the print system, asked for it, prints on its default printer.
  if (!PrinterNames().contains(deviceName)) return nullptr;
  // The name check above applies to a replaced Open as well.
  if (TestCollection().Open) return TestCollection().Open(deviceName);
  return PrinterJob::ForPrinter(deviceName);
}

QString TestTextPdf(const QString& deviceName) {
  return TestCollection().TextPdf ? TestCollection().TextPdf(deviceName) : QString();
}

}  // namespace platform
