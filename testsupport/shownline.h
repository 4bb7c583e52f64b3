#pragma once
// Where the pieces of a one-line text show, left to right, as a widget of a
// given direction lays the text out (the bidirectional order of its runs).
// Tests of texts that mix Persian words with Latin names, numbers and paths
// check with it the order in which a user reads the runs on screen.
#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <limits>
#include <vector>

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

// How a shown position (a latitude, then a longitude, as the program writes
// them) fails to read as the map's positions read: each coordinate's numbers
// (degrees, minutes, seconds) left to right, the latitude on the right.
// Empty when it reads so; else each number with its left edge, the numbers
// of the two texts given found in the shown text in their order.
inline QString PositionOrderFault(const QString& shown, const QFont& font, Qt::LayoutDirection direction,
                                  const QString& latitude, const QString& longitude) {
  const ShownLine line(shown, font, direction);
  static const QRegularExpression number(QStringLiteral("[0-9]+"));
  qsizetype from = 0;
  QString seen;
  const auto lefts = [&](const QString& coordinate) {
    std::vector<qreal> at;
    for (const QRegularExpressionMatch& m : number.globalMatch(coordinate)) {
      const qsizetype i = shown.indexOf(m.captured(), from);
      if (i < 0) return std::vector<qreal>{};
      at.push_back(line.Left(i, m.capturedLength()));
      seen += m.captured() + QLatin1Char('@') + QString::number(at.back()) + QLatin1Char(' ');
      from = i + m.capturedLength();
    }
    return at;
  };
  const std::vector<qreal> lat = lefts(latitude), lon = lefts(longitude);
  bool ordered = lat.size() >= 3 && lon.size() >= 3;
  for (const std::vector<qreal>* c : {&lat, &lon})
    for (size_t k = 1; ordered && k < c->size(); ++k) ordered = (*c)[k - 1] < (*c)[k];
  if (ordered) ordered = lon.back() < lat.front();
  return ordered ? QString() : seen;
}

}  // namespace testsupport
