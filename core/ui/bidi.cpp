#include "core/ui/bidi.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTextDocument>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace core {
namespace {

constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kRightToLeftIsolate = 0x2067;
constexpr char16_t kPopDirectionalIsolate = 0x2069;
constexpr char16_t kLeftToRightMark = 0x200E;
constexpr char16_t kRightToLeftMark = 0x200F;

bool IsRightToLeftLetter(QChar c) {
  return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
}

// A right-to-left letter or digit; the Persian question mark, comma and
// semicolon are right to left too but make no word of their own.
bool IsRightToLeftWordChar(QChar c) { return IsRightToLeftLetter(c) && !c.isPunct(); }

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

QString PositionDisplayText(const QString& latitude, const QString& longitude) {
  return RightToLeftLine(LeftToRightIsolate(latitude) + QLatin1Char(' ') + LeftToRightIsolate(longitude));
}

namespace {

bool IsDirectionControl(char16_t c) { return c == kLeftToRightMark || c == kRightToLeftMark || (c >= 0x2066 && c <= 0x2069) || (c >= 0x202A && c <= 0x202E); }

// Marks and symbols that stay outside a Latin run's isolate when they stand
// at its edge, so that they take the line's direction: the "=" between a
// Persian label and its value, the brackets, the comma after "18.9km" and
// the full stop that ends a sentence, and the Persian comma and semicolon
// (U+060C, U+061B) that end the word before a value. Anything else touching
// the run (the "/" of a path, a sign, the "°" or "%" after a number) belongs
// to it.
bool StaysBeforeRun(QChar c) {
  return c.isSpace() || QStringView(u"([{=:,;<>\u060C\u061B").contains(c);
}
bool StaysAfterRun(QChar c) {
  return c.isSpace() || QStringView(u")]}=:,;<>.!?\u060C\u061B").contains(c);
}

// For each bracket of a piece, the index of its partner (-1 when it has none).
std::vector<qsizetype> BracketPartners(QStringView piece) {
  std::vector<qsizetype> partner(size_t(piece.size()), -1);
  std::vector<qsizetype> open;
  for (qsizetype k = 0; k < piece.size(); ++k) {
    const char16_t c = piece[k].unicode();
    if (c == u'(' || c == u'[' || c == u'{') {
      open.push_back(k);
    } else if ((c == u')' || c == u']' || c == u'}') && !open.empty()) {
      partner[size_t(k)] = open.back();
      partner[size_t(open.back())] = k;
      open.pop_back();
    }
  }
  return partner;
}

bool IsLatinOrDigit(QChar c) {
  return c.direction() == QChar::DirL || c.direction() == QChar::DirEN || c.direction() == QChar::DirAN;
}

// A piece of a line between right-to-left words: the part of it from its
// first to its last Latin letter or digit, with what touches them and the
// partners of the brackets inside, is isolated left to right; blanks and
// the marks at its edges stay outside.
void IsolatePiece(QStringView piece, QString& out) {
  qsizetype first = -1, last = -1;
  for (qsizetype k = 0; k < piece.size(); ++k)
    if (IsLatinOrDigit(piece[k])) {
      if (first < 0) first = k;
      last = k;
    }
  if (first < 0) {
    out += piece;
    return;
  }
  while (first > 0 && !StaysBeforeRun(piece[first - 1])) --first;
  while (last + 1 < piece.size() && !StaysAfterRun(piece[last + 1])) ++last;
  const std::vector<qsizetype> partner = BracketPartners(piece);
  for (bool grown = true; grown;) {
    grown = false;
    for (qsizetype k = first; k <= last; ++k) {
      const qsizetype p = partner[size_t(k)];
      if (p >= 0 && (p < first || p > last)) {
        first = std::min(first, p);
        last = std::max(last, p);
        grown = true;
      }
    }
  }
  out += piece.left(first);
  out += QChar(kLeftToRightIsolate);
  out += piece.mid(first, last + 1 - first);
  out += QChar(kPopDirectionalIsolate);
  out += piece.mid(last + 1);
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

// Appends a part of a right-to-left line with its Latin runs isolated (see
// MixedDisplayText).
void MixedDisplayPart(QStringView line, QString& out) {
  qsizetype i = 0;
  while (i < line.size()) {
    if (IsRightToLeftLetter(line[i])) {
      // A right-to-left word with the marks that belong to it.
      while (i < line.size() && (IsRightToLeftLetter(line[i]) || ContinuesWord(line[i]))) out += line[i++];
      continue;
    }
    qsizetype end = i;
    while (end < line.size() && !IsRightToLeftLetter(line[end])) ++end;
    QStringView run = line.mid(i, end - i);
    // A bracket whose partner lies across a right-to-left word stays outside
    // the isolates, so that the pair encloses the words in the line's own
    // direction; the pieces between such brackets are isolated one by one.
    const std::vector<bool> unmatched = UnmatchedBrackets(run);
    // A Persian comma between values outside any bracket pair
    // ("60، 2500، 25") parts them as a Persian word does: each is isolated by
    // itself, so the list reads right to left. Isolated together they stood
    // left to right, the last value read first.
    std::vector<bool> parts = unmatched;
    int depth = 0;
    for (qsizetype k = 0; k < run.size(); ++k) {
      const char16_t c = run[k].unicode();
      if (unmatched[size_t(k)]) continue;
      if (c == u'(' || c == u'[' || c == u'{') ++depth;
      else if (c == u')' || c == u']' || c == u'}') --depth;
      else if (depth == 0 && c == u'\u060C') parts[size_t(k)] = true;
    }
    qsizetype from = 0;
    for (qsizetype k = 0; k <= run.size(); ++k) {
      if (k < run.size() && !parts[size_t(k)]) continue;
      IsolatePiece(run.mid(from, k - from), out);
      if (k < run.size()) out += run[k];
      from = k + 1;
    }
    i = end;
  }
}

bool IsPathSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// A word that begins a path: "/", "\\", "./", "../", "~/" or a drive ("C:\\").
bool StartsPath(QStringView w) {
  if (w.isEmpty()) return false;
  if (IsPathSeparator(w[0])) return true;
  for (QStringView lead : {QStringView(u"./"), QStringView(u".\\"), QStringView(u"../"), QStringView(u"..\\"), QStringView(u"~/")})
    if (w.startsWith(lead)) return true;
  return w.size() >= 3 && w[0].isLetter() && w[0].unicode() < 128 && w[1] == u':' && IsPathSeparator(w[2]);
}

bool HasPathSeparator(QStringView w) { return std::any_of(w.begin(), w.end(), IsPathSeparator); }

// A separator with a right-to-left letter beside it: a folder or file of a
// Persian name ("/tmp/نقشه/a.map", "../تصویر1.bmp"). The program's own texts
// set a slash between words apart by blanks ("پایین / راست").
bool NamesRightToLeftPart(QStringView w) {
  for (qsizetype k = 0; k < w.size(); ++k)
    if (IsPathSeparator(w[k]) && ((k > 0 && IsRightToLeftLetter(w[k - 1])) || (k + 1 < w.size() && IsRightToLeftLetter(w[k + 1]))))
      return true;
  return false;
}

// Marks that end a clause of a sentence after a word ("path: why", "x.map؟").
bool EndsClauseMark(QChar c) { return QStringView(u":,;!?\u060C\u061B\u061F").contains(c); }
bool EndsClause(QStringView w) { return !w.isEmpty() && (EndsClauseMark(w.back()) || (w.back() == u'.' && w.size() > 1 && w[w.size() - 2] != u'.')); }

// A word ending in a file's extension ("1.txt", "demo.map:"): a '.' after
// something, then Latin letters or digits to the end (clause marks aside).
bool HasExtension(QStringView w) {
  while (!w.isEmpty() && EndsClauseMark(w.back())) w.chop(1);
  const qsizetype dot = w.lastIndexOf(u'.');
  if (dot <= 0 || dot + 1 >= w.size()) return false;
  for (const QChar c : w.mid(dot + 1))
    if (c.unicode() >= 128 || !c.isLetterOrNumber()) return false;
  return true;
}

// The file paths of a line that hold a right-to-left name: where each
// begins and ends. A path begins with "/", "\\", "./", "../", "~/" or a
// drive, and is whitespace-free words joined by single blanks
// ("/tmp/my maps/نقشه/x.txt"): it takes the words before it that hold a
// separator back to the word that begins a path, the words after it that
// hold one, and, when its last name has no extension yet, the words up to
// the one that ends in an extension ("مسیر 1.txt"). A tab, a line break or a
// no-break space, and a mark that ends a clause (the colon of "path: why", a
// question mark, a full stop), end it; brackets and quotes at its ends stay
// outside it.
struct Span {
  qsizetype begin, end;
};
std::vector<Span> RightToLeftNamedPaths(QStringView line) {
  struct Word {
    qsizetype begin, end;
    bool joined;  // only blanks between it and the next word
  };
  std::vector<Word> words;
  for (qsizetype i = 0; i < line.size();) {
    if (line[i].isSpace()) {
      ++i;
      continue;
    }
    qsizetype e = i;
    while (e < line.size() && !line[e].isSpace()) ++e;
    qsizetype n = e;
    while (n < line.size() && line[n] == u' ') ++n;
    words.push_back({i, e, n > e && n < line.size() && !line[n].isSpace()});
    i = e;
  }
  const auto word = [&](size_t k) { return line.mid(words[k].begin, words[k].end - words[k].begin); };
  std::vector<Span> paths;
  for (size_t i = 0; i < words.size(); ++i) {
    if (!NamesRightToLeftPart(word(i))) continue;
    size_t first = i, last = i;
    while (!StartsPath(word(first)) && first > 0 && words[first - 1].joined && HasPathSeparator(word(first - 1)) &&
           !EndsClause(word(first - 1)) && (paths.empty() || words[first - 1].begin >= paths.back().end))
      --first;
    // Only a path that begins as one: a name with a slash between Persian
    // words ("ایستگاه/رله", a unit's) reads right to left as before.
    if (!StartsPath(word(first))) continue;
    while (!EndsClause(word(last)) && words[last].joined && HasPathSeparator(word(last + 1))) ++last;
    QStringView lastWord = word(last);
    const QStringView name = lastWord.mid(std::max(lastWord.lastIndexOf(u'/'), lastWord.lastIndexOf(u'\\')) + 1);
    if (!EndsClause(lastWord) && !HasExtension(name))
      for (size_t j = last; words[j].joined && !EndsClause(word(j)); ++j)
        if (HasExtension(word(j + 1))) {
          last = j + 1;
          break;
        }
    Span span{words[first].begin, words[last].end};
    QStringView shown = line.mid(span.begin, span.end - span.begin);
    while (!shown.isEmpty() && EndsClause(shown)) shown.chop(1);
    while (!shown.isEmpty() && QStringView(u"([{\u00AB\"'").contains(shown.front())) shown = shown.mid(1);
    for (const auto& [open, close] : {std::pair(u'(', u')'), std::pair(u'[', u']'), std::pair(u'{', u'}')})
      while (!shown.isEmpty() && shown.back() == close && shown.count(QChar(close)) > shown.count(QChar(open))) shown.chop(1);
    while (!shown.isEmpty() && QStringView(u"\u00BB\"'").contains(shown.back())) shown.chop(1);
    span.begin = shown.data() - line.data();
    span.end = span.begin + shown.size();
    if (span.end > span.begin) paths.push_back(span);
    i = last;
  }
  return paths;
}

QString MixedDisplayLine(const QString& line) {
  bool anyRightToLeft = false, anyLatin = false;
  for (const QChar c : line) {
    if (IsDirectionControl(c.unicode())) return line;  // composed for display already
    anyRightToLeft = anyRightToLeft || IsRightToLeftLetter(c);
    anyLatin = anyLatin || IsLatinOrDigit(c);
  }
  if (!anyRightToLeft) return line;
  // A path that holds a Persian name reads left to right whole, each name
  // with a mark after it, as LeftToRightIsolate shows it: with its Latin runs
  // isolated one by one, its Persian names were ordered right to left
  // between them ("/tmp/مسیر/نقشه 1.txt" for "/tmp/نقشه/مسیر 1.txt").
  const std::vector<Span> paths = RightToLeftNamedPaths(line);
  bool anyWord = false;
  for (qsizetype k = 0, p = 0; k < line.size(); ++k) {
    while (p < qsizetype(paths.size()) && paths[size_t(p)].end <= k) ++p;
    const bool inPath = p < qsizetype(paths.size()) && paths[size_t(p)].begin <= k;
    anyWord = anyWord || (!inPath && IsRightToLeftWordChar(line[k]));
  }
  // A path with only the Persian question mark after it ("/tmp/a.net؟"):
  // the line reads left to right, the mark after the path.
  if (!anyWord) {
    if (!paths.empty()) return LeftToRightIsolate(line);
    return anyLatin ? QChar(kLeftToRightIsolate) + line + QChar(kPopDirectionalIsolate) : line;
  }
  QString out = QString(QChar(kRightToLeftMark));
  qsizetype from = 0;
  for (const Span& path : paths) {
    MixedDisplayPart(QStringView(line).mid(from, path.begin - from), out);
    out += LeftToRightIsolate(line.mid(path.begin, path.end - path.begin));
    from = path.end;
  }
  MixedDisplayPart(QStringView(line).mid(from), out);
  return out;
}

}  // namespace

namespace {

// Each line of a text (ended by LF or CR LF) through `display`, its line end
// kept as it was.
template <class Display>
QString EachLine(const QString& text, Display display) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    const bool cr = line.endsWith(QLatin1Char('\r'));
    if (cr) line.chop(1);
    line = display(line);
    if (cr) line += QLatin1Char('\r');
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString MixedDisplayText(const QString& text) {
  if (text.isEmpty()) return text;
  return EachLine(text, MixedDisplayLine);
}

QString BoxDisplayText(const QString& text) {
  return EachLine(MixedDisplayText(text), [](const QString& line) {
    bool latin = false, rightToLeft = false, marked = false;
    for (const QChar c : line) {
      latin = latin || IsLatinOrDigit(c);
      rightToLeft = rightToLeft || IsRightToLeftLetter(c);
      marked = marked || IsDirectionControl(c.unicode());
    }
    if (!latin || rightToLeft || marked) return line;
    return QChar(kLeftToRightIsolate) + line + QChar(kPopDirectionalIsolate);
  });
}

QString RightToLeftIsolatedLines(const QString& text) {
  return EachLine(text, [](const QString& line) {
    if (std::none_of(line.cbegin(), line.cend(), IsRightToLeftLetter)) return line;
    return QChar(kRightToLeftIsolate) + MixedDisplayLine(line) + QChar(kPopDirectionalIsolate);
  });
}

QString ItemDisplayText(const QString& text) {
  if (text.isEmpty()) return text;
  const char16_t first = text.front().unicode();
  if (IsDirectionControl(first)) return text;
  if (text.isRightToLeft()) return MixedDisplayText(text);
  return LeftToRightIsolate(text);
}

QString PathTitleDisplayText(const QString& title) {
  const bool path = title.startsWith(QLatin1String("../")) || title.startsWith(QLatin1Char('/'));
  return path && title.isRightToLeft() ? LeftToRightIsolate(title) : title;
}

namespace {

// The text a child window's title bar shows: a title that is a path (a
// picture's "../تصویر1.bmp", as the program shortens a file's path) reads
// left to right whole, as a path does; taken for a right-to-left line by its
// first letter, its "../" went to the far end ("1.bmpتصویر/.."). Other titles
// as ItemDisplayText says.
QString TitleDisplayText(const QString& title) {
  const QString path = PathTitleDisplayText(title);
  return path != title ? path : ItemDisplayText(title);
}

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
  // A list row of one line is as tall as a line holding both Latin and
  // Persian letters of its font, whatever its own text: a Latin name's row
  // was taller than a Persian one's (their letters come from fonts of other
  // heights), so a list mixing them had rows of two heights. A text that
  // needs more keeps its own height.
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type != CT_ItemViewItem) return result;
    const auto* o = qstyleoption_cast<const QStyleOptionViewItem*>(option);
    if (!o || !(o->features & QStyleOptionViewItem::HasDisplay) || o->text.contains(QLatin1Char('\n')))
      return result;
    QStyleOptionViewItem line(*o);
    line.text = QStringLiteral("Xg\u06AF\u06CC");
    result.setHeight(std::max(result.height(), QProxyStyle::sizeFromContents(type, &line, size, widget).height()));
    return result;
  }
  // The title bars of child windows (a picture window's "../demo.jpg").
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if (control == CC_TitleBar && option && option->direction == Qt::RightToLeft) {
      if (const auto* o = qstyleoption_cast<const QStyleOptionTitleBar*>(option)) {
        const QString shown = TitleDisplayText(o->text);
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

QString WithoutDisplayMarks(const QString& text) {
  QString plain = text;
  plain.removeIf([](QChar c) {
    const char16_t u = c.unicode();
    return u == kLeftToRightMark || u == kRightToLeftMark || (u >= 0x2066 && u <= 0x2069);
  });
  return plain;
}

void CopyShownTextPlain(QWidget* control) {
  // The control's own copy puts its text on the clipboard as shown; it is put
  // back plain at once. Only a copy made from this control while its window
  // is the active one: what another program puts there is left as it is.
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, control, [control] {
    if (QApplication::focusWidget() != control || QApplication::activeWindow() != control->window()) return;
    QClipboard* board = QGuiApplication::clipboard();
    const QString shown = board->text();
    const QString plain = WithoutDisplayMarks(shown);
    if (plain != shown) board->setText(plain);
  });
}

namespace {
// Hands the window manager, which draws the title bars of top-level windows,
// a right-to-left window's title as MixedDisplayText shows it, when the
// title begins right to left: "خواص ../demo.map" (the map's properties) was
// drawn "demo.map/.. خواص", its "../" at the far end. A title that is a path
// (the main window's "../پروژه.net - Zavrel" for a project of a Persian name)
// reads left to right whole, as a child window's does. The title the window
// holds stays as it was set.
class TitleDisplayFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The message boxes Qt's own dialogs raise (the save dialog's "تصویر
    // 1.jpg از قبل موجود است." before it replaces a file) show their text as
    // the program's boxes do (BoxDisplayText), so a file name in the
    // sentence keeps its order; it read "تصویر jpg.1". A text composed for
    // display already stays as it is.
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched); box && box->layoutDirection() == Qt::RightToLeft) {
        const QString text = box->text();
        const bool rich = box->textFormat() == Qt::RichText || (box->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (!rich) {
          const QString shown = BoxDisplayText(text);
          if (shown != text) box->setText(shown);
        }
      }
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Show) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w->isWindow() && w->windowHandle() && w->layoutDirection() == Qt::RightToLeft) {
        const QString title = w->windowTitle();
        if (title.isRightToLeft() && !IsDirectionControl(title.front().unicode())) {
          const QString shown = TitleDisplayText(title);
          if (w->windowHandle()->title() != shown) w->windowHandle()->setTitle(shown);
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

void InstallTitleDisplayFilter() {
  static TitleDisplayFilter* filter = nullptr;
  if (!filter && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    filter = new TitleDisplayFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
  }
}

void InstallItemDisplayStyle() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setStyle(NewItemDisplayStyle());
  InstallTitleDisplayFilter();
}

}  // namespace core
