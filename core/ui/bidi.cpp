#include "core/ui/bidi.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOption>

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

QString ItemDisplayText(const QString& text) {
  if (text.isEmpty() || text.isRightToLeft()) return text;
  const char16_t first = text.front().unicode();
  if (first == kLeftToRightIsolate || first == kLeftToRightMark || first == kRightToLeftMark || first == 0x2067 ||
      first == 0x2068)
    return text;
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
