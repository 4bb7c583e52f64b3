/*
 * Builds a modal dialog that edits the program's S-meter scale and previews it as two rows of
 * level labels over a drawn scale. Choosing a preset fills the Working values and the text boxes,
 * and typing in a box writes back into Working. Both paths end in UpdateLevels, which recomputes
 * the labels from Working and the relative/absolute choice. The stored scale is read while presets
 * are matched and filled, and is written only when OK is pressed.
 */
#include "editors/ui/frmSunit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/texts.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "editors/ui/patternrender.h"
#include "editors/ui/plotbox.h"

namespace editors {
namespace {

// Stored texts of the dialog.
const char kCaption[] = "06AF063206CC0646064700200647062706CC00200053002D0055006E00690074";  // S-unit options
const char kPresets[] = "067E06CC06340020062A0646063806CC0645";                              // preset
const char kDefault[] =
    "064506420627062F06CC06310020067E06CC063400200641063106360020062806310646062706450647";  // program defaults
const char kIaru[] =
    "06270633062A06270646062F06270631062F0020004900410052005500200052006500670069006F006E00200031";  // IARU Region 1
const char kCustom[] = "0633064106270631063406CC";                                                    // custom
const char kScaleKind[] = "0645064206CC06270633";                                                    // scale
const char kRelative[] =
    "064606330628062A0020062806470020062D06330627063306CC062A002006AF06CC06310646062F0647";  // relative to the receiver's sensitivity
const char kAbsolute[] = "0645063706440642";                                          // absolute
const char kBelow30[] = "063206CC0631002000330030004D0048007A";                       // below 30MHz
const char kFrom30[] = "00330030004D0048007A0020064800200628062706440627062A0631";     // 30MHz and above
const char kS9Level[] = "06330637062D002000530039";                                   // S9 level
const char kStep[] = "067E0644064700200028006400420029";                              // step (dB)
const char kOk[] = "062A062306CC06CC062F";                                            // OK
const char kCancel[] = "0644063A0648";                                                // cancel

constexpr int32_t kScaleWidth = 600, kScaleHeight = 160;

}  // namespace

frmSunit::frmSunit(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmSunit"));
  setWindowTitle(core::StoredCaption(kCaption));
  // Drops the context help button that some platforms put in a dialog's title bar.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setModal(true);
  auto named = [](QWidget* w, const QString& name) { w->setObjectName(name); };

  Frame1 = new QGroupBox(core::StoredCaption(kPresets), this);
  named(Frame1, QStringLiteral("Frame1"));
  Frame1->setGeometry(8, 8, 280, 116);
  const char* presets[] = {kDefault, kIaru, kCustom};
  for (int i = 0; i < 3; ++i) {
    Option2[size_t(i)] = new QRadioButton(core::StoredCaption(presets[i]), Frame1);
    named(Option2[size_t(i)], QStringLiteral("Option2(%1)").arg(i));
    Option2[size_t(i)]->setGeometry(8, 22 + 30 * i, 264, 26);
  }
  Frame2 = new QGroupBox(core::StoredCaption(kScaleKind), this);
  named(Frame2, QStringLiteral("Frame2"));
  Frame2->setGeometry(8, 130, 280, 86);
  const char* kinds[] = {kRelative, kAbsolute};
  for (int i = 0; i < 2; ++i) {
    Option1[size_t(i)] = new QRadioButton(core::StoredCaption(kinds[i]), Frame2);
    named(Option1[size_t(i)], QStringLiteral("Option1(%1)").arg(i));
    Option1[size_t(i)]->setGeometry(8, 22 + 30 * i, 264, 26);
  }
  // Builds one frame with two labels and two boxes. The pointers come in by reference, so the
  // members themselves are set. levelBox is the index of the level box and the step box follows
  // it: 1 gives Text1[1] and Text1[2], 3 gives Text1[3] and Text1[4]. Text1[0] is not set here,
  // which is why the loops over the boxes start at 1.
  auto band = [&](QGroupBox*& frame, const char* name, const char* caption, int32_t y, QLabel*& level,
                  const char* levelName, QLabel*& step, const char* stepName, int levelBox) {
    frame = new QGroupBox(core::StoredCaption(caption), this);
    named(frame, QLatin1String(name));
    frame->setGeometry(296, y, 296, 86);
    level = new QLabel(core::StoredCaption(kS9Level), frame);
    named(level, QLatin1String(levelName));
    level->setGeometry(8, 22, 170, 24);
    step = new QLabel(core::StoredCaption(kStep), frame);
    named(step, QLatin1String(stepName));
    step->setGeometry(8, 52, 170, 24);
    for (int k = 0; k < 2; ++k) {
      auto* box = new QLineEdit(frame);
      named(box, QStringLiteral("Text1(%1)").arg(levelBox + k));
      box->setGeometry(184, 22 + 30 * k, 100, 24);
      Text1[size_t(levelBox + k)] = box;
    }
  };
  band(Frame3, "Frame3", kBelow30, 8, Label3, "Label3", Label6, "Label6", 1);
  band(Frame4, "Frame4", kFrom30, 100, Label2, "Label2", Label7, "Label7", 3);
  Command1 = new QPushButton(core::StoredCaption(kOk), this);
  named(Command1, QStringLiteral("Command1"));
  Command1->setGeometry(296, 194, 140, 28);
  Command1->setDefault(true);
  Command2 = new QPushButton(core::StoredCaption(kCancel), this);
  named(Command2, QStringLiteral("Command2"));
  Command2->setGeometry(452, 194, 140, 28);
  // Without this, Enter pressed while Cancel has the focus would cancel instead of triggering the
  // default OK button.
  Command2->setAutoDefault(false);

  Picture1 = new PlotBox(this);
  named(Picture1, QStringLiteral("Picture1"));
  Picture1->SetDrawingSize(kScaleWidth, kScaleHeight);
  Picture1->move(0, 232);
  for (int i = 1; i <= 13; ++i)
    for (int row = 0; row < 2; ++row) {
      // Row 0 uses indexes 1 to 13 and row 1 uses 21 to 33, so Label5 needs at least 34 elements.
      // UpdateLevels relies on the same formula.
      const int index = i + 20 * row;
      auto* label = new QLabel(Picture1);
      named(label, QStringLiteral("Label5(%1)").arg(index));
      label->setAttribute(Qt::WA_TranslucentBackground);
      Label5[size_t(index)] = label;
    }
  resize(kScaleWidth, 232 + kScaleHeight);

  // toggled also fires for the button that loses its check, so only the newly checked one is
  // handled. Unlike clicked, it reacts to setChecked too, which Form_Load and Option2_Click depend
  // on.
  for (int i = 0; i < 3; ++i)
    connect(Option2[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option2_Click(i);
    });
  for (int i = 0; i < 2; ++i)
    connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option1_Click(i);
    });
  for (int i = 1; i <= 4; ++i)
    connect(Text1[size_t(i)], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
  connect(Command1, &QPushButton::clicked, this, &frmSunit::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

  // Must come after the connections, because the initial fill is done by the toggled handler.
  Form_Load();
}

void frmSunit::Form_Load() {
  // A failed translation is ignored, so the dialog still opens and the remaining setup still runs.
  try {
    core::TranslateForm(this);
  } catch (...) {
  }
  // The unit is appended after translation, and Label3 then copies the finished text, so both
  // level labels read the same.
  Label2->setText(Label2->text() + QStringLiteral(" (") + core::TextState().MicrovoltUnit + QLatin1Char(')'));
  Label3->setText(Label2->text());
  DrawScale();
  // Selecting the matching preset runs its click.
  Option2[size_t(MatchSMeterPreset(ProgramSMeterScale()))]->setChecked(true);
}

// Loads a preset into the controls and Working. While filling_ is set, the textChanged signals
// raised here don't parse the boxes back into Working.
void frmSunit::Option2_Click(int index) {
  filling_ = true;
  const SMeterFill fill = FillSMeterPreset(SMeterPreset(index), ProgramSMeterScale());
  Option1[fill.Absolute ? 1 : 0]->setChecked(true);
  Option1_Click(fill.Absolute ? 1 : 0);  // also when it was selected already
  // Set before the boxes are filled, since the loop reads it and each text change redraws the
  // labels from it.
  Working = fill.Working;
  for (int i = 1; i <= 4; ++i) {
    core::SetTextSelectAll(QVariant::fromValue(Working[size_t(i - 1)]), Text1[size_t(i)]);
    Text1[size_t(i)]->setEnabled(fill.Editable);
  }
  for (QRadioButton* o : Option1) o->setEnabled(fill.Editable);
  filling_ = false;
  // Needed even after the calls above: Option1_Click ran before Working was replaced, and a box
  // whose text stays the same sends no textChanged.
  UpdateLevels();
}

// Shows the two level boxes only for the absolute scale (index 1); the step boxes stay visible for
// both kinds.
void frmSunit::Option1_Click(int index) {
  Text1[1]->setVisible(index == 1);
  Text1[3]->setVisible(index == 1);
  UpdateLevels();
}

// Runs on every edit, not just when the box loses focus. Boxes count from 1 and Working from 0, so
// box 3 updates Working[2].
void frmSunit::Text1_Change(int index) {
  if (!filling_) {
    const SMeterRange r = SMeterBoxRange(index);
    Working[size_t(index - 1)] = float(core::ReadTextBoxInRange(r.Min, r.Max, Text1[size_t(index)]));
  }
  UpdateLevels();
}

// Paints the fixed background once, at load; later changes only move and retext the labels above
// it.
void frmSunit::DrawScale() {
  QFont f = font();
  f.setPointSize(8);
  DrawSMeterScaleImage(Picture1->Image(), f);
  Picture1->update();
}

void frmSunit::UpdateLevels() {
  const bool absolute = Option1[1]->isChecked();
  const int32_t w = Picture1->ScaleWidth(), h = Picture1->ScaleHeight();
  for (int row = 0; row < 2; ++row) {
    const std::array<QString, 13> texts = SMeterLevelLabels(Working, absolute, row == 1);
    const double top = row == 0 ? 4 : 6;
    for (int i = 1; i <= 13; ++i) {
      QLabel* label = Label5[size_t(i + 20 * row)];
      label->setText(texts[size_t(i - 1)]);
      // The label must take its new size first, as the x position below depends on its width.
      label->adjustSize();
      const QPointF at = SMeterScalePoint(i == 13 ? 13.9 : i, top, w, h);
      // Labels 1 to 12 are centred on their point: 40 wide at x 300 starts at 260 + 20 = 280. The
      // last one ends at its point, 13.9, instead of being centred there.
      const int x = i == 13 ? int(at.x()) - label->width() : int(at.x() - label->width() / 2.0);
      label->move(x, int(at.y()));
    }
  }
}

void frmSunit::Command1_Click() {
  // Keeps the values and the scale kind but not the chosen preset, which Form_Load works out again
  // by matching the stored scale.
  StoreProgramSMeterScale(SMeterScaleOnOk(Working, Option1[1]->isChecked()));
  accept();
}

}  // namespace editors
