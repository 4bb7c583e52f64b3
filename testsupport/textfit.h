#pragma once
// A check of a shown window's texts: every visible label, button (push,
// check, radio), group box title, tab and combo box item whose text does not
// fit its widget in the widget's own font (its margins, its indicator's room
// and its word wrap counted), every such widget that reaches past its
// parent's edge, and every two text-bearing siblings that overlap. Header
// only, so the tests of each program can use it on their own windows.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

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

// Parked off to the left (a tab page not shown) or hidden under a parent.
inline bool Shown(const QWidget* w, const QWidget* window) {
  if (!w->isVisibleTo(const_cast<QWidget*>(window))) return false;
  for (const QWidget* p = w; p && p != window; p = p->parentWidget())
    if (p->x() <= -10000 || p->y() <= -10000) return false;
  return true;
}

// A widget Qt makes inside one of its own compound widgets (a combo box's
// edit line, a spin box's, a tab widget's stack, a scroll area's bars).
inline bool QtInternal(const QWidget* w) {
  if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (p->inherits("QAbstractSpinBox") || p->inherits("QComboBox") || p->inherits("QAbstractItemView") ||
        p->inherits("QTextEdit") || p->inherits("QPlainTextEdit") || p->inherits("QMenuBar") ||
        p->inherits("QToolBar") || p->inherits("QStatusBar") || p->inherits("QDialogButtonBox") ||
        p->inherits("QFileDialog") || p->inherits("QMdiSubWindow") || p->inherits("QCalendarWidget"))
      return true;
    if (p->isWindow()) break;
  }
  return false;
}

inline bool RichText(const QLabel* l) {
  return l->textFormat() == Qt::RichText ||
         (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// Qt places text at fractions of a pixel (a centred line half a pixel up);
// one pixel past an edge is the anti-aliased fringe of a letter, not a cut
// a reader sees, so only more counts.
// Where the ink of a text (lines split at "\n") falls when drawn in `box`
// with the alignment (already made visual): how far it reaches past the
// box's left and right edges and past its top and bottom, 0 when inside.
struct Overflow {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool Wide() const { return left > 1 || right > 1; }
  bool High() const { return top > 1 || bottom > 1; }
};
// The pixels a line of text inks when drawn at the origin on its baseline,
// found by drawing it (the font's own tight bounds are a pixel generous on
// each side).
inline QRect InkOf(const QFont& font, const QString& line) {
  const QFontMetrics fm(font);
  const int w = fm.horizontalAdvance(line) + 4 * fm.height() + 8, h = 3 * fm.height() + 8;
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  const int ox = 2 * fm.height() + 4, oy = 2 * fm.height();
  {
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(ox, oy, line);
  }
  int l = w, r = -1, t = h, b = -1;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x)
      if (qGray(row[x]) < 250) {
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
      }
  }
  if (r < 0) return {};
  return QRect(QPoint(l - ox, t - oy), QPoint(r - ox, b - oy));
}

inline Overflow InkOverflow(const QFont& font, const QString& text, const QRect& box, Qt::Alignment align) {
  const QFontMetrics fm(font);
  Overflow o;
  const QStringList lines = text.split(QLatin1Char('\n'));
  const int n = int(lines.size());
  const int blockH = (n - 1) * fm.lineSpacing() + fm.ascent() + fm.descent();
  int y0 = box.top();
  if (align & Qt::AlignVCenter) y0 = box.top() + (box.height() - blockH) / 2;
  else if (align & Qt::AlignBottom) y0 = box.bottom() + 1 - blockH;
  for (int i = 0; i < n; ++i) {
    if (lines[i].trimmed().isEmpty()) continue;
    // Direction marks and isolates (U+200E, U+200F, U+202A..U+202E,
    // U+2066..U+2069) draw nothing; drawn alone on a line they can come out
    // as boxes, so they are left out of the measure.
    QString line = lines[i];
    line.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    const int adv = fm.horizontalAdvance(line);
    const QRect ink = InkOf(font, line);
    int x0 = box.left();
    if (align & Qt::AlignRight) x0 = box.right() + 1 - adv;
    else if (align & Qt::AlignHCenter) x0 = box.left() + (box.width() - adv) / 2;
    o.left = std::max(o.left, box.left() - (x0 + ink.left()));
    o.right = std::max(o.right, x0 + ink.right() + 1 - (box.right() + 1));
    const int baseline = y0 + i * fm.lineSpacing() + fm.ascent();
    o.top = std::max(o.top, box.top() - (baseline + ink.top()));
    o.bottom = std::max(o.bottom, baseline + ink.bottom() + 1 - (box.bottom() + 1));
  }
  return o;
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
      if (RichText(l)) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        if (l->wordWrap()) {
          doc.setTextWidth(cr.width());
          if (doc.idealWidth() > cr.width() + 0.5) add(l, "width", doc.toPlainText(), int(doc.idealWidth() + 0.99), cr.width());
          if (doc.size().height() > cr.height() + 0.5)
            add(l, "height", doc.toPlainText(), int(doc.size().height() + 0.99), cr.height());
        } else {
          const int need = int(doc.idealWidth() + 0.99);
          if (need > cr.width()) add(l, "width", doc.toPlainText(), need, cr.width());
        }
        continue;
      }
      const QString text = l->buddy() ? Drawn(l->text()) : l->text();
      const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
      if (l->wordWrap()) {
        const QRect br = fm.boundingRect(QRect(0, 0, cr.width(), 100000), int(align) | Qt::TextWordWrap, text);
        if (br.width() > cr.width()) add(l, "width", text, br.width(), cr.width());
        // The lines' ink: the first line's top and the last line's foot.
        const QRect ink = InkOf(l->font(), text);
        const int needH = br.height() - (fm.ascent() + ink.top() > 0 ? fm.ascent() + ink.top() : 0) -
                          std::max(0, fm.descent() - ink.bottom() - 1);
        if (needH > cr.height()) add(l, "height", text, needH, cr.height());
      } else {
        const Overflow o = InkOverflow(w->font(), text, cr, align);
        if (o.Wide()) add(l, "width", text, cr.width() + o.left + o.right, cr.width());
        if (o.High()) add(l, "height", text, cr.height() + o.top + o.bottom, cr.height());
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
      if (qobject_cast<QCheckBox*>(b)) se = QStyle::SE_CheckBoxContents;
      else if (qobject_cast<QRadioButton*>(b)) se = QStyle::SE_RadioButtonContents;
      QRect cr = b->style()->subElementRect(se, &opt, b);
      if (!b->icon().isNull()) cr.setWidth(cr.width() - b->iconSize().width() - 4);
      // A push button centres its text; a check or radio box's text follows
      // its indicator.
      Qt::Alignment align = Qt::AlignVCenter | Qt::AlignHCenter;
      if (se != QStyle::SE_PushButtonContents) {
        align = QStyle::visualAlignment(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter);
        cr.setTop(0);
        cr.setBottom(b->height() - 1);
      }
      const Overflow o = InkOverflow(w->font(), text, cr, align);
      if (o.Wide()) add(b, "width", text, cr.width() + o.left + o.right, cr.width());
      const Overflow v = InkOverflow(w->font(), text, QRect(0, 0, b->width(), b->height()), Qt::AlignVCenter | Qt::AlignHCenter);
      if (v.High()) add(b, "height", text, b->height() + v.top + v.bottom, b->height());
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
        const int need = fm.horizontalAdvance(text.trimmed()) + (c->itemIcon(i).isNull() ? 0 : c->iconSize().width() + 4);
        if (need > given)
          add(c, QStringLiteral("item %1 width").arg(i), text, need, given);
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
      add(w, "parent edge", wide ? QStringLiteral("%1 px wide").arg(w->width()) : QStringLiteral("%1 px high").arg(w->height()),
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
