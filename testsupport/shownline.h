#pragma once
// Where the pieces of a one-line text show, left to right, as a widget of a
// given direction lays the text out (the bidirectional order of its runs).
// Tests of texts that mix Persian words with Latin names, numbers and paths
// check with it the order in which a user reads the runs on screen.
#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <limits>

namespace testsupport {

class ShownLine {
 public:
  ShownLine(const QString& text, const QFont& font, Qt::LayoutDirection direction) : layout_(text, font) {
    QTextOption option;
    option.setTextDirection(direction);
    layout_.setTextOption(option);
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    line.setLineWidth(4000);
    layout_.endLayout();
  }
  // The left edge of the glyphs drawn for the characters [index, index + length).
  qreal Left(qsizetype index, qsizetype length = 1) const {
    qreal x = std::numeric_limits<qreal>::max();
    for (const QGlyphRun& run : layout_.glyphRuns(int(index), int(length))) x = std::min(x, run.boundingRect().left());
    return x;
  }
  // The same for the first occurrence of a piece of the text (max when absent).
  qreal Left(const QString& piece) const {
    const qsizetype at = layout_.text().indexOf(piece);
    return at < 0 ? std::numeric_limits<qreal>::max() : Left(at, piece.size());
  }

 private:
  QTextLayout layout_;
};

}  // namespace testsupport
