#include "terrain/ui/frmMapPro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/jobsink.h"
#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/paths.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/shell.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "terrain/extract/extract.h"
#include "terrain/internet/internetservers.h"
#include "terrain/ports.h"
#include "terrain/terrainstate.h"
#include "terrain/ui/frmCity.h"
#include "terrain/ui/frmPreferences.h"

namespace terrain {
namespace {

// Stored texts of the map properties dialog.
const char kNewMap[] = "062C062F06CC062F002E006D00610070";                // "new.map"
const char kPropertiesPrefix[] = "062E0648062706350020002E002E002F";  // "properties ../": a shortened path, as in window titles
const char kLayerTypes[6][32] = {
    "$!064706CC0686002006CC06A9",  // none
    "SRTM", "DTED", "GTOPO30", "GLOBE", "BIL",
};
const char kSelectUnit[] = "$!06CC06A9002006480627062D062F002006310627002006270646062A062E06270628002006460645062706CC06CC062F";  // select a unit
const char kWarning2000[] =
    "$!06470634062F062706310028002006450642062F062706310020062F064706CC0020062806CC06340020062706320020003200300030003000200627064506A90627064600200646062F06270631062F0029";  // values above 2000 are not possible
const char kUpperLayer[] = "$!0644062706CC064700200641064806420627064606CC";  // upper layer
const char kLowerLayer[] = "$!0644062706CC06470020062A062D062A0627064606CC";  // lower layer
const char kCornerTopLeft[] = "0686067E0020002F00200628062706440627";            // left / top
const char kCornerTopRight[] = "063106270633062A0020002F00200628062706440627";   // right / top
const char kCornerBottomLeft[] = "067E062706CC06CC06460020002F00200686067E";       // bottom / left
const char kCornerBottomRight[] = "067E062706CC06CC06460020002F0020063106270633062A";  // bottom / right
const char kResolution[] = "064806360648062D";                                    // resolution
const char kFolderPrompt[] = "0645063306CC06310020067E0648063406470020063106270020064806270631062F002006A9064606CC062F0020";  // enter the folder path
const char kCursor[] = "$!064506480642063906CC062A0020064506A9062706460020064606450627";  // cursor position
const char kWorldMap[] = "$!06460642063406470020062C064706270646";                    // world map
const char kCity[] = "$!06270646062A062E062706280020063406470631";                    // choose a city
const char kLatLon[] = "$!064806310648062F0020063906310636002006480020063706480644";  // enter latitude and longitude
const char kIgnoreMissing[] = "$!06460627062F06CC062F0647002006AF06310641062A064600200641062706CC064400200647062706CC00200646062706450648062C0648062F";  // ignore missing files
const char kAdjustHeights[] = "$!062A0646063806CC0645002006270631062A064106270639002006480627062D062F06470627";  // adjust unit heights
const char kMerge[] = "$!0627062F063A062706450020062A06350627064806CC0631";  // merge pictures
const char kGrey[] = "$!06350641062D06470020062E062706A90633062A063106CC";   // grey page
// "The red box's value is outside its allowed range."
const char kOutOfRange[] =
    "06450642062F062706310020062E062706460647002006420631064506320020062E06270631062C00200627063200200645"
    "062D062F0648062F064700200645062C06270632002006270633062A002E";
const char kExtract[] = "$!06270633062A062E06310627062C";                     // extract
const char kCancel[] = "$!0644063A0648";                                     // cancel
const char kCentreLon[] = "$!06370648064400200645063106A90632";  // centre longitude
const char kCentreLat[] = "$!06390631063600200645063106A90632";  // centre latitude
const char kPixelWidth[] = "$!06390631063600200028067E06CC06A9063306440029";          // width (pixels)
const char kPixelHeight[] = "$!06270631062A06410627063900200028067E06CC06A9063306440029";  // height (pixels)
const char kKmWidth[] = "$!06390631063600200028006B006D0029";          // width (km)
const char kKmHeight[] = "$!06270631062A06410627063900200028006B006D0029";  // height (km)
const char kNoData[] = "$!06270631062A0641062706390020067E06CC0634002006410631063600200028006D0029";  // pre-fill height (m)
const char kLayers[] = "$!0644062706CC064700200647062706CC0020062F0627062F0647002006270631062A064106270639";  // elevation data layers
const char kCentre[] = "$!0645063106A9063200200646064206340647";  // map centre
const char kSize[] = "$!06270646062F06270632064700200646064206340647";  // map size


QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption = nullptr) {
  auto* l = new QLabel(caption ? QString::fromLatin1(caption) : QString(), parent);
  if (name) l->setObjectName(QString::fromLatin1(name));
  return l;
}

QLineEdit* MakeText(QWidget* parent, const QString& name, const char* text = "") {
  auto* t = new QLineEdit(QString::fromLatin1(text), parent);
  t->setObjectName(name);
  t->setLayoutDirection(Qt::LeftToRight);
  return t;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption) {
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

// The main window's job lock as last told (SetMapDialogsJobLocked).
bool& MapDialogsJobLocked() {
  static bool locked = false;
  return locked;
}

}  // namespace

ModalRunner& ModalRunnerForTests() {
  static ModalRunner runner;
  return runner;
}

void SetMapDialogModalRunnerForTests(ModalRunner runner) { ModalRunnerForTests() = std::move(runner); }

frmMapPro::frmMapPro(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmMapPro"));
  core::RegisterToolWindow(this, core::ToolWindow::MapProperties);
  setLayoutDirection(Qt::RightToLeft);
  setAttribute(Qt::WA_DeleteOnClose, false);

  // Two columns so that the dialog fits a 1280x800 screen: the centre, size
  // and layer boxes on the reading side, the corner read-out and the
  // follow-up options beside them; Extract and Cancel below both.
  auto* outer = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* form = new QVBoxLayout;
  auto* side = new QVBoxLayout;
  body->addLayout(form, 3);
  body->addLayout(side, 1);
  outer->addLayout(body);
  auto* centre = new QGroupBox(QString::fromLatin1(kCentre), this);
  auto* cg = new QGridLayout(centre);
  Text1 = MakeText(this, QStringLiteral("Text1"), "0");
  Text2 = MakeText(this, QStringLiteral("Text2"), "0");
  Label1 = MakeLabel(this, "Label1");
  Label2 = MakeLabel(this, "Label2");
  Command3 = MakeButton(this, QStringLiteral("Command3"), kCursor);
  Command1 = MakeButton(this, QStringLiteral("Command1"), kWorldMap);
  Command2 = MakeButton(this, QStringLiteral("Command2"), kCity);
  Command4 = MakeButton(this, QStringLiteral("Command4"), kLatLon);
  Combo2 = new QComboBox(this);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  cg->addWidget(MakeLabel(this, nullptr, kCentreLon), 0, 0);
  cg->addWidget(Text1, 0, 1);
  cg->addWidget(MakeLabel(this, nullptr, kCentreLat), 1, 0);
  cg->addWidget(Text2, 1, 1);
  auto* readout = new QHBoxLayout;
  readout->addWidget(Label1, 1);
  readout->addWidget(Label2);
  cg->addLayout(readout, 2, 0, 1, 2);
  auto* sources = new QHBoxLayout;
  for (QPushButton* b : {Command3, Command1, Command2, Command4}) sources->addWidget(b);
  cg->addLayout(sources, 3, 0, 1, 2);
  cg->addWidget(Combo2, 4, 0, 1, 2);
  form->addWidget(centre);

  auto* size = new QGroupBox(QString::fromLatin1(kSize), this);
  auto* sg = new QGridLayout(size);
  Text3 = MakeText(this, QStringLiteral("Text3"), "400");
  Text4 = MakeText(this, QStringLiteral("Text4"), "400");
  Text5 = MakeText(this, QStringLiteral("Text5"));
  Text5->setReadOnly(true);
  Text6 = MakeText(this, QStringLiteral("Text6"), "50");
  Label14 = MakeLabel(this, "Label14", kWarning2000);
  Label14->setStyleSheet(QStringLiteral("color: red"));
  Label14->setVisible(false);
  sg->addWidget(MakeLabel(this, nullptr, kPixelWidth), 0, 0);
  sg->addWidget(Text3, 0, 1);
  sg->addWidget(MakeLabel(this, nullptr, kPixelHeight), 0, 2);
  sg->addWidget(Text4, 0, 3);
  sg->addWidget(MakeLabel(this, nullptr, kKmWidth), 1, 0);
  sg->addWidget(Text5, 1, 1);
  sg->addWidget(MakeLabel(this, nullptr, kKmHeight), 1, 2);
  sg->addWidget(Text6, 1, 3);
  sg->addWidget(Label14, 2, 0, 1, 4);
  form->addWidget(size);

  auto* layers = new QGroupBox(QString::fromLatin1(kLayers), this);
  auto* lg = new QGridLayout(layers);
  // Layer 4 at the top ("upper layer"), layer 0 at the bottom ("lower layer").
  for (int i = 4; i >= 0; --i) {
    const int row = 4 - i;
    Combo1[i] = new QComboBox(this);
    Combo1[i]->setObjectName(QStringLiteral("Combo1(%1)").arg(i));
    Text7[i] = MakeText(this, QStringLiteral("Text7(%1)").arg(i));
    Command7[i] = MakeButton(this, QStringLiteral("Command7(%1)").arg(i), "...");
    QLabel* tag = MakeLabel(this, nullptr, i == 4 ? kUpperLayer : (i == 0 ? kLowerLayer : nullptr));
    if (i != 4 && i != 0) tag->setText(QString::number(i));
    lg->addWidget(tag, row, 0);
    lg->addWidget(Combo1[i], row, 1);
    lg->addWidget(Text7[i], row, 2);
    lg->addWidget(Command7[i], row, 3);
    connect(Command7[i], &QPushButton::clicked, this, [this, i] { Command7_Click(i); });
  }
  Check2 = MakeCheck(this, "Check2", kIgnoreMissing);
  Text8 = MakeText(this, QStringLiteral("Text8"), "0");
  auto* fill = new QHBoxLayout;
  fill->addWidget(Check2);
  fill->addStretch(1);
  fill->addWidget(MakeLabel(this, nullptr, kNoData));
  fill->addWidget(Text8);
  lg->addLayout(fill, 5, 0, 1, 4);
  form->addWidget(layers);
  form->addStretch(1);

  auto* options = new QVBoxLayout;
  Check1 = MakeCheck(this, "Check1", kAdjustHeights);
  Check3 = MakeCheck(this, "Check3", kMerge);
  Check4 = MakeCheck(this, "Check4", kGrey);
  for (QCheckBox* c : {Check1, Check3, Check4}) options->addWidget(c);
  Label10 = MakeLabel(this, "Label10");
  Label10->setAlignment(Qt::AlignTop | Qt::AlignLeading);
  side->addWidget(Label10);
  side->addSpacing(8);
  side->addLayout(options);
  side->addStretch(1);

  auto* buttons = new QHBoxLayout;
  Command5 = MakeButton(this, QStringLiteral("Command5"), kExtract);
  Command6 = MakeButton(this, QStringLiteral("Command6"), kCancel);
  Command5->setDefault(true);
  buttons->addWidget(Command5);
  buttons->addWidget(Command6);
  outer->addLayout(buttons);

  connect(Text1, &QLineEdit::textChanged, this, &frmMapPro::Text1_Change);
  connect(Text2, &QLineEdit::textChanged, this, &frmMapPro::Text2_Change);
  connect(Text3, &QLineEdit::textChanged, this, &frmMapPro::Text3_Change);
  connect(Text4, &QLineEdit::textChanged, this, &frmMapPro::Text4_Change);
  connect(Text6, &QLineEdit::textChanged, this, &frmMapPro::Text6_Change);
  connect(Text8, &QLineEdit::textChanged, this, &frmMapPro::Text8_Change);
  connect(Combo2, qOverload<int>(&QComboBox::activated), this, &frmMapPro::Combo2_Click);
  connect(Command1, &QPushButton::clicked, this, &frmMapPro::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmMapPro::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmMapPro::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmMapPro::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &frmMapPro::Command5_Click);
  connect(Command6, &QPushButton::clicked, this, &frmMapPro::Command6_Click);
  Text6->installEventFilter(this);
  Text8->installEventFilter(this);

  Form_Load();
  // Opened while a job runs (a double click on a map picture), it is locked
  // as one that was open when the job began.
  LockForJob(MapDialogsJobLocked());
}

void frmMapPro::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    // Kept inside the screen: on a screen lower than the dialog (1024 x 600,
    // or a larger one at a scale of 2) its controls scroll, so Extract and
    // Cancel stay in reach.
    core::CentreDialogOverOwner(this, parentWidget());
  }
  QDialog::showEvent(event);
}

void SetMapDialogsJobLocked(bool locked) {
  MapDialogsJobLocked() = locked;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<frmMapPro*>(w)) dialog->LockForJob(locked);
}

void frmMapPro::Form_Load() {
  core::TranslateForm(this);
  TerrainStateRecord& s = TerrainState();
  if (s.MapFilePath.isEmpty()) s.MapFilePath = core::ResolveText(kNewMap);
  QString caption = core::ResolveText(kPropertiesPrefix) + core::GetFileNamePart(s.MapFilePath);
  core::SetControlCaption(this, caption);
  s.PendingMapRecord = s.MapRecord;
  centreLongitude_ = s.MapRecord.CentreLongitude;
  centreLatitude_ = s.MapRecord.CentreLatitude;
  sizeKm_ = s.MapRecord.SizeKm;
  if (!s.ElevationGrid.empty()) {
    nx_ = int16_t(std::min<int32_t>(s.ElevationGrid.width(), INT16_MAX));
    ny_ = int16_t(std::min<int32_t>(s.ElevationGrid.height(), INT16_MAX));
  }
  updatefields();
  for (int i = 0; i < kElevationLayerCount; ++i) {
    core::SetTextSelectAll(s.ElevationLayerFolders[i], Text7[i]);
    Combo1[i]->clear();
    for (const char* t : kLayerTypes) {
      const QString text = QString::fromLatin1(t);
      Combo1[i]->addItem(core::ResolveCaption(text));
    }
    Combo1[i]->setCurrentIndex(std::clamp<int>(s.ElevationLayerTypes[i], 0, Combo1[i]->count() - 1));
  }
  Combo2->clear();
  Combo2->addItem(core::ResolveText(kSelectUnit + 2));
  for (const QString& name : TerrainPorts().UnitNames()) Combo2->addItem(name.trimmed());
  Combo2->setCurrentIndex(0);
  Check2->setChecked(s.IgnoreMissingFiles != 0);
  Command4->setText(Command4->text() + QLatin1Char(' ') + geodesy::GeodesyState().CoordinateSystemName);
  core::SetTextSelectAll(s.NoDataElevation, Text8);
  const uint8_t adjust = s.PendingMapRecord.adjust;
  if (s.DirectElevationSource == 0) Check1->setChecked(adjust & 1);
  Check3->setChecked(adjust & 2);
  Check4->setChecked(adjust & 4);
}

MapRecord& frmMapPro::OwnPending() {
  MapRecord& p = TerrainState().PendingMapRecord;
  p.CentreLongitude = centreLongitude_;
  p.CentreLatitude = centreLatitude_;
  p.SizeKm = sizeKm_;
  return p;
}

void frmMapPro::updatefields() {
  const MapRecord& p = OwnPending();
  const float size = p.SizeKm;
  core::SetTextSelectAll(p.CentreLongitude, Text1);
  core::SetTextSelectAll(p.CentreLatitude, Text2);
  core::SetTextSelectAll(nx_, Text3);
  core::SetTextSelectAll(ny_, Text4);
  shownSize_ = size;
  shownSizeText_ = core::UserFormOfPlainNumber(core::FormatSigned(size, QStringLiteral("0.00")));
  core::SetTextSelectAll(shownSizeText_, Text6);
  updatesize();
}

void frmMapPro::updatesize() {
  TerrainStateRecord& s = TerrainState();
  MapRecord& p = OwnPending();
  constexpr double kPi = 3.14159265358979;
  const QString crlf = QStringLiteral("\r\n");
  const double nx = nx_, ny = ny_;
  // Beside the north-south size and in its form.
  if (ny > 0) Text5->setText(core::UserFormOfPlainNumber(core::FormatSigned(p.SizeKm * nx / ny, QStringLiteral("0.00"))));
  Label14->setVisible(p.SizeKm > 2000 || nx_ > 2000 || ny_ > 2000);
  geodesy::FormatLongitude(p.CentreLongitude);
  geodesy::FormatLatitude(p.CentreLatitude);
  Label1->setText(core::RightToLeftLine(core::LeftToRightIsolate(geodesy::GeodesyState().LatitudeTenthsText) +
                                        QLatin1Char(' ') +
                                        core::LeftToRightIsolate(geodesy::GeodesyState().LongitudeTenthsText)));
  Label2->setText(geodesy::FormatMapReference(p.CentreLongitude, p.CentreLatitude));
  if (p.SizeKm < 0.5f) sizeKm_ = p.SizeKm = 0.5f;
  if (ny <= 0) return;
  const double a = p.SizeKm / 6367.0 / (kPi / 180);
  const double b = a / ny * nx / std::cos(p.CentreLatitude * kPi / 180);
  MapCorners& c = s.PendingMapCorners;
  c.Lat[0] = c.Lat[1] = float(p.CentreLatitude + a / 2);
  c.Lat[2] = c.Lat[3] = float(p.CentreLatitude - a / 2);
  c.Lon[0] = c.Lon[3] = float(p.CentreLongitude - b / 2);
  c.Lon[1] = c.Lon[2] = float(p.CentreLongitude + b / 2);
  QString text;
  const struct { const char* heading; int corner; } corners[] = {
      {kCornerTopLeft, 0}, {kCornerTopRight, 1}, {kCornerBottomLeft, 3}, {kCornerBottomRight, 2}};
  for (const auto& k : corners)
    text += core::ResolveText(k.heading) + crlf + core::LeftToRightIsolate(geodesy::FormatLatitude(c.Lat[k.corner])) + crlf +
            core::LeftToRightIsolate(geodesy::FormatLongitude(c.Lon[k.corner])) + crlf + crlf;
  text += core::ResolveText(kResolution) + crlf + core::FormatSigned(p.SizeKm / ny * 1000, QStringLiteral("0.0")) +
          QStringLiteral(" m/pixel") + crlf +
          core::FormatSigned(p.SizeKm / ny / 6367 / (kPi / 180) * 3600, QStringLiteral("0.00")) +
          QStringLiteral(" arcsecond");
  // The label shows the lines with plain line feeds (a carriage return would
  // be measured as a character and cut the right-to-left text).
  Label10->setText(QString(text).replace(crlf, QStringLiteral("\n")));
  // The window grows to show the whole text, but not past the screen; it
  // never shrinks.
  int needed = sizeHint().height();
  if (const QScreen* where = screen()) {
    const int frame = frameGeometry().height() - geometry().height();
    needed = std::min(needed, where->availableGeometry().height() - std::max(frame, 0));
  }
  if (height() < needed) resize(width(), needed);
}

void frmMapPro::Text1_Change() {
  centreLongitude_ = float(core::ReadTextBoxInRange(-180, 179.99999, Text1));
  updatesize();
}
void frmMapPro::Text2_Change() {
  centreLatitude_ = float(core::ReadTextBoxInRange(-89, 89, Text2));
  updatesize();
}
void frmMapPro::Text3_Change() {
  nx_ = int16_t(core::RoundHalfEven(core::ReadTextBoxInRange(10, 12000, Text3)));
  updatesize();
}
void frmMapPro::Text4_Change() {
  ny_ = int16_t(core::RoundHalfEven(core::ReadTextBoxInRange(10, 9000, Text4)));
  updatesize();
}
void frmMapPro::Text6_Change() {
  const float typed = float(core::ReadTextBoxInRange(0.5, 19900, Text6));
  // The size as the box showed it (to 10 m) stands for the exact size, so
  // that Extract on the map as it is makes the same map.
  sizeKm_ = Text6->text() == shownSizeText_ ? shownSize_ : typed;
  updatesize();
}
void frmMapPro::Text8_Change() {
  noData_ = int16_t(core::RoundHalfEven(core::ReadTextBoxInRange(-32768, 32767, Text8)));
}

bool frmMapPro::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && (watched == Text6 || watched == Text8)) {
    const auto* me = static_cast<QMouseEvent*>(event);
    if (me->modifiers() == Qt::ShiftModifier) {
      geodesy::GeodesyState().ConversionKind = watched == Text6 ? 0 : 1;
      core::ShowConversionTool(static_cast<QLineEdit*>(watched));
    }
  }
  return QDialog::eventFilter(watched, event);
}

int frmMapPro::RunModal(QDialog* dialog) {
  if (ModalRunnerForTests()) return ModalRunnerForTests()(dialog);
  return dialog->exec();
}

void frmMapPro::Combo2_Click(int index) {
  if (index < 1) return;
  float lon = 0, lat = 0;
  if (TerrainPorts().UnitPosition(int16_t(index), &lon, &lat)) {
    centreLongitude_ = lon;
    centreLatitude_ = lat;
  }
  updatefields();
}

void frmMapPro::Command1_Click() {
  TerrainPorts().ShowWorldMap();
}

void frmMapPro::Command2_Click() {
  if (core::JobState() == 1) return;
  // The picker lets events through while it reads its list, before it is
  // shown: this window closed then is freed with the picker, its child, by
  // the next events. Both are held by guarded pointers, and a window closed
  // by then takes nothing.
  const QPointer<frmMapPro> self(this);
  const QPointer<frmCity> city = new frmCity(this);
  if (!isVisible()) {
    delete city.data();
    return;
  }
  RunModal(city);
  if (!self) return;
  delete city.data();
  // The picker's OK writes the centre into the pending record.
  const MapRecord& p = OwnPending();
  centreLongitude_ = p.CentreLongitude;
  centreLatitude_ = p.CentreLatitude;
  updatefields();
  Combo2->setCurrentIndex(0);
}

void frmMapPro::Command3_Click() {
  centreLongitude_ = geodesy::GeodesyState().CursorLongitude;
  centreLatitude_ = geodesy::GeodesyState().CursorLatitude;
  updatefields();
  Combo2->setCurrentIndex(0);
}

void frmMapPro::Command4_Click() {
  // The coordinate entry window opens on the window's centre; its OK gives the new one.
  // Its OK also sets the job state to 1, which a flight playing meanwhile
  // holds too (the window is not locked then): the state is given back as it
  // was, so the entry does not end the playback; a stop that came while the
  // entry stood (the system's request to end: a logout, SIGTERM) stays.
  const int16_t running = core::JobState();
  float lon = centreLongitude_, lat = centreLatitude_;
  if (TerrainPorts().EnterPosition(this, &lon, &lat)) {
    centreLongitude_ = lon;
    centreLatitude_ = lat;
  }
  if (core::JobState() != 0) core::JobState() = running;
  updatefields();
  Combo2->setCurrentIndex(0);
}

void frmMapPro::Unload(int result) {
  done(result);
  if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
}

void frmMapPro::Command5_Click() {
  // A box shown red holds a value outside its range: nothing is extracted
  // from the clamped value (a map 0 km high ran as one of 0.5 km).
  const struct {
    QLineEdit* box;
    double lo, hi;
  } ranges[] = {{Text1, -180, 179.99999}, {Text2, -89, 89},     {Text3, 10, 12000},
                {Text4, 10, 9000},        {Text6, 0.5, 19900}, {Text8, -32768, 32767}};
  for (const auto& r : ranges) {
    double v = 0;
    if (core::ReadNumberText(r.box->text(), v) && v >= r.lo && v <= r.hi) continue;
    core::ReadTextBoxInRange(r.lo, r.hi, r.box);  // shown red
    core::ShowMessage(core::ResolveText(kOutOfRange), core::vbExclamation);
    r.box->setFocus();
    r.box->selectAll();
    return;
  }
  OwnPending();  // the map this window shows, whoever wrote the record last
  ExtractionRequest request;
  request.nx = nx_;
  request.ny = ny_;
  request.adjustUnits = Check1->isChecked();
  request.mergePictures = Check3->isChecked();
  request.greyPage = Check4->isChecked();
  request.ignoreMissing = Check2->isChecked();
  request.noDataElevation = noData_;
  for (int i = 0; i < kElevationLayerCount; ++i) {
    request.layerTypes[i] = int16_t(Combo1[i]->currentIndex());
    request.layerFolders[i] = Text7[i]->text().trimmed();
  }
  // The pipeline hides and unloads this dialog and opens the internet options.
  request.hideDialog = [this] { hide(); };
  request.unloadDialog = [this] { Unload(QDialog::Accepted); };
  request.showSrtmOptions = [this] {
    InternetSettings().InternetOptionsPage = 2;  // the SRTM servers page
    frmPreferences preferences(parentWidget());
    RunModal(&preferences);
  };
  try {
    core::JobControlSink sink;
    RunMapExtraction(request, sink);
  } catch (...) {
    core::EndJob();  // no exception leaves an event handler
  }
}

void frmMapPro::Command6_Click() {
  // Cancel's 0 is the dialog's answer; a job running beside it is not ended.
  if (!jobLocked_) core::JobState() = 0;
  Unload(QDialog::Rejected);
}

void frmMapPro::LockForJob(bool locked) {
  jobLocked_ = locked;
  Command5->setEnabled(!locked);
  // The coordinate entry answers through the job state.
  Command4->setEnabled(!locked);
}

void frmMapPro::Command7_Click(int index) {
  const QString title = Combo1[index]->currentText() + core::ResolveText(kFolderPrompt);
  const QString folder = core::PickFolder(this, title, 0, Text7[index]->text());
  if (!folder.isEmpty()) Text7[index]->setText(folder);
}

frmMapPro* frmMapPro::ShowModeless(QWidget* owner) {
  // One modeless window: F8, a picture's double click and the map history
  // bring back the one open, with what the user has typed in it, instead of
  // laying a second window over it that edits the same pending map.
  static QPointer<frmMapPro> open;
  if (!open || !open->isVisible() || open->isModal()) {
    open = new frmMapPro(owner);
    open->setAttribute(Qt::WA_DeleteOnClose);
  }
  open->show();
  open->raise();
  open->activateWindow();
  return open;
}

frmMapPro* frmMapPro::ShowCentredAt(QWidget* owner, float longitude, float latitude) {
  frmMapPro* dialog = ShowModeless(owner);
  for (auto [box, value] : {std::pair{dialog->Text1, longitude}, {dialog->Text2, latitude}}) {
    box->setText(core::UserFormOfPlainNumber(QString::number(double(value), 'g', 7)));
    box->selectAll();
  }
  return dialog;
}

void frmMapPro::ExecProposal(QWidget* owner, float longitude, float latitude, double heightKm, int32_t width,
                             int32_t height) {
  frmMapPro dialog(owner);
  // The numbers in the user's form, as the boxes read them.
  const auto shown = [](const QString& plain) { return core::UserFormOfPlainNumber(plain); };
  dialog.Text1->setText(shown(QString::number(double(longitude), 'g', 7)));
  dialog.Text2->setText(shown(QString::number(double(latitude), 'g', 7)));
  if (width >= 0) dialog.Text3->setText(shown(QString::number(width)));
  if (height >= 0) dialog.Text4->setText(shown(QString::number(height)));
  dialog.Text6->setText(shown(QString::number(heightKm, 'f', 2)));
  dialog.exec();
}

frmMapPro* frmMapPro::ShowHistoryEntry(QWidget* owner, const QString& caption, const MapHistoryEntry& entry) {
  frmMapPro* dialog = ShowModeless(owner);
  QString text = caption;
  core::SetControlCaption(dialog, text);
  core::SetTextSelectAll(double(entry.CentreLongitude), dialog->Text1);
  core::SetTextSelectAll(double(entry.CentreLatitude), dialog->Text2);
  core::SetTextSelectAll(entry.nx, dialog->Text3);
  core::SetTextSelectAll(entry.ny, dialog->Text4);
  core::SetTextSelectAll(double(entry.SizeKm), dialog->Text6);
  return dialog;
}

}  // namespace terrain
