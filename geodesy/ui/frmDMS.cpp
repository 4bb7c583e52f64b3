#include "geodesy/ui/frmDMS.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>

#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/jobs.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "geodesy/conversion.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"

namespace geodesy {
namespace {

// Stored texts of the coordinate entry window.
const char kCaption[] = "$!0645062E062A06350627062A";  // coordinates
const char kLatitude[] = "$!0639063106360020062C063A06310627064106CC062706CC06CC";   // latitude
const char kLongitude[] = "$!0637064806440020062C063A06310627064106CC062706CC06CC";  // longitude
const char kOk[] = "$!062A062706CC06CC062F";  // OK
const char kCancel[] = "$!0644063A0648";      // cancel

// The boxes show their numbers in the user's number form (digits, decimal
// separator and minus sign), as they read them.
QString Shown(const QString& plain) { return core::UserFormOfPlainNumber(plain); }

QString SecondsText(const DmsTenths& d) {
  return Shown(PaddedNumber(d.seconds, 2) + QLatin1Char('.') + QString::number(d.tenths));
}

// Decimal degrees rounded to 6 decimals (halves to even), without trailing zeros.
QString DecimalText(float value) {
  const double rounded = core::RoundHalfEvenReal(static_cast<double>(value) * 1e6) / 1e6;
  QString text = QString::number(rounded, 'f', 6);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return Shown(text);
}

const QString& Word(int index) { return core::TextState().CompassWords[index]; }

// Sets a flag for the lifetime of the guard and restores its old value.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

}  // namespace

frmDMS::frmDMS(QWidget* owner, float longitude, float latitude)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmDMS"));
  setWindowTitle(QString::fromLatin1(kCaption));
  longitude_ = longitude;
  latitude_ = latitude;
  setLayoutDirection(Qt::RightToLeft);
  for (int i = 0; i < 6; ++i) {
    Text1[i] = new QLineEdit(this);
    Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    Text1[i]->setLayoutDirection(Qt::LeftToRight);
    Text1[i]->setMaximumWidth(i % 3 == 2 ? 60 : 44);
  }
  for (int i = 0; i < 2; ++i) {
    Text3[i] = new QLineEdit(this);
    Text3[i]->setObjectName(QStringLiteral("Text3(%1)").arg(i));
    Text3[i]->setLayoutDirection(Qt::LeftToRight);
  }
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setLayoutDirection(Qt::LeftToRight);
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  Command1 = button("Command1", QString());
  Command2 = button("Command2", QString());
  Command3 = button("Command3", QString::fromLatin1(kOk));
  Command4 = button("Command4", QString::fromLatin1(kCancel));
  Command3->setDefault(true);
  Label1 = MakeLabel(this, "Label1", QString::fromLatin1(kLongitude));
  Label2 = MakeLabel(this, "Label2", QString::fromLatin1(kLatitude));
  Label3 = MakeLabel(this, "Label3");
  Label4 = MakeLabel(this, "Label4", QStringLiteral("'"));
  Label5 = MakeLabel(this, "Label5", QStringLiteral("\""));
  Label6 = MakeLabel(this, "Label6");
  Label7 = MakeLabel(this, "Label7", QStringLiteral("'"));
  Label8 = MakeLabel(this, "Label8", QStringLiteral("\""));
  Label9 = MakeLabel(this, "Label9");
  Label9->setTextFormat(Qt::PlainText);  // the coordinate system's name, as its file gives it
  Label10 = MakeLabel(this, "Label10", QString::fromLatin1(kLongitude));
  Label11 = MakeLabel(this, "Label11", QString::fromLatin1(kLatitude));

  // Rows: latitude, longitude in degrees-minutes-seconds; the same in
  // decimal degrees; the grid reference; the buttons.
  auto* grid = new QGridLayout(this);
  auto dmsRow = [grid](int row, QLabel* name, QLineEdit* d, QLabel* degree, QLineEdit* m, QLabel* minute,
                       QLineEdit* s, QLabel* second, QPushButton* hemisphere) {
    // A position reads left to right, degrees first, as it does in every
    // other window; a box layout mirrors its direction in a right-to-left
    // window, so RightToLeft here lays the row out left to right on screen.
    auto* line = new QHBoxLayout;
    line->setDirection(QBoxLayout::RightToLeft);
    for (QWidget* w : std::initializer_list<QWidget*>{d, degree, m, minute, s, second, hemisphere}) line->addWidget(w);
    grid->addWidget(name, row, 0);
    grid->addLayout(line, row, 1);
  };
  dmsRow(0, Label2, Text1[3], Label6, Text1[4], Label7, Text1[5], Label8, Command2);
  dmsRow(1, Label1, Text1[0], Label3, Text1[1], Label4, Text1[2], Label5, Command1);
  grid->addWidget(Label11, 2, 0);
  grid->addWidget(Text3[1], 2, 1);
  grid->addWidget(Label10, 3, 0);
  grid->addWidget(Text3[0], 3, 1);
  grid->addWidget(Label9, 4, 0);
  grid->addWidget(Text2, 4, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command3);
  buttons->addWidget(Command4);
  grid->addLayout(buttons, 5, 0, 1, 2);
  // Tab walks the window as it reads, row by row from the latitude; the
  // window opens on the first box.
  const std::initializer_list<QWidget*> order = {Text1[3], Text1[4], Text1[5], Command2, Text1[0], Text1[1], Text1[2],
                                                 Command1, Text3[1], Text3[0], Text2,    Command3, Command4};
  for (auto it = order.begin(); it + 1 != order.end(); ++it) setTabOrder(*it, *(it + 1));

  for (QLineEdit* box : Text1)
    connect(box, &QLineEdit::textChanged, this, [this] {
      if (!updating_) EnterDms();
    });
  for (QLineEdit* box : Text3)
    connect(box, &QLineEdit::textChanged, this, [this] {
      if (!updating_) EnterDec();
    });
  connect(Text2, &QLineEdit::textChanged, this, [this] {
    if (!updating_) EnterQra();
  });
  connect(Command1, &QPushButton::clicked, this, &frmDMS::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmDMS::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmDMS::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmDMS::Command4_Click);
}

void frmDMS::showEvent(QShowEvent* event) {
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QDialog::showEvent(event);
}

void frmDMS::Form_Load() {
  core::TranslateForm(this);
  UpdateDms();
  UpdateDec();
  UpdateQra();
  Label3->setText(core::TextState().DegreeSign);
  Label6->setText(core::TextState().DegreeSign);
  Label9->setText(GeodesyState().CoordinateSystemName);
  adjustSize();
  setFixedSize(size());
}

void frmDMS::UpdateDms() {
  FlagGuard guard(updating_);
  const DmsTenths lon = LongitudeToDmsTenths(longitude_);
  if (lon.valid) {
    core::SetTextSelectAll(Shown(PaddedNumber(lon.degrees, 3)), Text1[0]);
    core::SetTextSelectAll(Shown(PaddedNumber(lon.minutes, 2)), Text1[1]);
    core::SetTextSelectAll(SecondsText(lon), Text1[2]);
    Command1->setText(Word(lon.negative ? kWest : kEast));
  }
  const DmsTenths lat = LatitudeToDmsTenths(latitude_);
  core::SetTextSelectAll(Shown(PaddedNumber(lat.degrees, 2)), Text1[3]);
  core::SetTextSelectAll(Shown(PaddedNumber(lat.minutes, 2)), Text1[4]);
  core::SetTextSelectAll(SecondsText(lat), Text1[5]);
  Command2->setText(Word(lat.negative ? kSouth : kNorth));
}

void frmDMS::UpdateDec() {
  FlagGuard guard(updating_);
  core::SetTextSelectAll(DecimalText(longitude_), Text3[0]);
  core::SetTextSelectAll(DecimalText(latitude_), Text3[1]);
}

void frmDMS::UpdateQra() {
  FlagGuard guard(updating_);
  QPalette pal = Text2->palette();
  pal.setColor(QPalette::Text, QColor(0, 0, 0));
  Text2->setPalette(pal);
  core::SetTextSelectAll(FormatMapReference(longitude_, latitude_), Text2);
}

void frmDMS::EnterDms() {
  updating_ = true;
  // Each box adds its part; a box that is not a number leaves the value as
  // it was before its step.
  // A minus sign typed in the degrees box makes the whole angle negative, as
  // signed angles are written: -33 with 54 minutes is -33.9, not -32.1, and
  // "-0" with 30 minutes is half a degree below zero (its sign is read from
  // the number, -0). The hemisphere button then turns it over as ever.
  auto read = [this](int first, float previous, float limit, QPushButton* hemisphere, int positiveWord) {
    double value = previous;
    double number;
    double sign = 1;
    if (core::ReadNumberText(Text1[first]->text(), number)) {
      value = number;
      if (std::signbit(number)) sign = -1;
    }
    if (core::ReadNumberText(Text1[first + 1]->text(), number)) value += sign * number / 60.0;
    if (core::ReadNumberText(Text1[first + 2]->text(), number)) value += sign * number / 3600.0;
    value = std::fmax(-limit, std::fmin(limit, value));
    if (hemisphere->text() != Word(positiveWord)) value = -value;
    return static_cast<float>(value);
  };
  longitude_ = read(0, longitude_, 180.0f, Command1, kEast);
  latitude_ = read(3, latitude_, 90.0f, Command2, kNorth);
  updating_ = false;
  UpdateDec();
  UpdateQra();
}

void frmDMS::EnterDec() {
  updating_ = true;
  double number;
  if (core::ReadNumberText(Text3[0]->text(), number))
    longitude_ = static_cast<float>(std::fmax(-180.0, std::fmin(180.0, number)));
  if (core::ReadNumberText(Text3[1]->text(), number))
    latitude_ = static_cast<float>(std::fmax(-90.0, std::fmin(90.0, number)));
  UpdateDms();
  UpdateQra();
  updating_ = false;
}

void frmDMS::EnterQra() {
  updating_ = true;
  if (GeodesyState().CoordinateSystemName != QLatin1String("QRA")) {
    const bool ok = ParseUtmMgrs(Text2->text(), longitude_, latitude_) != 0;
    QPalette pal = Text2->palette();
    pal.setColor(QPalette::Text, ok ? QColor(0, 0, 0) : QColor(255, 0, 0));
    Text2->setPalette(pal);
  } else {
    ParseLocator(Text2->text(), longitude_, latitude_);
  }
  updating_ = false;
  UpdateDms();
  UpdateDec();
}

void frmDMS::Command1_Click() {
  Command1->setText(Command1->text() == Word(kWest) ? Word(kEast) : Word(kWest));
  if (!updating_) EnterDms();
}

void frmDMS::Command2_Click() {
  Command2->setText(Command2->text() == Word(kSouth) ? Word(kNorth) : Word(kSouth));
  if (!updating_) EnterDms();
}

void frmDMS::Command3_Click() {
  core::JobState() = 1;
  accept();
}

void frmDMS::Command4_Click() { reject(); }

void frmDMS::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool EnterPosition(QWidget* owner, float* longitude, float* latitude) {
  frmDMS entry(owner, *longitude, *latitude);
  if (entry.exec() != QDialog::Accepted) return false;
  *longitude = entry.WorkingLongitude();
  *latitude = entry.WorkingLatitude();
  return true;
}

}  // namespace geodesy
