#pragma once
// The outputs of the network report: the report window, the printer and the
// text file receive the same operations (text, tab stop, colour, rows); each
// kind ignores what it does not support. The column rule of the tab stops
// is shared: a column not reached yet is reached with blanks; one already
// passed ends the line first (Tab(0) thus ends a line that holds text).
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace radiolink {

// Colours of the report window, 0x00BBGGRR.
constexpr int32_t kReportBlack = 0x000000;
constexpr int32_t kReportDarkBlue = 0x800000;  // RGB(0, 0, 128)
constexpr int32_t kReportGreen = 0x008500;     // RGB(0, 133, 0)
constexpr int32_t kReportRed = 0x0000C8;       // RGB(200, 0, 0)
constexpr int32_t kReportGrey = 0x505050;      // RGB(80, 80, 80)

class ReportChannel {
 public:
  enum Kind : int16_t { Window = 0, Printer = 1, File = 2 };
  virtual ~ReportChannel() = default;
  virtual Kind kind() const = 0;
  // The text at the current position; every CR LF inside starts a new line.
  virtual void Text(const QString& text) = 0;
  // To column n (from 1) of the current line, or of the next when passed.
  virtual void Tab(int column) = 0;
  // Window only: the colour of the following texts; the row origin (the
  // line just written); the row i lines below the origin, at the left margin.
  virtual void Colour(int32_t) {}
  virtual void RowOrigin() {}
  virtual void PlaceRow(int) {}
};

// The column rule on a line counted in characters.
class ReportColumns {
 public:
  // What Tab(column) does: end the line first (newLine) and then add blanks.
  struct Move {
    bool newLine = false;
    int blanks = 0;
  };
  Move Tab(int column);
  // The current column moves over the text (a CR LF starts a new line).
  void Advance(const QString& text);
  int NextColumn() const { return next_; }

 private:
  int next_ = 1;  // the next free column
};

// The text file: UTF-8 after the byte-order mark, CR LF line ends, tab stops
// filled with blanks; columns count characters.
class ReportTextFile : public ReportChannel {
 public:
  Kind kind() const override { return File; }
  void Text(const QString& text) override;
  void Tab(int column) override;
  // The whole file as it is to be written.
  QByteArray Bytes() const;

 private:
  QString text_;
  ReportColumns columns_;
};

}  // namespace radiolink
