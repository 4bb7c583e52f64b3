#pragma once
// A check of a shown window's texts: every visible label, button (push,
// check, radio), group box title, tab and combo box item whose text does not
// fit its widget in the widget's own font (its margins, its indicator's room
// and its word wrap counted), every such widget that reaches past its
// parent's edge, and every two text-bearing siblings that overlap. Labels and
// buttons are judged by drawing their text as the widget draws it and
// looking for ink outside what the widget shows, so a letter that reaches
// past its advance counts and room to spare in the font's box does not.
// Header only, so the tests of each program can use it on their own windows.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// One text that is not shown whole: the window, the widget's name (its
// class when it has none), what is wrong, the text, and the pixels it needs
// against those it is given.
struct TextCut {
  QString window;
  QString widget;
  QString kind;  // "width", "height", "parent edge", "overlaps <name>"
  QString text;
  int needed = 0;
  int given = 0;

  // "window/widget" and the kind: the key of a known cut.
  QString Key() const { return window + QLatin1Char('/') + widget + QLatin1Char(' ') + kind; }
  std::string Describe() const {
    return QStringLiteral("%1/%2 %3 \"%4\" needs %5 px, has %6")
        .arg(window, widget, kind, text)
        .arg(needed)
        .arg(given)
        .toStdString();
  }
};

namespace textfit_detail {

// The text as drawn: a single "&" marks a shortcut letter and is not drawn;
// "&&" is one "&".
inline QString Drawn(QString text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
      ++i;
      out += text[i];
      continue;
    }
    out += text[i];
  }
  return out;
}

inline QString NameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Hidden under a parent, or parked wholly outside its parent (a page not
// shown is moved off to the left).
inline bool Shown(const QWidget* w, const QWidget* window) {
  if (!w->isVisibleTo(const_cast<QWidget*>(window))) return false;
  for (const QWidget* p = w; p && p != window; p = p->parentWidget())
    if (p->parentWidget() && !p->geometry().intersects(p->parentWidget()->rect())) return false;
  return true;
}

// A widget Qt makes inside one of its own compound widgets (a combo box's
// edit line, a spin box's, a tab widget's stack, a scroll area's bars).
inline bool QtInternal(const QWidget* w) {
  if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (p->inherits("QAbstractSpinBox") || p->inherits("QComboBox") || p->inherits("QAbstractItemView") ||
        p->inherits("QTextEdit") || p->inherits("QPlainTextEdit") || p->inherits("QMenuBar") ||
        p->inherits("QFileDialog") || p->inherits("QCalendarWidget"))
      return true;
    if (p->isWindow()) break;
  }
  return false;
}

inline bool RichText(const QLabel* l) {
  return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// How far the ink of a text reaches past each edge of `clip` (0 when
// inside) when drawn as the widget's style draws it: with the widget's font
// and direction into `box` with the flags (alignment, word wrap, shortcut
// marks). Found by drawing it on a canvas with room all round, so fractions
// of a pixel, fallback fonts and direction marks come out as on screen; a
// pixel counts as ink when it is at least half dark (the faint anti-aliased
// fringe of a letter on the edge is no cut a reader sees).
struct Overflow {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool Wide() const { return left > 0 || right > 0; }
  bool High() const { return top > 0 || bottom > 0; }
};
// How far the ink drawn on the image reaches past the rectangle.
inline Overflow OverflowOfInk(const QImage& img, const QRect& c) {
  int l = img.width(), r = -1, t = img.height(), b = -1;
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (qGray(row[x]) < 128) {
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
      }
  }
  Overflow o;
  if (r < 0) return o;
  o.left = std::max(0, c.left() - l);
  o.right = std::max(0, r - c.right());
  o.top = std::max(0, c.top() - t);
  o.bottom = std::max(0, b - c.bottom());
  return o;
}

inline Overflow InkOverflow(const QWidget* w, const QString& text, const QRect& box, int flags, const QRect& clip) {
  const QFontMetrics fm(w->font());
  const int m = 3 * fm.height() + 8;
  const QRect all = box.united(clip);
  const int extra = std::max(0, fm.horizontalAdvance(text) - box.width());
  const int cw = all.width() + 2 * (m + extra), ch = all.height() + 2 * m;
  const QPoint shift(m + extra - all.left(), m - all.top());
  QImage img(cw, ch, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setLayoutDirection(w->layoutDirection());
    p.setFont(w->font());
    p.setPen(Qt::black);
    p.drawText(box.translated(shift), flags | Qt::TextDontClip, text);
  }
  // Qt clips the text to its box when its lines, by their advances, do not
  // fit the box; ink beyond their advances is clipped only by the widget.
  const QRect laid = fm.boundingRect(box, flags, text);
  const bool clipsToBox = laid.width() > box.width() || laid.height() > box.height();
  return OverflowOfInk(img, (clipsToBox ? clip.intersected(box) : clip).translated(shift));
}

// The same for a label that draws its text as a document (rich text, or
// text the user may select): laid out at the label's contents width when it
// wraps, placed by its vertical alignment, clipped to its contents.
inline Overflow DocumentOverflow(const QLabel* l, const QRect& box) {
  QTextDocument doc;
  doc.setDefaultFont(l->font());
  doc.setDocumentMargin(0);
  QTextOption option(QStyle::visualAlignment(l->layoutDirection(), l->alignment()) & Qt::AlignHorizontal_Mask);
  option.setTextDirection(l->layoutDirection());
  option.setWrapMode(l->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
  doc.setDefaultTextOption(option);
  if (RichText(l))
    doc.setHtml(l->text());
  else
    doc.setPlainText(l->text());
  doc.setTextWidth(l->wordWrap() ? box.width() : -1);
  if (!l->wordWrap() && doc.idealWidth() < box.width()) doc.setTextWidth(box.width());
  const QSizeF size = doc.size();
  QPointF at(box.left(), box.top());
  if (l->alignment() & Qt::AlignVCenter)
    at.ry() += (box.height() - size.height()) / 2;
  else if (l->alignment() & Qt::AlignBottom)
    at.ry() += box.height() - size.height();
  if (size.width() > box.width() && (QStyle::visualAlignment(l->layoutDirection(), l->alignment()) & Qt::AlignRight))
    at.rx() -= size.width() - box.width();
  const QFontMetrics fm(l->font());
  const int m = 3 * fm.height() + 8;
  // The label clips its document to its contents.
  const QRect clip = box;
  const int extra = int(size.width()) + int(size.height());
  QImage img(clip.width() + 2 * (m + extra), clip.height() + 2 * (m + extra), QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.translate(m + extra + at.x(), m + extra + at.y());
    doc.drawContents(&p);
  }
  return OverflowOfInk(img, clip.translated(m + extra, m + extra));
}

}  // namespace textfit_detail

// The cut texts of a shown window and of the non-window widgets under it.
inline std::vector<TextCut> FindCutTexts(QWidget* window, const QString& windowName = {}) {
  using namespace textfit_detail;
  std::vector<TextCut> cuts;
  const QString wname = windowName.isEmpty() ? NameOf(window) : windowName;
  auto add = [&](QWidget* w, const QString& kind, const QString& text, int needed, int given) {
    cuts.push_back({wname, NameOf(w), kind, text, needed, given});
  };
  const QList<QWidget*> all = window->findChildren<QWidget*>();
  auto bearsText = [](const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return !l->text().trimmed().isEmpty();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return !b->text().trimmed().isEmpty();
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return !g->title().trimmed().isEmpty();
    return false;
  };
  auto textOf = [](const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return Drawn(b->text());
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return Drawn(g->title());
    return QString();
  };
  for (QWidget* w : all) {
    if (w->isWindow() || !Shown(w, window) || QtInternal(w)) continue;
    // Only widgets that are not in a window of their own under this one.
    if (w->window() != window) continue;
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().trimmed().isEmpty() || !l->pixmap().isNull()) continue;
      QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
      int indent = l->indent();
      if (indent < 0) indent = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
      if (indent > 0 && (l->alignment() & (Qt::AlignLeft | Qt::AlignRight))) cr.setWidth(cr.width() - indent);
      const bool document = RichText(l) || (l->textInteractionFlags() & Qt::TextSelectableByMouse) ||
                            (l->textInteractionFlags() & Qt::TextEditable);
      if (document) {
        const Overflow o = DocumentOverflow(l, cr);
        if (o.Wide()) add(l, "width", l->text(), l->width() + o.left + o.right, l->width());
        if (o.High()) add(l, "height", l->text(), l->height() + o.top + o.bottom, l->height());
      } else {
        // As the label draws plain text: its alignment made visual, word wrap,
        // and a shortcut mark hidden or shown; clipped by the label's edges.
        const int align = int(QStyle::visualAlignment(l->layoutDirection(), l->alignment()));
        const int flags =
            align | (l->wordWrap() ? int(Qt::TextWordWrap) : 0) | (l->buddy() ? int(Qt::TextShowMnemonic) : 0);
        const QString text = l->buddy() ? Drawn(l->text()) : l->text();
        const Overflow o = InkOverflow(l, l->text(), cr, flags, l->rect());
        if (o.Wide()) add(l, "width", text, l->width() + o.left + o.right, l->width());
        if (o.High()) add(l, "height", text, l->height() + o.top + o.bottom, l->height());
      }
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->text().trimmed().isEmpty() || qobject_cast<QToolButton*>(b)) continue;
      const QString text = Drawn(b->text());
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.text = b->text();
      opt.icon = b->icon();
      opt.iconSize = b->iconSize();
      QStyle::SubElement se = QStyle::SE_PushButtonContents;
      if (qobject_cast<QCheckBox*>(b))
        se = QStyle::SE_CheckBoxContents;
      else if (qobject_cast<QRadioButton*>(b))
        se = QStyle::SE_RadioButtonContents;
      QRect cr = b->style()->subElementRect(se, &opt, b);
      // A push button centres its text beside its icon, inside its bevel; a
      // check or radio box's text follows its indicator, clipped by the
      // box's edges.
      int flags = int(Qt::AlignCenter) | int(Qt::TextShowMnemonic);
      QRect clip = b->rect().adjusted(1, 1, -1, -1);
      if (se == QStyle::SE_PushButtonContents) {
        if (!b->icon().isNull()) cr.setWidth(cr.width() - b->iconSize().width() - 4);
      } else {
        flags = int(QStyle::visualAlignment(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)) |
                int(Qt::TextShowMnemonic);
        clip = b->rect();
      }
      const Overflow o = InkOverflow(b, b->text(), cr, flags, clip);
      if (o.Wide()) add(b, "width", text, clip.width() + o.left + o.right, clip.width());
      if (o.High()) add(b, "height", text, clip.height() + o.top + o.bottom, clip.height());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (g->title().trimmed().isEmpty()) continue;
      QStyleOptionGroupBox opt;
      opt.initFrom(g);
      opt.text = g->title();
      opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
      opt.textAlignment = g->alignment();
      const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
      const int need = fm.horizontalAdvance(Drawn(g->title()).trimmed());
      const QRect inside = g->rect();
      const int given = std::min(label.right(), inside.right()) - std::max(label.left(), inside.left()) + 1;
      if (need > given) add(g, "width", Drawn(g->title()), need, given);
    } else if (auto* t = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < t->count(); ++i) {
        if (!t->isTabVisible(i)) continue;
        const QRect r = t->tabRect(i);
        const QString text = Drawn(t->tabText(i));
        const int need = fm.horizontalAdvance(text);
        // The tab's own padding: what its size hint adds to the text.
        const int given = r.width() - (t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t));
        const QRect shown = r.intersected(t->rect());
        if (need > given || shown.width() < r.width())
          add(t, QStringLiteral("tab %1 width").arg(i), text, need, std::min(given, shown.width()));
      }
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox opt;
      opt.initFrom(c);
      opt.editable = c->isEditable();
      opt.frame = c->hasFrame();
      const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
      // The shown item's text is drawn with a little room on each side.
      const int given = field.width() - 2;
      for (int i = 0; i < c->count(); ++i) {
        const QString text = c->itemText(i);
        const int need =
            fm.horizontalAdvance(text.trimmed()) + (c->itemIcon(i).isNull() ? 0 : c->iconSize().width() + 4);
        if (need > given) add(c, QStringLiteral("item %1 width").arg(i), text, need, given);
      }
    } else {
      continue;
    }
    // Past the parent's edge (a scroll area's content may be larger than its view).
    QWidget* parent = w->parentWidget();
    if (parent && !(parent->parentWidget() && qobject_cast<QAbstractScrollArea*>(parent->parentWidget())) &&
        !parent->rect().contains(w->geometry())) {
      const QRect in = w->geometry().intersected(parent->rect());
      const bool wide = in.width() < w->width();
      add(w, "parent edge",
          wide ? QStringLiteral("%1 px wide").arg(w->width()) : QStringLiteral("%1 px high").arg(w->height()),
          wide ? w->width() : w->height(), wide ? in.width() : in.height());
    }
    // Text-bearing siblings laid over each other.
    if (bearsText(w) && parent) {
      for (QObject* o : parent->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == w || s->isWindow() || !Shown(s, window) || !bearsText(s)) continue;
        // Each pair once: the later of the two in the parent's list reports it.
        if (parent->children().indexOf(s) > parent->children().indexOf(w)) continue;
        const QRect both = w->geometry().intersected(s->geometry());
        if (both.width() > 1 && both.height() > 1)
          add(w, QStringLiteral("overlaps ") + NameOf(s), textOf(s), both.width(), both.height());
      }
    }
  }
  return cuts;
}

}  // namespace testsupport
