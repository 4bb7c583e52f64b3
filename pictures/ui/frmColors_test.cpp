#include "pictures/ui/frmColors.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLocale>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWindow>

#include "core/messages.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/ui/dialogs.h"
#include "pictures/colorscales.h"
#include "geodesy/geodesystate.h"
#include "testsupport/labeltext.h"

namespace pictures {
namespace {

class ColourDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ResetColorScales();
    ColorScaleRecord& s = ColorScales();
    s.ElevationColors = DefaultElevationColors();
    for (int i = 0; i < 11; ++i) s.ElevationThresholds[i] = int16_t(100 * i);
    s.ColorScaleMode = 1;
    core::ProgramSettings().StratLegend = 1;
    core::ProgramSettings().StratLegendCov = 2;
    core::ProgramSettings().RainbowNbCol = 12;
    core::DialogRunner runner;
    runner.file = [this](QWidget*, const core::FileDialogRequest&) { return chosen; };
    oldRunner_ = core::SetDialogRunner(runner);
    oldSink_ = core::SetMessageSink([this](const QString& prompt, int32_t) {
      messages.push_back(prompt);
      return 1;
    });
  }
  void TearDown() override {
    core::SetDialogRunner(oldRunner_);
    core::SetMessageSink(oldSink_);
    ColorScales().LegendKind = 0;
  }
  QTemporaryDir dir;
  QString chosen;
  std::vector<QString> messages;
  core::DialogRunner oldRunner_;
  core::MessageSink oldSink_;
};

TEST_F(ColourDialog, SavedElevationScaleReadsBackWithItsFractionRoundedAway) {
  ColorScales().LegendKind = 0;
  frmColors dialog(nullptr, 0, 1000);
  dialog.Text1[3]->setText(QStringLiteral("12.5"));
  dialog.Check4->setChecked(true);
  chosen = dir.filePath(QStringLiteral("scale.dat"));
  dialog.Command7->click();
  ASSERT_TRUE(messages.empty());
  EXPECT_EQ(core::ProgramSettings().ColorFile, chosen);
  const QByteArray bytes = [&] {
    QFile f(chosen);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  EXPECT_TRUE(bytes.contains("\r\n12.5\r\n"));
  EXPECT_TRUE(bytes.endsWith("\r\n1\r\n"));  // legend top-left
  ResetColorScales();
  ASSERT_TRUE(LoadColorFile(chosen, 0));
  EXPECT_EQ(ColorScales().ElevationThresholds[3], 12);
  EXPECT_EQ(ColorScales().ElevationColors, DefaultElevationColors());
  EXPECT_EQ(ColorScales().ColorScaleClassed, 1);
}

// The colour file's name is shown as given, whether remembered or just saved:
// one that looks like markup keeps its tag.
TEST_F(ColourDialog, AFileNameThatLooksLikeMarkupIsShownAsGiven) {
  ColorScales().LegendKind = 0;
  core::ProgramSettings().ColorFile = dir.filePath(QStringLiteral("<i>old.dat"));
  frmColors dialog(nullptr, 0, 1000);
  EXPECT_EQ(testsupport::ShownLabelText(dialog.Label2), QStringLiteral("<i>old.dat")) << dialog.Label2->text().toStdString();
  chosen = dir.filePath(QStringLiteral("<b>scale.dat"));
  dialog.Command7->click();
  ASSERT_TRUE(messages.empty());
  EXPECT_EQ(testsupport::ShownLabelText(dialog.Label2), QStringLiteral("<b>scale.dat")) << dialog.Label2->text().toStdString();
}

// A colour file of a long name (200 letters) leaves the dialog its width: the
// name is cut in its middle, its start and extension kept, and stands whole
// in the tool tip. Shown whole, it made the dialog 1,704 pixels wide.
TEST_F(ColourDialog, ALongFileNameLeavesTheDialogItsWidth) {
  ColorScales().LegendKind = 0;
  const QString name = QStringLiteral("L") + QString(200, QLatin1Char('a')) + QStringLiteral(".dat");
  int width = 0;
  for (const QString& file : {QStringLiteral("old.dat"), name}) {
    core::ProgramSettings().ColorFile = dir.filePath(file);
    frmColors dialog(nullptr, 0, 1000);
    dialog.show();
    QCoreApplication::processEvents();
    if (file != name) {
      width = dialog.width();
      continue;
    }
    EXPECT_EQ(dialog.width(), width);
    EXPECT_TRUE(testsupport::ShowsNameCutInItsMiddle(dialog.Label2, name))
        << testsupport::ShownLabelText(dialog.Label2).toStdString();
  }
}

TEST_F(ColourDialog, SaveWithAValueThatIsNoNumberWritesNothingAndSaysSo) {
  ColorScales().LegendKind = 0;
  frmColors dialog(nullptr, 0, 1000);
  dialog.Text1[5]->setText(QStringLiteral("abc"));
  chosen = dir.filePath(QStringLiteral("bad.dat"));
  const QString before = core::ProgramSettings().ColorFile;
  dialog.Command7->click();
  EXPECT_FALSE(QFile::exists(chosen));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("bad.dat")));
  EXPECT_EQ(core::ProgramSettings().ColorFile, before);
}

// A colour file holds its thresholds as 16-bit whole numbers, and the loader
// refuses one beyond them. An elevation threshold typed beyond them is not
// written (the file was written without a word and then refused by the
// program that wrote it); a signal scale's levels, which the dialog only
// shows and the loader does not take, may be any size (a microvolt level
// of 50000 made the saved signal colours unloadable, at start-up too).
TEST_F(ColourDialog, ASavedScaleLoadsBackOrIsNotWritten) {
  const struct {
    const char* name;
    int16_t kind;
    const char* typed;  // elevation threshold 3; null for a signal scale
    bool written;
  } cases[] = {{"elevation 40000", 0, "40000", false},   {"elevation -40000", 0, "-40000", false},
               {"elevation 1e9", 0, "1e9", false},       {"elevation -32768", 0, "-32768", true},
               {"elevation 32767.4", 0, "32767.4", true}, {"signal 50000 uV", 1, nullptr, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ColorScales().LegendKind = c.kind;
    ColorScales().SignalScaleUnit = 2;
    for (int i = 0; i < 11; ++i) ColorScales().SignalScaleValues[size_t(i)] = 5000.0f * float(i);
    core::ProgramSettings().SignalColors[4] = core::RgbColor{1, 2, 3};
    frmColors dialog(nullptr, 0, 1000);
    if (c.typed) dialog.Text1[3]->setText(QString::fromLatin1(c.typed));
    chosen = dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".dat"));
    messages.clear();
    dialog.Command7->click();
    EXPECT_EQ(QFile::exists(chosen), c.written);
    if (!c.written) {
      EXPECT_EQ(messages.size(), 1u);
      if (!messages.empty()) {
        EXPECT_TRUE(messages[0].contains(QFileInfo(chosen).fileName())) << messages[0].toStdString();
      }
      continue;
    }
    EXPECT_TRUE(messages.empty());
    ColorScales().ElevationThresholds[3] = 300;
    core::ProgramSettings().SignalColors[4] = core::RgbColor{};
    dialog.Command4->click();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? std::string() : messages[0].toStdString());
    if (c.kind == 0) {
      EXPECT_EQ(ColorScales().ElevationThresholds[3], core::RoundHalfEven16(QByteArray(c.typed).toDouble()));
    } else {
      EXPECT_EQ(core::ProgramSettings().SignalColors[4].blue, 3);
    }
  }
}

// A file that cannot be written (its folder is not there) is named once,
// with the system's reason, and stays no colour file of the program's.
TEST_F(ColourDialog, ASaveThatCannotBeWrittenNamesTheFileOnceAndWhy) {
  ColorScales().LegendKind = 0;
  frmColors dialog(nullptr, 0, 1000);
  chosen = dir.filePath(QStringLiteral("gone/scale.dat"));
  const QString before = core::ProgramSettings().ColorFile;
  dialog.Command7->click();
  EXPECT_FALSE(QFile::exists(chosen));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].count(QDir::toNativeSeparators(chosen)), 1) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].startsWith(QDir::toNativeSeparators(chosen))) << messages[0].toStdString();
  EXPECT_FALSE(messages[0].trimmed().endsWith(QLatin1Char(':'))) << "the system's reason follows";
  EXPECT_EQ(core::ProgramSettings().ColorFile, before);
}

TEST_F(ColourDialog, ALoadThatFailsLeavesRowsAndTables) {
  ColorScales().LegendKind = 0;
  frmColors dialog(nullptr, 0, 1000);
  const QString text = dialog.Text1[4]->text();
  chosen = dir.filePath(QStringLiteral("nonsense.dat"));
  QFile f(chosen);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a colour file\r\n");
  f.close();
  dialog.Command4->click();
  EXPECT_EQ(dialog.Text1[4]->text(), text);
  EXPECT_EQ(ColorScales().ElevationThresholds[4], 400);
}

// The user chose the file: a load that fails says which file and what was
// wrong with it, and the rows stay.
TEST_F(ColourDialog, ALoadThatFailsSaysWhichFileAndWhy) {
  const struct {
    const char* name;
    QByteArray bytes;
    const char* reason;
  } cases[] = {
      {"words.dat", "not a colour file\r\n", "فایل مقیاس رنگ نیست"},
      {"short.dat", "Color File\r\n1\r\n0\r\n", "تنها 3 سطر از 26 سطر"},
  };
  for (const auto& c : cases) {
    messages.clear();
    ColorScales().LegendKind = 0;
    frmColors dialog(nullptr, 0, 1000);
    const QString text = dialog.Text1[4]->text();
    chosen = dir.filePath(QLatin1String(c.name));
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    dialog.Command4->click();
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_TRUE(messages[0].contains(chosen)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.reason))) << messages[0].toStdString();
    EXPECT_EQ(dialog.Text1[4]->text(), text);
  }
}

// A scale loaded in the dialog is the scale OK keeps: its mode and classed
// flag show in the dialog as its thresholds and colours do, so OK does not
// write the choices the dialog had before the load back over them (a loaded
// absolute scale turned relative, and its thresholds were then recomputed
// from the map's height range).
TEST_F(ColourDialog, OkAfterALoadKeepsTheLoadedModeAndClassedFlag) {
  const struct {
    int16_t modeBefore, classedBefore, fileMode, fileClassed;
  } cases[] = {{0, 0, 1, 1}, {1, 1, 0, 0}, {0, 1, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.modeBefore << c.classedBefore << " -> " << c.fileMode << c.fileClassed);
    ColorScaleRecord& s = ColorScales();
    s.LegendKind = 0;
    s.ColorScaleMode = c.modeBefore;
    s.ColorScaleClassed = c.classedBefore;
    ColorFileContents file;
    file.mode = c.fileMode;
    file.classed = c.fileClassed;
    for (int i = 0; i < 11; ++i) file.thresholds[size_t(i)] = int16_t(7 + 50 * i);
    file.colors = DefaultElevationColors();
    chosen = dir.filePath(QStringLiteral("loaded.dat"));
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeColorFile(file, 0));
    f.close();

    frmColors dialog(nullptr, 0, 1000);
    dialog.Command4->click();
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(dialog.Text1[2]->text(), QStringLiteral("107"));
    EXPECT_TRUE(dialog.Option2[c.fileMode]->isChecked());
    EXPECT_EQ(dialog.Check4->isChecked(), c.fileClassed != 0);
    dialog.Command2->click();
    EXPECT_EQ(s.ColorScaleMode, c.fileMode);
    EXPECT_EQ(s.ColorScaleClassed, c.fileClassed);
    EXPECT_EQ(s.ElevationThresholds[2], 107);
  }
}

TEST_F(ColourDialog, OkStoresOnlyTheEditedKind) {
  ColorScales().LegendKind = 1;
  for (int i = 0; i < 11; ++i) ColorScales().SignalScaleValues[i] = -100.0f + 5 * i;
  frmColors dialog(nullptr, 0, 1000);
  EXPECT_TRUE(dialog.Frame2->isHidden());
  dialog.Combo1->setCurrentIndex(0);  // 3 colours
  dialog.Combo1_Click();
  EXPECT_FALSE(dialog.Text1[1]->isHidden());
  EXPECT_TRUE(dialog.Text1[2]->isHidden());
  EXPECT_FALSE(dialog.Shape1[2]->isHidden());
  EXPECT_TRUE(dialog.Shape1[3]->isHidden());
  dialog.Check1->setChecked(false);
  dialog.Command2->click();
  EXPECT_EQ(core::ProgramSettings().RainbowNbCol, 3);
  EXPECT_EQ(core::ProgramSettings().StratLegendCov, 0);
  EXPECT_EQ(core::ProgramSettings().StratLegend, 1);  // the other kind's position stays
  EXPECT_EQ(ColorScales().ColorScaleMode, 1);
  EXPECT_EQ(ColorScales().ElevationThresholds[4], 400);
}

// The signal scale's value boxes show the level each colour starts at: the
// levels the study stored on opening, and for another number of colours
// levels spread as the colours are, evenly in dB, so by a constant factor in
// microvolts (1 to 100 microvolts in five colours: 1, 3.162, 10, 31.623, 100).
TEST_F(ColourDialog, SignalValuesForAnotherNumberOfColoursStepAsTheColoursDo) {
  ColorScales().LegendKind = 1;
  struct Case {
    int16_t unit;
    std::array<float, 11> values;
    std::vector<QString> five;
  };
  const Case cases[] = {
      {2, {1, 1.585f, 2.512f, 3.981f, 6.31f, 10, 15.849f, 25.119f, 39.811f, 63.096f, 100},
       {"1", "3.162", "10", "31.623", "100"}},
      {1, {-100, -96, -92, -88, -84, -80, -76, -72, -68, -64, -60}, {"-100", "-90", "-80", "-70", "-60"}},
  };
  for (const Case& c : cases) {
    ColorScales().SignalScaleUnit = c.unit;
    ColorScales().SignalScaleValues = c.values;
    frmColors dialog(nullptr, 0, 1000);
    EXPECT_EQ(dialog.Text1[1]->text(), QString::number(double(c.values[1]))) << c.unit;  // 12 colours
    dialog.Combo1->setCurrentIndex(3);  // 6 colours: five levels
    dialog.Combo1_Click();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog.Text1[i]->text(), c.five[size_t(i)]) << c.unit << " value " << i;
    EXPECT_TRUE(dialog.Text1[5]->isHidden());
  }
}

// Microvolt levels of a thousand and more keep their three decimals, on
// opening and for another number of colours (1778.279 showed as 1778.28,
// 12345.678 as 12345.7).
TEST_F(ColourDialog, MicrovoltValuesKeepThreeDecimalsAboveAThousand) {
  ColorScales().LegendKind = 1;
  ColorScales().SignalScaleUnit = 2;
  const struct {
    float level;
    const char* shown;
  } cases[] = {{1778.279f, "1778.279"}, {12345.678f, "12345.678"}, {10000, "10000"}, {3.5f, "3.5"}};
  for (const auto& c : cases) {
    ColorScales().SignalScaleValues.fill(c.level);
    frmColors dialog(nullptr, 0, 1000);
    EXPECT_EQ(dialog.Text1[1]->text(), QString::fromLatin1(c.shown));
    dialog.Combo1->setCurrentIndex(3);  // 6 colours: five levels
    dialog.Combo1_Click();
    EXPECT_EQ(dialog.Text1[2]->text(), QString::fromLatin1(c.shown));
  }
}

TEST_F(ColourDialog, ALegendPositionOutOfRangeSelectsTheLastButton) {
  core::ProgramSettings().StratLegend = 7;
  ColorScales().LegendKind = 0;
  frmColors dialog(nullptr, 0, 1000);
  EXPECT_TRUE(dialog.Check1->isChecked());
  EXPECT_TRUE(dialog.Option1[4]->isChecked());
}

// A threshold is read as the user types it, as every other number box of the
// program: in the user's number form (a decimal comma, Persian or Arabic
// digits, the minus sign with its direction mark that those forms write) as
// well as with a point. A sea-floor threshold written in the Persian or Arabic
// form was dropped by OK and refused by Save.
TEST_F(ColourDialog, ThresholdsInTheUsersNumberForm) {
  const QLocale before;
  ColorScales().LegendKind = 0;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::Persian, QLocale::Iran), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    QLocale::setDefault(locale);
    for (const QString& typed : {locale.toString(-28), locale.toString(1250.5), QStringLiteral("-28")}) {
      SCOPED_TRACE(locale.name().toStdString() + " " + typed.toStdString());
      const double expected = typed == locale.toString(1250.5) ? 1250.5 : -28;
      frmColors dialog(nullptr, 0, 1000);
      dialog.Text1[1]->setText(typed);
      chosen = dir.filePath(QStringLiteral("typed.dat"));
      messages.clear();
      dialog.Command7->click();
      EXPECT_TRUE(messages.empty());
      QFile written(chosen);
      ASSERT_TRUE(written.open(QIODevice::ReadOnly));
      EXPECT_TRUE(written.readAll().contains("\r\n" + QByteArray::number(expected) + "\r\n"));
      dialog.Command2->click();
      EXPECT_EQ(ColorScales().ElevationThresholds[1], core::RoundHalfEven16(expected));
      ColorScales().ElevationThresholds[1] = 100;
    }
  }
  QLocale::setDefault(before);
}

// Shift with a click in a threshold box opens the unit conversion tool for
// heights on that box.
TEST_F(ColourDialog, ShiftClickOnAThresholdOpensTheConversionTool) {
  std::vector<QLineEdit*> opened;
  core::CorePorts().OpenConversionTool = [&](QLineEdit* box) { opened.push_back(box); };
  geodesy::GeodesyState().ConversionKind = 0;
  ColorScales().LegendKind = 0;
  frmColors dialog(nullptr, 0, 1000);
  for (QLineEdit* box : {dialog.Text1[0], dialog.Text1[10]}) {
    for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::NoModifier)}) {
      QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, keys);
      QCoreApplication::sendEvent(box, &e);
    }
  }
  core::CorePorts().OpenConversionTool = nullptr;
  EXPECT_EQ(opened, (std::vector<QLineEdit*>{dialog.Text1[0], dialog.Text1[10]}));
  EXPECT_EQ(geodesy::GeodesyState().ConversionKind, 1);
}

// The signal and percentage scales show their values in greyed boxes: a
// greyed box still passes its clicks to the dialog's filter, and Shift with a
// click there opened the height conversion tool on a signal level, whose
// answer Save then wrote into the colour file.
TEST_F(ColourDialog, ShiftClickOnAShownOnlyValueOpensNothing) {
  std::vector<QLineEdit*> opened;
  core::CorePorts().OpenConversionTool = [&](QLineEdit* box) { opened.push_back(box); };
  for (int16_t kind : {1, 2}) {
    ColorScales().LegendKind = kind;
    frmColors dialog(nullptr, 0, 1000);
    dialog.show();
    ASSERT_FALSE(dialog.Text1[2]->isEnabled()) << kind;
    // Pressed and released through the window, as the pointer does.
    const QPointF at = dialog.Text1[2]->mapTo(&dialog, QPointF(4, 4));
    QMouseEvent press(QEvent::MouseButtonPress, at, dialog.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, dialog.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::ShiftModifier);
    QCoreApplication::sendEvent(dialog.windowHandle(), &press);
    QCoreApplication::sendEvent(dialog.windowHandle(), &release);
  }
  core::CorePorts().OpenConversionTool = nullptr;
  EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace pictures
