#pragma once
// What a label shows a reader: its text as laid out, with the tags of a text
// it takes for markup gone and its entities decoded, and the direction marks
// the program adds for display left out. A label that shows a text from
// outside (a file or unit name, a station's comment) as given shows it back
// unchanged.
#include <QLabel>
#include <QString>
#include <QTextDocument>

namespace testsupport {

inline QString ShownLabelText(const QLabel* l) {
  QString shown = l->text();
  if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown))) {
    QTextDocument doc;
    doc.setHtml(shown);
    shown = doc.toPlainText();
  }
  for (const char16_t c : {u'\u200E', u'\u200F', u'\u2066', u'\u2067', u'\u2068', u'\u2069'}) shown.remove(QChar(c));
  return shown;
}

// What a widget's tool tip shows: a tip that reads as markup is shown as
// rich text, its tags gone.
inline QString ShownToolTip(const QWidget* w) {
  QString tip = w->toolTip();
  if (Qt::mightBeRichText(tip)) {
    QTextDocument doc;
    doc.setHtml(tip);
    tip = doc.toPlainText();
  }
  return tip;
}

// A label naming a file too long for it: the name cut in its middle (its
// first and last letters shown, the extension among them) and whole in the
// label's tool tip.
inline bool ShowsNameCutInItsMiddle(const QLabel* l, const QString& name) {
  const QString shown = ShownLabelText(l);
  return shown.size() < name.size() && shown.startsWith(name.left(4)) && shown.endsWith(name.right(5)) &&
         ShownToolTip(l) == name;
}

}  // namespace testsupport
