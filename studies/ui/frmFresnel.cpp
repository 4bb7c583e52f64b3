/*
 * Asks for two units, a net they share and the limits of a Fresnel zone study, then runs that
 * study on the current picture. Form_Load fills the controls from the network and study state, and
 * the change of the unit lists makes Combo2_Click work out the common nets. Command1_Click turns
 * the controls into a FresnelRequest, stores the values and closes the dialog. ShowFresnelCoverage
 * copies the request out before the dialog is destroyed, and RunFresnelFromDialog checks it and
 * draws.
 */
#include "studies/ui/frmFresnel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "core/numbertext.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "network/keptsettings.h"
#include "network/networkstate.h"
#include "studies/fresnelcoverage.h"
#include "studies/studysettings.h"
#include "studies/picturechecks.h"
#include "network/netfrequency.h"
#include "studies/ports.h"
#include "studies/studystate.h"
#include "studies/ui/dialogparts.h"
#include "studies/ui/studyrun.h"

namespace studies {

namespace {

using namespace dialogparts;

// Stored texts of the dialog.
const char kCaption[] = "067E064806340634002006460627062D06CC064700200641063106460644";  // Fresnel zone coverage
const char kCentreUnit[] = "06480627062D062F00200645063106A9063206CC";                  // centre unit
const char kMobileUnit[] = "06480627062D062F0020063306CC06270631";                      // mobile unit
const char kNetwork[] = "0634062806A90647";                                             // network
const char kOutsideZone[] =
    "064506460637064206470020062E06270631062C002006270632002006460627062D06CC0647002006CC06A9064500200641063106460644";  // area outside the first Fresnel zone
const char kMinimum[] = "062D062F0020062706420644";                                     // minimum
const char kMaximum[] = "062D062F062706A9062B0631";                                     // maximum
const char kUniform[] = "06CC06A9067E0627063106860647";                                 // uniform
const char kColour[] = "0631064606AF";                                                  // colour
const char kAzimuthRange[] = "0645062D062F0648062F06470020063106270633062A0627";        // azimuth range
const char kRadialRange[] = "0645062D062F0648062F06470020063406390627063906CC00200028006B006D0029";  // radial range (km)
const char kDraw[] = "062A0631063306CC0645";                                            // draw
const char kCancel[] = "0644063A0648";                                                  // cancel
const char kNoCommonNet[] = "06410642062F0627064600200634062806A906470020063906450648064506CC";  // no common network

QString UserNumber(double v) { return core::UserNumberText(v, 7); }

const char kFresnelCoverage[] = "067E064806340634002006460627062D06CC064700200641063106460644";  // Fresnel zone coverage

}  // namespace

// Creates and connects the controls without any project data. The signals are connected before
// Form_Load runs, which relies on them to fill the net list.
frmFresnel::frmFresnel(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmFresnel"));
  setWindowTitle(Stored(kCaption));
  auto* top = new QGridLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);
  Label4 = Named(new QLabel(Stored(kCentreUnit), this), QStringLiteral("Label4"));
  Label5 = Named(new QLabel(Stored(kMobileUnit), this), QStringLiteral("Label5"));
  Label6 = Named(new QLabel(Stored(kNetwork), this), QStringLiteral("Label6"));
  Combo2[0] = Named(new QComboBox(this), QStringLiteral("Combo2_0"));
  Combo2[1] = Named(new QComboBox(this), QStringLiteral("Combo2_1"));
  Combo3 = Named(new QComboBox(this), QStringLiteral("Combo3"));
  top->addWidget(Label4, 0, 0);
  top->addWidget(Combo2[0], 0, 1);
  top->addWidget(Label5, 1, 0);
  top->addWidget(Combo2[1], 1, 1);
  top->addWidget(Label6, 2, 0);
  top->addWidget(Combo3, 2, 1);

  // Builds one framed pair of minimum and maximum boxes. The members come in by reference because
  // the lambda creates the controls they are to point to. It returns the frame's grid so that the
  // caller can add rows below the pair, as is done for Frame1.
  auto pair = [this](QGroupBox*& frame, const char* title, const char* frameName, QLabel*& l1, const char* n1,
                     QLineEdit*& t1, const char* b1, QLabel*& l2, const char* n2, QLineEdit*& t2, const char* b2) {
    frame = Named(new QGroupBox(Stored(title), this), QString::fromLatin1(frameName));
    auto* g = new QGridLayout(frame);
    l1 = Named(new QLabel(Stored(kMinimum), frame), QString::fromLatin1(n1));
    l2 = Named(new QLabel(Stored(kMaximum), frame), QString::fromLatin1(n2));
    t1 = Named(new QLineEdit(frame), QString::fromLatin1(b1));
    t2 = Named(new QLineEdit(frame), QString::fromLatin1(b2));
    g->addWidget(l1, 0, 0);
    g->addWidget(t1, 0, 1);
    g->addWidget(l2, 1, 0);
    g->addWidget(t2, 1, 1);
    return g;
  };
  QGridLayout* f1 = pair(Frame1, kOutsideZone, "Frame1", Label1, "Label1", Text1, "Text1", Label10, "Label10", Text2, "Text2");
  Check1 = Named(new QCheckBox(Stored(kUniform), Frame1), QStringLiteral("Check1"));
  Command2 = Named(new QPushButton(Stored(kColour), Frame1), QStringLiteral("Command2"));
  Shape1 = Named(new QLabel(Frame1), QStringLiteral("Shape1"));
  Shape1->setFixedSize(20, 20);
  f1->addWidget(Check1, 2, 0);
  auto* colour = new QHBoxLayout;
  colour->addWidget(Command2);
  colour->addWidget(Shape1);
  f1->addLayout(colour, 2, 1);
  top->addWidget(Frame1, 3, 0, 1, 2);
  pair(Frame2, kAzimuthRange, "Frame2", Label7, "Label7", Text5, "Text5", Label8, "Label8", Text6, "Text6");
  top->addWidget(Frame2, 4, 0);
  pair(Frame3, kRadialRange, "Frame3", Label3, "Label3", Text3, "Text3", Label2, "Label2", Text4, "Text4");
  top->addWidget(Frame3, 4, 1);

  auto* buttons = new QHBoxLayout;
  Command1 = Named(new QPushButton(Stored(kDraw), this), QStringLiteral("Command1"));
  // Makes Enter in the dialog act as Draw.
  Command1->setDefault(true);
  Command3 = Named(new QPushButton(Stored(kCancel), this), QStringLiteral("Command3"));
  buttons->addWidget(Command1);
  buttons->addWidget(Command3);
  top->addLayout(buttons, 5, 0, 1, 2);

  // Unlike activated, this signal also follows changes made by code, so the two setCurrentIndex
  // calls at the end of the load bring the net list up to date.
  for (QComboBox* c : Combo2) connect(c, &QComboBox::currentIndexChanged, this, &frmFresnel::Combo2_Click);
  connect(Check1, &QCheckBox::toggled, this, &frmFresnel::Check1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmFresnel::Command2_Click);
  for (QLineEdit* b : {Text1, Text2}) connect(b, &QLineEdit::textChanged, this, &frmFresnel::ClearanceText_Change);
  for (QLineEdit* b : {Text3, Text4}) connect(b, &QLineEdit::textChanged, this, &frmFresnel::RangeText_Change);
  for (QLineEdit* b : {Text5, Text6}) connect(b, &QLineEdit::textChanged, this, &frmFresnel::AzimuthText_Change);
  connect(Command1, &QPushButton::clicked, this, &frmFresnel::Command1_Click);
  connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads on the first show only; a second load would discard what the user had entered and append
// to the frame title again.
void frmFresnel::showEvent(QShowEvent* event) {
  if (!loaded_) Form_Load();
  QDialog::showEvent(event);
}

void frmFresnel::Form_Load() {
  loaded_ = true;
  const network::NetworkStateRecord& net = network::NetworkState();
  const network::CoverageSettingsRecord& cs = net.CoverageSettings;
  StudyStateRecord& study = StudyState();
  core::TranslateForm(this);
  // Appended after the translation, so that the sign joins the translated title.
  Frame2->setTitle(Frame2->title() + QStringLiteral(" (") + core::TextState().DegreeSign + QStringLiteral(")"));
  double v = 0;
  // A setting that can't be read as a number gives the default, 0.55 for the minimum and 1.05 for
  // the maximum.
  study.FresnelMin = core::ReadNumberText(StudySetting("FresnelMin"), v)
                         ? static_cast<float>(v) : 0.55f;
  study.FresnelMax = core::ReadNumberText(StudySetting("FresnelMax"), v)
                         ? static_cast<float>(v) : 1.05f;
  for (QComboBox* c : Combo2) {
    // Signals are held back while the list is filled. A combo box selects its first entry by
    // itself once it has one, so the index is put back to -1; without that, selecting entry 0
    // later would be no change and Combo2_Click would not run.
    const QSignalBlocker block(c);
    c->clear();
    for (int u = 1; u <= net.UnitCount; ++u) c->addItem(net.Units[static_cast<size_t>(u)].Name.trimmed());
    c->setCurrentIndex(-1);
  }
  core::SetTextSelectAll(UserNumber(study.FresnelMin), Text1);
  core::SetTextSelectAll(UserNumber(study.FresnelMax), Text2);
  core::SetTextSelectAll(UserNumber(cs.MinRange), Text3);
  core::SetTextSelectAll(UserNumber(cs.MaxRange), Text4);
  core::SetTextSelectAll(UserNumber(std::min(360.0f, std::max(0.0f, cs.AzimuthMin))), Text5);
  core::SetTextSelectAll(UserNumber(std::min(360.0f, std::max(0.0f, cs.AzimuthMax))), Text6);
  // Unit numbers start at 1 and list entries at 0, so unit 3 is entry 2. A stored 0 is raised from
  // -1 to the first entry. The first of these two calls finds no mobile unit yet and leaves the
  // net list empty; the second one fills it.
  Combo2[0]->setCurrentIndex(std::max(0, net.StudyTxUnit - 1));
  Combo2[1]->setCurrentIndex(std::max(0, net.StudyRxUnit - 1));
  ShowSwatch(Shape1, cs.AreaColor);
  // If this changes the tick, Check1_Click writes the same option value back.
  Check1->setChecked(HasOption(StudyOptionBits::Uniform));
  // Must come last: the load itself writes to the study state, and only changes made after this
  // point should count in done().
  keptSettings_.Take();
}

// Runs for Draw and Cancel alike. Cancel matters too, because the uniform option is stored as soon
// as its box is toggled.
void frmFresnel::done(int result) {
  // Settings the project file keeps, written by this dialog.
  keptSettings_.MarkIfChanged();
  QDialog::done(result);
}

// Rebuilds the list of nets that hold both units and decides whether Draw is possible. Entry p of
// Combo3 stands for net commonNets_[p], so the two are cleared and filled together.
void frmFresnel::Combo2_Click() {
  const network::NetworkStateRecord& net = network::NetworkState();
  centre_ = static_cast<int16_t>(Combo2[0]->currentIndex() + 1);
  mobile_ = static_cast<int16_t>(Combo2[1]->currentIndex() + 1);
  Combo3->clear();
  commonNets_.clear();
  // An index of -1 gives unit 0, meaning nothing is chosen yet. Both lists stay empty and Draw is
  // off.
  if (centre_ < 1 || mobile_ < 1) {
    Command1->setEnabled(false);
    return;
  }
  int selected = 0;
  // Both units must exist and have the lowest bit of Flags set; otherwise no net is looked for,
  // and the list says there is none in common.
  const bool enabled = net.IsUnit(centre_) && net.IsUnit(mobile_) &&
                       (net.Units[static_cast<size_t>(centre_)].Flags & 1) != 0 &&
                       (net.Units[static_cast<size_t>(mobile_)].Flags & 1) != 0;
  if (enabled) {
    for (int16_t n = 1; n <= net.NetCount; ++n) {
      if (!net.IsMember(n, centre_) || !net.IsMember(n, mobile_)) continue;
      // Taken before the net is added, when the size is still the index it is about to get. With
      // common nets 2 and 5 and StudyNet 5, the size is 1 here, so entry 1 is selected. If
      // StudyNet is not among them, the first entry is.
      if (n == net.StudyNet) selected = static_cast<int>(commonNets_.size());
      commonNets_.push_back(n);
      Combo3->addItem(net.Nets[static_cast<size_t>(n)].Name.trimmed());
    }
  }
  const bool any = !commonNets_.empty();
  // This entry has no counterpart in commonNets_; Command1_Click relies on that to tell it from a
  // net.
  if (!any) Combo3->addItem(core::ResolveText(kNoCommonNet));
  Combo3->setCurrentIndex(any ? selected : 0);
  // A unit can't be studied against itself, even though it shares its nets with itself.
  Command1->setEnabled(centre_ != mobile_ && any);
}

// Stored at once, not on Draw, so the choice remains after Cancel.
void frmFresnel::Check1_Click() { SetOption(StudyOptionBits::Uniform, Check1->isChecked()); }

// The chosen colour is held only by the swatch until Command1_Click reads it from there, so Cancel
// drops it.
void frmFresnel::Command2_Click() {
  ShowSwatch(Shape1, static_cast<int32_t>(core::PickColor(this, static_cast<uint32_t>(SwatchColor(Shape1)))));
}

// Each box is the limit of the other, so a change in either checks both. With 0.55 and 1.05 the
// minimum may lie in -1000 to 1.05 and the maximum in 0.55 to 1000. A box without a number counts
// as 0.
void frmFresnel::ClearanceText_Change() {
  core::ReadTextBoxInRange(-1000, Number(Text2).value_or(0), Text1);
  core::ReadTextBoxInRange(Number(Text1).value_or(0), 1000, Text2);
}

// Works like ClearanceText_Change, but the minimum must be at least 0.001 km.
void frmFresnel::RangeText_Change() {
  core::ReadTextBoxInRange(0.001, Number(Text4).value_or(0), Text3);
  core::ReadTextBoxInRange(Number(Text3).value_or(0), 1000, Text4);
}

// The two azimuths are not tied to each other: 350 as minimum and 10 as maximum are both accepted
// and reach the request unswapped.
void frmFresnel::AzimuthText_Change() {
  core::ReadTextBoxInRange(0, 360, Text5);
  core::ReadTextBoxInRange(0, 360, Text6);
}

void frmFresnel::Command1_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  network::CoverageSettingsRecord& cs = net.CoverageSettings;
  StudyStateRecord& study = StudyState();
  // Checked again although Combo2_Click sets the button: in a network without units the lists
  // never change their index, so Combo2_Click has not run, and the empty net list stops the click
  // here.
  if (Combo3->currentIndex() < 0 || centre_ < 1 || mobile_ < 1 || centre_ == mobile_) return;
  const int pick = Combo3->currentIndex();
  // The entry for "no common network" lies past the end of the empty commonNets_ and so gives net
  // 0.
  const int16_t netIndex = pick < static_cast<int>(commonNets_.size()) ? commonNets_[static_cast<size_t>(pick)] : 0;
  net.StudyTxUnit = centre_;
  net.StudyRxUnit = mobile_;
  net.StudyNet = netIndex;
  if (netIndex < 1) return;
  // The run's request from the controls; a box that holds no number leaves
  // the project's value.
  FresnelRequest& r = request_;
  // Starts from an empty request, so that nothing of an earlier click remains in it.
  r = FresnelRequest{};
  r.color = SwatchColor(Shape1);
  r.fresnelMin = study.FresnelMin;
  r.fresnelMax = study.FresnelMax;
  const auto t1 = Number(Text1), t2 = Number(Text2);
  // A minimum above the maximum is pulled down to it: 1.2 and 1.0 give 1.0 for both. The maximum
  // is then held at or above the minimum in use, so if the first box holds no number and the
  // stored minimum is 0.55, a typed 0.3 becomes 0.55. If the maximum box holds no number, both
  // stored values stay.
  if (t1 && t2) r.fresnelMin = static_cast<float>(std::max(-1000.0, std::min(*t1, *t2)));
  if (t2) r.fresnelMax = static_cast<float>(std::max<double>(r.fresnelMin, std::min(1000.0, *t2)));
  r.azimuthMin = cs.AzimuthMin;
  r.azimuthMax = cs.AzimuthMax;
  if (auto v = Number(Text5)) r.azimuthMin = static_cast<float>(std::max(0.0, std::min(360.0, *v)));
  if (auto v = Number(Text6)) r.azimuthMax = static_cast<float>(std::max(0.0, std::min(360.0, *v)));
  r.minRangeKm = cs.MinRange;
  r.maxRangeKm = cs.MaxRange;
  const auto t3 = Number(Text3), t4 = Number(Text4);
  // The same rule as for the clearance: a typed minimum of 0 becomes 0.001 km, and the maximum
  // can't fall below the minimum.
  if (t3 && t4) r.minRangeKm = static_cast<float>(std::max(0.001, std::min(*t3, *t4)));
  if (t4) r.maxRangeKm = static_cast<float>(std::max<double>(r.minRangeKm, std::min(1000.0, *t4)));
  r.uniform = Check1->isChecked();
  // What the project keeps of it.
  cs.AreaColor = KeptAreaColor(r.color, cs.AreaColor);
  // The clamped values are stored, not the texts of the boxes, so the next opening shows what this
  // run used.
  study.FresnelMin = r.fresnelMin;
  study.FresnelMax = r.fresnelMax;
  cs.AzimuthMin = r.azimuthMin;
  cs.AzimuthMax = r.azimuthMax;
  cs.MinRange = r.minRangeKm;
  cs.MaxRange = r.maxRangeKm;
  // Seven significant digits hide the noise of the float: 0.55f is slightly more than 0.55 as a
  // double but is written as 0.55.
  SaveStudySetting("FresnelMin", QString::number(study.FresnelMin, 'g', 7));
  SaveStudySetting("FresnelMax", QString::number(study.FresnelMax, 'g', 7));
  // The centre's place and both antennas in the chosen net.
  draw_ = SetFresnelEnds(centre_, mobile_, netIndex, r);
  // The dialog closes whatever SetFresnelEnds answered; with false, DrawRequested tells the caller
  // not to run the study.
  accept();
}

// Both checks come before the dialog, so the user fills in nothing for a study that is refused.
// The study starts only after the dialog has been destroyed.
void ShowFresnelCoverage(QWidget* owner) {
  if (RefuseStudyOverNoTerrain(false)) return;
  if (!CheckSourcePicture2D()) return;
  bool draw = false;
  FresnelRequest request;
  QString centre;
  {
    frmFresnel dialog(owner);
    dialog.exec();
    draw = dialog.DrawRequested();
    request = dialog.Request();
    centre = dialog.Combo2[0]->currentText();
  }
  if (draw) RunFresnelFromDialog(request, centre);
}

// Returns false when a check refuses the request or the drawing does not finish.
bool RunFresnelFromDialog(const FresnelRequest& request, const QString& centreName) {
  // A net read from a file may hold a frequency of 0 or below, for which
  // the radius of the Fresnel zone has no meaning (every ratio 0, or not a
  // number): said, with the frequencies, instead of a picture of nothing.
  if (!network::CheckStudyFrequency(request.minFrequencyMHz, request.maxFrequencyMHz)) return false;
  if (SayIfOffTheMap(centreName, request.longitude, request.latitude)) return false;
  StudyWindowRun how;
  how.keepWhat = core::ResolveText(kFresnelCoverage);
  // Both lambdas hold the request by reference, so it must stay alive until
  // RunStudyOnCurrentPicture returns.
  how.ready = [&](pictures::Picture& picture) { return FresnelCoverageApplies(request, picture); };
  return RunStudyOnCurrentPicture(how, [&](pictures::Picture& picture, core::JobSink& sink) {
    return RunFresnelCoverage(request, picture, sink).finished;
  });
}

}  // namespace studies
