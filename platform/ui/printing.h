#pragma once
// The printer collection as the program uses it: the installed printers by
// device name and the default one, and one printed page on a chosen printer
// (orientation, printable size in the printer's page units, the height of a
// text, a picture painted scaled, text at a height, the end of the
// document). Each step that can fail says so, so that a caller can name the
// printer that failed instead of reporting success.
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;
class QPainter;

namespace platform {

class PrinterJob {
 public:
  ~PrinterJob();
  // A job on the installed printer of that device name; on a PDF file
  // (tests, and machines without printers).
  static std::unique_ptr<PrinterJob> ForPrinter(const QString& deviceName);
  static std::unique_ptr<PrinterJob> ForPdfFile(const QString& path);

  QString Name() const { return name_; }
  // Before Begin: portrait or landscape.
  void SetLandscape(bool landscape);
  bool Landscape() const;
  // The printable area of the page in the page's orientation, page units.
  QSizeF PrintableSize() const;
  // The height of the text (its lines) in the printer's default font.
  double TextHeight(const QString& text) const;
  // Starts the document; false when the printer cannot be painted on.
  bool Begin();
  // The image scaled into the rectangle of the printable area; false when
  // nothing could be painted.
  bool PaintImage(const QImage& image, const QRectF& target);
  // The text's lines from the left edge, the first line's top at `top`.
  bool PrintText(const QString& text, double top);
  // Ends the document; false when the printer reports an error.
  bool End();

  // Tests: told each line PrintText draws, as it is drawn.
  std::function<void(const QString& line)> OnLine;

 private:
  PrinterJob() = default;
  QString name_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
};

// The installed printers' device names, in the platform's order, and the
// default printer's (empty without one).
QStringList PrinterNames();
QString DefaultPrinterName();

// The program's printer, which the text documents (the network report) print
// on: the printer a picture was last printed on, while it is still
// installed; the default printer before that, or the first installed one
// where none is the default (empty without printers).
QString ProgramPrinterName();
void SetProgramPrinter(const QString& deviceName);

// Tests replace the collection: its names, default and the job for a name.
struct PrinterCollection {
  std::function<QStringList()> Names;
  std::function<QString()> Default;
  std::function<std::unique_ptr<PrinterJob>(const QString& deviceName)> Open;
  // The PDF file a text document for that printer goes to (empty: none).
  std::function<QString(const QString& deviceName)> TextPdf;
};
void SetPrinterCollectionForTests(PrinterCollection collection);
// The job for a device name (the test collection's when set); null when no
// installed printer has that name.
std::unique_ptr<PrinterJob> OpenPrinterJob(const QString& deviceName);
// The test collection's PDF file for a text document on that printer; empty
// without a test collection.
QString TestTextPdf(const QString& deviceName);

}  // namespace platform
