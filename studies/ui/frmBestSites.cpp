#include "studies/ui/frmBestSites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "core/jobsink.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/system.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "network/keptsettings.h"
#include "network/networkstate.h"
#include "pictures/overlaywindow.h"
#include "studies/bestsitedialog.h"
#include "studies/studysettings.h"
#include "studies/waypointfiles.h"
#include "studies/bestsites.h"
#include "network/netfrequency.h"
#include "studies/ports.h"
#include "studies/picturechecks.h"
#include "studies/framesfolder.h"
#include "studies/studystate.h"
#include "studies/ui/studyrun.h"
#include "terrain/choicesettings.h"

namespace studies {

namespace {

// Stored texts of the dialog.
const char kCaption[] = "$!06270646062A062E06270628002006280647062A063106CC064600200633062706CC062A002006280627064406420648064700200628064700200639064606480627064600200645063106A90632";  // choose the best potential site as centre
const char kInNetwork[] = "$!062F063100200634062806A90647";  // in network
const char kWithWaypoints[] = "$!06280627002006460642062706370020063106270647064606450627";  // with waypoints
const char kCentralUnit[] = "$!06480627062D062F00200645063106A9063206CC";  // central unit
const char kMobileUnit[] = "$!06480627062D062F0020063306CC06270631";  // mobile unit
const char kNetwork[] = "$!0634062806A90647";  // network
const char kLinkDirection[] = "$!063106270633062A062706CC0020067E06CC06480646062F";  // link direction
const char kCentreTransmits[] = "$!06450631064306320020062806470020063906460648062706460020064106310633062A0646062F0647";  // centre as transmitter
const char kCentreReceives[] = "$!0645063106A90632002006280647002006390646064806270646002006AF064A06310646062F0647";  // centre as receiver
const char kWorstCase[] = "$!0628062F062A063106CC06460020062D06270644062A";  // worst case
const char kModel[] = "$!0645062F0644";  // model
const char kWholePicture[] = "$!062A0645062706450020062A0635064806CC0631";  // whole picture
const char kSelection[] = "$!06270646062A062E06270628";  // selection
// The two percentage labels end in the Arabic percent sign, which code page
// 1256 lacks: they are shown as Unicode (ResolveScreenText).
const char kKeepWhat[] = "067E064806340634";  // coverage
const char kMinimumCoverage[] = "$!067E0648063406340020062D062F06270642064400200028066A0029";  // minimum coverage (%)
const char kMaximumCoverage[] = "$!067E0648063406340020062D062F062706A9062B063100200028066A0029";  // maximum coverage (%)
const char kDrawingSize[] = "$!06270646062F0627063206470020062A0631063306CC0645002000280070006900780065006C0029";  // drawing size (pixel)
const char kColour[] = "$!0631064606AF";  // colour
const char kSavePictures[] = "$!0630062E06CC063106470020062A06350627064806CC06310020067E0648063406340020062F06310020002006340627062E06470020";  // save coverage pictures in folder
const char kRouteFile[] = "$!0641062706CC064400200645063306CC06310020062A062D063106A9002006CC0627002006460642062706370020063106270647064606450627";  // route file or waypoints
const char kFilePath[] = "$!0645063306CC063100200641062706CC0644002000280020062E063700200050004C005400200020002006CC0627002006280631068606330628002000440041005400200648002006CC0627002006480627062D062F002000540058005400200029";  // file path (PLT line or DAT label or TXT unit)
const char kBrowse[] = "$!06450631064806310020002E002E002E";  // browse ...
const char kDrawRoute[] = "$!06310633064500200645063306CC0631";  // draw route
const char kUseFileHeights[] = "$!06270633062A06410627062F0647002006270632002006270631062A06410627063900200627063106270626064700200634062F064700200628062700200641062706CC064400200645063306CC0631";  // use the elevation given with the route file
const char kDraw[] = "$!062A0631063306CC0645";  // draw
const char kCancel[] = "$!0644063A0648";  // cancel
const char kNoNetwork[] = "0639062F064500200648062C0648062F00200634062806A90647";  // no network
const char kFilterName[] = "0641062706CC064400200628062700200646064206270637002006310627064706460645062706CC00200645063306CC063100280050004C0054002000440041005400200054005800540029";  // file with route waypoints (PLT DAT TXT)
const char kLoadRoute[] = "06280627063106AF06300627063106CC00200645063306CC0631";  // load route
const char kRoute[] = "0645063306CC0631";  // route

QString Stored(const char* hex) { return QString::fromLatin1(hex); }

template <typename T>
T* Named(T* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

int32_t SwatchColour(const QLabel* swatch) { return swatch->property("colour").toInt(); }

void ShowColour(QLabel* swatch, int32_t colour) {
  swatch->setProperty("colour", colour);
  const core::RgbColor c = FromColorValue(colour);
  swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3); border: 1px solid black;")
                            .arg(c.red)
                            .arg(c.green)
                            .arg(c.blue));
}

double SettingNumber(const char* key, double fallback) {
  double v = fallback;
  if (!core::ReadNumberText(StudySetting(key), v))
    v = fallback;
  return v;
}

}  // namespace

frmBestSites::frmBestSites(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmBestSites"));
  setWindowTitle(Stored(kCaption));
  auto* top = new QGridLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);

  Frame2 = Named(new QGroupBox(this), "Frame2");
  auto* mode = new QHBoxLayout(Frame2);
  Option1[0] = Named(new QRadioButton(Stored(kInNetwork), Frame2), "Option1_0");
  Option1[1] = Named(new QRadioButton(Stored(kWithWaypoints), Frame2), "Option1_1");
  mode->addWidget(Option1[0]);
  mode->addWidget(Option1[1]);
  top->addWidget(Frame2, 0, 0, 1, 2);

  auto* units = new QGridLayout;
  Label4 = Named(new QLabel(Stored(kCentralUnit), this), "Label4");
  Combo2[0] = Named(new QComboBox(this), "Combo2_0");
  Label5 = Named(new QLabel(Stored(kMobileUnit), this), "Label5");
  Combo2[1] = Named(new QComboBox(this), "Combo2_1");
  Label6 = Named(new QLabel(Stored(kNetwork), this), "Label6");
  Combo3 = Named(new QComboBox(this), "Combo3");
  units->addWidget(Label4, 0, 0);
  units->addWidget(Combo2[0], 0, 1);
  units->addWidget(Label5, 1, 0);
  units->addWidget(Combo2[1], 1, 1);
  units->addWidget(Label6, 2, 0);
  units->addWidget(Combo3, 2, 1);
  top->addLayout(units, 1, 0, 1, 2);

  Frame6 = Named(new QGroupBox(Stored(kLinkDirection), this), "Frame6");
  auto* direction = new QVBoxLayout(Frame6);
  const char* directionNames[3] = {"Option2_0", "Option2_1", "Option2_2"};
  const char* directionTexts[3] = {kCentreTransmits, kCentreReceives, kWorstCase};
  for (int k = 0; k < 3; ++k) {
    Option2[size_t(k)] = Named(new QRadioButton(Stored(directionTexts[k]), Frame6), directionNames[k]);
    direction->addWidget(Option2[size_t(k)]);
  }
  top->addWidget(Frame6, 2, 0);
  Frame3 = Named(new QGroupBox(Stored(kModel), this), "Frame3");
  auto* method = new QVBoxLayout(Frame3);
  Option3[0] = Named(new QRadioButton(Stored(kWholePicture), Frame3), "Option3_0");
  Option3[1] = Named(new QRadioButton(Stored(kSelection), Frame3), "Option3_1");
  Option3[0]->setChecked(true);
  Option3[1]->setEnabled(false);
  method->addWidget(Option3[0]);
  method->addWidget(Option3[1]);
  top->addWidget(Frame3, 2, 1);

  auto* scale = new QGridLayout;
  Label3 = Named(new QLabel(Stored(kMinimumCoverage), this), "Label3");
  Text2 = Named(new QLineEdit(this), "Text2");
  Label7 = Named(new QLabel(Stored(kMaximumCoverage), this), "Label7");
  Text4 = Named(new QLineEdit(this), "Text4");
  Label2 = Named(new QLabel(Stored(kDrawingSize), this), "Label2");
  Text3 = Named(new QLineEdit(this), "Text3");
  Command2 = Named(new QPushButton(Stored(kColour), this), "Command2");
  scale->addWidget(Label3, 0, 0);
  scale->addWidget(Text2, 0, 1);
  scale->addWidget(Label7, 1, 0);
  scale->addWidget(Text4, 1, 1);
  scale->addWidget(Label2, 2, 0);
  scale->addWidget(Text3, 2, 1);
  scale->addWidget(Command2, 0, 2);
  Check1 = Named(new QCheckBox(Stored(kSavePictures), this), "Check1");
  Command5 = Named(new QPushButton(Stored(kColour), this), "Command5");
  Shape1 = Named(new QLabel(this), "Shape1");
  Shape1->setFixedSize(24, 16);
  Check6 = Named(new QCheckBox(QStringLiteral("Complete.wav"), this), "Check6");
  scale->addWidget(Check1, 3, 0);
  scale->addWidget(Command5, 3, 1);
  scale->addWidget(Shape1, 3, 2);
  scale->addWidget(Check6, 4, 0);
  top->addLayout(scale, 3, 0, 1, 2);

  Frame1 = Named(new QGroupBox(Stored(kRouteFile), this), "Frame1");
  auto* route = new QGridLayout(Frame1);
  Label1 = Named(new QLabel(Stored(kFilePath), Frame1), "Label1");
  Text1 = Named(new QLineEdit(Frame1), "Text1");
  Text1->setMinimumWidth(280);
  Command1 = Named(new QPushButton(Stored(kBrowse), Frame1), "Command1");
  Command6 = Named(new QPushButton(Stored(kDrawRoute), Frame1), "Command6");
  Check2 = Named(new QCheckBox(Stored(kUseFileHeights), Frame1), "Check2");
  route->addWidget(Label1, 0, 0, 1, 2);
  route->addWidget(Text1, 1, 0, 1, 2);
  route->addWidget(Command1, 2, 0);
  route->addWidget(Command6, 2, 1);
  route->addWidget(Check2, 3, 0, 1, 2);
  top->addWidget(Frame1, 4, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  Command3 = Named(new QPushButton(Stored(kDraw), this), "Command3");
  Command4 = Named(new QPushButton(Stored(kCancel), this), "Command4");
  Command3->setDefault(true);
  buttons->addWidget(Command3);
  buttons->addWidget(Command4);
  top->addLayout(buttons, 5, 0, 1, 2);

  for (int k = 0; k < 2; ++k) {
    connect(Option1[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) Option1_Click(k);
    });
    connect(Option3[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) Option3_Click(k);
    });
    connect(Combo2[size_t(k)], &QComboBox::currentIndexChanged, this, &frmBestSites::Combo2_Click);
  }
  connect(Check1, &QCheckBox::toggled, this, &frmBestSites::Check1_Click);
  connect(Check2, &QCheckBox::toggled, this, &frmBestSites::Check2_Click);
  connect(Check6, &QCheckBox::toggled, this, &frmBestSites::Check6_Click);
  connect(Command1, &QPushButton::clicked, this, &frmBestSites::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmBestSites::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmBestSites::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &QDialog::reject);
  connect(Command5, &QPushButton::clicked, this, &frmBestSites::Command5_Click);
  connect(Command6, &QPushButton::clicked, this, &frmBestSites::Command6_Click);
  connect(Text1, &QLineEdit::textChanged, this, &frmBestSites::Text1_Change);
  connect(Text2, &QLineEdit::textChanged, this, &frmBestSites::Text2_Change);
  connect(Text3, &QLineEdit::textChanged, this, &frmBestSites::Text3_Change);
  connect(Text4, &QLineEdit::textChanged, this, &frmBestSites::Text4_Change);

  Form_Load();
}

void frmBestSites::Form_Load() {
  core::TranslateForm(this);
  Label3->setText(core::ResolveScreenText(QString::fromLatin1(kMinimumCoverage)));
  Label7->setText(core::ResolveScreenText(QString::fromLatin1(kMaximumCoverage)));
  network::NetworkStateRecord& net = network::NetworkState();
  StudyStateRecord& s = StudyState();
  {
    const QSignalBlocker b0(Combo2[0]), b1(Combo2[1]);
    for (int16_t u = 1; u <= net.UnitCount; ++u)
      for (QComboBox* c : Combo2) c->addItem(net.Units[size_t(u)].Name.trimmed());
  }
  RouteFile = StudySetting("MobileRoute");
  MinPercent = static_cast<float>(SettingNumber("MinCovPer", 90));
  MaxPercent = static_cast<float>(SettingNumber("MaxCovPer", 100));
  UseFileHeights = static_cast<int16_t>(core::RoundHalfEven(SettingNumber("UseMobElv", 0)));
  SaveCoveragePictures = static_cast<int16_t>(core::RoundHalfEven(SettingNumber("SavMobPic", 0)));
  PointMode = static_cast<int16_t>(core::RoundHalfEven(SettingNumber("WayUseNet", 0)));
  s.CoverageDirection = static_cast<uint8_t>(core::RoundHalfEven(SettingNumber("CovDir", 2)));
  if (PointMode == 0 || PointMode == 1) {
    Option1[size_t(PointMode)]->setChecked(true);
    Option1_Click(PointMode);
  }
  if (s.CoverageDirection <= 2) Option2[s.CoverageDirection]->setChecked(true);
  Check1->setChecked(SaveCoveragePictures == 1);
  Check1_Click();
  Check2->setChecked(UseFileHeights == 1);
  for (int k = 0; k < 2; ++k) {
    const int16_t unit = k == 0 ? net.StudyTxUnit : net.StudyRxUnit;
    const int index = std::max(0, unit - 1);
    if (index < Combo2[size_t(k)]->count()) Combo2[size_t(k)]->setCurrentIndex(index);
    Combo2_Click();
  }
  if (CurrentSelection().Shown) {
    Option3[1]->setEnabled(true);
    Option3[1]->setChecked(true);
  } else {
    s.StudyInSelection = 0;
  }
  const float minPercent = MinPercent, maxPercent = MaxPercent;
  core::SetTextSelectAll(RouteFile, Text1);
  Text1_Change();
  core::SetTextSelectAll(minPercent, Text2);
  core::SetTextSelectAll(maxPercent, Text4);
  core::SetTextSelectAll(StudyCellSize(), Text3);
  ShowColour(Shape1, net.CoverageSettings.AreaColor);
  Check6->setChecked(HasOption(StudyOptionBits::CompletionSound));
  Command6->setEnabled(Command6->isEnabled() && StudyPorts().VectorObjectsDrawable());
  keptSettings_.Take();
}

void frmBestSites::showEvent(QShowEvent* event) {
  // A dialog a Draw left loaded comes back at the next F5 as it was; on
  // closing it compares with the project's settings as they stand at this
  // showing, not at its last close (another study may have written them and
  // the project been saved meanwhile).
  if (!event->spontaneous()) {
    // Its lists name units and nets by number: the unit table may have been
    // sorted, renamed or given other memberships while it was hidden, and a
    // search must take the unit it shows.
    RefreshNetworkLists();
    keptSettings_.Take();
    // Kept loaded only by a Draw of this showing that fails its checks: a
    // Cancel or close after an earlier one unloads it.
    keptLoaded_ = false;
  }
  QDialog::showEvent(event);
}

void frmBestSites::RefreshNetworkLists() {
  const network::NetworkStateRecord& net = network::NetworkState();
  const int entry = Combo3->currentIndex();
  const int16_t chosenNet =
      entry >= 0 && static_cast<size_t>(entry) < BestSiteNetList.size() ? BestSiteNetList[size_t(entry)] : 0;
  {
    const QSignalBlocker b0(Combo2[0]), b1(Combo2[1]);
    for (QComboBox* c : Combo2) {
      const int at = c->currentIndex();
      c->clear();
      for (int16_t u = 1; u <= net.UnitCount && size_t(u) < net.Units.size(); ++u)
        c->addItem(net.Units[size_t(u)].Name.trimmed());
      c->setCurrentIndex(at < c->count() ? at : -1);
    }
  }
  Combo2_Click();
  // The net chosen before, when it is still listed.
  for (size_t k = 0; k < BestSiteNetList.size(); ++k)
    if (chosenNet > 0 && BestSiteNetList[k] == chosenNet) Combo3->setCurrentIndex(static_cast<int>(k));
}

void frmBestSites::done(int result) {
  // Settings the project file keeps, written by this dialog.
  keptSettings_.MarkIfChanged();
  QDialog::done(result);
}

void frmBestSites::Option1_Click(int index) {
  for (QWidget* w : {static_cast<QWidget*>(Combo2[1]), static_cast<QWidget*>(Label5), static_cast<QWidget*>(Frame1)})
    w->setVisible(index == 1);
  // The waypoint file's group makes the dialog taller: it stays on the
  // screen with Draw.
  core::KeepShownDialogOnScreen(this);
  Combo2_Click();
}

void frmBestSites::Option3_Click(int index) { StudyState().StudyInSelection = index == 1 ? 1 : 0; }

void frmBestSites::Combo2_Click() {
  const network::NetworkStateRecord& net = network::NetworkState();
  CentreUnitIndex = static_cast<int16_t>(Combo2[0]->currentIndex() + 1);
  MobileUnitIndex = static_cast<int16_t>(Combo2[1]->currentIndex() + 1);
  BestSiteNetList = BestSiteNets(net, CentreUnitIndex, MobileUnitIndex, Option1[0]->isChecked());
  const QSignalBlocker b(Combo3);
  Combo3->clear();
  int selected = 0;
  for (size_t k = 0; k < BestSiteNetList.size(); ++k) {
    Combo3->addItem(net.Nets[size_t(BestSiteNetList[k])].Name.trimmed());
    if (BestSiteNetList[k] == net.StudyNet) selected = static_cast<int>(k);
  }
  if (BestSiteNetList.empty()) {
    Combo3->addItem(core::ResolveText(kNoNetwork));
    BestSiteNetList.push_back(0);
  }
  Combo3->setCurrentIndex(selected);
}

void frmBestSites::Check1_Click() {
  SaveCoveragePictures = Check1->isChecked() ? 1 : 0;
  Command5->setEnabled(SaveCoveragePictures == 1);
  Shape1->setVisible(SaveCoveragePictures == 1);
}

void frmBestSites::Check2_Click() { UseFileHeights = Check2->isChecked() ? 1 : 0; }
void frmBestSites::Check6_Click() { SetOption(StudyOptionBits::CompletionSound, Check6->isChecked()); }

void frmBestSites::Command5_Click() {
  ShowColour(Shape1, static_cast<int32_t>(core::PickColor(this, static_cast<uint32_t>(SwatchColour(Shape1)))));
}

void frmBestSites::Text1_Change() {
  bool drawRoute = Command6->isEnabled(), fileHeights = Check2->isEnabled();
  if (!RouteFileSwitches(Text1->text(), drawRoute, fileHeights)) return;
  Command6->setEnabled(drawRoute && StudyPorts().VectorObjectsDrawable());
  Check2->setEnabled(fileHeights);
}

// The two percentages are read together from what the boxes show, the
// minimum held at or below the maximum typed: each read against the other's
// value as it stood, a minimum typed above the old maximum (60 where 10 to
// 50 stood) stayed at 50 and red after the maximum was raised to 80, and the
// search took 50 to 80.
void frmBestSites::ReadPercentBoxes() {
  double typedMax = 0;
  if (!core::ReadNumberText(Text4->text(), typedMax)) typedMax = 0;
  MinPercent = static_cast<float>(
      core::RoundHalfEven(core::ReadTextBoxInRange(0, std::clamp(typedMax, 0.0, 100.0), Text2)));
  MaxPercent = static_cast<float>(core::RoundHalfEven(core::ReadTextBoxInRange(MinPercent, 100, Text4)));
}
void frmBestSites::Text2_Change() { ReadPercentBoxes(); }
void frmBestSites::Text4_Change() { ReadPercentBoxes(); }
void frmBestSites::Text3_Change() {
  core::ProgramSettings().CombSize = static_cast<int16_t>(core::RoundHalfEven(core::ReadTextBoxInRange(1, 50, Text3)));
}

void frmBestSites::Command1_Click() {
  QString start = Text1->text().trimmed();
  if (!QFileInfo::exists(start))
    start = core::GetFolderPart(network::NetworkState().ProjectFileName) + QFileInfo(start).fileName();
  const QString path = core::PickOpenFile(this, start, core::ResolveText(kFilterName),
                                          QStringLiteral("*.plt;*.dat;*.txt"), core::ResolveText(kLoadRoute),
                                          QStringLiteral("plt"));
  if (!path.isEmpty()) core::SetTextSelectAll(path, Text1);
}

void frmBestSites::Command2_Click() {
  SignalLegendValues() = BestSiteLegendValues(MinPercent, MaxPercent);
  SignalColorMode() = kPercentScale;
  StudyPorts().ShowSignalColorsWindow(QString());
}

void frmBestSites::Command6_Click() {
  const QString file = Text1->text().trimmed();
  // A file named with its folder that is not there is said, naming it; the
  // keep question would otherwise ask about a route that was never drawn. A
  // bare name is looked for in the object folders.
  // A name that is there but is no regular file (a folder, a pipe) is said
  // as such, not as missing.
  if (!core::GetFolderPart(file).isEmpty()) {
    WaypointRead refused;
    refused.status = WaypointFileKind(core::FindFileNoCase(file));
    if (!refused.ok()) {
      core::ShowMessage(WaypointReadMessage(refused, file), core::vbExclamation);
      return;
    }
  }
  // Hidden, the dialog leaves its modal loop; it is shown again, as it was,
  // by the loop that showed it (ShowBestSites).
  hide();
  routeDrawn_ = true;
  core::JobControlSink sink;
  sink.Begin(1);
  StudyPorts().DrawVectorObjects(file, sink);
  KeepStudyDrawing(core::ResolveText(kRoute), false);
  sink.End();
}

void frmBestSites::Command3_Click() {
  keptLoaded_ = false;
  network::NetworkStateRecord& net = network::NetworkState();
  StudyStateRecord& s = StudyState();
  RouteFile = Text1->text().trimmed();
  PointMode = Option1[0]->isChecked() ? 0 : 1;
  pointSource_ = PointMode == 0 ? QStringLiteral("net") : RouteFile;
  for (int k = 0; k < 3; ++k)
    if (Option2[size_t(k)]->isChecked()) s.CoverageDirection = static_cast<uint8_t>(k);
  auto save = [](const char* key, const QString& value) { SaveStudySetting(key, value); };
  save("MobileRoute", RouteFile);
  save("MinCovPer", QString::number(static_cast<double>(MinPercent)));
  save("MaxCovPer", QString::number(static_cast<double>(MaxPercent)));
  save("UseMobElv", QString::number(UseFileHeights));
  save("SavMobPic", QString::number(SaveCoveragePictures));
  save("WayUseNet", QString::number(PointMode));
  save("CovDir", QString::number(s.CoverageDirection));
  net.CoverageSettings.AreaColor = KeptAreaColor(SwatchColour(Shape1), net.CoverageSettings.AreaColor);
  hide();
  // An incomplete choice ends Draw silently; the dialog stays loaded.
  auto incomplete = [this] {
    keptLoaded_ = true;
    reject();
  };
  const int entry = Combo3->currentIndex();
  if (entry < 0 || CentreUnitIndex < 1) return incomplete();
  if (PointMode == 1 && (MobileUnitIndex < 1 || MobileUnitIndex == CentreUnitIndex)) return incomplete();
  const int16_t netIndex = static_cast<size_t>(entry) < BestSiteNetList.size() ? BestSiteNetList[size_t(entry)] : 0;
  net.StudyTxUnit = CentreUnitIndex;
  net.StudyRxUnit = MobileUnitIndex;
  net.StudyNet = netIndex;
  if (netIndex < 1) return incomplete();
  MaxPercent = std::max(MinPercent, MaxPercent);
  // The run's request: the dialog's choices, its percentages and boxes.
  BestSiteRequest& r = request_;
  r = BestSiteRequest{};
  r.pointSource = pointSource_;
  r.minPercent = MinPercent;
  r.maxPercent = MaxPercent;
  r.savePictures = SaveCoveragePictures == 1;
  r.useFileHeights = UseFileHeights == 1;
  r.centre = CentreUnitIndex;
  r.pointUnit = MobileUnitIndex;
  r.net = netIndex;
  r.direction = s.CoverageDirection;
  r.cellSize = StudyCellSize();
  r.inSelection = s.StudyInSelection != 0;
  r.areaColor = SwatchColour(Shape1);
  drawRequested_ = true;
  accept();
}

namespace {

// The dialog a Draw that failed its checks left loaded, until the next F5 or
// the project's clean-up.
QPointer<frmBestSites>& HeldBestSites() {
  static QPointer<frmBestSites> held;
  return held;
}

}  // namespace

void UnloadKeptBestSites() {
  QPointer<frmBestSites>& held = HeldBestSites();
  delete held.data();
  held = nullptr;
}

void ShowBestSites(QWidget* owner) {
  if (RefuseStudyOverNoTerrain(false)) return;
  if (!TakeActiveMapPicture()) return;
  // A Draw that failed its checks left the dialog loaded: it comes back as it was.
  QPointer<frmBestSites>& held = HeldBestSites();
  frmBestSites* dialog = held ? held.data() : new frmBestSites(owner);
  held = nullptr;
  // After a route is drawn the dialog comes back for the search.
  do dialog->exec();
  while (dialog->TakeRouteDrawn());
  if (dialog->DrawRequested()) {
    const BestSiteRequest request = dialog->Request();
    delete dialog;
    RunBestSitesFromDialog(request);
    return;
  }
  if (dialog->KeptLoaded()) {
    held = dialog;
    return;
  }
  delete dialog;
}

BestSiteRunResult RunBestSitesFromDialog(BestSiteRequest request) {
  BestSiteRunResult result;
  if (!network::CheckStudyNetFrequency(request.net)) return result;
  // Address points that all lie off the map: none took part, and the
  // search drew its legend over nothing, asked to keep it and said
  // "completed.".
  if (CanRunBestSites(request)) {
    const QStringList off = BestSitePointsAllOffTheMap(request);
    if (!off.isEmpty()) {
      SayOffTheMap(off.join(QStringLiteral(", ")));
      return result;
    }
  }
  QString folder, extension;
  StudyWindowRun how;
  how.keepWhat = core::ResolveText(kKeepWhat);
  how.completionSound = true;
  // The search clears the overlays at each point, asks no grey background
  // and leaves the map mode alone.
  how.clearOverlays = false;
  how.askGrey = false;
  how.keepsMapMode = false;
  how.ready = [&](pictures::Picture&) {
    if (!CanRunBestSites(request)) return false;
    if (!request.savePictures) return true;
    extension = terrain::TerrainChoiceSetting("PicExt");
    folder = PrepareFramesFolder(network::NetworkState().CoverageSetupFileName, extension);
    return !folder.isEmpty();
  };
  if (request.inSelection) how.selection = &request.selection;
  std::vector<QString> saved;
  auto save = [&](const QString& path) {
    SaveCurrentPicture(path);
    saved.push_back(path);
  };
  BestSitePointPicture pointPicture;
  if (request.savePictures)
    pointPicture = [&](int32_t number, const pictures::Picture&) {
      save(folder + QStringLiteral("cov%1.").arg(number, 4, 10, QLatin1Char('0')) + extension);
    };
  RunStudyOnCurrentPicture(how, [&](pictures::Picture& picture, core::JobSink& sink) {
    result = RunBestSites(request, picture, sink, pictures::Pictures(), pointPicture);
    if (result.ok && request.savePictures) save(folder + QStringLiteral("Combined.") + extension);
    return result.ok;
  });
  result.saved = std::move(saved);
  if (!result.ok && !folder.isEmpty()) RemoveEmptyFramesFolder(folder);
  // Links the model refused read as cells not reached: the status line says
  // how many were not computed, once the job has ended.
  if (result.ok) ShowStudyOutcome(0, result.linksRefused);
  LastBestSiteRun() = result;
  return result;
}

}  // namespace studies
