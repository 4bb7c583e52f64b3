#include "core/ui/translate.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "core/messages.h"
#include "core/texts.h"
#include "core/ui/frmSplash.h"
#include "testsupport/labeltext.h"
#include "testsupport/shownline.h"

namespace {

// "$!" followed by the hex text of "کامل شده" (completed).
const char kStoredCompleted[] = "$!06A906270645064400200634062F0647";
QString Completed() { return core::ResolveText("06A906270645064400200634062F0647"); }

struct TestWindow : QWidget {
  QPushButton* Command1 = new QPushButton(QString::fromLatin1(kStoredCompleted), this);
  QPushButton* Command2 = new QPushButton(QStringLiteral("GPS"), this);
  QLabel* Label1 = new QLabel(QStringLiteral("$!"), this);
  QLabel* Label2 = new QLabel(QStringLiteral("$!0"), this);
  QLabel* Label3 = new QLabel(this);
  TestWindow() {
    setWindowTitle(QString::fromLatin1(kStoredCompleted));
    Command2->setToolTip(QString::fromLatin1(kStoredCompleted));
    QFont big = Label3->font();
    big.setPointSize(12);
    Label3->setFont(big);
    QFont small = Command2->font();
    small.setPointSize(8);
    Command2->setFont(small);
  }
};

TEST(TranslateForm, ResolvesStoredTextsOnceAndRaisesSmallFonts) {
  TestWindow w;
  core::TranslateForm(&w);
  EXPECT_EQ(w.windowTitle(), Completed());
  EXPECT_EQ(w.Command1->text(), Completed());
  EXPECT_EQ(w.Command2->text(), QStringLiteral("GPS"));  // plain captions stay
  EXPECT_EQ(w.Command2->toolTip(), Completed());
  EXPECT_EQ(w.Label1->text(), QStringLiteral("$!"));     // too short to be a stored text
  EXPECT_EQ(w.Label2->text(), QStringLiteral("$!0"));
  EXPECT_GE(w.Command2->font().pointSize(), 10);
  EXPECT_EQ(w.Label3->font().pointSize(), 12);
  EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(w.property("Tag").toString(), QStringLiteral("U"));

  // A second translation of the same window changes nothing.
  w.Command1->setText(QString::fromLatin1(kStoredCompleted));
  core::TranslateForm(&w);
  EXPECT_EQ(w.Command1->text(), QString::fromLatin1(kStoredCompleted));
  // A new window of the same design is translated again.
  TestWindow again;
  core::TranslateForm(&again);
  EXPECT_EQ(again.Command1->text(), Completed());
}

// A caption with a character code page 1256 lacks (the Arabic percent sign)
// shows it on screen; the code-page resolution, as files get it, gives '?'.
TEST(TranslateForm, CaptionsKeepCharactersTheCodePageLacks) {
  const char kContrast[] = "$!06A90646062A063106270633062A00200028066A0029";  // contrast (%)
  QWidget w;
  auto* label = new QLabel(QString::fromLatin1(kContrast), &w);
  core::TranslateForm(&w);
  EXPECT_EQ(label->text(), QString::fromUtf8("کنتراست (٪)"));
  EXPECT_EQ(core::ResolveCaption(QString::fromLatin1(kContrast)), QString::fromUtf8("کنتراست (?)"));
  EXPECT_EQ(core::ResolveScreenText(QStringLiteral("GPS")), QStringLiteral("GPS"));
}

TEST(TranslateForm, MenusOfTheMenuBar) {
  QMainWindow w;
  QMenu* file = w.menuBar()->addMenu(QString::fromLatin1(kStoredCompleted));
  QAction* item = file->addAction(QString::fromLatin1(kStoredCompleted));
  QMenu* sub = file->addMenu(QString::fromLatin1(kStoredCompleted));
  QAction* deep = sub->addAction(QString::fromLatin1(kStoredCompleted));
  QAction* plain = file->addAction(QStringLiteral("ZVpath"));
  core::TranslateForm(&w);
  EXPECT_EQ(file->title(), Completed());
  EXPECT_EQ(item->text(), Completed());
  EXPECT_EQ(sub->title(), Completed());
  EXPECT_EQ(deep->text(), Completed());
  EXPECT_EQ(plain->text(), QStringLiteral("ZVpath"));
}

TEST(ControlCaption, KindsAndStoredTexts) {
  QWidget w;
  auto* label = new QLabel(QStringLiteral("old"), &w);
  auto* button = new QPushButton(&w);
  auto* box = new QLineEdit(QStringLiteral("text"), &w);

  QString plain = QStringLiteral("plain");
  core::SetControlCaption(label, plain);  // a label takes only a resolved text
  EXPECT_EQ(label->text(), QStringLiteral("old"));
  QString stored = QString::fromLatin1(kStoredCompleted);
  core::SetControlCaption(label, stored);
  EXPECT_EQ(label->text(), Completed());
  EXPECT_EQ(stored, Completed());  // written back into the caller's text

  QString caption = QStringLiteral("  OK ");
  core::SetControlCaption(button, caption);
  EXPECT_EQ(button->text(), QStringLiteral("  OK "));
  EXPECT_EQ(core::GetControlCaption(button), QStringLiteral("OK"));
  EXPECT_TRUE(core::GetControlCaption(box).isEmpty());
  EXPECT_TRUE(core::GetControlCaption(nullptr).isEmpty());
  core::SetControlCaption(nullptr, caption);  // no control: nothing happens
}

// A child window of the multi-window area takes a plain caption on its frame,
// as a top-level window does (picture windows are named after their files).
TEST(ControlCaption, ChildWindowsOfTheWindowArea) {
  QMdiArea area;
  QMdiSubWindow* frame = area.addSubWindow(new QWidget);
  QString caption = QStringLiteral("../demo.jpg");
  core::SetControlCaption(frame, caption);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("../demo.jpg"));
  EXPECT_EQ(core::GetControlCaption(frame), QStringLiteral("../demo.jpg"));
}

TEST(ListHelpers, IndexesOutsideTheEntriesAreIgnored) {
  QComboBox combo;
  QListWidget list;
  for (QWidget* w : {static_cast<QWidget*>(&combo), static_cast<QWidget*>(&list)}) {
    core::AddListItem(w, QStringLiteral("a"));
    core::AddListItem(w, QStringLiteral("b"));
    EXPECT_EQ(core::GetListItem(w, 1), QStringLiteral("b"));
    EXPECT_TRUE(core::GetListItem(w, 2).isEmpty());
    EXPECT_TRUE(core::GetListItem(w, -1).isEmpty());
    core::SetListItem(w, 2, QStringLiteral("x"));
    core::SetListItem(w, 0, QStringLiteral("z"));
    EXPECT_EQ(core::GetListItem(w, 0), QStringLiteral("z"));
    EXPECT_TRUE(core::GetListItem(w, 2).isEmpty());
  }
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(list.count(), 2);
}

// Presses a button of the message box once it is shown.
void PressWhenShown(QMessageBox::StandardButton which) {
  QTimer::singleShot(50, [which] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (QAbstractButton* b = box->button(which)) b->click();
    } else {
      PressWhenShown(which);
    }
  });
}

TEST(MessageBox, ClosesTheSplashAndReturnsThePressedButton) {
  const core::MessageSink old = core::SetMessageSink(nullptr);
  core::BindMessageBox();
  auto* splash = new core::frmSplash;
  splash->show();
  ASSERT_EQ(core::frmSplash::Loaded(), splash);
  ASSERT_NE(core::SplashShown(), 0);
  PressWhenShown(QMessageBox::No);
  EXPECT_EQ(core::ShowMessage(QStringLiteral("?"), core::vbYesNo | core::vbQuestion), core::vbNo);
  EXPECT_EQ(core::frmSplash::Loaded(), nullptr);
  EXPECT_EQ(core::SplashShown(), 0);
  PressWhenShown(QMessageBox::Ok);
  EXPECT_EQ(core::ShowMessage(QStringLiteral("!"), core::vbOKOnly | core::vbExclamation), core::vbOK);
  core::SetMessageSink(old);
}

// A question asked from a floating window (the object editor, a tool window
// over the main window) gives the keyboard back to that window and to the
// control that had it once answered: the box has no owner, and left to the
// window system the keyboard went to the main window (or to none), so the
// next keys went to the map.
TEST(MessageBox, TheKeyboardGoesBackToTheWindowThatAsked) {
  const core::MessageSink old = core::SetMessageSink(nullptr);
  core::BindMessageBox();
  QMainWindow main;
  main.setCentralWidget(new QLineEdit);
  QWidget* tool = new QWidget(&main, Qt::Tool);
  new QLineEdit(tool);  // the control the window gives the keyboard first
  auto* second = new QLineEdit(tool);
  second->move(0, 40);
  main.show();
  tool->show();
  tool->activateWindow();
  second->setFocus();
  for (int i = 0; i < 20 && QApplication::activeWindow() != tool; ++i) QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), tool);
  ASSERT_EQ(QApplication::focusWidget(), second);
  PressWhenShown(QMessageBox::Yes);
  EXPECT_EQ(core::ShowMessage(QStringLiteral("?"), core::vbYesNo | core::vbQuestion), core::vbYes);
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), tool);
  EXPECT_EQ(QApplication::focusWidget(), second);
  core::SetMessageSink(old);
}

// The text a user selects in a message box and copies (a path it names, a
// figure) is the text as written: the direction marks and isolates that lay
// it out inside the right-to-left box stay on the screen. They went onto the
// clipboard, invisible, so a copied path was not found where it was pasted
// and a copied figure was no number in a number box.
TEST(MessageBox, ASelectionCopiedFromTheBoxCarriesNoDisplayMarks) {
  const core::MessageSink old = core::SetMessageSink(nullptr);
  core::BindMessageBox();
  // "file" /tmp/plans/demo.net "not found", then a figure after a Persian word.
  const QString prompt = QStringLiteral("\u0641\u0627\u06CC\u0644 /tmp/plans/demo.net \u06CC\u0627\u0641\u062A "
                                        "\u0646\u0634\u062F\n\u0627\u0631\u062A\u0641\u0627\u0639 = -5.4354\u00B0");
  QString copied, shown;
  // The user's copy, once the box is the active window: the text selected
  // with the mouse, then Ctrl+C.
  std::function<void()> copyWhenActive = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || QApplication::activeWindow() != box) return QTimer::singleShot(10, copyWhenActive);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label) {
      shown = label->text();
      label->setFocus();
      label->setSelection(0, int(shown.size()));
      QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
      QApplication::sendEvent(label, &copy);
      copied = QApplication::clipboard()->text();
    }
    box->button(QMessageBox::Ok)->click();
  };
  QTimer::singleShot(0, copyWhenActive);
  core::ShowMessage(prompt, core::vbOKOnly);
  core::SetMessageSink(old);
  ASSERT_NE(shown, prompt);  // the box shows the text with its layout marks
  EXPECT_EQ(copied, prompt);
}

// A message naming a path, as the box draws it: the path reads left to right
// as typed, its leading "/" on the left of "tmp" and no "/" after its end.
// Checked on the box's own label as drawn (a selectable label lays its text
// out through a document, not as a plain line): where a character of the
// path is replaced by one of the same width and kind, the drawing changes.
TEST(MessageBox, APathInAPersianSentenceIsDrawnAsTyped) {
  QFont mono(QStringLiteral("DejaVu Sans Mono"), 12);
  if (!QFontInfo(mono).fixedPitch()) GTEST_SKIP() << "no fixed-pitch font";
  const core::MessageSink old = core::SetMessageSink(nullptr);
  core::BindMessageBox();
  // "the file " /tmp/x/notanet.net " is not a network file of this program."
  const QString prompt = QString::fromUtf8("فایل /tmp/x/notanet.net فایل شبکه این برنامه نیست.");
  // The columns where the label's drawing changes when the character at
  // `at` of its text is replaced.
  const auto changedColumns = [](QLabel* label, qsizetype at, QChar by) {
    const QString shown = label->text();
    const QImage before = label->grab().toImage();
    QString other = shown;
    other[at] = by;
    label->setText(other);
    const QImage after = label->grab().toImage();
    label->setText(shown);
    int from = after.width(), to = -1;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y)
      for (int x = 0; x < std::min(before.width(), after.width()); ++x)
        if (before.pixel(x, y) != after.pixel(x, y)) from = std::min(from, x), to = std::max(to, x);
    return std::pair(from, to);
  };
  std::pair<int, int> slash, tee, end, word;
  std::function<void()> lookWhenShown = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return QTimer::singleShot(10, lookWhenShown);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      // One line, the label as wide as the text in that font, none of it cut off.
      label->setFont(mono);
      label->setWordWrap(false);
      label->adjustSize();
      const QString shown = label->text();
      const qsizetype at = shown.indexOf(QStringLiteral("/tmp"));
      slash = changedColumns(label, at, u':');  // both separators
      tee = changedColumns(label, at + 1, u'x');
      end = changedColumns(label, shown.indexOf(QStringLiteral(".net")) + 3, u'x');
      word = changedColumns(label, shown.indexOf(QString::fromUtf8("شبکه")), QChar(0x0633));
    }
    box->button(QMessageBox::Ok)->click();
  };
  QTimer::singleShot(0, lookWhenShown);
  core::ShowMessage(prompt, core::vbOKOnly);
  core::SetMessageSink(old);
  ASSERT_GE(slash.second, 0);
  ASSERT_GE(tee.second, 0);
  EXPECT_LT(slash.second, tee.first);  // "/" left of "tmp"
  EXPECT_LT(tee.second, end.first);    // the path's end further right
  EXPECT_LT(word.second, slash.first); // the sentence's next word left of the path
}

// Each style as the box shows it: its buttons, the one Enter presses, and
// the answer Escape and the close box give. A box with a Cancel button
// answers Cancel to both; a Yes/No box answers No; a box with one button,
// that button; the default button word picks the button Enter presses.
TEST(MessageBox, EachStyleGivesItsButtonsAndAnswersEnterEscapeAndTheCloseBox) {
  const core::MessageSink old = core::SetMessageSink(nullptr);
  core::BindMessageBox();
  struct Case {
    int32_t style;
    QMessageBox::StandardButtons buttons;
    int32_t enter, escape, closed;
  };
  using B = QMessageBox;
  const Case cases[] = {
      {core::vbOKOnly, B::Ok, core::vbOK, core::vbOK, core::vbOK},
      {core::vbOKCancel | core::vbExclamation, B::Ok | B::Cancel, core::vbOK, core::vbCancel, core::vbCancel},
      {core::vbOKCancel | core::vbDefaultButton2, B::Ok | B::Cancel, core::vbCancel, core::vbCancel, core::vbCancel},
      {core::vbAbortRetryIgnore | core::vbExclamation, B::Abort | B::Retry | B::Ignore, core::vbAbort, core::vbAbort,
       core::vbAbort},
      {core::vbAbortRetryIgnore | core::vbDefaultButton3, B::Abort | B::Retry | B::Ignore, core::vbIgnore,
       core::vbAbort, core::vbAbort},
      {core::vbYesNoCancel | core::vbQuestion, B::Yes | B::No | B::Cancel, core::vbYes, core::vbCancel, core::vbCancel},
      {core::vbYesNoCancel | core::vbDefaultButton2, B::Yes | B::No | B::Cancel, core::vbNo, core::vbCancel,
       core::vbCancel},
      {core::vbYesNo | core::vbQuestion, B::Yes | B::No, core::vbYes, core::vbNo, core::vbNo},
      {core::vbYesNo | core::vbCritical | core::vbDefaultButton2, B::Yes | B::No, core::vbNo, core::vbNo, core::vbNo},
      {core::vbRetryCancel, B::Retry | B::Cancel, core::vbRetry, core::vbCancel, core::vbCancel},
  };
  enum class Act { Enter, Escape, Close };
  for (const Case& c : cases) {
    for (const Act act : {Act::Enter, Act::Escape, Act::Close}) {
      QMessageBox::StandardButtons shown;
      std::function<void()> look = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return QTimer::singleShot(20, look);
        shown = box->standardButtons();
        if (act == Act::Close) {
          box->close();
        } else {
          QWidget* target = box->focusWidget() ? box->focusWidget() : box;
          const int key = act == Act::Enter ? Qt::Key_Return : Qt::Key_Escape;
          QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
          QApplication::sendEvent(target, &press);
          QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
          QApplication::sendEvent(target, &release);
        }
        // A box a key left open is closed without a button, seen as 0.
        QTimer::singleShot(200, box, [box] {
          if (box->isVisible()) box->done(-1);
        });
      };
      QTimer::singleShot(20, look);
      const int32_t answer = core::ShowMessage(QStringLiteral("?"), c.style);
      const int32_t expected = act == Act::Enter ? c.enter : act == Act::Escape ? c.escape : c.closed;
      EXPECT_EQ(shown, c.buttons) << "style " << c.style;
      EXPECT_EQ(answer, expected) << "style " << c.style << ", " << (act == Act::Enter ? "Enter" : act == Act::Escape ? "Escape" : "close box");
    }
  }
  core::SetMessageSink(old);
}

// A message longer than the screen is tall (a question naming hundreds of
// selected units) keeps the whole box, and so its buttons, on the screen:
// the text scrolls. A short message shows as before, without a scroll area.
TEST(MessageBox, ATextTallerThanTheScreenScrollsAndTheButtonsStayInReach) {
  const core::MessageSink old = core::SetMessageSink(nullptr);
  core::BindMessageBox();
  QStringList names;
  for (int k = 1; k <= 600; ++k) names << QStringLiteral("U%1\t").arg(k);
  struct Seen {
    bool shown = false, scrolls = false;
    QRect box, yes, screen;
    // The look that calls itself again until the box shows; owned here, so
    // the look holds itself only weakly and nothing is left behind.
    std::shared_ptr<std::function<void()>> step;
  };
  const auto look = [](QMessageBox::StandardButton press) {
    auto* seen = new Seen;
    seen->step = std::make_shared<std::function<void()>>();
    *seen->step = [seen, step = std::weak_ptr(seen->step), press] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) {
        if (const auto again = step.lock()) QTimer::singleShot(30, *again);
        return;
      }
      seen->shown = true;
      seen->scrolls = box->findChild<QScrollArea*>() != nullptr;
      seen->box = box->frameGeometry();
      if (QAbstractButton* yes = box->button(QMessageBox::Yes))
        seen->yes = QRect(yes->mapToGlobal(QPoint(0, 0)), yes->size());
      seen->screen = box->screen()->availableGeometry();
      box->button(press)->click();
    };
    QTimer::singleShot(30, *seen->step);
    return std::unique_ptr<Seen>(seen);
  };
  auto tall = look(QMessageBox::No);
  EXPECT_EQ(core::ShowMessage(QStringLiteral("Clear\r\n") + names.join(QString()), core::vbYesNo | core::vbQuestion),
            core::vbNo);
  ASSERT_TRUE(tall->shown);
  EXPECT_TRUE(tall->scrolls);
  EXPECT_LE(tall->box.height(), tall->screen.height()) << tall->box.height() << " " << tall->screen.height();
  EXPECT_TRUE(tall->screen.contains(tall->yes)) << tall->yes.y() << " " << tall->screen.bottom();
  auto shortOne = look(QMessageBox::Yes);
  EXPECT_EQ(core::ShowMessage(QStringLiteral("Clear U1?"), core::vbYesNo | core::vbQuestion), core::vbYes);
  ASSERT_TRUE(shortOne->shown);
  EXPECT_FALSE(shortOne->scrolls);
  core::SetMessageSink(old);
}

// A question quoting a path, in the program's own message box: the path reads
// left to right in one piece between the Persian word on the right and the
// question mark on the left. Shown bare, its first "/" went to the far end
// ("?tmp/zv/demo.dat/ رونویسی").
TEST(MessageBox, APathInAPersianQuestionShowsInItsOwnOrder) {
  const core::MessageSink old = core::SetMessageSink(nullptr);
  core::BindMessageBox();
  const QString word = QString::fromUtf8("رونویسی");
  const QString question = word + QStringLiteral(" /tmp/zv/demo.dat") + QString::fromUtf8("؟");
  QString shown;
  QFont font;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  QImage picture;
  std::function<void()> look = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return QTimer::singleShot(30, look);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      shown = label->text();
      font = label->font();
      direction = label->layoutDirection();
      picture = label->grab().toImage();
    }
    box->button(QMessageBox::Ok)->click();
  };
  QTimer::singleShot(30, look);
  core::ShowMessage(question, core::vbOKOnly);
  core::SetMessageSink(old);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(direction, Qt::RightToLeft);
  // Each text as the box's label lays it out: the pieces left to right.
  const auto readsInOrder = [&](const QString& text) {
    const testsupport::ShownLine line(text, font, direction);
    const qreal mark = line.Left(QString::fromUtf8("؟")), slash = line.Left(text.indexOf(QStringLiteral("/tmp"))),
                tmp = line.Left(QStringLiteral("tmp")), demo = line.Left(QStringLiteral("demo.dat")), persian = line.Left(word);
    return mark < slash && slash < tmp && tmp < demo && demo < persian;
  };
  EXPECT_TRUE(readsInOrder(shown)) << shown.toStdString();
  EXPECT_FALSE(readsInOrder(question));  // the bare text, as it once showed
  // The stored text is only wrapped for display.
  QString bare = shown;
  for (const char16_t c : {u'\u200F', u'\u2066', u'\u2069'}) bare.remove(QChar(c));
  EXPECT_EQ(bare, question);
}

// A message quoting a text from outside (a file or unit name, a server's
// answer) shows that text as given: one that looks like markup ("<b>",
// "&lt;", a heading, a picture) is not laid out as a web page in the box.
TEST(MessageBox, ATextThatLooksLikeMarkupIsShownAsGiven) {
  const core::MessageSink old = core::SetMessageSink(nullptr);
  core::BindMessageBox();
  const auto shownAs = [](const QString& prompt) {
    QString plain;
    QSize size;
    std::function<void()> look = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return QTimer::singleShot(30, look);
      if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        plain = testsupport::ShownLabelText(label);
        size = label->sizeHint();
      }
      box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(30, look);
    core::ShowMessage(prompt, core::vbOKOnly);
    return std::pair(plain, size);
  };
  const QSize line = shownAs(QStringLiteral("Cannot open unit Relay B.")).second;
  for (const QString& prompt : {QStringLiteral("Cannot open unit Relay <B>."), QStringLiteral("Cannot open a&lt;b.net"),
                                QStringLiteral("Server said: <h1>Not found</h1> <img src=\"/tmp/x.png\">")}) {
    const auto [plain, size] = shownAs(prompt);
    EXPECT_EQ(plain, prompt);
    EXPECT_LE(size.height(), line.height()) << prompt.toStdString();
  }
  core::SetMessageSink(old);
}

}  // namespace
