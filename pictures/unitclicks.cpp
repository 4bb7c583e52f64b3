/*
 * Holds the decisions behind clicks on units, apart from any window. Most functions work only on
 * their arguments; the marked unit and the label time are function-local statics returned by
 * reference, so callers read and write the same values.
 */
#include "pictures/unitclicks.h"

#include <algorithm>
#include <limits>

#include "core/rounding.h"
#include "core/texts.h"

namespace pictures {
namespace {

// Stored texts of the unit clicks.
const char kNotReceived[] = "06470646064806320020062F063106CC06270641062A002006460634062F0647";  // not received yet

}  // namespace

// From armed false, a left click on unit 3 sets tx and arms; a right click on unit 5 then sets rx,
// returns true and disarms. The units stay stored afterwards.
bool PickLinkUnit(bool& armed, int16_t& tx, int16_t& rx, int16_t unit, int16_t button) {
  if (button == 1) tx = unit;
  if (button == 2) rx = unit;
  const bool open = armed && tx > 0 && rx > 0 && tx != rx;
  armed = !armed;
  return open;
}

int16_t& SingleMarkedUnit() {
  static int16_t unit = 0;
  return unit;
}

double& PictureLabelShownTime() {
  static double time = 0;
  return time;
}

void NotePictureLabelShown(double secondsOfDay) {
  PictureLabelShownTime() = std::max(secondsOfDay, std::numeric_limits<double>::min());
}

int16_t FindSingleMarkedUnit(const std::vector<int16_t>& studyFlags) {
  int16_t single = 0;
  for (size_t i = 1; i < studyFlags.size(); ++i) {
    if (studyFlags[i] == 0) continue;
    // A second marked unit settles the answer: flags {0, 0, 4} give 2, {0, 1, 4} give 0.
    if (single != 0) return 0;
    single = int16_t(i);
  }
  return single;
}

QString AprsUnitText(const QString& name, const QStringList& calls, const QStringList& reports) {
  const QString key = name.trimmed().toLower();
  for (qsizetype i = 0; i < calls.size(); ++i)
    if (calls[i].trimmed().toLower() == key)
      return (name + QStringLiteral("\r\n") + (i < reports.size() ? reports[i] : QString())).trimmed();
  return name + QStringLiteral("\r\n") + core::ResolveText(kNotReceived);
}

int32_t MessageLabelLeft(double labelLeft, int32_t scaleWidth, int32_t messageWidth) {
  // In a picture 800 wide, a 200-wide message goes to 590 for a label at 400 and to 10 for one at
  // 401. A message too wide to fit starts at 0.
  if (labelLeft <= scaleWidth / 2.0) return core::MaxValue(0, scaleWidth - messageWidth - 10);
  return 10;
}

}  // namespace pictures
