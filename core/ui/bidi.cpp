#include "core/ui/bidi.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOption>

#include <vector>

namespace core {
namespace {

constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kPopDirectionalIsolate = 0x2069;
constexpr char16_t kLeftToRightMark = 0x200E;
constexpr char16_t kRightToLeftMark = 0x200F;

bool IsRightToLeftLetter(QChar c) {
  return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
}

// Marks and joiners that belong to the word before them.
bool ContinuesWord(QChar c) { return c.direction() == QChar::DirNSM || c.direction() == QChar::DirBN; }

}  // namespace

QString LeftToRightIsolate(const QString& text) {
  if (text.isEmpty()) return text;
  QString out;
  out.reserve(text.size() + 8);
  out += QChar(kLeftToRightIsolate);
  bool inWord = false;
  for (const QChar c : text) {
    if (inWord && !IsRightToLeftLetter(c) && !ContinuesWord(c)) {
      out += QChar(kLeftToRightMark);
      inWord = false;
    }
    if (IsRightToLeftLetter(c)) inWord = true;
    out += c;
  }
  if (inWord) out += QChar(kLeftToRightMark);
  out += QChar(kPopDirectionalIsolate);
  return out;
}

QString RightToLeftLine(const QString& text) { return QChar(kRightToLeftMark) + text; }

namespace {

bool IsDirectionControl(char16_t c) { return c == kLeftToRightMark || c == kRightToLeftMark || (c >= 0x2066 && c <= 0x2069) || (c >= 0x202A && c <= 0x202E); }

bool HoldsLatinOrDigit(QStringView run) {
  for (const QChar c : run)
    if (c.direction() == QChar::DirL || c.direction() == QChar::DirEN || c.direction() == QChar::DirAN) return true;
  return false;
}

// A piece of a line between right-to-left words: isolated left to right,
// without its outer blanks, when it holds a Latin letter or a digit.
void IsolatePiece(QStringView piece, QString& out) {
  if (!HoldsLatinOrDigit(piece)) {
    out += piece;
    return;
  }
  qsizetype lead = 0, trail = piece.size();
  while (lead < trail && piece[lead].isSpace()) ++lead;
  while (trail > lead && piece[trail - 1].isSpace()) --trail;
  out += piece.left(lead);
  out += QChar(kLeftToRightIsolate);
  out += piece.mid(lead, trail - lead);
  out += QChar(kPopDirectionalIsolate);
  out += piece.mid(trail);
}

// Marks the brackets of a piece that have no partner inside it.
std::vector<bool> UnmatchedBrackets(QStringView run) {
  std::vector<bool> unmatched(size_t(run.size()), false);
  std::vector<qsizetype> open;
  for (qsizetype k = 0; k < run.size(); ++k) {
    const char16_t c = run[k].unicode();
    if (c == u'(' || c == u'[' || c == u'{') {
      open.push_back(k);
    } else if (c == u')' || c == u']' || c == u'}') {
      const char16_t opener = c == u')' ? u'(' : c == u']' ? u'[' : u'{';
      if (!open.empty() && run[open.back()].unicode() == opener) open.pop_back();
      else unmatched[size_t(k)] = true;
    }
  }
  for (qsizetype k : open) unmatched[size_t(k)] = true;
  return unmatched;
}

QString MixedDisplayLine(const QString& line) {
  bool anyRightToLeft = false;
  for (const QChar c : line) {
    if (IsDirectionControl(c.unicode())) return line;  // composed for display already
    anyRightToLeft = anyRightToLeft || IsRightToLeftLetter(c);
  }
  if (!anyRightToLeft) return line;
  QString out = QString(QChar(kRightToLeftMark));
  qsizetype i = 0;
  while (i < line.size()) {
    if (IsRightToLeftLetter(line[i])) {
      // A right-to-left word with the marks that belong to it.
      while (i < line.size() && (IsRightToLeftLetter(line[i]) || ContinuesWord(line[i]))) out += line[i++];
      continue;
    }
    qsizetype end = i;
    while (end < line.size() && !IsRightToLeftLetter(line[end])) ++end;
    QStringView run = QStringView(line).mid(i, end - i);
    // A bracket whose partner lies across a right-to-left word stays outside
    // the isolates, so that the pair encloses the words in the line's own
    // direction; the pieces between such brackets are isolated one by one.
    const std::vector<bool> unmatched = UnmatchedBrackets(run);
    qsizetype from = 0;
    for (qsizetype k = 0; k <= run.size(); ++k) {
      if (k < run.size() && !unmatched[size_t(k)]) continue;
      IsolatePiece(run.mid(from, k - from), out);
      if (k < run.size()) out += run[k];
      from = k + 1;
    }
    i = end;
  }
  return out;
}

}  // namespace

QString MixedDisplayText(const QString& text) {
  if (text.isEmpty()) return text;
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    const bool cr = line.endsWith(QLatin1Char('\r'));
    if (cr) line.chop(1);
    line = MixedDisplayLine(line);
    if (cr) line += QLatin1Char('\r');
  }
  return lines.join(QLatin1Char('\n'));
}

QString ItemDisplayText(const QString& text) {
  if (text.isEmpty()) return text;
  const char16_t first = text.front().unicode();
  if (IsDirectionControl(first)) return text;
  if (text.isRightToLeft()) return MixedDisplayText(text);
  return LeftToRightIsolate(text);
}

namespace {

// Draws item view rows, combo box labels, menu items and child-window title
// bars of right-to-left widgets with their texts isolated as ItemDisplayText
// says; everything else as the underlying style does.
class ItemDisplayStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (option && option->direction == Qt::RightToLeft) {
      if (element == CE_ItemViewItem) {
        if (const auto* o = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
          const QString shown = ItemDisplayText(o->text);
          if (shown != o->text) {
            QStyleOptionViewItem copy(*o);
            copy.text = shown;
            return QProxyStyle::drawControl(element, &copy, painter, widget);
          }
        }
      } else if (element == CE_ComboBoxLabel) {
        if (const auto* o = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
          const QString shown = ItemDisplayText(o->currentText);
          if (shown != o->currentText) {
            QStyleOptionComboBox copy(*o);
            copy.currentText = shown;
            return QProxyStyle::drawControl(element, &copy, painter, widget);
          }
        }
      } else if (element == CE_MenuItem) {
        if (const auto* o = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
          // Only the caption: the shortcut after the tab is laid out apart.
          const qsizetype tab = o->text.indexOf(QLatin1Char('\t'));
          const QString caption = tab < 0 ? o->text : o->text.left(tab);
          const QString shown = ItemDisplayText(caption);
          if (shown != caption) {
            QStyleOptionMenuItem copy(*o);
            copy.text = tab < 0 ? shown : shown + o->text.mid(tab);
            return QProxyStyle::drawControl(element, &copy, painter, widget);
          }
        }
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  // The title bars of child windows (a picture window's "../demo.jpg").
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if (control == CC_TitleBar && option && option->direction == Qt::RightToLeft) {
      if (const auto* o = qstyleoption_cast<const QStyleOptionTitleBar*>(option)) {
        const QString shown = ItemDisplayText(o->text);
        if (shown != o->text) {
          QStyleOptionTitleBar copy(*o);
          copy.text = shown;
          return QProxyStyle::drawComplexControl(control, &copy, painter, widget);
        }
      }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
};

}  // namespace

QStyle* NewItemDisplayStyle() { return new ItemDisplayStyle; }

void InstallItemDisplayStyle() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setStyle(NewItemDisplayStyle());
}

}  // namespace core
