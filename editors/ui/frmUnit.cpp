#include "editors/ui/frmUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/singletext.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/listrows.h"
#include "core/ui/shell.h"
#include "editors/ui/frmIcon.h"
#include "editors/ui/frmUnitTag.h"
#include "editors/ui/unitlistexport.h"
#include "editors/ui/unitports.h"
#include "editors/unitclipboard.h"
#include "editors/unittable.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureset.h"
#include "terrain/terrainstate.h"

namespace editors {

UnitDialogPortSet& UnitDialogPorts() {
  static UnitDialogPortSet ports;
  return ports;
}

namespace {

const char kCaption[] = "062E064806270635002006480627062D062F06470627";                   // unit properties
const char kFramePosition[] = "064506480642063906CC062A";                                 // position
const char kFrameStyle[] = "0633062806A9";                                                // style
const char kFrameFind[] = "062C0633062A062C0648";                                         // find
const char kEnabled[] = "0641063906270644";                                               // enabled
const char kTransparent[] = "0634064106270641";                                           // transparent
const char kNoLabel[] = "0628062F06480646002006280631068606330628";                       // no label
const char kCentre[] = "064806330637";                                                    // centre
const char kRight[] = "063106270633062A";                                                 // right
const char kLeft[] = "0686067E";                                                          // left
const char kBackColour[] = "0631064606AF00200632064506CC06460647";                        // background colour
const char kTextColour[] = "0631064606AF00200645062A0646";                                // text colour
const char kLocked[] = "064206410644";                                                    // locked
const char kEnterCoordinates[] =  // enter the longitude and latitude coordinates, with a trailing blank
    "0645062E062A06350627062A00200637064806440020064800200639063106360020063106270020064806270631062F002006"
    "460645062706CC06CC062F0020";
const char kUnitAtCursor[] = "06480627062D062F0020062F063100200645062D06440020064506A906270646200C064606450627";  // unit at the cursor
const char kCursorAtUnit[] = "064506A906270646200C0646064506270020062F063100200645062D0644002006480627062D062F";  // cursor at the unit
const char kCopy[] = "06A9067E06CC";                                                      // copy
const char kPaste[] = "06860633062806270646062F0646";                                     // paste
const char kUndo[] = "0628063106AF0634062A";                                              // undo
const char kUp[] = "0628062706440627";                                                    // up
const char kDown[] = "067E062706CC06CC0646";                                              // down
const char kImport[] = "064806310648062F";                                                // import
const char kSort[] = "06450631062A0628002006330627063206CC";                              // sort
const char kOk[] = "062A062706CC06CC062F";                                                // OK
const char kClear[] = "067E062706A9002006A90631062F0646";                                 // clear
const char kExport[] = "0635062F06480631";                                                // export
const char kApplyStyle[] = "0627063906450627064400200633062806A9";                        // apply style
const char kSmallFont[] = "064206440645002006A90648068606A9";                             // small font
const char kExample[] = "06460645064806460647";                                           // example
const char kOnlyMembers[] =  // only the units that are members of a visible net
    "064106420637002006480627062D062F0647062706CC002006390636064800200634062806A90647200C0647062706CC00200642"
    "06270628064400200631064806CC062A";
const char kElevation[] = "06270631062A064106270639002000280645062A06310029";             // elevation (m)

// The message box styles used here.
constexpr int32_t kYesNo = 4;
constexpr int32_t kQuestion = 32;
constexpr int32_t kYes = 6;

// A colour 0x00BBGGRR as a style sheet colour.
QString CssColour(int32_t c) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

template <typename W>
W* Placed(W* w, const char* name, int x, int y, int width, int height) {
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(x, y, width, height);
  return w;
}

QPushButton* Button(QWidget* parent, const char* name, const char* hex, int x, int y, int w, int h) {
  auto* b = Placed(new QPushButton(hex ? core::ResolveText(hex) : QString(), parent), name, x, y, w, h);
  b->setAutoDefault(false);
  return b;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* hex, int x, int y, int w, int h) {
  return Placed(new QCheckBox(core::ResolveText(hex), parent), name, x, y, w, h);
}

int CheckValue(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// The main window's job lock as last told (SetUnitDialogJobLocked).
bool& UnitDialogJobLocked() {
  static bool locked = false;
  return locked;
}

}  // namespace

frmUnit::frmUnit(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmUnit"));
  setWindowTitle(core::ResolveText(kCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  setFixedSize(9525 / 15, 6645 / 15);

  List1 = Placed(new QListWidget(this), "List1", 8, 8, 2535 / 15, 6300 / 15);
  List1->setSelectionMode(QAbstractItemView::ExtendedSelection);

  Frame3 = Placed(new QFrame(this), "Frame3", 185, 8, 260, 58);
  Text1 = Placed(new QLineEdit(Frame3), "Text1", 0, 0, 226, 22);
  Command19 = Button(Frame3, "Command19", nullptr, 232, 0, 26, 22);
  Command19->setText(QStringLiteral("+"));
  Label3 = Placed(new QLabel(core::ResolveText(kElevation), Frame3), "Label3", 0, 32, 110, 20);
  Text2 = Placed(new QLineEdit(Frame3), "Text2", 114, 31, 112, 22);
  Text2->setToolTip(QStringLiteral("-999 to 9999m"));

  Frame1 = Placed(new QGroupBox(core::ResolveText(kFramePosition), this), "Frame1", 185, 70, 260, 206);
  Label2 = Placed(new QLabel(Frame1), "Label2", 6, 20, 248, 18);
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
  Label1 = Placed(new QLabel(Frame1), "Label1", 6, 40, 248, 18);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
  Command10 = Button(Frame1, "Command10", kCopy, 6, 62, 122, 24);
  Command11 = Button(Frame1, "Command11", kPaste, 132, 62, 122, 24);
  Check4 = Check(Frame1, "Check4", kLocked, 6, 90, 248, 20);
  Command4 = Button(Frame1, "Command4", kEnterCoordinates, 6, 114, 248, 26);
  Command5 = Button(Frame1, "Command5", kUnitAtCursor, 6, 144, 248, 26);
  Command6 = Button(Frame1, "Command6", kCursorAtUnit, 6, 174, 248, 26);

  Frame4 = Placed(new QFrame(this), "Frame4", 185, 282, 260, 92);
  Command7 = Button(Frame4, "Command7", kUndo, 0, 0, 126, 26);
  Command7->setEnabled(false);
  Command18 = Button(Frame4, "Command18", kUp, 132, 0, 126, 26);
  Command15 = Button(Frame4, "Command15", kSort, 0, 32, 126, 26);
  Command17 = Button(Frame4, "Command17", kDown, 132, 32, 126, 26);
  Command13 = Button(Frame4, "Command13", kImport, 0, 64, 126, 26);

  Frame5 = Placed(new QGroupBox(core::ResolveText(kFrameFind), this), "Frame5", 185, 70, 260, 58);
  Text3 = Placed(new QLineEdit(Frame5), "Text3", 6, 24, 204, 24);
  Command1 = Button(Frame5, "Command1", nullptr, 214, 24, 40, 24);
  Command1->setText(QStringLiteral("?"));
  Frame5->hide();

  Frame2 = Placed(new QGroupBox(core::ResolveText(kFrameStyle), this), "Frame2", 453, 8, 174, 232);
  Check1 = Check(Frame2, "Check1", kEnabled, 8, 20, 160, 20);
  Check2 = Check(Frame2, "Check2", kTransparent, 8, 40, 160, 20);
  Check5 = Check(Frame2, "Check5", kNoLabel, 8, 60, 160, 20);
  const char* options[3] = {kCentre, kRight, kLeft};
  for (int i = 0; i < 3; ++i) {
    Option1[size_t(i)] = Placed(new QRadioButton(core::ResolveText(options[i]), Frame2), "Option1", 8, 84 + 20 * i, 160, 20);
    Option1[size_t(i)]->setProperty("index", i);
  }
  Command8 = Button(Frame2, "Command8", kBackColour, 8, 148, 158, 24);
  Command9 = Button(Frame2, "Command9", kTextColour, 8, 176, 158, 24);
  // The icon text ("icon 16x16 pixel") takes the room it needs in the
  // program's font; the scroll bar beside it keeps its two arrows.
  Label6 = Placed(new QLabel(Frame2), "Label6", 1, 206, 110, 20);
  HScroll1 = Placed(new QScrollBar(Qt::Horizontal, Frame2), "HScroll1", 112, 206, 34, 18);
  HScroll1->setPageStep(5);
  HScroll1->setMinimum(0);
  Command20 = Button(Frame2, "Command20", nullptr, 148, 204, 22, 22);
  Command20->setText(QStringLiteral("+"));

  Command2 = Button(this, "Command2", kOk, 453, 246, 174, 26);
  Command2->setDefault(true);
  Command12 = Button(this, "Command12", kClear, 453, 276, 85, 24);
  Command14 = Button(this, "Command14", kExport, 542, 276, 85, 24);
  Command16 = Button(this, "Command16", kApplyStyle, 453, 304, 174, 24);
  Check6 = Check(this, "Check6", kSmallFont, 7800 / 15, 5280 / 15, 1575 / 15, 195 / 15 + 4);
  Image1 = Placed(new QLabel(this), "Image1", 0, 0, 16, 16);
  Label4 = Placed(new QLabel(core::ResolveText(kExample), this), "Label4", 0, 0, 40, 14);
  Check3 = Check(this, "Check3", kOnlyMembers, 185, 420, 268, 20);

  // Every change of a control runs its handler, whether the user or the code
  // changed it; the updating flag keeps a fill from writing back.
  connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
  connect(Check1, &QCheckBox::stateChanged, this, [this] { Check1_Click(); });
  connect(Check2, &QCheckBox::stateChanged, this, [this] { Check2_Click(); });
  connect(Check4, &QCheckBox::stateChanged, this, [this] { Check4_Click(); });
  connect(Check5, &QCheckBox::stateChanged, this, [this] { Check5_Click(); });
  connect(Check6, &QCheckBox::stateChanged, this, [this] { Check6_Click(); });
  for (int i = 0; i < 3; ++i)
    connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option1_Click(i);
    });
  connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
  connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
  connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
  auto click = [this](QPushButton* b, void (frmUnit::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { core::RunGuarded("frmUnit", [&] { (this->*handler)(); }); });
  };
  click(Command1, &frmUnit::Command1_Click);
  click(Command2, &frmUnit::Command2_Click);
  click(Command4, &frmUnit::Command4_Click);
  click(Command5, &frmUnit::Command5_Click);
  click(Command6, &frmUnit::Command6_Click);
  click(Command7, &frmUnit::Command7_Click);
  click(Command8, &frmUnit::Command8_Click);
  click(Command9, &frmUnit::Command9_Click);
  click(Command10, &frmUnit::Command10_Click);
  click(Command11, &frmUnit::Command11_Click);
  click(Command12, &frmUnit::Command12_Click);
  click(Command13, &frmUnit::Command13_Click);
  click(Command14, &frmUnit::Command14_Click);
  click(Command15, &frmUnit::Command15_Click);
  click(Command16, &frmUnit::Command16_Click);
  click(Command17, &frmUnit::Command17_Click);
  click(Command18, &frmUnit::Command18_Click);
  click(Command19, &frmUnit::Command19_Click);
  click(Command20, &frmUnit::Command20_Click);
  // The window sees every key before its controls; Shift + mouse-up on Text2
  // opens the conversion tool.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  Form_Load();
  // Opened while a job runs (a double click on a unit's label during a
  // study), it is locked as the job's windows are.
  LockForJob(UnitDialogJobLocked());
}

network::UnitRecord* frmUnit::Current() {
  network::NetworkStateRecord& m = network::NetworkState();
  if (!m.IsUnit(m.CurrentUnit) || size_t(m.CurrentUnit) >= m.Units.size()) return nullptr;
  return &m.Units[size_t(m.CurrentUnit)];
}

void frmUnit::Form_Load() {
  network::NetworkStateRecord& m = network::NetworkState();
  updating_ = true;
  core::RunGuarded("frmUnit.Load", [&] {
    // Not the picture a running job draws on: the dialog may be opened from
    // a unit's label during a study.
    for (pictures::OverlayWindow* w : pictures::OverlayWindows())
      if (!pictures::IsRunningJobPicture(w->ShownPicture())) w->PicCls();
  });
  // A stale CurrentUnit is brought into the table.
  m.CurrentUnit = int16_t(std::clamp<int>(m.CurrentUnit, 1, std::max<int>(1, m.UnitCount)));
  Label4->setFrameShape(QFrame::NoFrame);
  List1->setFont(Label1->font());
  {
    const QSignalBlocker block(List1);
    List1->clear();
    for (int k = 1; k <= m.UnitCount && size_t(k) < m.Units.size(); ++k)
      List1->addItem(m.Units[size_t(k)].Name.trimmed());
    if (m.CurrentUnit - 1 < List1->count()) {
      List1->setCurrentRow(m.CurrentUnit - 1, QItemSelectionModel::ClearAndSelect);
    }
  }
  // The icon range comes first, quietly: set after a unit is shown, it cut the
  // scroll value of an icon beyond the strip back, and the cut value was
  // written into the unit as a user's choice.
  {
    const std::vector<QImage> icons = UnitDialogPorts().UnitIcons();
    const QSignalBlocker block(HScroll1);
    HScroll1->setMaximum(int(icons.size()));
  }
  updating_ = false;
  List1_Click();
  changed_ = false;
  Command4->setText(core::ResolveText(kEnterCoordinates) + geodesy::GeodesyState().CoordinateSystemName);
  updatefields();
  Check3->setChecked(core::ProgramSettings().ShowOnlyMemberUnits == 1);
  Check6->setChecked(core::ProgramSettings().UnitFontSize == 0);
  loaded_ = true;
}

void frmUnit::updatefields() {
  network::NetworkStateRecord& m = network::NetworkState();
  network::UnitRecord* u = Current();
  if (!u) return;
  updating_ = true;
  core::SetTextSelectAll(u->Name.trimmed(), Text1);
  {
    // As many digits as bring the unit's elevation back when the box is read.
    core::SetTextSelectAll(core::LocaleSingleText(u->Elevation, QLocale()), Text2);
    // The box's red mark follows the value it now shows, not one typed
    // before an undo or another unit's choice (only the colour: the
    // updating flag keeps the value out of the unit).
    core::ReadTextBoxInRange(kMinUnitElevation, kMaxUnitElevation, Text2);
  }
  terrain::MapRecord& exchange = terrain::TerrainState().PendingMapRecord;
  exchange.CentreLongitude = u->Longitude;
  exchange.CentreLatitude = u->Latitude;
  core::RunGuarded("updatefields", [&] { Label1->setText(geodesy::FormatMapReference(u->Longitude, u->Latitude)); });
  core::RunGuarded("updatefields", [&] {
    geodesy::FormatLongitude(u->Longitude);
    geodesy::FormatLatitude(u->Latitude);
    const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
    // Each coordinate isolated left to right, the latitude on the right, as
    // the map's positions show: unisolated, the minutes and seconds after the
    // Persian degree word showed swapped.
    Label2->setText(core::PositionDisplayText(g.LatitudeTenthsText, g.LongitudeTenthsText));
  });
  Check1->setChecked(u->Flags & 1);
  Check4->setChecked(u->Locked != 0);
  ApplyLockRule();
  Check2->setChecked(u->Style & 1);
  Check5->setChecked(u->Style & 0x80);
  const int16_t icon = network::GetUnitIcon(m, m.CurrentUnit);
  // A code beyond the icons loaded leaves the scroll bar where it was.
  if (icon >= HScroll1->minimum() && icon <= HScroll1->maximum()) HScroll1->setValue(icon);
  Option1[size_t(AlignmentIndex(u->Style))]->setChecked(true);
  drawlabel();
  Command7->setEnabled(changed_);
  updating_ = false;
}

double frmUnit::PreviewAnchorX() const { return Check6->x() + Check6->width() / 2.0; }

void frmUnit::drawlabel() {
  network::NetworkStateRecord& m = network::NetworkState();
  network::UnitRecord* u = Current();
  if (!u) return;
  const int a = AlignmentIndex(u->Style);
  const network::UnitLabelFontChoice choice =
      network::UnitLabelFont(core::ProgramSettings().UnitFontSize, font().family());
  QFont f(choice.Name);
  f.setPointSizeF(choice.Size > 0 ? choice.Size : 7);
  Label4->setFont(f);
  Label4->adjustSize();
  const double x = PreviewAnchorX();
  const double w = Label4->width();
  Label4->move(int(std::lround(PreviewLabelLeft(x, w, a))), Label4->y());
  Label4->setVisible((CheckValue(Check1) & (CheckValue(Check5) ^ 1)) != 0);
  Label4->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                            .arg(CssColour(u->ForeColor),
                                 Check2->isChecked() ? QStringLiteral("transparent") : CssColour(u->BackColor)));
  const int16_t code = network::GetUnitIcon(m, m.CurrentUnit);
  if (code < 1) {
    Image1->clear();
    Image1->resize(0, 0);
    Label6->setText(IconSizeText(code, 0, 0));
    Label4->move(Label4->x(), Check6->y() + 2 * Check6->height());
  } else {
    const std::vector<QImage> icons = UnitDialogPorts().UnitIcons();
    // An icon not in the strip leaves the picture Image1 had.
    if (size_t(code - 1) < icons.size()) {
      Image1->setPixmap(QPixmap::fromImage(icons[size_t(code - 1)]));
      Image1->resize(icons[size_t(code - 1)].size());
    }
    Image1->move(int(std::lround(x - Image1->width() / 2.0)), int(std::lround(Check6->y() + 1.2 * Check6->height())));
    Label6->setText(IconSizeText(code, Image1->width(), Image1->height()));
    Label4->move(Label4->x(), Image1->y() + Image1->height());
  }
  Image1->setVisible(Check1->isChecked());
  if (updating_) return;
  Command7->setEnabled(changed_);
  network::DrawUnits(m.CurrentUnit, network::kDrawUnitsClearFirst);
}

void frmUnit::SetChanged() {
  changed_ = true;
  network::NetworkState().NetworkChanged = -1;
}

void frmUnit::ShowEditingLayout(bool single) {
  Frame1->setVisible(single);
  Frame3->setVisible(single);
  Frame4->setVisible(single);
  Frame5->setVisible(!single);
}

std::vector<bool> frmUnit::Selection() const {
  std::vector<bool> selected(size_t(List1->count()), false);
  for (int e = 0; e < List1->count(); ++e) selected[size_t(e)] = List1->item(e)->isSelected();
  return selected;
}

void frmUnit::List1_Click() {
  if (updating_) return;
  if (!styleCaptionTaken_) {
    styleFrameCaption_ = Frame2->title();
    styleCaptionTaken_ = true;
  }
  const std::vector<bool> selected = Selection();
  const int count = int(std::count(selected.begin(), selected.end(), true));
  Command12->setEnabled(count >= 1 && !jobLocked_);
  const int current = List1->currentRow();
  const bool single = count == 1 && current >= 0 && current < int(selected.size()) && selected[size_t(current)];
  network::NetworkStateRecord& m = network::NetworkState();
  if (single) {
    const int16_t b = int16_t(current + 1);
    if (m.IsUnit(b)) {
      if (b != undo_.Unit) {
        TakeUndoCopy(m, b, undo_);
        changed_ = false;
        // The unit's name keeps its own order after the Persian caption ("1 relay").
        Frame2->setTitle(
            core::MixedDisplayText(styleFrameCaption_ + QStringLiteral(" - ") + m.Units[size_t(b)].Name.trimmed()));
      }
      undo_.Unit = b;
      m.CurrentUnit = b;
      updatefields();
    }
  }
  if (Frame1->isHidden() == single) ShowEditingLayout(single);
}

void frmUnit::ShowFind() { ShowEditingLayout(false); }

void frmUnit::ApplyLockRule() {
  const bool unlocked = !Check4->isChecked();
  Command4->setEnabled(unlocked);
  Command5->setEnabled(unlocked);
  Command11->setEnabled(unlocked);
  Text2->setEnabled(unlocked);
}

void frmUnit::Check4_Click() {
  ApplyLockRule();
  if (updating_) return;
  network::UnitRecord* u = Current();
  if (!u) return;
  SetChanged();
  Command7->setEnabled(true);
  u->Locked = LockedByte(CheckValue(Check4));
}

void frmUnit::Check1_Click() {
  network::UnitRecord* u = Current();
  if (updating_ || !u) return;
  u->Flags = WithEnabled(u->Flags, CheckValue(Check1));
  SetChanged();
  drawlabel();
}

void frmUnit::Check2_Click() {
  network::UnitRecord* u = Current();
  if (updating_ || !u) return;
  u->Style = WithTransparent(u->Style, CheckValue(Check2));
  SetChanged();
  drawlabel();
}

void frmUnit::Check5_Click() {
  network::UnitRecord* u = Current();
  if (updating_ || !u) return;
  u->Style = WithNoLabel(u->Style, CheckValue(Check5));
  SetChanged();
  drawlabel();
}

void frmUnit::Check6_Click() {
  if (updating_) return;
  core::ProgramSettings().UnitFontSize = Check6->isChecked() ? 0 : 1;
  drawlabel();
}

void frmUnit::Option1_Click(int index) {
  network::UnitRecord* u = Current();
  if (updating_ || !u) return;
  u->Style = WithAlignment(u->Style, index);
  SetChanged();
  drawlabel();
}

void frmUnit::HScroll1_Change() {
  network::NetworkStateRecord& m = network::NetworkState();
  if (updating_ || !Current()) return;
  network::SetUnitIcon(m, m.CurrentUnit, int16_t(HScroll1->value()));
  SetChanged();
  drawlabel();
}

void frmUnit::Text1_Change() {
  network::UnitRecord* u = Current();
  if (updating_ || !u) return;
  u->Name = StoredUnitName(Text1->text());
  SetChanged();
  const int entry = network::NetworkState().CurrentUnit - 1;
  if (entry >= 0 && entry < List1->count()) {
    const QSignalBlocker block(List1);
    List1->item(entry)->setText(u->Name);
  }
  Command7->setEnabled(true);
}

void frmUnit::Text2_Change() {
  network::UnitRecord* u = Current();
  if (updating_ || !u) return;
  u->Elevation = float(core::ReadTextBoxInRange(kMinUnitElevation, kMaxUnitElevation, Text2));
  SetChanged();
  Command7->setEnabled(true);
}

void frmUnit::Text2_MouseUp(int shift) {
  if (shift != 1) return;
  geodesy::GeodesyState().ConversionKind = 1;  // height, feet and metres
  core::ShowConversionTool(Text2);
}

void frmUnit::Command8_Click() {
  network::UnitRecord* u = Current();
  if (!u) return;
  // A cancelled colour dialog gives the colour back: nothing changed.
  const int32_t chosen = int32_t(core::PickColor(this, uint32_t(u->BackColor)));
  if (chosen == u->BackColor) return;
  u->BackColor = chosen;
  SetChanged();
  drawlabel();
  Command7->setEnabled(true);
}

void frmUnit::Command9_Click() {
  network::UnitRecord* u = Current();
  if (!u) return;
  // A cancelled colour dialog gives the colour back: nothing changed.
  const int32_t chosen = int32_t(core::PickColor(this, uint32_t(u->ForeColor)));
  if (chosen == u->ForeColor) return;
  u->ForeColor = chosen;
  SetChanged();
  drawlabel();
  Command7->setEnabled(true);
}

void frmUnit::Command1_Click() {
  const std::vector<bool> hits = [&] {
    QStringList entries;
    for (int e = 0; e < List1->count(); ++e) entries << List1->item(e)->text();
    return FindUnitEntries(entries, Text3->text());
  }();
  // Selecting from code does not choose a unit: the find layout stays.
  {
    const QSignalBlocker block(List1);
    core::SelectListRows(List1, hits);
  }
  Command12->setEnabled(std::count(hits.begin(), hits.end(), true) >= 1 && !jobLocked_);
}

void frmUnit::Command2_Click() {
  core::ProgramSettings().ShowOnlyMemberUnits = Check3->isChecked() ? 1 : 0;
  accept();
}

void frmUnit::Command4_Click() {
  // The entry answers through the job state, which also holds what runs
  // meanwhile: a coverage study over which the dialog was opened (a double
  // click on a unit's label) or a flight playing (its player's 1 or 2, so a
  // cancelled entry looked taken). The entry's own answer moves the unit, and
  // the job state is given back as it was, but for a stop: the system's
  // request to end (a logout, SIGTERM) stops the job while the entry stands,
  // and the job must end with it rather than run on as the program ends.
  const int16_t running = core::JobState();
  terrain::MapRecord& exchange = terrain::TerrainState().PendingMapRecord;
  const float offeredLongitude = exchange.CentreLongitude, offeredLatitude = exchange.CentreLatitude;
  float longitude = offeredLongitude, latitude = offeredLatitude;
  if (UnitDialogPorts().EnterPosition(this, &longitude, &latitude)) {
    exchange.CentreLongitude = longitude;
    exchange.CentreLatitude = latitude;
    // An entry confirmed as it was offered leaves the unit alone: placing it
    // again would take its elevation from the map once more (0 off the map)
    // and mark the network changed after a mere look. It is told by what the
    // entry offered, not by where the unit stands now: a live fix may have
    // moved the unit since it was shown, and the shown place written back
    // would undo that fix.
    const bool moved = !Current() || longitude != offeredLongitude || latitude != offeredLatitude;
    if (moved) {
      network::SetUnitPosition(exchange.CentreLongitude, exchange.CentreLatitude);
      SetChanged();
    }
  }
  if (core::JobState() != 0) core::JobState() = running;
  updatefields();
}

void frmUnit::Command5_Click() {
  const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
  network::SetUnitPosition(g.CursorLongitude, g.CursorLatitude);
  SetChanged();
  updatefields();
}

void frmUnit::Command6_Click() {
  const terrain::MapRecord& exchange = terrain::TerrainState().PendingMapRecord;
  // The cursor to the map's centre, every picture scrolled to it.
  if (core::Shell* shell = core::CurrentShell())
    shell->SetCursorPosition(exchange.CentreLongitude, exchange.CentreLatitude, true);
}

void frmUnit::Command7_Click() {
  network::NetworkStateRecord& m = network::NetworkState();
  if (m.CurrentUnit != undo_.Unit) return;
  const network::UnitRecord* shown = Current();
  if (!shown) return;
  // A unit put back at another place is a move, and goes the move's way.
  const bool moved = shown->Longitude != undo_.Record.Longitude || shown->Latitude != undo_.Record.Latitude;
  if (!RestoreUndoCopy(m, undo_)) return;
  SetChanged();
  changed_ = false;
  const int entry = m.CurrentUnit - 1;
  if (entry >= 0 && entry < List1->count()) {
    const QSignalBlocker block(List1);
    List1->item(entry)->setText(undo_.Record.Name);
  }
  updatefields();
  network::DrawUnits(m.CurrentUnit, network::kDrawUnitsClearFirst);
  if (moved) network::UnitPlaced(m.CurrentUnit);
}

void frmUnit::Command10_Click() {
  network::UnitRecord* u = Current();
  if (!u) return;
  const terrain::MapRecord& shown = terrain::TerrainState().PendingMapRecord;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(UnitClipboardText(shown.CentreLatitude, shown.CentreLongitude, u->Elevation));
}

void frmUnit::Command11_Click() {
  network::UnitRecord* u = Current();
  if (!u || u->Locked != 0) return;
  const UnitPaste paste = ReadUnitPaste(QGuiApplication::clipboard()->text());
  if (paste.Form == PasteForm::None) return;
  if (paste.HasPosition) network::SetUnitPosition(float(paste.Longitude), float(paste.Latitude));
  u = Current();
  if (!u) return;
  // The position set the ground elevation from the map; a pasted height
  // replaces it through the box, also when the box already shows that text
  // (a box set to its own text reports no change).
  auto pasteElevation = [&] {
    const QString text = paste.ElevationText.trimmed();
    if (Text2->text() == text) Text2_Change();
    else Text2->setText(text);
  };
  if (paste.HasName) {
    Text1->setText(paste.Name);
    if (paste.HasElevation && u->Elevation == 0) pasteElevation();
  } else if (paste.HasElevation) {
    pasteElevation();
  }
  QCoreApplication::processEvents();
  SetChanged();
  updatefields();
}

void frmUnit::Command12_Click() {
  network::NetworkStateRecord& m = network::NetworkState();
  const std::vector<bool> selected = Selection();
  const QString prompt = ClearUnitsPrompt(Command12->text().trimmed(), m, selected);
  if (core::ShowMessage(prompt, kYesNo | kQuestion) != kYes) return;
  ClearUnits(m, selected);
  if (std::count(selected.begin(), selected.end(), true) > 0) m.NetworkChanged = -1;
  Form_Load();
}

void frmUnit::Command13_Click() {
  // Units the import overwrote are what undo goes back to: the copy held
  // from before would put back the unit the import replaced.
  if (ShowUnitImport(this)) undo_.Unit = 0;
  Form_Load();
}

void frmUnit::Command14_Click() { ExportSelectedUnits(this, Selection()); }

void frmUnit::Command15_Click() {
  if (core::ShowMessage(SortUnitsPrompt(), kYesNo | kQuestion) != kYes) return;
  ArrangeUnits(kArrangeSort);
}

void frmUnit::Command16_Click() {
  network::NetworkStateRecord& m = network::NetworkState();
  if (!m.IsUnit(m.CurrentUnit)) return;
  if (core::ShowMessage(ApplyStylePrompt(m.Units[size_t(m.CurrentUnit)].Name), kYesNo) != kYes) return;
  ApplyUnitStyle(m, m.CurrentUnit, Selection());
  m.NetworkChanged = -1;
}

void frmUnit::Command17_Click() { ArrangeUnits(kArrangeMoveDown); }
void frmUnit::Command18_Click() { ArrangeUnits(kArrangeMoveUp); }

void frmUnit::ArrangeUnits(int16_t mode) {
  network::NetworkStateRecord& m = network::NetworkState();
  const int16_t before = m.CurrentUnit;
  ArrangeProgramUnits(mode);
  // The undo copy follows its unit under the new number.
  if (undo_.Unit == before) undo_.Unit = m.CurrentUnit;
  Form_Load();
}

void frmUnit::LockForJob(bool locked) {
  jobLocked_ = locked;
  for (QPushButton* b : {Command15, Command17, Command18, Command13}) b->setEnabled(!locked);
  const std::vector<bool> selected = Selection();
  Command12->setEnabled(!locked && std::count(selected.begin(), selected.end(), true) >= 1);
}

void frmUnit::Command19_Click() {
  network::NetworkStateRecord& m = network::NetworkState();
  const int16_t unit = m.CurrentUnit;
  const bool described = m.IsUnit(unit) && size_t(unit) < m.UnitText.size();
  const QString before = described ? m.UnitText[size_t(unit)] : QString();
  frmUnitTag tag(this);
  tag.exec();
  // A changed description is an edit of the unit like any other: the undo
  // copy holds the old one, so undo is offered.
  if (described && size_t(unit) < m.UnitText.size() && m.UnitText[size_t(unit)] != before) {
    SetChanged();
    Command7->setEnabled(true);
  }
}

void frmUnit::Command20_Click() {
  network::NetworkStateRecord& m = network::NetworkState();
  const int16_t unit = m.CurrentUnit;
  const int16_t before = network::GetUnitIcon(m, unit);
  frmIcon picker(this);
  picker.setWindowIcon(windowIcon());
  picker.exec();
  // An icon chosen here is an edit of the unit as one chosen with the scroll
  // bar is: the undo copy holds the old icon, so undo is offered.
  if (m.IsUnit(unit) && network::GetUnitIcon(m, unit) != before) changed_ = true;
  updatefields();
  drawlabel();
}

void frmUnit::done(int result) {
  // Every unit is drawn again with the new names, style and label font.
  if (!QCoreApplication::closingDown())
    core::RunGuarded("frmUnit.QueryUnload", [] { network::DrawUnits(0, network::kDrawUnitsClearFirst); });
  QDialog::done(result);
}

void frmUnit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Text1->setFocus();
}

bool frmUnit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (key->key() == Qt::Key_F3 || (ctrl && key->key() == Qt::Key_F)) {
      ShowFind();
      return true;
    }
    if (ctrl && key->key() == Qt::Key_O) {
      core::RunGuarded("frmUnit", [&] { Command10_Click(); });
      return true;
    }
    if (ctrl && key->key() == Qt::Key_P) {
      core::RunGuarded("frmUnit", [&] { Command11_Click(); });
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease && watched == Text2) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::KeyboardModifiers mods = mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    Text2_MouseUp(mods == Qt::ShiftModifier ? 1 : 0);
  }
  return QDialog::eventFilter(watched, event);
}

void ShowUnitDialog(QWidget* owner) {
  frmUnit dialog(owner);
  dialog.exec();
}

void SetUnitDialogJobLocked(bool locked) {
  UnitDialogJobLocked() = locked;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<frmUnit*>(w)) dialog->LockForJob(locked);
}

}  // namespace editors
