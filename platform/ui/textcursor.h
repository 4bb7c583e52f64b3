#pragma once
// Text placed line by line at character columns on a painted surface (a
// window's image, a printed page): the position advances over what is
// drawn, a CR LF pair in a text starts a new line at the left margin, and a
// tab stop moves to a column of the current line, or of the next line when
// the current one has already passed it (so Tab(0) ends a line holding
// text). A column is one character cell of the font (the width of "0").
#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QPainter;

namespace platform {

class TextCursor {
 public:
  // Draws with painter (not owned) from (left, top) in its units; the font
  // is the painter's from now on.
  void Begin(QPainter* painter, double left, double top);
  void SetFont(const QFont& font);
  void SetColour(const QColor& colour);

  void Text(const QString& text);
  void Tab(int column);
  void NewLine();

  double X() const { return x_; }
  double Y() const { return y_; }
  void MoveTo(double x, double y) { x_ = x, y_ = y; }
  double Left() const { return left_; }
  double CellWidth() const { return cell_; }
  double LineHeight() const { return line_; }
  // The next free column of the current line, from 1.
  int NextColumn() const;

  // The furthest x that text has reached since Begin.
  double Right() const { return right_; }

  // Called before each piece of text is drawn (a printer starts a new page
  // there when the line lies past the page's foot, so line ends alone never
  // start a page).
  std::function<void()> BeforeDraw;
  // Told of each piece of text drawn, with its box in the painter's units.
  std::function<void(const QString& text, double x, double y, double width, double height)> OnDrawn;
  // Off: the position moves over the text as if it were drawn, but nothing
  // is painted (a pass that measures a document before it is printed).
  bool Draws = true;

 private:
  QPainter* painter_ = nullptr;
  double left_ = 0, x_ = 0, y_ = 0, right_ = 0;
  double cell_ = 8, line_ = 16, ascent_ = 12;
};

}  // namespace platform
