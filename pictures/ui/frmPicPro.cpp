/*
 * Lets the user choose how a map picture is drawn and starts the drawing. The dialog works on
 * copies, Pending and PendingCorners, which updatefields fills from the terrain state or from the
 * picture the dialog was opened for. Edits change the copies, and the Draw and Stereo buttons
 * write them back to the terrain state, where the drawing finds them; Cancel drops them.
 * mnuFilePic_Click is the way in: it picks the dialog by the kind of picture, and for a map
 * picture it draws after the dialog has closed with a positive JobState.
 */
#include "pictures/ui/frmPicPro.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/paths.h"
#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/storednumbers.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "geodesy/geodesystate.h"
#include "pictures/colorscales.h"
#include "pictures/mapdraw.h"
#include "pictures/picturegeoreference.h"
#include "pictures/picturesettings.h"
#include "pictures/ui/frmColors.h"
#include "pictures/ui/frmCustom.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/mapdrawing.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"

namespace pictures {
namespace {

// Stored texts of the picture properties dialog.
const char* const kModes[7] = {
    "$!0645062A0645062706CC06440020062806470020062E062706A90633062A063106CC",        // greyish
    "$!063406CC062800200631064606AF06CC0020002806450637064406420029",                // colour ramp (absolute)
    "$!063406CC062800200631064606AF06CC0020002806460633062806CC0029",                // colour ramp (relative)
    "$!06270634063906470020062706CC06A90633",                                        // X-ray
    "$!062706340639064700200058002D00280645063906A9064806330029",                    // X-ray (inverse)
    "$!0631064606AF06CC0646002006A9064506270646",                                    // rainbow
    "$!0633064106CC062F",                                                            // white
};
const char kColourButton[] = "$!0631064606AF0020002E002E002E";                           // colour ...
const char* const kBoxCaptions[5] = {
    "$!06270631062A0641062706390020062A062D062A0627064606CC00200028004D0029",  // lower elevation (M)
    "$!06270631062A06410627063900200028006D0029",                              // height (m)
    "$!06A90646062A063106270633062A00200028066A0029",                          // contrast (%)
    "$!0631064806340646062706CC06CC00200028066A0029",                          // brightness (%)
    "$!062E06370020064606480631",                                              // light line
};
const char* const kContours[4] = {
    "$!064106480627063506440020062D062F0648062F0020062806470020064506CC06320627064600200031003000200645062A0631",
    "$!064106480627063506440020062D062F0648062F0020062806470020064506CC063206270646002000310030003000200645062A0631",
    "$!064106480627063506440020062D062F0648062F0020062806470020064506CC063206270646002000350030003000200645062A0631",
    "$!062F06CC06AF06310028004D0029",  // other (M)
};
const char kShowCities[] = "$!06460645062706CC0634002006340647063106470627";          // show cities
const char kTransparent[] = "$!0634064106270641";                                    // transparent
const char kDrawObjects[] = "$!062A0631063306CC064500200627063406CC06270621";        // draw objects
const char kDrawingMethod[] = "$!0631064806340020062A0631063306CC0645";              // drawing method
const char kDraw[] = "$!062A0631063306CC0645";                                       // draw
const char kCancel[] = "$!0644063A0648";                                             // cancel
const char kThreeD[] = "$!062A0635064806CC0631002006330647002006280639062F06CC";     // 3-D picture
const char kStereo[] = "$!06270633062A063106CC0648";                                 // stereo
const char kViewPath[] = "$!0645063406270647062F06470020062F0631062706CC06480020002F00200645063306CC0631";  // view drive / path
const char kBrowse[] = "$!06450631064806310020002E002E002E";                         // browse ...
const char kNewPictures[] = "062A06350627064806CC06310020062C062F06CC062F";          // new pictures
const char kProperties[] = "062E064806270635";                                       // properties
const char kMatching[] = "0645062A0646062706330628002006280627";                     // matching
const char kNotSuitable[] = "064506460627063306280020064606CC0633062A";              // not suitable
const char kDataSource[] = "06270631062A064106270639002006450646062806390020062F0627062F0647003A0020";  // elevation data source:
const char kMap[] = "0646064206340647003A0020";                                      // map:
const char kMinimum[] = "062D062F00200627064206440020";                              // minimum
const char kMaximum[] = "002000A0002D0020062D062F062706A9062B06310020";              // "  - maximum "
const char kMean[] = "002000A0002D00200645062A0648063306370020";                     // "  - mean "
const char kInMemory[] =
    "002000A006270631062A0641062706390020062F0627062F06470020064706270020062F06310020062D0627064106380647";  // "  elevation data in memory"
const char kWidth[] = "0639063106360020003D";                                        // width =
const char kPixels[] = "002000A0067E06CC06A906330644";                               // "  pixels"
const char kHeight[] = "002006270631062A064106270639003D";                           // " height="
const char kPath[] = "0645063306CC0631003A0020";                                     // path:
const char kObjectsFolderTitle[] =
    "0645063306CC0631002006340627062E064700200627063406CC062706210020063106270020062A063906CC06CC0646002006460645062706CC06CC062F";

// For the texts put together at run time. The captions set in the constructor stay in their stored
// form until Form_Load runs TranslateForm over the dialog.
QString Text(const char* hex) { return core::ResolveText(QString::fromLatin1(hex)); }

// The ranges of Text1 to Text5.
struct Range {
  double lo, hi;
};
// Indexed by box number minus 1, so {0, 360} belongs to Text5, the light direction in degrees.
constexpr Range kRanges[5] = {{-999, 9999}, {-999, 99999}, {0, 100}, {0, 100}, {0, 360}};

}  // namespace

// Tells whether the picture shows the elevation grid now in memory. It must be a map picture,
// agree in two corners, not be a stereo picture or the world map, and have the size of the grid.
bool PictureMatchesMap(const frmPic& p, const terrain::MapCorners& c, const terrain::ElevationGrid& grid,
                       const QString& worldMapTitle) {
  if (p.Pic().Pictype != kMapPicture) return false;
  // Only the corners with index 0 and 2 are compared. The tolerance of 0.0001 degree absorbs
  // rounding in the stored coordinates, which an exact comparison would take for another map.
  if (!(std::fabs(p.Pic().lon1 - c.Lon[0]) < 0.0001f && std::fabs(p.Pic().lon3 - c.Lon[2]) < 0.0001f &&
        std::fabs(p.Pic().lat1 - c.Lat[0]) < 0.0001f && std::fabs(p.Pic().lat3 - c.Lat[2]) < 0.0001f))
    return false;
  if (p.Pic().Source.toLower().startsWith(QLatin1String("stereo")) || p.Pic().Source == worldMapTitle) return false;
  const int32_t w = p.Picture1->ScaleWidth(), h = p.Picture1->ScaleHeight();
  // One pixel of difference is allowed either way: with LastX 1200, widths of 1199, 1200 and 1201
  // match.
  return std::abs(w - grid.LastX()) < 2 && std::abs(h - grid.LastY()) < 2;
}

// Builds the controls, connects them and fills them last. The active window may be null or no
// picture window; the methods cast target_ to frmPic when they need it and then go on without a
// picture.
frmPicPro::frmPicPro(QWidget* owner, QWidget* activeWindow) : QDialog(owner), target_(activeWindow) {
  setObjectName(QStringLiteral("frmPicPro"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* outer = new QVBoxLayout(this);

  Frame2 = new QGroupBox(QString::fromLatin1(kDrawingMethod), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* methods = new QHBoxLayout(Frame2);
  auto* modes = new QVBoxLayout;
  for (int i = 0; i < 7; ++i) {
    Option1[i] = new QRadioButton(QString::fromLatin1(kModes[i]), Frame2);
    Option1[i]->setObjectName(QStringLiteral("Option1"));
    Option1[i]->setProperty("Index", i);
    modes->addWidget(Option1[i]);
    // clicked, unlike toggled, is not emitted by setChecked, so filling the dialog does not run
    // Option1_Click.
    connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  }
  Command7 = new QPushButton(QString::fromLatin1(kColourButton), Frame2);
  Command7->setObjectName(QStringLiteral("Command7"));
  modes->addWidget(Command7);
  methods->addLayout(modes);

  Frame1 = new QGroupBox(Frame2);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(Frame1);
  // Pointers to the member pointers, so that the loop can create Text1 to Text5 itself. Index i is
  // shared with kBoxCaptions, TextLabel and kRanges, while Text_Change and the object names count
  // from 1.
  std::array<QLineEdit**, 5> boxes{&Text1, &Text2, &Text3, &Text4, &Text5};
  for (int i = 0; i < 5; ++i) {
    TextLabel[i] = new QLabel(QString::fromLatin1(kBoxCaptions[i]), Frame1);
    *boxes[i] = new QLineEdit(Frame1);
    (*boxes[i])->setObjectName(QStringLiteral("Text%1").arg(i + 1));
    grid->addWidget(TextLabel[i], i, 0);
    grid->addWidget(*boxes[i], i, 1);
    // textChanged is emitted for setText as well as for typing, which is why Text_Change has to
    // look at filling_.
    connect(*boxes[i], &QLineEdit::textChanged, this, [this, i] { Text_Change(i + 1); });
  }
  for (int i = 0; i < 4; ++i) {
    Check1[i] = new QCheckBox(QString::fromLatin1(kContours[i]), Frame1);
    Check1[i]->setObjectName(QStringLiteral("Check1"));
    Check1[i]->setProperty("Index", i);
    // The contour boxes take rows 5 to 8, below the five number boxes. The last one, for another
    // interval, shares row 8 with Text8, where that interval is typed.
    grid->addWidget(Check1[i], 5 + i, 0);
  }
  Text8 = new QLineEdit(Frame1);
  Text8->setObjectName(QStringLiteral("Text8"));
  // These three boxes hold metres, and eventFilter offers the height conversion on them.
  for (QLineEdit* box : {Text1, Text2, Text8}) box->installEventFilter(this);
  grid->addWidget(Text8, 8, 1);
  methods->addWidget(Frame1);

  auto* extras = new QVBoxLayout;
  Check3 = new QCheckBox(QString::fromLatin1(kShowCities), Frame2);
  Check3->setObjectName(QStringLiteral("Check3"));
  Check5 = new QCheckBox(QString::fromLatin1(kTransparent), Frame2);
  Check5->setObjectName(QStringLiteral("Check5"));
  Check6 = new QCheckBox(QString::fromLatin1(kDrawObjects), Frame2);
  Check6->setObjectName(QStringLiteral("Check6"));
  Command4 = new QPushButton(QStringLiteral("Font"), Frame2);
  Command4->setObjectName(QStringLiteral("Command4"));
  extras->addWidget(Check3);
  extras->addWidget(Check5);
  extras->addWidget(Check6);
  extras->addWidget(Command4);
  extras->addStretch();
  methods->addLayout(extras);
  outer->addWidget(Frame2);

  auto* folder = new QHBoxLayout;
  Label8 = new QLabel(QString::fromLatin1(kViewPath), this);
  Label8->setObjectName(QStringLiteral("Label8"));
  Text7 = new QLineEdit(this);
  Text7->setObjectName(QStringLiteral("Text7"));
  Command10 = new QPushButton(QString::fromLatin1(kBrowse), this);
  Command10->setObjectName(QStringLiteral("Command10"));
  folder->addWidget(Label8);
  folder->addWidget(Text7, 1);
  folder->addWidget(Command10);
  outer->addLayout(folder);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setTextFormat(Qt::PlainText);  // it names the picture's data source
  outer->addWidget(Label1);

  auto* buttons = new QHBoxLayout;
  Command2 = new QPushButton(QString::fromLatin1(kDraw), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setDefault(true);
  Command5 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command5->setObjectName(QStringLiteral("Command5"));
  Command3 = new QPushButton(QString::fromLatin1(kThreeD), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command6 = new QPushButton(QString::fromLatin1(kStereo), this);
  Command6->setObjectName(QStringLiteral("Command6"));
  for (QPushButton* b : {Command2, Command5, Command3, Command6}) buttons->addWidget(b);
  outer->addLayout(buttons);

  connect(Check3, &QCheckBox::clicked, this, &frmPicPro::Check3_Click);
  connect(Check5, &QCheckBox::clicked, this, &frmPicPro::Check5_Click);
  connect(Check6, &QCheckBox::clicked, this, &frmPicPro::Check6_Click);
  connect(Command4, &QPushButton::clicked, this, &frmPicPro::Command4_Click);
  connect(Command7, &QPushButton::clicked, this, &frmPicPro::Command7_Click);
  connect(Command10, &QPushButton::clicked, this, &frmPicPro::Command10_Click);
  connect(Command2, &QPushButton::clicked, this, &frmPicPro::Command2_Click);
  connect(Command5, &QPushButton::clicked, this, &frmPicPro::Command5_Click);
  connect(Command3, &QPushButton::clicked, this, &frmPicPro::Command3_Click);
  connect(Command6, &QPushButton::clicked, this, &frmPicPro::Command6_Click);
  // Last, because it translates and fills the controls made above.
  Form_Load();
}

void frmPicPro::Form_Load() {
  core::TranslateForm(this);
  // The degree sign is added after TranslateForm, so that the stored caption is still whole when
  // the form is translated.
  TextLabel[4]->setText(TextLabel[4]->text() + QStringLiteral(" (") + core::TextState().DegreeSign +
                        QLatin1Char(')'));
  updatefields();
}

// Loads the pending copies and shows them. The terrain state comes first as the base, and an
// existing picture then overrides the drawing values with its own.
void frmPicPro::updatefields() {
  // While this is set, Text_Change ignores the changes made here. Otherwise a value such as
  // 12.344, shown with two decimals, would be written back to Pending as 12.34.
  filling_ = true;
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  Pending = t.MapRecord;
  PendingCorners = t.MapCorners;
  frmPic* picture = qobject_cast<frmPic*>(target_.data());
  QString fileName = Text(kNewPictures);
  QString source = t.MapFilePath;
  // For a new picture the terrain state's values and file name stand, even if a picture window is
  // active.
  if (!MapDrawingState().NewPictureMode && picture) {
    fileName = picture->Pic().filename;
    source = picture->Pic().Source;
    // Equal minimum and maximum heights mean that the picture carries no height range, for
    // instance both 0. Its other drawing values are then not taken either.
    if (picture->Pic().hmin != picture->Pic().hmax) {
      Pending.Mapmode = picture->Pic().Mapmode;
      Pending.minx = picture->Pic().minx;
      Pending.maxx = picture->Pic().maxx;
      Pending.light = picture->Pic().light;
      Pending.con = picture->Pic().con;
      Pending.bri = picture->Pic().bri;
      Pending.c1 = picture->Pic().c1;
      Pending.adjust = picture->Pic().adjust;
      Pending.hmin = picture->Pic().hmin;
      Pending.hmax = picture->Pic().hmax;
      Pending.hmoy = picture->Pic().hmoy;
      // Flags are kept as -1 for on and 0 for off.
      PendingCorners.city = picture->Pic().city != 0 ? -1 : 0;
    }
  }
  QString caption = core::ShortenedPath(fileName) + QStringLiteral(" \u00A0") +
                    Text(kProperties);
  core::SetControlCaption(this, caption);

  // Without a picture there is no size or path to report, and Label1 stays empty.
  if (picture) {
    const bool matches = PictureMatchesMap(*picture, t.MapCorners, t.ElevationGrid, core::TextState().WorldMapName);
    // The lines end in a line feed alone: a carriage return shown in a
    // right-to-left label pushes each line's first letter past its edge.
    const QString crlf = QStringLiteral("\n");
    const QString m = QStringLiteral("0.0 m");
    Label1->setText(Text(kDataSource) + source + crlf + Text(kMap) + Text(kMinimum) +
                    core::FormatSigned(Pending.hmin, m) + Text(kMaximum) + core::FormatSigned(Pending.hmax, m) +
                    Text(kMean) + core::FormatSigned(Pending.hmoy, m) + crlf +
                    Text(matches ? kMatching : kNotSuitable) + Text(kInMemory) + crlf + Text(kWidth) +
                    QString::number(picture->Picture1->ScaleWidth()) + Text(kPixels) + Text(kHeight) +
                    QString::number(picture->Picture1->ScaleHeight()) + Text(kPixels) + crlf + Text(kPath) +
                    core::GetFolderPart(fileName));
    adjustSize();
  }

  // Mapmode indexes Option1 here, so a value outside 0 to 6, such as 9, checks the first button
  // instead of reading past the array.
  const int16_t mode = Pending.Mapmode >= 0 && Pending.Mapmode <= 6 ? Pending.Mapmode : 0;
  Option1[mode]->setChecked(true);
  // Called by hand because setChecked does not emit clicked.
  ApplyModeRules();
  // Bit i of c1 belongs to contour box i: c1 = 5 checks boxes 0 and 2. TakeChecks packs them the
  // same way.
  for (int i = 0; i < 4; ++i) Check1[i]->setChecked((Pending.c1 >> i) & 1);
  Check3->setChecked(PendingCorners.city != 0);
  const core::ProgramSettingsRecord& settings = core::ProgramSettings();
  Check6->setChecked(settings.DrawObject != 0);
  // Reads Check3 and Check6, so both must have been set before.
  EnableFontAndTransparent();
  Check5->setChecked(settings.DrawTransparent != 0);
  // The numbers in the user's form, as the boxes read them (12,5 where the
  // decimal separator is a comma).
  const auto shown = [](const QString& plain) { return core::UserFormOfPlainNumber(plain); };
  core::SetTextSelectAll(shown(core::FormatSigned(Pending.minx, QStringLiteral("0.00"))), Text1);
  core::SetTextSelectAll(shown(core::FormatSigned(Pending.maxx, QStringLiteral("0.00"))), Text2);
  core::SetTextSelectAll(shown(QString::number(double(Pending.con))), Text3);
  core::SetTextSelectAll(shown(QString::number(double(Pending.bri))), Text4);
  core::SetTextSelectAll(shown(QString::number(double(Pending.light))), Text5);
  core::SetTextSelectAll(settings.ObjectDrive.toLower(), Text7);
  // The contour interval comes from the stored picture setting and not from Pending; TakeChecks
  // saves it there.
  core::SetTextSelectAll(core::UserFormOfStoredNumber(PictureSetting("Contour")), Text8);
  filling_ = false;
}

// Enables the controls that matter for Pending.Mapmode, which must be set first. The two X-ray
// modes, 3 and 4, take no contrast, brightness or light; only the rainbow mode, 5, has the colour
// button; the white mode, 6, hides the whole frame with heights and contours.
void frmPicPro::ApplyModeRules() {
  const int16_t mode = Pending.Mapmode;
  const bool shaded = mode != 3 && mode != 4;
  Text3->setEnabled(shaded);
  Text4->setEnabled(shaded);
  Text5->setEnabled(shaded);
  Command7->setEnabled(mode == 5);
  Frame1->setVisible(mode != 6);
}

// The font serves both city names and objects, so either check enables its button. Transparency
// can be chosen only with cities shown.
void frmPicPro::EnableFontAndTransparent() {
  Command4->setEnabled(Check3->isChecked() || Check6->isChecked());
  Check5->setEnabled(Check3->isChecked());
}

void frmPicPro::Option1_Click(int index) {
  Pending.Mapmode = int16_t(index);
  ApplyModeRules();
}

// Takes the 1-based number of the box and copies its value into Pending at once, so the Draw
// button need not read these five boxes again.
void frmPicPro::Text_Change(int box) {
  if (filling_) return;
  QLineEdit* boxes[5] = {Text1, Text2, Text3, Text4, Text5};
  const Range r = kRanges[box - 1];
  const float value = float(core::ReadTextBoxInRange(r.lo, r.hi, boxes[box - 1]));
  switch (box) {
    case 1: Pending.minx = value; break;
    case 2: Pending.maxx = value; break;
    case 3: Pending.con = value; break;
    case 4: Pending.bri = value; break;
    case 5: Pending.light = value; break;
    default: break;
  }
}

// A mouse release with Shift opens the conversion tool on the box. The modifiers must be exactly
// Shift, so Ctrl and Shift together do nothing here. The event is still passed on, so the box
// handles the release as usual.
bool frmPicPro::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Text1 || watched == Text2 || watched == Text8) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier) {
    geodesy::GeodesyState().ConversionKind = 1;  // height, feet and metres
    core::ShowConversionTool(static_cast<QLineEdit*>(watched));
  }
  return QDialog::eventFilter(watched, event);
}

void frmPicPro::Check3_Click() { EnableFontAndTransparent(); }
void frmPicPro::Check6_Click() { EnableFontAndTransparent(); }
// Written to the program settings at once and not held back in Pending, so it stays when the
// dialog is cancelled. TakeChecks does not store it.
void frmPicPro::Check5_Click() { core::ProgramSettings().DrawTransparent = Check5->isChecked() ? -1 : 0; }

void frmPicPro::Command4_Click() { core::PickFont(this); }

// The colour window gets the height range as it stands in Pending, including edits that have not
// been drawn yet.
void frmPicPro::Command7_Click() {
  ColorScales().LegendKind = 0;
  frmColors dialog(this, Pending.minx, Pending.maxx);
  dialog.exec();
}

void frmPicPro::Command10_Click() {
  const QString chosen = core::PickFolder(this, Text(kObjectsFolderTitle), 0, Text7->text());
  // An empty result keeps the old folder. The chosen one only goes into the box; the settings take
  // it when Draw or Stereo is pressed.
  if (!chosen.isEmpty()) Text7->setText(chosen);
}

// Collects what is not copied into Pending while the user edits: the contour checks and interval,
// the cities and the objects. Draw and Stereo call it before they hand Pending to the terrain
// state.
void frmPicPro::TakeChecks() {
  // Box i sets bit i: boxes 0 and 3 checked give 1 + 8 = 9.
  uint8_t bits = 0;
  for (int i = 0; i < 4; ++i)
    if (Check1[i]->isChecked()) bits = uint8_t(bits | (1 << i));
  Pending.c1 = bits;
  // The box is read as the other boxes are: the user's number form or the point form.
  double interval = 0;
  // A text that is no number leaves the interval in use unchanged.
  if (core::ReadNumberText(Text8->text(), interval)) MapDrawingState().ContourInterval = float(interval);
  // The settings keep the point, whatever the user's number form.
  SavePictureSetting("Contour", core::PlainFormOfBoxNumber(Text8->text().trimmed()));
  PendingCorners.city = Check3->checkState() != Qt::Unchecked ? -1 : 0;
  core::ProgramSettings().DrawObject = Check6->isChecked() ? -1 : 0;
}

void frmPicPro::Command2_Click() {
  TakeChecks();
  ColorScaleRecord& scales = ColorScales();
  // In scale mode 0 the rainbow thresholds depend on the height range, so they are worked out
  // again from the range just entered. Other drawing modes leave them alone.
  if (scales.ColorScaleMode == 0 && Pending.Mapmode == 5) RelativeThresholds(Pending.minx, Pending.maxx, scales.ElevationThresholds);
  core::ProgramSettings().ObjectDrive = Text7->text().trimmed().toLower();
  // The picture keeps its own copy of the objects folder, next to the one in the settings.
  if (frmPic* picture = qobject_cast<frmPic*>(target_.data()))
    picture->Pic().ObjDrive = core::ProgramSettings().ObjectDrive;
  // Tells mnuFilePic_Click to go on and draw; with 0 or less it returns after the dialog.
  core::JobState() = 1;
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.MapRecord = Pending;
  t.MapCorners = PendingCorners;
  accept();
}

// Commits the choices as Draw does, but hands the drawing to the stereo service. accept() hides
// the dialog and the slot runs on, so the service starts with the terrain state already updated
// and before exec returns.
void frmPicPro::Command6_Click() {
  TakeChecks();
  core::ProgramSettings().ObjectDrive = Text7->text().trimmed().toLower();
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.MapRecord = Pending;
  t.MapCorners = PendingCorners;
  accept();
  if (PictureWindowServices().DrawAnaglyph) PictureWindowServices().DrawAnaglyph();
}

// Closes without committing Pending, then opens the 3-D dialog if the source picture passes the
// check. The services are optional functions, so each is tested for being set before it is called.
void frmPicPro::Command3_Click() {
  reject();
  const PictureWindowServicesRecord& services = PictureWindowServices();
  if (services.CheckSourcePicture2D && services.CheckSourcePicture2D() && services.Show3DPictureDialog)
    services.Show3DPictureDialog(true);
}

void frmPicPro::Command5_Click() { reject(); }

// Without an active picture window the kind falls back to a map picture, so the command then
// offers to draw a new one.
void mnuFilePic_Click(QWidget* activeWindow) {
  frmPic* picture = qobject_cast<frmPic*>(activeWindow);
  const int16_t kind = picture ? picture->Pic().Pictype : int16_t(kMapPicture);
  // Must be set before the dialog is made, because its constructor runs updatefields, which reads
  // it. The world map counts as a new picture too, so its own drawing values are not offered.
  MapDrawingState().NewPictureMode =
      !picture || picture->Caption() == core::TextState().WorldMapName;
  const PictureWindowServicesRecord& services = PictureWindowServices();
  QWidget* owner = MainWindow();
  switch (kind) {
    case kMapPicture: {
      {
        // The inner block destroys the dialog before the drawing starts.
        frmPicPro dialog(owner, activeWindow);
        dialog.exec();
      }
      if (core::JobState() <= 0) return;
      const int16_t previous = picture ? picture->Pic().Mapmode : 0;
      // Drawing may close the window. The guard then turns null, and the picture is not touched
      // afterwards.
      QPointer<frmPic> guard(picture);
      DrawMapPicture(activeWindow);
      // White does not stay as the picture's mode: if it was 2 before and the drawing left 6, it
      // goes back to 2, which the dialog offers next time.
      if (guard && guard->Pic().Mapmode == 6) guard->Pic().Mapmode = previous;
      break;
    }
    case kPerspectivePicture:
      if (services.Show3DPictureDialog) services.Show3DPictureDialog(false);
      break;
    case kGeneratedView: break;
    default:
      // The custom georeference window, not waited for; it closes with the
      // picture's window and holds the picture while open.
      if (picture) frmCustom::Open(owner, picture, GeoreferenceOf(picture->Pic(), Pictures()));
      break;
  }
}

}  // namespace pictures
