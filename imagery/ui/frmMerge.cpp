/*
 * Builds the merge dialog in code, restores its last state and turns the user's choices into one
 * merge call. The constructor lays out the widgets, the first show loads them, and the click and
 * slider handlers write at once into the shared MergeDialog() record. Numbers below 100 name a
 * source; larger ones name a sub-option as source * 100 + option, and both kinds of button go
 * through Source_Click(). Apply_Click() collects the options and the call before it accepts.
 * Closing through done() saves the settings once, whether the merge was drawn or cancelled.
 */
#include "imagery/ui/frmMerge.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "imagery/imagerysettings.h"
#include "imagery/mergeoptions.h"
#include "pictures/pixels.h"
#include "terrain/terrainstate.h"

namespace imagery {
namespace {

// Stored texts of the dialog.
const char kCaption[] = "0627062F063A062706450020062A06350627064806CC06310020062F063100200637064806440020";  // merging pictures along
const char kSourceFrame[] = "$!0645064606280639";  // source
const char kSource0[] = "$!063906A906330020062F06CC06AF0631";  // another picture
const char kSource1[] = "$!0641062706CC0644";  // file
const char kSourcePictureFrame[] = "$!062A0635064806CC063100200645064606280639";  // source picture
const char kDriveOrPath[] = "$!062F0631062706CC0648002006CC062700200645063306CC0631";  // drive or path
const char kWhiteTransparent[] = "$!0633064106CC062F00200634064106270641002006270633062A";  // white is transparent
const char kColourAerial[] = "$!063906A9063300200631064606AF06CC002006470648062706CC06CC";  // colour aerial photo
const char kGreyAerial[] =  // black-and-white aerial photo
    "$!063906A90633002006470648062706CC06CC0020063306CC062706470020064800200633064106CC062F";
const char kRelief[] = "$!0646064206340647002006280631062C0633062A0647";  // relief map
const char kResolution[] = "$!064806360648062D";  // resolution
const char kRoads[] = "$!06310627064706470627";  // roads
const char kAerial[] = "$!062A06350627064806CC0631002006470648062706CC06CC";  // aerial pictures
const char kCorrected[] = "$!062A0635062D06CC062D0020062A0635064806CC0631";  // corrected image
const char kLandCover[] = "$!067E06480634063400200632064506CC0646";  // land cover
const char kDrawLegend[] = "$!0631063306450020064506480642063906CC062A";  // draw the legend
const char kLegendPosition[] = "$!062A0634063106CC062D0020064506480642063906CC062A";  // legend position
const char kArcFrame[] =  // ARC digitised raster pictures
    "$!0041005200430020062A06350627064806CC06310020062F06CC062C06CC062A0627064400200645064806310628";
const char kAdrgPath[] = "$!00410044005200470020062F0631062706CC06480020002F00200645063306CC0631";  // ADRG drive or path
const char kBrowse[] = "$!06450631064806310020002E002E002E";  // browse ...
const char kCompressed[] = "$!064106340631062F064700200634062F064700200028004300410044005200470029";  // compressed (CADRG)
const char kHybrid[] = "$!0645063106A90628";  // hybrid
const char kOperation[] = "$!0639064506440020";  // operation
const char kCopy[] = "$!06A9067E06CC";  // copy
const char kAdd[] = "$!06270636062706410647002006A90631062F0646";  // add
const char kMultiply[] = "$!063606310628002006A90631062F0646";  // multiply
const char kBitwise[] = "$!06280631062D063306280020062806CC062A";  // bitwise
const char kContrast[] = "06A90646062A063106270633062A0020003D";  // contrast =
const char kBrightness[] = "0631064806340646062706CC06CC0020003D";  // brightness =
const char kReset[] = "$!062806270632064606340627064606CC";  // reset
const char kDraw[] = "$!062A0631063306CC0645";  // draw
const char kCancel[] = "$!0644063A0648";  // cancel
const char kZoom[] = "06280632063106AF06460645062706CC06CC0020003D0020";  // zoom =
const char kPublicDomain[] = "$!0645062D062F0648062F06470020063906450648064506CC";  // public domain
const char kPersonalUse[] = "$!06270633062A06410627062F064700200634062E063506CC";  // personal use
const char kMilitary[] = "$!06270633062A06270646062F06270631062F0020064606380627064506CC";  // military standard
const char kAdrgFolderTitle[] =  // set the path to the ADRG folder
    "062A063906CC06CC064600200645063306CC0631002006280647002006340627062E064700200041004400520047";
const char kFolderTitle[] =  // enter the folder path
    "0645063306CC06310020067E0648063406470020063106270020064806270631062F002006A9064606CC062F";

// Gives the text as it is stored, with any leading "$!". Layout() sets such texts on the widgets
// and Form_Load() then runs core::TranslateForm() over the whole form; the texts without the mark
// go through core::ResolveText() where they are used.
QString Stored(const char* text) { return QString::fromLatin1(text); }

// The web sources' note of their terms, in green.
QLabel* TermsNote(const char* text, QWidget* parent) {
  auto* label = new QLabel(Stored(text), parent);
  label->setStyleSheet(QStringLiteral("color: #008000"));
  return label;
}

// The range is set before the caller connects a handler. A range starting at 2 moves the value
// from 0 to 2, and that change must not reach handlers while the form is half built.
QScrollBar* Slider(const char* name, int lo, int hi, QWidget* parent) {
  auto* s = new QScrollBar(Qt::Horizontal, parent);
  s->setObjectName(QLatin1String(name));
  s->setRange(lo, hi);
  s->setMinimumWidth(160);
  return s;
}

QString FileNamePart(const QString& path) { return core::GetFileNamePart(path); }

}  // namespace

// Only builds the widgets; stored values are read at the first show. The order of the pictures
// matters, as a row number in Combo1 is later used as an index into pictures_.
frmMerge::frmMerge(QWidget* owner, std::shared_ptr<MergeTarget> target, std::vector<MergePictureEntry> pictures)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      target_(std::move(target)),
      pictures_(std::move(pictures)) {
  setObjectName(QStringLiteral("frmMerge"));
  Layout();
}

// Sources and sub-options share the one Source map. The connection is to clicked, which
// setChecked() does not emit, so Source_Click() can check a button itself without being called
// again.
QRadioButton* frmMerge::AddSourceButton(int index, const QString& caption, QWidget* parent) {
  auto* b = new QRadioButton(caption, parent);
  b->setObjectName(QStringLiteral("Source(%1)").arg(index));
  Source[index] = b;
  connect(b, &QRadioButton::clicked, this, [this, index] { Source_Click(index); });
  return b;
}

// The order matters in places: the source buttons must exist before two of them are hidden, and
// each slider's label is registered before its handler is connected.
void frmMerge::Layout() {
  auto* top = new QHBoxLayout(this);
  // The source frame.
  Frame1 = new QGroupBox(Stored(kSourceFrame), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* sources = new QVBoxLayout(Frame1);
  auto* sourceGroup = new QButtonGroup(this);
  // Number 7 has neither a button nor a frame, so code that looks up a source by number has to
  // allow for a gap.
  const std::pair<int, QString> sourceCaptions[] = {
      {0, Stored(kSource0)},
      {1, Stored(kSource1)},
      {2, QStringLiteral("Internet Terraserver - USA")},
      {3, QStringLiteral("Internet YahooMap")},
      {4, QStringLiteral("Internet Toporama - Canada")},
      {5, QStringLiteral("LandCover")},
      {6, QStringLiteral("ADRG - CADRG")},
      {8, QStringLiteral(" VirtualEarth")},
      {9, QStringLiteral("Internet NationallMap - USA")},
      {10, QStringLiteral(" GoogleMap")},
      {11, QStringLiteral(" OpenStreetMap")},
  };
  for (const auto& [index, caption] : sourceCaptions) {
    QRadioButton* b = AddSourceButton(index, caption, Frame1);
    sourceGroup->addButton(b);
    sources->addWidget(b);
  }
  // These two are hidden, not left out: Form_Load() can still restore source 2, and it copies the
  // captions of buttons 301 and 302 to other sources.
  Source[2]->hide();
  Source[3]->hide();
  top->addWidget(Frame1);

  // One frame per source, in one place beside the source frame.
  auto* frames = new QVBoxLayout;
  // All the frames go into one column and start hidden. A hidden widget takes no room in a layout,
  // so the one frame that Source_Click() shows appears in the same place for each source.
  const auto frame = [&](int index, const QString& caption) {
    auto* f = new QGroupBox(caption, this);
    f->setObjectName(QStringLiteral("Frame(%1)").arg(index));
    SourceFrame[index] = f;
    frames->addWidget(f);
    f->hide();
    return f;
  };
  // Adds a source's sub-options to the Source map under their full numbers: 802 is option 2 of
  // source 8. A group for each frame keeps its buttons exclusive among themselves, so a frame's
  // choice survives while another frame is used.
  const auto subButtons = [&](QGroupBox* f, QVBoxLayout* box, std::initializer_list<std::pair<int, QString>> list) {
    auto* group = new QButtonGroup(f);
    for (const auto& [index, caption] : list) {
      QRadioButton* b = AddSourceButton(index, caption, f);
      group->addButton(b);
      box->addWidget(b);
    }
  };
  // The slider number is not the source number: 3 serves source 8, 4 serves 10, 5 serves 11, 6
  // serves 3 and 7 serves 9. HScroll, ZoomLabel and the zooms passed on by Apply_Click() all go by
  // the slider number.
  const auto zoom = [&](QGroupBox* f, QVBoxLayout* box, int slider, const char* name, const char* labelName,
                        int hi) {
    HScroll[size_t(slider)] = Slider(name, 2, hi, f);
    auto* label = new QLabel(f);
    label->setObjectName(QLatin1String(labelName));
    ZoomLabel[slider] = label;
    box->addWidget(label);
    box->addWidget(HScroll[size_t(slider)]);
    connect(HScroll[size_t(slider)], &QScrollBar::valueChanged, this, [this, slider] { ZoomScroll_Change(slider); });
  };

  {  // 0: another picture
    QGroupBox* f = frame(0, Stored(kSourcePictureFrame));
    auto* box = new QVBoxLayout(f);
    Combo1 = new QComboBox(f);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The space between the list and Check5; the preview box is placed in
    // it by hand, at the source's aspect ratio.
    PreviewSpace = new QWidget(f);
    PreviewSpace->setObjectName(QStringLiteral("PreviewSpace"));
    Combo1->setFixedWidth(220);
    PreviewSpace->setFixedSize(220, 150);
    Picture1 = new QLabel(PreviewSpace);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->hide();
    // Has no caption yet: Form_Load() copies Check4's once the form is translated. Command4 gets
    // its caption from Command2 in the same way.
    Check5 = new QCheckBox(f);
    Check5->setObjectName(QStringLiteral("Check5"));
    box->addWidget(Combo1);
    box->addWidget(PreviewSpace);
    box->addWidget(Check5);
    // The activated signal comes only from the user's choice, not from setCurrentIndex(), so
    // Form_Load() has to call the handler itself for the first preview.
    connect(Combo1, QOverload<int>::of(&QComboBox::activated), this, &frmMerge::Combo1_Click);
  }
  {  // 1: a folder of pictures
    QGroupBox* f = frame(1, Stored(kSource1));
    auto* box = new QGridLayout(f);
    Label4 = new QLabel(Stored(kDriveOrPath), f);
    Label4->setObjectName(QStringLiteral("Label4"));
    Text2 = new QLineEdit(f);
    Text2->setObjectName(QStringLiteral("Text2"));
    Command4 = new QPushButton(f);
    Command4->setObjectName(QStringLiteral("Command4"));
    Label21 = new QLabel(Stored(kSource1), f);
    Label21->setObjectName(QStringLiteral("Label21"));
    Text3 = new QLineEdit(f);
    Text3->setObjectName(QStringLiteral("Text3"));
    Check4 = new QCheckBox(Stored(kWhiteTransparent), f);
    Check4->setObjectName(QStringLiteral("Check4"));
    // Each caption above its box, so the long captions leave the folder box
    // the frame's width (beside them it was squeezed to a few characters).
    Text2->setMinimumWidth(200);
    box->addWidget(Label4, 0, 0, 1, 2);
    box->addWidget(Text2, 1, 0);
    box->addWidget(Command4, 1, 1);
    box->addWidget(Label21, 2, 0, 1, 2);
    box->addWidget(Text3, 3, 0, 1, 2);
    box->addWidget(Check4, 4, 0, 1, 2);
    box->setColumnStretch(0, 1);
    connect(Command4, &QPushButton::clicked, this, &frmMerge::Command4_Click);
  }
  {  // 2: Terraserver (hidden source)
    QGroupBox* f = frame(2, QStringLiteral("Terraserver"));
    auto* box = new QVBoxLayout(f);
    // Source 2 packs two choices into one sub-option: the tens are the kind of picture and the
    // units the resolution button. Thus 13 is button 210 together with Option1(3), "8m".
    subButtons(f, box, {{200, Stored(kColourAerial)}, {210, Stored(kGreyAerial)}, {220, Stored(kRelief)}});
    auto* res = new QGroupBox(Stored(kResolution), f);
    res->setObjectName(QStringLiteral("Frame5"));
    auto* resBox = new QHBoxLayout(res);
    auto* resGroup = new QButtonGroup(res);
    const char* captions[6] = {"1m", "2m", "4m", "8m", "16m", "32m"};
    for (int i = 0; i < 6; ++i) {
      Option1[size_t(i)] = new QRadioButton(QLatin1String(captions[i]), res);
      Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
      resGroup->addButton(Option1[size_t(i)]);
      resBox->addWidget(Option1[size_t(i)]);
      connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    box->addWidget(res);
    box->addWidget(TermsNote(kPublicDomain, f));
  }
  {  // 3: Yahoo (hidden source)
    QGroupBox* f = frame(3, QStringLiteral("Yahool Map"));
    auto* box = new QVBoxLayout(f);
    subButtons(f, box, {{301, Stored(kRoads)}, {302, Stored(kAerial)}});
    zoom(f, box, 6, "HScroll6", "Label19", 18);
    box->addWidget(TermsNote("Public domain", f));
  }
  {  // 4: Toporama
    QGroupBox* f = frame(4, QStringLiteral("Toporama"));
    auto* box = new QVBoxLayout(f);
    subButtons(f, box,
               {{400, Stored(kCorrected)}, {401, QStringLiteral("BNDT 50K")}, {402, QStringLiteral("BNDT 250K")},
                {403, QStringLiteral("V2 - Orthoimage")}, {404, QStringLiteral("V2 - BNDT")}});
    // The hidden buttons stay in the map, so a lookup of 403 or 404 still finds a widget.
    Source[403]->hide();
    Source[404]->hide();
    Check3 = new QCheckBox(QStringLiteral("Index"), f);
    Check3->setObjectName(QStringLiteral("Check3"));
    box->addWidget(Check3);
    box->addWidget(TermsNote(kPublicDomain, f));
  }
  {  // 5: land cover
    QGroupBox* f = frame(5, Stored(kLandCover));
    auto* box = new QVBoxLayout(f);
    Label8 = new QLabel(f);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setTextFormat(Qt::PlainText);  // it names the land-cover file
    Check1 = new QCheckBox(Stored(kDrawLegend), f);
    Check1->setObjectName(QStringLiteral("Check1"));
    LegendFrame = new QGroupBox(Stored(kLegendPosition), f);
    LegendFrame->setObjectName(QStringLiteral("Frame6"));
    auto* corners = new QGridLayout(LegendFrame);
    auto* legendGroup = new QButtonGroup(LegendFrame);
    // Positions are numbered from 1, so entry 0 is only a filler. They run round the grid: 1 at
    // row 0, column 0; 2 at row 0, column 1; 3 at row 1, column 1; 4 at row 1, column 0.
    const int rows[5] = {0, 0, 0, 1, 1}, columns[5] = {0, 0, 1, 1, 0};
    for (int i = 1; i <= 4; ++i) {
      Option2[size_t(i)] = new QRadioButton(LegendFrame);
      Option2[size_t(i)]->setObjectName(QStringLiteral("Option2(%1)").arg(i));
      legendGroup->addButton(Option2[size_t(i)]);
      corners->addWidget(Option2[size_t(i)], rows[i], columns[i]);
      // The pick stays in the dialog until Apply_Click() or Form_QueryUnload() stores it, and then
      // only if Check1 is ticked; otherwise 0 is stored, meaning no legend.
      connect(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] { legendChoice_ = int16_t(i); });
    }
    LegendFrame->hide();
    box->addWidget(Label8);
    box->addWidget(Check1);
    box->addWidget(LegendFrame);
    box->addWidget(TermsNote(kPublicDomain, f));
    connect(Check1, &QCheckBox::clicked, this, &frmMerge::Check1_Click);
  }
  {  // 6: charts
    QGroupBox* f = frame(6, Stored(kArcFrame));
    auto* box = new QGridLayout(f);
    Label11 = new QLabel(Stored(kAdrgPath), f);
    Label11->setObjectName(QStringLiteral("Label11"));
    Text6 = new QLineEdit(f);
    Text6->setObjectName(QStringLiteral("Text6"));
    Command2 = new QPushButton(Stored(kBrowse), f);
    Command2->setObjectName(QStringLiteral("Command2"));
    Check2 = new QCheckBox(Stored(kCompressed), f);
    Check2->setObjectName(QStringLiteral("Check2"));
    box->addWidget(Label11, 0, 0, 1, 2);
    box->addWidget(Text6, 1, 0);
    box->addWidget(Command2, 1, 1);
    box->addWidget(Check2, 2, 0, 1, 2);
    box->addWidget(TermsNote(kMilitary, f), 3, 0, 1, 2);
    connect(Command2, &QPushButton::clicked, this, &frmMerge::Command2_Click);
  }
  {  // 8: VirtualEarth
    QGroupBox* f = frame(8, QStringLiteral("Virtual Earth"));
    auto* box = new QVBoxLayout(f);
    // The empty captions of 801 and 803 are filled in by Form_Load() from the translated buttons
    // 301 and 302; those of sources 9 and 10 likewise.
    subButtons(f, box, {{801, QString()}, {802, Stored(kHybrid)}, {803, QString()}});
    zoom(f, box, 3, "HScroll3", "Label14", 18);
    box->addWidget(TermsNote(kPersonalUse, f));
  }
  {  // 9: National Map
    QGroupBox* f = frame(9, QStringLiteral("National Map"));
    auto* box = new QVBoxLayout(f);
    subButtons(f, box, {{901, QString()}, {902, QString()}});
    // This slider ends at 15 where the other zoom sliders end at 18; Form_Load() limits the value
    // it sets to the same 15, so the two must be changed together.
    zoom(f, box, 7, "HScroll7", "Label12", 15);
    box->addWidget(TermsNote("Public domain", f));
  }
  {  // 10: Google
    QGroupBox* f = frame(10, QStringLiteral("GoogleMap"));
    auto* box = new QVBoxLayout(f);
    subButtons(f, box, {{1001, QString()}, {1002, QString()}});
    zoom(f, box, 4, "HScroll4", "Label16", 18);
    box->addWidget(TermsNote(kPersonalUse, f));
  }
  {  // 11: OpenStreetMap
    QGroupBox* f = frame(11, QStringLiteral("OpenStreetMap"));
    auto* box = new QVBoxLayout(f);
    zoom(f, box, 5, "HScroll5", "Label18", 18);
    box->addWidget(TermsNote(kPublicDomain, f));
  }
  frames->addStretch(1);
  top->addLayout(frames);

  // The operation frame and the buttons.
  auto* right = new QVBoxLayout;
  auto* operation = new QGroupBox(Stored(kOperation), this);
  operation->setObjectName(QStringLiteral("Frame2"));
  auto* ops = new QVBoxLayout(operation);
  auto* modeGroup = new QButtonGroup(operation);
  const char* modes[4] = {kCopy, kAdd, kMultiply, kBitwise};
  // The button's number is the stored mode itself: 0 copy, 1 add, 2 multiply, 3 bitwise.
  // Reordering the list would change what a saved mode means.
  for (int i = 0; i < 4; ++i) {
    Mode[size_t(i)] = new QRadioButton(Stored(modes[i]), operation);
    Mode[size_t(i)]->setObjectName(QStringLiteral("Mode(%1)").arg(i));
    modeGroup->addButton(Mode[size_t(i)]);
    ops->addWidget(Mode[size_t(i)]);
    connect(Mode[size_t(i)], &QRadioButton::clicked, this, [this, i] { Mode_Click(i); });
  }
  Label9 = new QLabel(operation);
  Label9->setObjectName(QStringLiteral("Label9"));
  // A scroll bar holds whole numbers, so contrast is kept in tenths: 0 to 100 stands for 0 to 10.
  HScroll1 = Slider("HScroll1", 0, 100, operation);
  Label13 = new QLabel(operation);
  Label13->setObjectName(QStringLiteral("Label13"));
  // Brightness is kept in twentieths: 0 to 50 stands for 0 to 2.5. The factor is repeated in
  // Source_Click(), HScroll2_Change() and Apply_Click() and has to agree in all of them.
  HScroll2 = Slider("HScroll2", 0, 50, operation);
  Command3 = new QPushButton(Stored(kReset), operation);
  Command3->setObjectName(QStringLiteral("Command3"));
  for (QWidget* w : std::initializer_list<QWidget*>{Label9, HScroll1, Label13, HScroll2, Command3}) ops->addWidget(w);
  connect(HScroll1, &QScrollBar::valueChanged, this, &frmMerge::HScroll1_Change);
  connect(HScroll2, &QScrollBar::valueChanged, this, &frmMerge::HScroll2_Change);
  connect(Command3, &QPushButton::clicked, this, &frmMerge::Command3_Click);
  right->addWidget(operation);
  Apply = new QPushButton(Stored(kDraw), this);
  Apply->setObjectName(QStringLiteral("Apply"));
  Apply->setDefault(true);
  Cancel = new QPushButton(Stored(kCancel), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  right->addWidget(Apply);
  right->addWidget(Cancel);
  right->addStretch(1);
  top->addLayout(right);
  connect(Apply, &QPushButton::clicked, this, &frmMerge::Apply_Click);
  connect(Cancel, &QPushButton::clicked, this, &frmMerge::Cancel_Click);
}

void frmMerge::showEvent(QShowEvent* event) {
  // A dialog can get more than one show event; the flag keeps a later one from overwriting what
  // the user has entered. Loading comes before the base class so that it handles a form already
  // filled in.
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QDialog::showEvent(event);
}

void frmMerge::Form_Load() {
  MergeDialogState& s = MergeDialog();
  // Translation has to come first: further down, finished captions are copied from Check4,
  // Command2 and buttons 301 and 302 to widgets that have none.
  core::TranslateForm(this);
  // Without a target an empty frame stands in, and the parts that need a georeferenced picture are
  // skipped; the paths, check boxes and zoom labels are still filled.
  const geodesy::PictureFrame frame = target_ ? target_->Frame() : geodesy::PictureFrame{};
  georeferenced_ = target_ && geodesy::HasGeographicFrame(frame.Pictype);
  if (georeferenced_) {
    LoadMergeDialogSettings(s);
    core::ShowFileNameFitted(Label8, FileNamePart(terrain::TerrainState().LandCoverFile));
    Check2->setChecked(s.cadrg == 1);
    // Zero means no legend. Setting the boxes from code emits no clicked signal, so the frame is
    // shown and legendChoice_ set here as the handlers would do it.
    if (s.legendPosition > 0) {
      Check1->setChecked(true);
      LegendFrame->show();
      legendChoice_ = s.legendPosition;
      Option2[size_t(s.legendPosition)]->setChecked(true);
    }
    for (const MergePictureEntry& e : pictures_) Combo1->addItem(e.name);
    if (Combo1->count() > 0) {
      // The first picture is the fallback; the one merged last is then looked up by name, since
      // the list of open pictures may differ each time. With equal names the first is taken.
      Combo1->setCurrentIndex(0);
      const int named = Combo1->findText(s.lastMerge);
      if (named >= 0) Combo1->setCurrentIndex(named);
    }
    Mode[size_t(std::clamp<int16_t>(s.mode, 0, 3))]->setChecked(true);
    // Selects the source first, as this sets s.source and clamps its sub-option; the calls below
    // with numbers of 100 and more apply to whichever source is current.
    Source_Click(s.source);
    if (s.source == 2) {
      const int units = s.subOption[2] % 10;
      Option1[size_t(std::clamp(units, 0, 5))]->setChecked(true);
      // Passes the tens only, and Source_Click() adds the units back: a stored 13 gives 210 here
      // and is stored as 3 + 10 = 13 again.
      Source_Click(200 + (s.subOption[2] / 10) * 10);
    } else if (Source.count(s.source * 100 + s.subOption[size_t(s.source)])) {
      // Source 8 with option 2 checks button 802 and stores 2 again. Sources without sub-options,
      // such as 5, have no matching button and are passed over.
      Source_Click(s.source * 100 + s.subOption[size_t(s.source)]);
    }
    setWindowTitle(core::ResolveText(kCaption) + target_->Caption());
  }
  core::SetTextSelectAll(ImagerySettings().AdrgDrive.toLower(), Text6);
  if (target_) {
    const double metres = MetresPerPixel(frame);
    const int resolution = ResolutionIndexFor(metres);
    // A negative index leaves the resolution buttons as they are.
    if (resolution >= 0) Option1[size_t(resolution)]->setChecked(true);
    const int zoom = ZoomEstimate(frame);
    // The picture's estimated zoom goes to slider 3 first, and the others follow it within their
    // own limits. An estimate of 20 gives 18 on sliders 3 to 6 and 15 on slider 7; an estimate of
    // 1 gives 2 on all five.
    HScroll[3]->setValue(std::clamp(zoom, 2, HScroll[3]->maximum()));
    for (int i : {4, 5, 6}) HScroll[size_t(i)]->setValue(std::min(HScroll[3]->value(), HScroll[size_t(i)]->maximum()));
    HScroll[7]->setValue(std::clamp(HScroll[3]->value(), 2, 15));
  }
  // The labels are written once by hand, because valueChanged is not emitted when a slider already
  // stands at the value it is given, nor are values set at all without a target.
  for (int i = 3; i <= 7; ++i) ZoomScroll_Change(i);
  const core::StartupStateRecord& st = core::StartupState();
  const auto serves = [](const QString& host) { return !host.trimmed().isEmpty(); };
  // A source whose host setting is blank or only spaces gets no visible button.
  Source[8]->setVisible(serves(st.VirtualEarthHost));
  Source[10]->setVisible(serves(st.GoogleMapHost));
  const core::ProgramSettingsRecord& p = core::ProgramSettings();
  const ImagerySettingsRecord& own = ImagerySettings();
  Check3->setChecked(own.ToporamaGrid != 0);
  Check5->setText(Check4->text());
  Command4->setText(Command2->text());
  // Option 1 of these sources shares the caption of 301, and option 2 that of 302. Source 8
  // differs: its option 2 keeps its own caption, and the line after the loop gives 302's to its
  // option 3.
  for (int pair : {8, 9, 10}) {
    if (Source.count(pair * 100 + 1)) Source[pair * 100 + 1]->setText(Source[301]->text());
    if (pair != 8) Source[pair * 100 + 2]->setText(Source[302]->text());
  }
  Source[803]->setText(Source[302]->text());
  core::SetTextSelectAll(own.MergePath, Text2);
  core::SetTextSelectAll(own.MergeFilter, Text3);
  // Both boxes start from the one program setting; Apply_Click() reads back only the box of the
  // source in use.
  Check4->setChecked(p.PngWhiteTrans != 0);
  Check5->setChecked(p.PngWhiteTrans != 0);
  if (Combo1->count() > 0) Combo1_Click();
}

void frmMerge::Source_Click(int index) {
  MergeDialogState& s = MergeDialog();
  // A sub-option is stored for the current source; the hundreds of the number are not compared
  // with it. For example 1002 stores 2. Frames and sliders stay as they are, hence the early
  // return.
  if (index >= 100) {
    // For source 2 only the tens are replaced, so changing the kind of picture keeps the
    // resolution: 13 and button 220 give 23.
    if (s.source == 2) s.subOption[2] = int16_t(s.subOption[2] % 10 + index % 100);
    else s.subOption[size_t(std::clamp<int16_t>(s.source, 0, 11))] = int16_t(index % 100);
    // The count comes first because indexing the map with a missing number would add an empty
    // entry.
    if (Source.count(index) && !Source[index]->isChecked()) Source[index]->setChecked(true);
    return;
  }
  const int n = std::clamp(index, 0, kMergeSourceCount - 1);
  for (auto& [i, f] : SourceFrame) f->setVisible(i == n);
  // Must be set before the sliders move: their handlers write into the entry of s.source, and
  // would otherwise put this source's contrast and brightness into the previous one's.
  s.source = int16_t(n);
  if (Source.count(n) && !Source[n]->isChecked()) Source[n]->setChecked(true);
  HScroll1->setValue(std::clamp(int(std::lround(s.contrast[size_t(n)] * 10)), 0, 100));
  HScroll2->setValue(std::clamp(int(std::lround(s.brightness[size_t(n)] * 20)), 0, 50));
  // Called directly as well, since setValue() emits nothing when the value is unchanged and the
  // labels and stored values must still be brought into line with the sliders.
  HScroll1_Change();
  HScroll2_Change();
  // The remembered option is brought into the source's range before a button number is made from
  // it. Option 2 of source 8 gives 802; for source 2 the units are dropped, so 13 gives 210.
  s.subOption[size_t(n)] = ClampSubOption(int16_t(n), s.subOption[size_t(n)]);
  const int16_t sub = s.subOption[size_t(n)];
  const int button = n == 2 ? 200 + (sub / 10) * 10 : n * 100 + sub;
  if (sub >= 1 && Source.count(button) && !Source[button]->isChecked())
    Source[button]->setChecked(true);
}

void frmMerge::Combo1_Click() {
  const int i = Combo1->currentIndex();
  // The index is -1 for an empty list, and an entry may hold no picture; both end with a null
  // pointer and a hidden preview.
  const MergeTarget* picture = i >= 0 && size_t(i) < pictures_.size() ? pictures_[size_t(i)].picture.get() : nullptr;
  PixelArray pixels;
  if (!picture || !picture->ShownPixels(pixels) || pixels.empty()) {
    // A picture too large for a pixel array cannot be shown (nor merged):
    // said in the preview's place, as the merge says it.
    const geodesy::PictureFrame f = picture ? picture->Frame() : geodesy::PictureFrame();
    if (pictures::TooLargeForPixelArray(f.width, f.height)) {
      Picture1->setWordWrap(true);
      Picture1->setAlignment(Qt::AlignCenter);
      Picture1->setText(pictures::TooLargeForPixelArrayText(f.width, f.height));
      Picture1->setGeometry(0, 0, PreviewSpace->width(), PreviewSpace->height());
      Picture1->show();
      return;
    }
    Picture1->hide();
    return;
  }
  // The whole box, stretched into a preview of its aspect ratio that fits
  // the space under the list (at most the list's width), centred there.
  const int32_t spaceWidth = std::min(PreviewSpace->width(), Combo1->width());
  const QRect place = PreviewPlace(pixels.width(), pixels.height(), spaceWidth, PreviewSpace->height());
  // The image uses the pixel array's memory without copying it, so `pixels` has to live as long as
  // it does. A row is width * 4 bytes, 1024 for 256 pixels, with no padding.
  const QImage image(reinterpret_cast<const uchar*>(pixels.data()), pixels.width(), pixels.height(),
                     pixels.width() * 4, QImage::Format_RGB32);
  // The place is centred within the list's width only; half of what is left over centres that
  // strip in the space. A list 200 wide in a space of 220 shifts it by 10.
  Picture1->setGeometry(place.translated((PreviewSpace->width() - spaceWidth) / 2, 0));
  // The target size already has the right proportions, so the ratio need not be kept again here.
  // Setting a pixmap also replaces a "too large" text shown earlier.
  Picture1->setPixmap(QPixmap::fromImage(image.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  Picture1->show();
}

// The smaller of the two scales makes the whole picture fit, and small pictures are enlarged. In a
// space of 220 x 150, a 2000 x 1000 picture gets 220 x 110 at (0, 20). Rounding may reach zero for
// very narrow pictures, so each side is at least 1. A size of zero or less gives an empty
// rectangle.
QRect frmMerge::PreviewPlace(int32_t sourceWidth, int32_t sourceHeight, int32_t spaceWidth, int32_t spaceHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || spaceWidth <= 0 || spaceHeight <= 0) return QRect();
  const double scale = std::min(double(spaceWidth) / sourceWidth, double(spaceHeight) / sourceHeight);
  const int w = std::clamp(int(std::lround(sourceWidth * scale)), 1, int(spaceWidth));
  const int h = std::clamp(int(std::lround(sourceHeight * scale)), 1, int(spaceHeight));
  return QRect((spaceWidth - w) / 2, (spaceHeight - h) / 2, w, h);
}

// Hiding the positions does not forget the pick: ticking the box again brings the same one back.
void frmMerge::Check1_Click() { LegendFrame->setVisible(Check1->isChecked()); }

void frmMerge::Command2_Click() {
  const QString folder = core::PickFolder(this, core::ResolveText(kAdrgFolderTitle), 0, Text6->text());
  // An empty answer means that no folder was picked, and the old path stays.
  if (!folder.isEmpty()) Text6->setText(folder);
}

void frmMerge::Command4_Click() {
  const QString folder = core::PickFolder(this, core::ResolveText(kFolderTitle), 0, Text2->text());
  if (folder.isEmpty()) return;
  Text2->setText(folder);
  // A newly picked folder also replaces the file pattern, including one typed by the user.
  Text3->setText(FolderPatternFor(folder));
}

void frmMerge::Command3_Click() {
  Mode[0]->setChecked(true);
  // Checking the button from code does not emit clicked, so the mode is stored by calling the
  // handler. The slider values 10 and 20 below both stand for a factor of 1, and their handlers
  // store them for the current source only.
  Mode_Click(0);
  HScroll1->setValue(10);
  HScroll2->setValue(20);
}

void frmMerge::HScroll1_Change() {
  MergeDialogState& s = MergeDialog();
  // Contrast is remembered for each source separately: slider value 15 stores 1.5 for the current
  // one and leaves the others alone.
  s.contrast[size_t(std::clamp<int16_t>(s.source, 0, 11))] = float(HScroll1->value()) / 10;
  Label9->setText(core::ResolveText(kContrast) + QString::number(double(HScroll1->value()) / 10));
}

void frmMerge::HScroll2_Change() {
  MergeDialogState& s = MergeDialog();
  s.brightness[size_t(std::clamp<int16_t>(s.source, 0, 11))] = float(HScroll2->value()) / 20;
  Label13->setText(core::ResolveText(kBrightness) + QString::number(double(HScroll2->value()) / 20));
}

void frmMerge::ZoomScroll_Change(int index) {
  // Ignores a slider whose label or bar has not been created, so a call with such a number does no
  // harm.
  if (!ZoomLabel.count(index) || !HScroll[size_t(index)]) return;
  const QString head = (index == 6 || index == 7) ? QStringLiteral("Zoom = ") : core::ResolveText(kZoom);
  ZoomLabel[index]->setText(head + QString::number(HScroll[size_t(index)]->value()));
}

// The mode is one value for all sources, unlike contrast, brightness and the sub-option.
void frmMerge::Mode_Click(int index) { MergeDialog().mode = int16_t(index); }

void frmMerge::Option1_Click(int index) {
  MergeDialogState& s = MergeDialog();
  // Replaces the units and keeps the tens: 13 with button 4 becomes 14. With another source
  // selected the click changes nothing stored.
  if (s.source == 2) s.subOption[2] = int16_t((s.subOption[2] / 10) * 10 + index);
}

// Gives the list's current picture whatever source is selected, so the caller must look at the
// call's routine before using it. Null when the list is empty.
std::shared_ptr<MergeTarget> frmMerge::ChosenPicture() const {
  const int i = Combo1->currentIndex();
  return i >= 0 && size_t(i) < pictures_.size() ? pictures_[size_t(i)].picture : nullptr;
}

void frmMerge::Apply_Click() {
  MergeDialogState& s = MergeDialog();
  ImagerySettingsRecord& own = ImagerySettings();
  const int16_t n = std::clamp<int16_t>(s.source, 0, 11);
  own.AdrgDrive = Text6->text().trimmed().toLower();
  s.legendPosition = Check1->isChecked() ? legendChoice_ : int16_t(0);
  own.ToporamaGrid = Check3->isChecked() ? 1 : 0;
  s.cadrg = Check2->isChecked() ? 1 : 0;
  own.MergePath = Text2->text();
  own.MergeFilter = Text3->text();
  // Starts from the program's options and overrides only what the dialog shows. White transparency
  // is taken over for sources 0 and 1, the two with a box for it; for the others it stays as it
  // was.
  MergeOptions o = ProgramMergeOptions(s.mode);
  o.Contrast = float(HScroll1->value()) / 10;
  o.Brightness = float(HScroll2->value()) / 20;
  if (n == 0) o.WhiteIsTransparent = Check5->isChecked();
  if (n == 1) o.WhiteIsTransparent = Check4->isChecked();
  SetProgramMergeOptions(o);
  // Indexed by slider number, so entries 0 to 2 stay zero.
  std::array<int16_t, 8> zooms{};
  for (int i = 3; i <= 7; ++i) zooms[size_t(i)] = int16_t(HScroll[size_t(i)]->value());
  call_ = MergeCallFor(n, s.subOption[size_t(n)], s.cadrg == 1, zooms);
  // Must be set before accept(), which runs done() and through it Form_QueryUnload(), where the
  // flag is read.
  drawn_ = true;
  accept();
}

void frmMerge::Cancel_Click() { reject(); }

// Draw, Cancel and the window's close button all end here, which makes it the one place to save
// the settings.
void frmMerge::done(int result) {
  Form_QueryUnload();
  QDialog::done(result);
}

void frmMerge::Form_QueryUnload() {
  if (unloaded_) return;
  unloaded_ = true;
  // The folder and pattern are saved from the boxes even after a cancel, though ImagerySettings()
  // takes them over only in Apply_Click().
  core::SaveSettingValue(QStringLiteral("MergePath"), Text2->text());
  core::SaveSettingValue(QStringLiteral("MergeFilter"), Text3->text());
  MergeDialogState& s = MergeDialog();
  // After Draw the position is already stored, so only a cancelled dialog needs this step; the
  // legend choice is kept in both cases.
  if (!drawn_) s.legendPosition = Check1->isChecked() ? legendChoice_ : int16_t(0);
  core::SaveSettingValue(QStringLiteral("LandCoverFile"), terrain::TerrainState().LandCoverFile);
  SaveMergeDialogSettings(s, Combo1->currentText());
  // Saved from the settings record and not from Check3, so a tick changed before a cancel is not
  // kept.
  core::SaveSettingValue(QStringLiteral("ToporamaGrid"), QString::number(ImagerySettings().ToporamaGrid));
}

}  // namespace imagery
