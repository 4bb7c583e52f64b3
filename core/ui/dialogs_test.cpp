#include "core/ui/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/numbertext.h"
#include "core/programsettings.h"
#include "core/ports.h"
#include "core/ui/inputs.h"
#include "testsupport/dialogworkarea.h"
#include "testsupport/testsupport.h"

namespace {

// Replaces the dialogs for one test and records what they were asked.
struct FakeDialogs {
  core::FileDialogRequest lastFile;
  QString fileAnswer;
  bool colorOk = false;
  uint32_t colorAnswer = 0;
  std::array<uint32_t, 16> customSeen{};
  bool fontOk = false;
  int32_t heightSeen = 0, heightAnswer = 0;
  core::DialogRunner old;
  FakeDialogs() {
    core::DialogRunner r;
    r.file = [this](QWidget*, const core::FileDialogRequest& q) {
      lastFile = q;
      return fileAnswer;
    };
    r.color = [this](QWidget*, uint32_t, uint32_t* chosen) {
      customSeen = core::CustomColors();
      if (colorOk) *chosen = colorAnswer;
      core::CustomColors()[1] = 0x123456;  // the user defines a custom colour
      return colorOk;
    };
    r.font = [this](QWidget*, QString* face, int32_t* height, int32_t* weight, bool*) {
      heightSeen = *height;
      if (fontOk) {
        *face = QStringLiteral("DejaVu Sans");
        *height = heightAnswer;
        *weight = 400;
      }
      return fontOk;
    };
    old = core::SetDialogRunner(r);
  }
  ~FakeDialogs() { core::SetDialogRunner(old); }
};

TEST(PickOpenFile, InitialFolderAndName) {
  QTemporaryDir dir;
  const QString existing = dir.filePath("a.map");
  ASSERT_TRUE(testsupport::WriteWholeFile(existing, "x"));
  FakeDialogs d;
  d.fileAnswer = existing;
  EXPECT_EQ(core::PickOpenFile(nullptr, existing, "Maps", "*.map", "Open", "map"), existing);
  EXPECT_EQ(QDir(d.lastFile.folder).absolutePath(), QDir(dir.path()).absolutePath());
  EXPECT_EQ(d.lastFile.name, QStringLiteral("a.map"));
  EXPECT_EQ(d.lastFile.filter, QStringLiteral("Maps (*.map)"));

  core::PickOpenFile(nullptr, dir.filePath("missing.map"), "Maps", "*.map", "Open", "map");
  EXPECT_EQ(QDir(d.lastFile.folder).absolutePath(), QDir(dir.path()).absolutePath());
  EXPECT_TRUE(d.lastFile.name.isEmpty());  // a file that does not exist is not preselected

  d.fileAnswer.clear();  // cancel
  EXPECT_TRUE(core::PickOpenFile(nullptr, QString(), "Maps", "*.map", "Open", "map").isEmpty());
  EXPECT_EQ(d.lastFile.folder, QDir::currentPath());
}

// A start path whose folder the program holds in another case (the object
// folder kept in lower case, a path stored by a project or written by hand)
// starts the dialog in that folder as it is spelt on the disk; the folder as
// given does not exist on a system that tells cases apart, and the dialog
// opened where the program started. A folder no spelling of which exists
// stays as given.
TEST(PickFileDialogs, StartInTheFolderAsItIsSpeltOnTheDisk) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString folder = root.filePath(QStringLiteral("Plans/Lake Objects"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(testsupport::WriteWholeFile(folder + QStringLiteral("/cover.cov"), "x"));
  const QString held = folder.toLower() + QStringLiteral("/cover.cov");
  ASSERT_FALSE(QFileInfo(folder.toLower()).isDir()) << "a file system that tells cases apart";
  FakeDialogs d;
  core::PickOpenFile(nullptr, held, "Coverage", "*.cov", "Open", "cov");
  EXPECT_EQ(d.lastFile.folder.toStdString(), folder.toStdString());
  EXPECT_EQ(d.lastFile.name, QStringLiteral("cover.cov"));
  core::PickSaveFile(nullptr, held, "Coverage", "*.cov", "Save", "cov");
  EXPECT_EQ(d.lastFile.name.toStdString(), (folder + QStringLiteral("/cover.cov")).toStdString());
  const QString nowhere = root.filePath(QStringLiteral("gone/cover.cov"));
  core::PickSaveFile(nullptr, nowhere, "Coverage", "*.cov", "Save", "cov");
  EXPECT_EQ(d.lastFile.name, nowhere);
}

// The move is told to the names held relative to the folder that was
// current, once, with both folders; a cancel or a file of the same folder
// moves nothing and tells nothing.
TEST(PickSaveFile, ChosenFolderBecomesCurrent) {
  QTemporaryDir dir;
  const QString before = QDir::currentPath();
  QStringList moves;
  const auto oldPort = core::CorePorts().CurrentFolderMoved;
  core::CorePorts().CurrentFolderMoved = [&](const QString& from, const QString& to) { moves << from << to; };
  FakeDialogs d;
  d.fileAnswer = dir.filePath("out.net");
  EXPECT_EQ(core::PickSaveFile(nullptr, "/x/in.net", "Nets", "*.net", "Save", "net"), d.fileAnswer);
  EXPECT_EQ(d.lastFile.name, QStringLiteral("/x/in.net"));
  EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
  EXPECT_EQ(moves, (QStringList{before, QDir::currentPath()}));
  EXPECT_TRUE(core::PickSaveFile(nullptr, "", "", "", "", "").size() > 0);  // the same folder again
  d.fileAnswer.clear();
  EXPECT_TRUE(core::PickSaveFile(nullptr, "", "", "", "", "").isEmpty());
  EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());  // cancel changes nothing
  EXPECT_EQ(moves.size(), 2);
  core::CorePorts().CurrentFolderMoved = oldPort;
  QDir::setCurrent(before);
}

// The save dialog itself: a name typed without an extension takes the
// extension of the file type chosen in the dialog, as the system's save
// dialog gives it; the caller's default extension stays for the type first
// shown and for a type of any extension. A report saved with the KML type
// chosen and the proposed name kept was written as a text file "name.txt".
TEST(PickSaveFile, ANameWithoutExtensionTakesTheChosenTypesExtension) {
  QTemporaryDir dir;
  const QString before = QDir::currentPath();
  const struct {
    const char* type;  // the file type chosen in the dialog; none: the first
    const char* typed;  // the name typed; none: the proposed one
    const char* chosen;
  } cases[] = {
      {nullptr, nullptr, "report.txt"},
      {"KML file (*.kml)", nullptr, "report.kml"},
      {"KML file (*.kml)", "net", "net.kml"},
      {"Text file (*.txt)", "net", "net.txt"},
      {"All files (*.*)", "net", "net.txt"},
      {"KML file (*.kml)", "net.log", "net.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type ? c.type : "first type") + " / " + (c.typed ? c.typed : "proposed"));
    bool answered = false;
    std::function<void()> answer = [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return QTimer::singleShot(20, answer);
      if (c.type) {
        // Picked in the dialog's list of file types, as the user picks it.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        const int i = types->findText(QString::fromLatin1(c.type));
        ASSERT_GE(i, 0);
        types->setCurrentIndex(i);
        Q_EMIT types->activated(i);
        Q_EMIT types->textActivated(types->itemText(i));
      }
      if (c.typed) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromLatin1(c.typed));
      }
      answered = true;
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
    QTimer::singleShot(0, answer);
    const QString chosen = core::PickSaveFile(
        nullptr, dir.filePath(QStringLiteral("report")),
        core::FileFilters{{"Text file", "*.txt"}, {"KML file", "*.kml"}, {"All files", "*.*"}}, "Save", "txt");
    EXPECT_TRUE(answered);
    EXPECT_EQ(QFileInfo(chosen).fileName().toStdString(), c.chosen);
  }
  QDir::setCurrent(before);
}

// A name without a folder is proposed in the current folder, the one the
// last file chosen made current, as the system's save dialog proposes it.
// Qt's dialog opened where a dialog had last been shown instead: the horizon
// table, proposed in the program folder and saved into the project's folder,
// left the next picture's "Picture1" proposed in the program folder.
TEST(PickSaveFile, ANameWithoutAFolderIsProposedInTheCurrentFolder) {
  QTemporaryDir shownBefore, current;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(current.path()));
  QString shownIn, proposed;
  std::function<void()> answer = [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return QTimer::singleShot(20, answer);
    shownIn = dialog->directory().canonicalPath();
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) proposed = name->text();
    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
  };
  QTimer::singleShot(0, answer);
  core::PickSaveFile(nullptr, QDir(shownBefore.path()).filePath(QStringLiteral("horizon")), "Text", "*.txt", "Export",
                     "txt");
  EXPECT_EQ(shownIn.toStdString(), QDir(shownBefore.path()).canonicalPath().toStdString());
  QTimer::singleShot(0, answer);
  core::PickSaveFile(nullptr, QStringLiteral("Picture1"), "Picture", "*.bmp", "Save picture", "bmp");
  EXPECT_EQ(shownIn.toStdString(), QDir(current.path()).canonicalPath().toStdString());
  EXPECT_EQ(proposed, QStringLiteral("Picture1"));
  QDir::setCurrent(before);
}

TEST(PickColor, CancelKeepsTheColourAndCustomColoursLast) {
  core::CustomColors().fill(0);
  FakeDialogs d;
  EXPECT_EQ(core::PickColor(nullptr, 0x00FF8040), 0x00FF8040u);  // cancelled
  EXPECT_EQ(d.customSeen[0], 0x0F0F0Fu);                         // greys 15, 31 ... 255
  EXPECT_EQ(d.customSeen[15], 0xFFFFFFu);
  d.colorOk = true;
  d.colorAnswer = 0x000000FF;
  EXPECT_EQ(core::PickColor(nullptr, 0), 0x000000FFu);
  EXPECT_EQ(d.customSeen[1], 0x123456u);  // the first call's custom colour is offered again
}

// On a screen of 683 x 384 (1,366 x 768 at a scale of 2) Qt's colour
// dialog stood taller than the work area, its OK and Cancel below the
// screen's foot. It opens inside the work area, its contents scrolling, its
// buttons in reach.
TEST(PickColor, TheDialogsButtonsAreInReachOnASmallScreen) {
  core::CustomColors().fill(0);
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 683, 384));
  int buttons = 0;
  QTimer::singleShot(0, [&] {
    buttons = screen.ExpectModalButtonsInReach();
    if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  EXPECT_EQ(core::PickColor(screen.Owner(), 0x00FF8040), 0x00FF8040u);  // cancelled
  EXPECT_EQ(buttons, 2);
}

// The same for the file dialogs: on 683 x 384 the open dialog's file type
// row and Cancel lay below the screen's foot.
TEST(PickOpenFile, TheDialogsButtonsAreInReachOnASmallScreen) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 683, 384));
  QTemporaryDir dir;
  int buttons = 0;
  QTimer::singleShot(0, [&] {
    buttons = screen.ExpectModalButtonsInReach();
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    const QRect onScreen(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
    EXPECT_TRUE(screen.Work().contains(onScreen)) << onScreen.bottom();
    dialog->reject();
  });
  EXPECT_EQ(core::PickOpenFile(screen.Owner(), dir.filePath(QStringLiteral("a.txt")), "Text", "*.txt", "Open", ""),
            QString());
  EXPECT_EQ(buttons, 2);
}

TEST(PickFont, PointsAndPixelHeights) {
  EXPECT_EQ(core::FontHeightFromPoints(8, 96), -11);  // 10.67 rounded
  EXPECT_EQ(core::FontPointsFromHeight(-16, 96), 12);
  core::DrawFont font{QStringLiteral("MS Sans Serif"), 8, true, false};
  FakeDialogs d;
  core::PickFont(nullptr, font);  // cancelled
  EXPECT_EQ(font.name, QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(font.size, 8);
  EXPECT_TRUE(font.bold);
  d.fontOk = true;
  d.heightAnswer = -16;
  core::PickFont(nullptr, font);
  EXPECT_EQ(font.name, QStringLiteral("DejaVu Sans"));
  EXPECT_FALSE(font.bold);
  EXPECT_GT(font.size, 0);

  // The program's drawing font.
  core::ProgramSettings().DrawFontName = QStringLiteral("Tahoma");
  core::ProgramSettings().DrawFontbold = -1;
  core::PickFont(nullptr);
  EXPECT_EQ(core::ProgramSettings().DrawFontName, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(core::ProgramSettings().DrawFontbold, 0);
}

// The font dialog on a screen of 683 x 384 (1,366 x 768 at a scale of 2), as
// the colour and file dialogs: its OK and Cancel stood below the screen's
// foot. Cancel keeps the font.
TEST(PickFont, TheDialogsButtonsAreInReachOnASmallScreen) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 683, 384));
  core::DrawFont font{QStringLiteral("DejaVu Sans"), 8, true, false};
  int buttons = 0;
  QTimer::singleShot(0, [&] {
    buttons = screen.ExpectModalButtonsInReach();
    if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  core::PickFont(screen.Owner(), font);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(font.size, 8);
  EXPECT_TRUE(font.bold);
  // OK takes the font the dialog shows.
  QFont chosen;
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
      dialog->accept();
      chosen = dialog->selectedFont();
    }
  });
  core::PickFont(screen.Owner(), font);
  EXPECT_EQ(font.name, chosen.family());
  EXPECT_EQ(font.bold, chosen.bold());
  EXPECT_EQ(font.italic, chosen.italic());
}

TEST(PickFolder, StartFolderOnlyWhenItExists) {
  QTemporaryDir dir;
  FakeDialogs d;
  d.fileAnswer = dir.path();
  EXPECT_EQ(core::PickFolder(nullptr, "Folder", 64, dir.path()), dir.path());
  EXPECT_EQ(d.lastFile.folder, dir.path());
  core::PickFolder(nullptr, "Folder", 0, dir.filePath("nope"));
  EXPECT_TRUE(d.lastFile.folder.isEmpty());
}

TEST(ReadTextBoxInRange, ClampsAndColoursOutOfRange) {
  struct Case {
    const char* text;
    double value;
    bool red;
  } cases[] = {{"150", 100, true}, {"50", 50, false}, {"abc", 0, false},
               {"-5", 0, true},    {"0", 0, false},   {"100", 100, false},
               {"nan", 0, false},  {"inf", 0, false}};  // "nan" and "inf" are no numbers
  QLineEdit box;
  for (const Case& c : cases) {
    box.setText(QString::fromLatin1(c.text));
    EXPECT_DOUBLE_EQ(core::ReadTextBoxInRange(0, 100, &box), c.value) << c.text;
    EXPECT_EQ(box.palette().color(QPalette::Text), c.red ? QColor(255, 0, 0) : QColor(0, 0, 0)) << c.text;
  }
  EXPECT_DOUBLE_EQ(core::ReadTextBoxInRange(5, 10, nullptr), 5);  // a missing box reads 0, clamped
}

TEST(SetTextSelectAll, TrimmedAndSelected) {
  QLineEdit box;
  core::SetTextSelectAll(12.5, &box);
  EXPECT_EQ(box.text(), QStringLiteral("12.5"));
  EXPECT_EQ(box.selectedText(), QStringLiteral("12.5"));
  core::SetTextSelectAll(QStringLiteral("  abc "), &box);
  EXPECT_EQ(box.text(), QStringLiteral("abc"));
  EXPECT_EQ(box.selectionStart(), 0);
  EXPECT_EQ(box.selectedText(), QStringLiteral("abc"));
  // A single shows 7 digits, more where 7 would read back as another single.
  for (const float f : {9.264609f, 446.00625f, 1296.0125f, 10.000001f}) {
    core::SetTextSelectAll(f, &box);
    double read = 0;
    EXPECT_TRUE(core::ReadNumberText(box.text(), read)) << box.text().toStdString();
    EXPECT_EQ(float(read), f) << box.text().toStdString();
  }
  core::SetTextSelectAll(9.264609f, &box);
  EXPECT_EQ(box.text(), QStringLiteral("9.264609"));
}

// A number shows in the user's number form, as the user types it, and reads
// back as the same number: no group separator (fr_FR groups with a narrow
// no-break space, which the reading refuses), no digit lost, and the plain
// form where the locale's would read as no number (the Persian and Arabic
// exponent forms).
TEST(SetTextSelectAll, ANumberShowsInTheUsersFormAndReadsBackAsItself) {
  struct Shown {
    QLocale locale;
    const char16_t* twelveAndAHalf;
  } locales[] = {{QLocale::c(), u"12.5"},
                 {QLocale(QLocale::French, QLocale::France), u"12,5"},
                 {QLocale(QLocale::Persian, QLocale::Iran), u"\u06F1\u06F2\u066B\u06F5"},
                 {QLocale(QLocale::Arabic, QLocale::SaudiArabia), u"\u0661\u0662\u066B\u0665"}};
  QLineEdit box;
  for (const Shown& l : locales) {
    QLocale::setDefault(l.locale);
    const std::string name = l.locale.name().toStdString();
    core::SetTextSelectAll(12.5, &box);
    EXPECT_EQ(box.text().toStdString(), QString::fromUtf16(l.twelveAndAHalf).toStdString()) << name;
    EXPECT_EQ(box.selectedText(), box.text()) << name;
    for (const double v : {12.5, -0.000123, 1e-7, 123456789.123, -1e21, 0.1 + 0.2}) {
      core::SetTextSelectAll(v, &box);
      double back = 0;
      EXPECT_TRUE(core::ReadNumberText(box.text(), back) && back == v)
          << name << " " << v << " shown " << box.text().toStdString() << " read " << back;
    }
    for (const float f : {12.5f, 446.00625f, 1e-7f, -9.264609f}) {
      core::SetTextSelectAll(f, &box);
      double back = 0;
      EXPECT_TRUE(core::ReadNumberText(box.text(), back) && float(back) == f)
          << name << " " << f << " shown " << box.text().toStdString();
    }
    for (const int i : {-32768, 12000, 2147483647}) {
      core::SetTextSelectAll(i, &box);
      double back = 0;
      EXPECT_TRUE(core::ReadNumberText(box.text(), back) && back == i) << name << " " << i << " shown "
                                                                       << box.text().toStdString();
    }
    core::SetTextSelectAll(QStringLiteral(" 12.5 "), &box);  // a text shows as it is
    EXPECT_EQ(box.text(), QStringLiteral("12.5")) << name;
  }
  QLocale::setDefault(QLocale::c());
}

TEST(ShowConversionTool, HandsTheBoxToTheRegisteredOpener) {
  QLineEdit a, b;
  std::vector<QLineEdit*> opened;
  core::CorePorts().OpenConversionTool = [&](QLineEdit* t) { opened.push_back(t); };
  core::ShowConversionTool(&a);
  core::ShowConversionTool(&b);
  EXPECT_EQ(opened, (std::vector<QLineEdit*>{&a, &b}));
  core::CorePorts().OpenConversionTool = nullptr;
}

// A greyed box, or one in a greyed frame, still passes a Shift-click to its
// window's handler: the tool opens for none of them, so nothing can write a
// value into a box the user cannot edit.
TEST(ShowConversionTool, OpensNothingForAGreyedBox) {
  QWidget frame;
  QLineEdit inFrame(&frame), greyed;
  greyed.setEnabled(false);
  frame.setEnabled(false);
  std::vector<QLineEdit*> opened;
  core::CorePorts().OpenConversionTool = [&](QLineEdit* t) { opened.push_back(t); };
  core::ShowConversionTool(&greyed);
  core::ShowConversionTool(&inFrame);
  core::CorePorts().OpenConversionTool = nullptr;
  EXPECT_TRUE(opened.empty());
}

}  // namespace
