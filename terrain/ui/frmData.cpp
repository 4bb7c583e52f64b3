/*
 * Shows and edits the data options in a fixed-size dialog with two pages, elevation sources and
 * land cover. The constructor builds and connects the controls and ends with Form_Load, which
 * fills them from TerrainState and the settings, while updatelh fills the land-cover rows from
 * LandCoverTable. Typing in the two range-limited number boxes updates pending fields, and
 * browsing updates two remembered paths. Command1_Click, behind OK, gathers all of this into the
 * state and the table and saves the settings. Rows remember both their rounded text and their
 * exact value in shown_, so a row left alone loses no precision.
 */
#include "terrain/ui/frmData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTextDocument>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "geodesy/conversion.h"
#include "geodesy/geodesystate.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/ports.h"
#include "terrain/terrainstate.h"

namespace terrain {
namespace {

// A tip naming a file shows the name as written: the tip reads a text that
// looks like markup as rich text, so the name goes in escaped. No name, no tip.
QString FileTip(const QString& path) {
  const QString name = core::GetFileNamePart(path);
  // Qt::WhiteSpacePre keeps runs of spaces in the name, which rich text would otherwise draw as
  // one.
  return name.isEmpty() ? QString() : Qt::convertFromPlainText(name, Qt::WhiteSpacePre);
}

// "%1\n%2: not a number in row %3"
const char kNotANumberInRow[] =
    "00250031000A00250032003A0020062F063100200631062F06CC064100200025003300200639062F062F0020064606CC0633062A";

// Stored texts of the data options dialog.
const char kCaption[] = "06AF063206CC0646064700200647062706CC0020062F0627062F0647";                           // data options
const char kElevationPage[] = "062F0627062F064700200647062706CC002006270631062A06410627063906CC";              // elevation data
const char kLandCoverPage[] = "067E06480634063400200632064506CC0646";                                          // land cover
const char kCancel[] = "0644063A0648";                                                                         // cancel
const char kOk[] = "062A062706CC06CC062F";                                                                     // OK
// elevation source of radio links and network evaluation
const char kSourceBox[] =
    "0645064606280639002006270631062A0641062706390020067E06CC06480646062F0647062700200648002006270631063206CC0627062806CC00200634062806A90647";
// use the elevation data in memory
const char kUseMemory[] =
    "06270633062A06410627062F06470020062706320020062F0627062F064700200647062706CC002006270631062A06410627063906CC002006450648062C0648062F0020062F06310020062D0627064106380647";
// extract the information directly from the database
const char kUseDatabase[] =
    "06270633062A062E06310627062C002006450633062A064206CC06450020062706370644062706390627062A0020062706320020067E062706CC06AF062706470020062F0627062F0647";
// data extraction rule (SRTM-DTED-GTOPO30)
const char kRuleBox[] =
    "06420627064606480646002006270633062A062E06310627062C00200020062F0627062F064700280020005300520054004D002D0044005400450044002D00470054004F0050004F003300300029";
const char kUpperLayer[] = "0644062706CC0647002006280627064406270020002D002006A906CC064106CC062A00200628062706440627";  // upper layer - high quality
const char kLowerLayer[] = "0644062706CC06470020067E062706CC06CC06460020002D002006A906CC064106CC062A0020067E062706CC06CC0646";  // lower layer - low quality
const char kBrowse[] = "06450631064806310020002E002E002E";  // browse ...
// do not compute the link when data are missing
const char kSkipLink[] =
    "0639062F064500200645062D06270633062806470020067E06CC06480646062F0020062F06310020063506480631062A002006410642062F062706460020062F0627062F0647";
// height where data are missing (m)
const char kNoDataHeight[] =
    "06270631062A0641062706390020062F06310020063506480631062A002006410642062F062706460020062F0627062F064700200028006D0029";
const char kProfileBox[] = "06270633062A062E06310627062C0020067E06310648064106CC0644";  // profile extraction
// the largest number of points for the propagation model
const char kMaxPoints[] =
    "062D062F062706A9062B06310020062A0639062F0627062F00200646064206270637002006280631062706CC00200645062F0644002006270646062A063406270631";
const char kSpeedTest[] = "062A0633062A002006390645064406A90631062F";                                       // performance test
const char kAddHeight[] = "0627064106320648062F0646002006270631062A0641062706390020067E06480634063400200632064506CC0646";  // add land-cover height
const char kHeightHead[] = "06270631062A06410627063900200028006D0029";                                      // height (m)
const char kDensityHead[] = "062A0631062706A9064500200028062F06310635062F0029";                               // density (percent)
const char kDefaults[] = "067E06CC06340020064106310636";                                                     // defaults
const char kLoad[] = "06280627063106AF06300627063106CC";                                                     // load
const char kSave[] = "0630062E06CC06310647";                                                                 // save
const char kIcon[] = "062206CC06A906480646";                                                                 // icon
const char kNone[] = "064706CC0686002006CC06A9";                                                             // none
const char kEnterFolder[] = "0645063306CC06310020067E0648063406470020063106270020064806270631062F002006A9064606CC062F0020";  // enter the folder path
const char kOpenLandCover[] = "062806270632002006A90631062F0646002000200641062706CC06440020067E06480634063400200632064506CC0646";  // open the land-cover file
const char kImgFilter[] = "0641062706CC06440020067E06480634063400200632064506CC0646002000280049004D00470029";  // land-cover file (IMG)
const char kDatFilter[] = "0641062706CC0644002006270631062A06410627063900200632064506CC0646002000280044004100540029";  // land-height file (DAT)
const char kOpenLandHeight[] = "06280627063206A90631062F064600200641062706CC0644002006270631062A06410627063900200632064506CC0646";  // open the land-height file
const char kSaveLandHeight[] = "0630062E06CC06310647002006330627063206CC00200641062706CC0644002006270631062A06410627063900200632064506CC0646";  // save the land-height file


// Twips per pixel at 96 dots per inch (1440 / 96). Sizes given in twips are divided by it in whole
// numbers, so 100 / 15 gives 6 pixels.
constexpr int kTwips = 15;
constexpr int kRowTop = 44;  // top of class row 0 on the land-cover page

}  // namespace

// The static lives as long as the program, so the dialog opens on the page last shown, even after
// Cancel. Callers get a reference and may store any number; Form_Load brings it into 0..1 before
// use.
int16_t& DataDialogPage() {
  static int16_t page = 0;
  return page;
}

// Builds the controls in code, at fixed positions. The signals are connected before Form_Load
// runs, so the texts it sets already pass through Text3_Change and Text8_Change. Form_Load has to
// stay last, because it uses nearly every control made here.
frmData::frmData(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmData"));
  setWindowTitle(core::StoredCaption(kCaption));
  setModal(true);
  // 9600 x 8700 twips come to 640 x 580 pixels. The positions below are worked out from width()
  // and height(), so the size must be set before them.
  setFixedSize(9600 / kTwips, 8700 / kTwips);
  auto named = [](QWidget* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  // The controls stand on one sheet the dialog's layout holds, so that on a
  // screen lower than the dialog (1,366 x 768 at a scale of 1.5) they scroll
  // inside the work area (showEvent).
  Sheet = new QWidget(this);
  named(Sheet, QStringLiteral("Sheet"))->setFixedSize(size());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Sheet);

  // Buttons above the pages.
  for (int i = 0; i < 2; ++i) {
    Command5[i] = new QPushButton(core::StoredCaption(i == 0 ? kElevationPage : kLandCoverPage), Sheet);
    named(Command5[i], QStringLiteral("Command5(%1)").arg(i))->setGeometry(8 + i * 130, 8, 124, 26);
    connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
  }
  Command2 = new QPushButton(core::StoredCaption(kCancel), Sheet);
  named(Command2, QStringLiteral("Command2"))->setGeometry(width() - 208, 8, 96, 26);
  Command1 = new QPushButton(core::StoredCaption(kOk), Sheet);
  named(Command1, QStringLiteral("Command1"))->setGeometry(width() - 104, 8, 96, 26);
  Command1->setDefault(true);
  const int pageHeight = height() - 48;
  for (int i = 0; i < 2; ++i) {
    Page[i] = new QWidget(Sheet);
    // Both pages start far off the left edge. Command5_Click moves the chosen one to the x of the
    // first page button and sends the other back to -20000.
    named(Page[i], QStringLiteral("Page(%1)").arg(i))->setGeometry(-20000, 40, width() - 16, pageHeight);
  }

  // Elevation data page.
  QWidget* p0 = Page[0];
  Frame1 = new QGroupBox(core::StoredCaption(kSourceBox), p0);
  named(Frame1, QStringLiteral("Frame1"))->setGeometry(0, 0, p0->width(), 80);
  for (int i = 0; i < 2; ++i) {
    Option1[i] = new QRadioButton(core::StoredCaption(i == 0 ? kUseMemory : kUseDatabase), Frame1);
    named(Option1[i], QStringLiteral("Option1(%1)").arg(i))->setGeometry(12, 22 + 26 * i, p0->width() - 24, 22);
    // clicked is sent for the user's clicks but not for setChecked, which is why Form_Load calls
    // Option1_Click itself after choosing a button.
    connect(Option1[i], &QRadioButton::clicked, this, &frmData::Option1_Click);
  }
  Frame2 = new QGroupBox(core::StoredCaption(kRuleBox), p0);
  named(Frame2, QStringLiteral("Frame2"))->setGeometry(0, 88, p0->width(), 270);
  auto* upper = new QLabel(core::StoredCaption(kUpperLayer), Frame2);
  named(upper, QStringLiteral("Label9"))->setGeometry(12, 20, 300, 18);
  // Makes the boxes of layers 4 down to 0, with layer 4 at y = 42 and layer 0 at y = 162.
  // Form_Load and Command1_Click run over kElevationLayerCount instead, so if that count changes
  // this loop must change with it, or they would reach boxes that were never made.
  for (int i = 4; i >= 0; --i) {
    const int top = 42 + (4 - i) * 30;  // layer 4 at the top
    Combo1[i] = new QComboBox(Frame2);
    named(Combo1[i], QStringLiteral("Combo1(%1)").arg(i))->setGeometry(12, top, 120, 24);
    Text7[i] = new QLineEdit(Frame2);
    named(Text7[i], QStringLiteral("Text7(%1)").arg(i))->setGeometry(140, top, p0->width() - 260, 24);
    Command7[i] = new QPushButton(core::StoredCaption(kBrowse), Frame2);
    named(Command7[i], QStringLiteral("Command7(%1)").arg(i))->setGeometry(p0->width() - 112, top, 100, 24);
    // activated reports only a choice made by the user. Setting the index from code does not send
    // it, so Form_Load calls Combo1_Click for each layer.
    connect(Combo1[i], qOverload<int>(&QComboBox::activated), this, [this, i] { Combo1_Click(i); });
    connect(Command7[i], &QPushButton::clicked, this, [this, i] { Command7_Click(i); });
  }
  auto* lower = new QLabel(core::StoredCaption(kLowerLayer), Frame2);
  named(lower, QStringLiteral("Label10"))->setGeometry(12, 192, 300, 18);
  Check1 = new QCheckBox(core::StoredCaption(kSkipLink), Frame2);
  named(Check1, QStringLiteral("Check1"))->setGeometry(12, 214, p0->width() - 24, 22);
  Label8 = new QLabel(core::StoredCaption(kNoDataHeight), Frame2);
  named(Label8, QStringLiteral("Label8"))->setGeometry(12, 240, 300, 22);
  Text8 = new QLineEdit(Frame2);
  named(Text8, QStringLiteral("Text8"))->setGeometry(320, 240, 80, 22);
  Frame3 = new QGroupBox(core::StoredCaption(kProfileBox), p0);
  named(Frame3, QStringLiteral("Frame3"))->setGeometry(0, 366, p0->width(), 70);
  Label3 = new QLabel(core::StoredCaption(kMaxPoints), Frame3);
  named(Label3, QStringLiteral("Label3"))->setGeometry(12, 28, 300, 22);
  Text3 = new QLineEdit(Frame3);
  named(Text3, QStringLiteral("Text3"))->setGeometry(320, 28, 80, 22);
  Command3 = new QPushButton(core::StoredCaption(kSpeedTest), Frame3);
  named(Command3, QStringLiteral("Command3"))->setGeometry(p0->width() - 140, 26, 128, 26);

  // Land-cover page.
  QWidget* p1 = Page[1];
  Check2 = new QCheckBox(core::StoredCaption(kAddHeight), p1);
  named(Check2, QStringLiteral("Check2"))->setGeometry(0, 0, 300, 22);
  Label5 = new QLabel(core::StoredCaption(kHeightHead), p1);
  named(Label5, QStringLiteral("Label5"))->setGeometry(320, 24, 80, 18);
  Label6 = new QLabel(core::StoredCaption(kDensityHead), p1);
  named(Label6, QStringLiteral("Label6"))->setGeometry(410, 24, 90, 18);
  // Only row 0 is made here. Its label and two boxes are the pattern from which updatelh takes the
  // position and size of the other rows.
  Label1[0] = new QLabel(p1);
  named(Label1[0], QStringLiteral("Label1(0)"))->setGeometry(0, kRowTop, 310, 20);
  Label1[0]->setAutoFillBackground(true);
  Text1[0] = new QLineEdit(p1);
  named(Text1[0], QStringLiteral("Text1(0)"))->setGeometry(320, kRowTop, 80, 20);
  Text2[0] = new QLineEdit(p1);
  named(Text2[0], QStringLiteral("Text2(0)"))->setGeometry(410, kRowTop, 80, 20);
  Command6 = new QPushButton(core::StoredCaption(kDefaults), p1);
  named(Command6, QStringLiteral("Command6"))->setGeometry(510, kRowTop, 100, 24);
  Command8 = new QPushButton(core::StoredCaption(kLoad), p1);
  named(Command8, QStringLiteral("Command8"))->setGeometry(510, kRowTop + 30, 100, 24);
  Command9 = new QPushButton(core::StoredCaption(kSave), p1);
  named(Command9, QStringLiteral("Command9"))->setGeometry(510, kRowTop + 60, 100, 24);
  Label4 = new QLabel(p1);
  named(Label4, QStringLiteral("Label4"))->setGeometry(510, kRowTop + 92, 100, 80);
  Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Check3 = new QCheckBox(core::StoredCaption(kIcon), p1);
  named(Check3, QStringLiteral("Check3"))->setGeometry(510, kRowTop + 180, 100, 22);
  // Leaves 27 pixels for each class row, while updatelh steps by 26 (20 for the label and 6
  // between rows), so the file row stays clear of the last class. With 15 rows the last one ends
  // at 428 and the file row starts at 455.
  const int fileTop = kRowTop + kClassRows * 27 + 6;
  for (int i = 0; i < 2; ++i) {
    // These buttons are children of the page and Option1 are children of Frame1, so Qt keeps the
    // two choices exclusive separately.
    Option2[i] = new QRadioButton(i == 0 ? QStringLiteral("LCV") : QStringLiteral("IMG"), p1);
    named(Option2[i], QStringLiteral("Option2(%1)").arg(i))->setGeometry(i * 64, fileTop, 60, 22);
    connect(Option2[i], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
  }
  Text24 = new QLineEdit(p1);
  named(Text24, QStringLiteral("Text24"))->setGeometry(132, fileTop, p1->width() - 250, 22);
  Command4 = new QPushButton(core::StoredCaption(kBrowse), p1);
  named(Command4, QStringLiteral("Command4"))->setGeometry(p1->width() - 110, fileTop, 100, 24);

  connect(Command1, &QPushButton::clicked, this, &frmData::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmData::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmData::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmData::Command4_Click);
  connect(Command6, &QPushButton::clicked, this, &frmData::Command6_Click);
  connect(Command8, &QPushButton::clicked, this, &frmData::Command8_Click);
  connect(Command9, &QPushButton::clicked, this, &frmData::Command9_Click);
  connect(Text3, &QLineEdit::textChanged, this, &frmData::Text3_Change);
  connect(Text8, &QLineEdit::textChanged, this, &frmData::Text8_Change);
  // The height boxes of the class rows get the same filter in updatelh, where most of them are
  // made.
  Text8->installEventFilter(this);
  Form_Load();
}

void frmData::showEvent(QShowEvent* event) {
  // Places the dialog at its first showing only. If it is hidden and shown again it stays where
  // the user moved it.
  if (!placed_) {
    placed_ = true;
    // Kept inside the screen: on a screen lower than the dialog its controls
    // scroll, so the land-cover file's row and its Browse stay in reach.
    core::CentreDialogOverOwner(this, parentWidget());
  }
  QDialog::showEvent(event);
}

bool frmData::eventFilter(QObject* watched, QEvent* event) {
  // Shift + click on a height box opens the unit-conversion tool for it.
  if (event->type() == QEvent::MouseButtonRelease &&
      (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier)) {
    // Rows of classes without a name hold null in Text1. They cannot match here, since box is
    // known not to be null when the search starts.
    if (auto* box = qobject_cast<QLineEdit*>(watched); box && (box == Text8 || std::find(Text1.begin(), Text1.end(), box) != Text1.end())) {
      // Both are heights in metres: the tool must not open in the kind the
      // last distance or angle box left it in.
      geodesy::GeodesyState().ConversionKind = geodesy::kConversionHeight;
      core::ShowConversionTool(box);
    }
  }
  // The release still goes on to the box after the tool was called, so the line edit finishes its
  // own handling of the click.
  return QDialog::eventFilter(watched, event);
}

// Fills both pages from the state and the settings. The handlers that react only to the user's
// clicks are called by hand here, so that colours, visibility and the file box match the values
// just set.
void frmData::Form_Load() {
  core::TranslateForm(this);
  TerrainStateRecord& s = TerrainState();
  // DirectElevationSource holds two answers in one number: 0 is memory, 1 the database, and 2 the
  // database with Check1 ticked. A stored 2 is therefore clamped to button 1 here and ticks Check1
  // below; Command1_Click puts the number together again.
  Option1[std::clamp<int>(s.DirectElevationSource, 0, 1)]->setChecked(true);
  Option1_Click();
  Check1->setChecked(s.DirectElevationSource > 1);

  // The place in this list is the number stored as the layer's type: 0 for none, 3 for GTOPO30, 5
  // for BIL. Combo1_Click also relies on the order, so new types belong at the end.
  const QStringList types = {core::ResolveText(kNone), QStringLiteral("SRTM"), QStringLiteral("DTED"), QStringLiteral("GTOPO30"),
                             QStringLiteral("GLOBE"), QStringLiteral("BIL")};
  for (int i = 0; i < kElevationLayerCount; ++i) {
    core::ReadProgramSetting(QStringLiteral("DRV%1").arg(i));
    Text7[i]->setText(s.ElevationLayerFolders[i]);
    Combo1[i]->clear();
    Combo1[i]->addItems(types);
    core::ReadProgramSetting(QStringLiteral("DATASOURCE%1").arg(i));
    // A stored type outside the list is brought to its nearest end and written back to the state
    // at once, for example 9 to 5 and -1 to 0, so that the index set below always exists.
    s.ElevationLayerTypes[i] = static_cast<int16_t>(std::clamp<int>(s.ElevationLayerTypes[i], 0, int(types.size()) - 1));
    Combo1[i]->setCurrentIndex(s.ElevationLayerTypes[i]);
    Combo1_Click(i);
  }

  updatelh();
  // The numbers in the user's form, as the boxes read them.
  Text8->setText(core::UserFormOfPlainNumber(QString::number(s.NoDataElevation)));
  // MaxPflPts is one less than the number of points, so 499 in the state shows as 500, and
  // Command1_Click takes the one off again. The cast to 64 bits comes before the addition, so a
  // stored value at the 32-bit limit does not overflow.
  Text3->setText(core::UserFormOfPlainNumber(QString::number(static_cast<int64_t>(s.MaxPflPts) + 1)));
  // textChanged is not sent when setText leaves the text as it was. These direct calls give the
  // pending numbers a value in that case too.
  Text8_Change();
  Text3_Change();
  Check2->setChecked(s.UseLandCover != 0);
  Command5_Click(std::clamp<int>(DataDialogPage(), 0, 1));

  const QString folder = core::GetFolderPart(s.LandCoverFile);
  // The ending of the file in use decides which kind is chosen. The path of the other kind comes
  // from its own setting, or failing that from a default name in the same folder, so switching
  // between LCV and IMG always has something to show.
  if (s.LandCoverFile.right(3).toLower() == QLatin1String("img")) {
    ImgFilePath = s.LandCoverFile;
    LcvFilePattern = core::GetSettingValue(QStringLiteral("LandcoverLCV"), folder + QStringLiteral("*.lcv"));
    Option2[1]->setChecked(true);
    Option2_Click(1);
  } else {
    LcvFilePattern = s.LandCoverFile;
    ImgFilePath = core::GetSettingValue(QStringLiteral("LandcoverIMG"), folder + QStringLiteral("UMD1km_L.img"));
    Option2[0]->setChecked(true);
    Option2_Click(0);
  }
  Check3->setChecked(s.LandCoverIcon != 0);
}

// Brings the class rows in line with LandCoverTable and notes in shown_ what each one displays. It
// runs when the dialog loads and after Defaults and Load, so it has to work both with rows still
// to be made and with rows already there.
void frmData::updatelh() {
  const LandCoverTableRecord& t = LandCoverTable();
  Page[1]->setWindowTitle(core::GetFileNamePart(TerrainState().LandHeightFile));
  Page[1]->setToolTip(FileTip(TerrainState().LandHeightFile));
  // Classes without a name are skipped below, so the names must be in place before the loop. t
  // refers to the live table and sees what this call puts there.
  if (t.LandCoverNames[0].isEmpty()) InitLandCoverClasses();
  const int rowStep = Label1[0]->height() + 100 / kTwips;
  for (int i = 0; i < kClassRows; ++i) {
    // A class without a name gets no row and its pointers stay null, which Command1_Click checks
    // before reading the boxes.
    if (t.LandCoverNames[i].isEmpty()) continue;
    if (Label1[i] == nullptr) {
      Label1[i] = new QLabel(Page[1]);
      Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
      Label1[i]->setAutoFillBackground(true);
      Text1[i] = new QLineEdit(Page[1]);
      Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
      Text2[i] = new QLineEdit(Page[1]);
      Text2[i]->setObjectName(QStringLiteral("Text2(%1)").arg(i));
    }
    const int top = kRowTop + i * rowStep;
    Label1[i]->setGeometry(Label1[0]->x(), top, Label1[0]->width(), Label1[0]->height());
    Text1[i]->setGeometry(Text1[0]->x(), top, Text1[0]->width(), Text1[0]->height());
    Text2[i]->setGeometry(Text2[0]->x(), top, Text2[0]->width(), Text2[0]->height());
    // This stands outside the block that makes the widgets because row 0 comes from the
    // constructor. Repeating it on later calls does no harm: Qt moves a filter that is already
    // installed instead of adding it twice.
    Text1[i]->installEventFilter(this);
    const uint32_t c = GetLandCoverColor(static_cast<uint8_t>(i));
    QPalette pal = Label1[i]->palette();
    pal.setColor(QPalette::Window, QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)));
    pal.setColor(QPalette::WindowText, UseWhiteTextOn(c) ? Qt::white : Qt::black);
    Label1[i]->setPalette(pal);
    // The class number is padded to two digits, as in 03. The name is joined on after arg has run,
    // so a percent sign in it is not taken for a place marker.
    Label1[i]->setText(QStringLiteral(" %1   ").arg(i, 2, 10, QLatin1Char('0')) + t.LandCoverNames[i]);
    // The row keeps the rounded text beside the unrounded number. Command1_Click and
    // Command9_Click compare the box with this text: if they are equal the user changed nothing,
    // and the number is used in place of the text.
    ShownRow& row = shown_[size_t(i)];
    row.heightText = core::UserFormOfPlainNumber(
        QString::number(core::RoundHalfEvenReal(GetLandCoverHeight(static_cast<int16_t>(i)) * 10.0) / 10.0));
    row.height = t.ClutterHeights[size_t(i)];
    row.density = t.ClutterDensities[size_t(i)];
    // Densities are stored as fractions and shown as whole percents, with halves going to the even
    // number: 0.125 becomes 12.5 and shows as 12. Reading that text back would give 0.12, hence
    // the exact copy above.
    row.densityText = core::UserFormOfPlainNumber(QString::number(core::RoundHalfEven(t.ClutterDensities[i] * 100)));
    Text1[i]->setText(row.heightText);
    Text2[i]->setText(row.densityText);
    Label1[i]->show();
    Text1[i]->show();
    Text2[i]->show();
    Text1[i]->setEnabled(i != 0);  // the water row can be read, not edited
    Text2[i]->setEnabled(i != 0);
  }
  const LandHeightExtrasRecord& x = t.LandHeightExtras;
  // With M below 1 the label is left empty. The four values are only displayed here;
  // Command9_Click hands the same record on to the saved file.
  if (x.M < 1) {
    Label4->clear();
  } else {
    Label4->setText(QStringLiteral("M=%1\r\nK=%2\r\nX=%3\r\nY=%4")
                        .arg(x.M)
                        .arg(x.K, 0, 'f', 3)
                        .arg(x.X, 0, 'f', 3)
                        .arg(x.Y, 0, 'f', 3));
  }
}

// Hiding the frame itself is what Command1_Click later tests with isHidden. That answer does not
// depend on which page is up, whereas isVisible would be false whenever the elevation page is
// hidden.
void frmData::Option1_Click() { Frame2->setVisible(Option1[1]->isChecked()); }

// Swaps the box to the remembered path of the chosen kind. The two path fields are set by
// Form_Load and Command4_Click, not by typing in the box.
void frmData::Option2_Click(int index) { Text24->setText(index == 1 ? ImgFilePath : LcvFilePattern); }

void frmData::Combo1_Click(int index) {
  // Only SRTM, DTED and GTOPO30 are read directly; GLOBE and BIL show red.
  const bool notDirect = Combo1[index]->currentIndex() >= 4;
  for (QWidget* w : {static_cast<QWidget*>(Combo1[index]), static_cast<QWidget*>(Text7[index])}) {
    QPalette pal = w->palette();
    // The normal colours come from the dialog's palette, not from the widget's own, which may
    // already be red. That lets a layer return to normal when a directly readable type is chosen
    // again.
    const QColor normal = palette().color(QPalette::Text);
    pal.setColor(QPalette::Text, notDirect ? QColor(Qt::red) : normal);
    pal.setColor(QPalette::ButtonText, notDirect ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
    w->setPalette(pal);
  }
}

// Runs at every change of the text, so OK can use PendingPointCount without reading the box again.
// The count still includes the one that MaxPflPts leaves out.
void frmData::Text3_Change() {
  PendingPointCount = core::RoundHalfEven(core::ReadTextBoxInRange(50, 2000, Text3));
}

void frmData::Text8_Change() {
  // The limits are the full signed 16-bit range. The result waits in PendingNoData and reaches the
  // state only if direct extraction is chosen when OK is pressed.
  PendingNoData = core::RoundHalfEven16(core::ReadTextBoxInRange(-32768, 32767, Text8));
}

// Shows one page and hides the other, with the button of the open page in bold. The index must be
// 0 or 1, or both pages would be hidden. The page is remembered straight away, without waiting for
// OK.
void frmData::Command5_Click(int index) {
  for (int i = 0; i < 2; ++i) {
    QFont f = Command5[i]->font();
    f.setBold(i == index);
    Command5[i]->setFont(f);
    Page[i]->move(i == index ? Command5[0]->x() : -20000, Page[i]->y());
    Page[i]->setVisible(i == index);
  }
  DataDialogPage() = static_cast<int16_t>(index);
}

void frmData::Command7_Click(int index) {
  const QString folder =
      core::PickFolder(this, core::ResolveText(kEnterFolder) + Combo1[index]->currentText(), 0, Text7[index]->text());
  // An empty result means no folder was chosen, so the box keeps its text. The state changes only
  // with OK.
  if (!folder.isEmpty()) Text7[index]->setText(folder);
}

void frmData::Command4_Click() {
  // LCV data is named by a folder and a pattern, so D:\lc becomes D:\lc\*.lcv, while IMG data is a
  // single file. Each goes into its own field, so browsing for one kind leaves the other's path
  // alone.
  if (Option2[0]->isChecked()) {
    const QString folder = core::PickFolder(this, core::ResolveText(kOpenLandCover), 0, core::GetFolderPart(LcvFilePattern));
    if (!folder.isEmpty()) {
      LcvFilePattern = folder + QStringLiteral("\\*.lcv");
      Text24->setText(LcvFilePattern);
    }
  } else {
    const QString file = core::PickOpenFile(this, core::GetFolderPart(ImgFilePath), core::ResolveText(kImgFilter),
                                            QStringLiteral("*.img"), core::ResolveText(kOpenLandCover), QStringLiteral("img"));
    if (!file.isEmpty()) {
      ImgFilePath = file;
      Text24->setText(ImgFilePath);
    }
  }
}

void frmData::Command6_Click() {
  LandCoverTableRecord& t = LandCoverTable();
  // These must be copies, not references, because the next call overwrites the live table.
  // updatelh then stores the built-in values in shown_ as well as in the boxes, so the old table
  // can be put back and Command1_Click still finds the exact built-in numbers for rows left alone.
  const auto heights = t.ClutterHeights;
  const auto densities = t.ClutterDensities;
  GetLandCoverHeight(-1);
  updatelh();
  // The rows show the built-in table; it takes effect only with OK.
  t.ClutterHeights = heights;
  t.ClutterDensities = densities;
}

void frmData::Command8_Click() {
  TerrainStateRecord& s = TerrainState();
  const QString file = core::PickOpenFile(this, s.LandHeightFile, core::ResolveText(kDatFilter), QStringLiteral("*.dat"),
                                          core::ResolveText(kOpenLandHeight), QStringLiteral("dat"));
  if (file.isEmpty() || !core::FileExists(file)) return;
  // A file with a row that holds no number (a hand-edited file's typo, or
  // a file of another kind) is not loaded: its lines are named, and the
  // table, its file and the rows stay as they are. Read, each such part
  // became 0 m or 0 % in silence, over the table in use.
  const QStringList faults = LandHeightFileFaults(file);
  if (!faults.isEmpty()) {
    core::ShowMessage(LandHeightFileFaultMessage(file, faults), core::vbExclamation);
    return;
  }
  s.LandHeightFile = file;
  // The call is given no path, so LandHeightFile has to be set before it. Unlike Command6_Click,
  // nothing is put back afterwards: the loaded table is in use at once, whatever button closes the
  // dialog.
  GetLandCoverHeight(-2);
  updatelh();
}

// Writes the rows as they stand in the boxes to a file. The table in memory is not touched; typed
// values reach it only through OK.
void frmData::Command9_Click() {
  TerrainStateRecord& s = TerrainState();
  const QString file = core::PickSaveFile(this, s.LandHeightFile, core::ResolveText(kDatFilter), QStringLiteral("*.dat"),
                                          core::ResolveText(kSaveLandHeight), QStringLiteral("dat"));
  if (file.isEmpty()) return;
  std::array<LandHeightRow, 15> rows;
  for (int i = 0; i < kClassRows; ++i) {
    // All rows are read before anything is written, so one unreadable number ends the save with
    // the chosen file untouched.
    if (!core::ReadNumberText(Text1[i]->text(), rows[i].HeightM) || !core::ReadNumberText(Text2[i]->text(), rows[i].DensityPercent)) {
      // Giving arg all three texts in one call fills the markers in a single pass, so a file name
      // containing something like %2 is shown as it is.
      core::ShowMessage(core::ResolveText(kNotANumberInRow).arg(file, Label1[i]->text().trimmed(), QString::number(i)),
                        core::vbCritical);
      return;
    }
    // A row left as shown (heights to a tenth, densities to a whole
    // percent) is saved with the class's own values, as OK keeps them.
    const ShownRow& shown = shown_[size_t(i)];
    if (Text1[i]->text() == shown.heightText) rows[i].HeightM = shown.height;
    // The file takes percents and the table holds fractions. A density of 0.125 that shows as 12
    // is saved as 12.5.
    if (Text2[i]->text() == shown.densityText) rows[i].DensityPercent = shown.density * 100.0;
  }
  QString error;
  if (!SaveLandHeightFile(file, rows, LandCoverTable().LandHeightExtras, &error)) {
    core::ShowMessage(error, core::vbCritical);
    return;
  }
  // Reached only when the file was written. After a failed save the earlier file stays the one in
  // use.
  s.LandHeightFile = file;
  // The page names the file in use; the rows keep what was typed.
  Page[1]->setToolTip(FileTip(file));
  Page[1]->setWindowTitle(core::GetFileNamePart(file));
}

// The speed test of the propagation model is run by its callers (radiolink).
void frmData::Command3_Click() { TerrainPorts().RunModelSpeedTest(); }

// Stores everything the dialog holds. SaveProgramSetting is given a name and no value, so each
// state field must be assigned before its setting is saved.
void frmData::Command1_Click() {
  TerrainStateRecord& s = TerrainState();
  // With the memory button chosen the result is 0 whatever Check1 says, so its tick is kept only
  // together with direct extraction.
  s.DirectElevationSource = !Option1[1]->isChecked() ? 0 : (Check1->isChecked() ? 2 : 1);
  core::SaveProgramSetting(QStringLiteral("SRTMuse"));
  s.LandCoverIcon = Check3->isChecked() ? -1 : 0;
  core::SaveProgramSetting(QStringLiteral("LandCoverIcon"));
  // The layer box shows while direct extraction is chosen (whichever page is up).
  if (!Frame2->isHidden()) {
    s.NoDataElevation = PendingNoData;
    core::SaveProgramSetting(QStringLiteral("mapNoData"));
    for (int i = 0; i < kElevationLayerCount; ++i) {
      // The folder is kept as typed (trimmed): folders are matched without
      // regard to case when files are opened, and a lower-cased path would
      // name another folder on a case-sensitive file system.
      s.ElevationLayerFolders[i] = Text7[i]->text().trimmed();
      core::SaveProgramSetting(QStringLiteral("DRV%1").arg(i));
      // A combo box with nothing selected reports -1, which is stored as 0, the entry for none.
      s.ElevationLayerTypes[i] = static_cast<int16_t>(std::max(0, Combo1[i]->currentIndex()));
      core::SaveProgramSetting(QStringLiteral("DATASOURCE%1").arg(i));
    }
  }
  // Takes off the one that Form_Load added for display: 500 points are stored as 499.
  s.MaxPflPts = PendingPointCount - 1;
  core::SaveProgramSetting(QStringLiteral("MaxPflPts"));
  // Both paths are saved, including the one not in use, so the other kind can be offered again the
  // next time the dialog opens.
  core::SaveSettingValue(QStringLiteral("LandcoverLCV"), LcvFilePattern);
  core::SaveSettingValue(QStringLiteral("LandcoverIMG"), ImgFilePath);
  // The file in use is the text of the box, so a path typed by hand counts too. Its ending decides
  // which button Form_Load chooses next time.
  s.LandCoverFile = Text24->text();
  s.UseLandCover = Check2->isChecked() ? -1 : 0;
  core::SaveProgramSetting(QStringLiteral("LandCoverFile"));
  SaveLandHeightFileSetting();
  LandCoverTableRecord& t = LandCoverTable();
  for (int i = 0; i < kClassRows; ++i) {
    if (Text1[i] == nullptr) continue;
    double v = 0;
    const ShownRow& row = shown_[size_t(i)];
    // An untouched row writes back its exact number, which also makes the built-in values shown by
    // Command6_Click take effect. An edited height is kept within 0 to 200, so 250 becomes 200,
    // and a text that is not a number leaves the table's value as it is.
    if (Text1[i]->text() == row.heightText) t.ClutterHeights[i] = row.height;
    else if (core::ReadNumberText(Text1[i]->text(), v)) t.ClutterHeights[i] = std::clamp(v, 0.0, 200.0);
    // An edited density is limited to 0..1000 percent, rounded to a whole percent and stored as a
    // fraction: 37.5 becomes 38 and then 0.38.
    if (Text2[i]->text() == row.densityText) t.ClutterDensities[i] = row.density;
    else if (core::ReadNumberText(Text2[i]->text(), v)) t.ClutterDensities[i] = core::RoundHalfEvenReal(std::clamp(v, 0.0, 1000.0)) / 100.0;
  }
  InitLandCoverClasses();
  accept();
}

// Drops the boxes and the pending values. A table loaded with Command8_Click, a file name set by
// Command9_Click and the remembered page are already in place and stay.
void frmData::Command2_Click() { reject(); }

}  // namespace terrain
