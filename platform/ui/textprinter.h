#pragma once
// Printing text documents: the program's printer (or a PDF file where
// there is none to print on), one fixed-pitch font, text at character
// columns with new pages as lines run past the bottom, and the end of the
// document (which sends it) or its abort (which drops it). The document is
// laid out when it ends: when its widest line is wider than the page, the
// whole document is printed in the size of its font that makes it fit.
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

class TextPrinter {
 public:
  // The program's printer (ProgramPrinterName: the one a picture was last
  // printed on, or the default); null, with the reason, when there is none
  // or it cannot start a document.
  static std::unique_ptr<TextPrinter> OpenProgramPrinter(QString* error);
  // A PDF file in place of a printer.
  static std::unique_ptr<TextPrinter> OpenPdf(const QString& path, QString* error);
  // A document neither ended nor aborted is aborted.
  ~TextPrinter();

  // The system's fixed-pitch font at this size in points.
  void SetFixedFont(int points);
  // Text at the current position; a CR LF pair starts a new line.
  void Text(const QString& text);
  // To column n (from 1) of this line, or of the next when this one passed it.
  void Tab(int column);
  // Ends the document and sends it; false, with the reason, on a printer failure.
  bool EndDoc(QString* error);
  // Drops the document begun.
  void Abort();

  // Tests: told of each piece of text as it is printed, with its box in the
  // page's printable area (page units) and its page number from 1.
  std::function<void(const QString& text, const QRectF& box, int page)> OnText;
  // The printable area's size in page units.
  QSizeF PageSize() const;

  struct Impl;

 private:
  explicit TextPrinter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
