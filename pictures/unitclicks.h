#pragma once
// What clicks on the units shown in a picture decide: the two units of the
// radio link window picked by Ctrl+clicks, the one marked unit, the text
// shown for a unit and where its label goes.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace pictures {

// A Ctrl+click on unit i with a button (1 left picks the transmitting unit,
// 2 right the receiving one): true when the pair is complete, armed and of
// two units (then the link window opens on tx -> rx). Every Ctrl+click
// toggles armed.
bool PickLinkUnit(bool& armed, int16_t& tx, int16_t& rx, int16_t unit, int16_t button);

// The only unit (index from 1) whose study flags are not 0, or 0 when none
// or more than one; flags[0] is unused.
int16_t FindSingleMarkedUnit(const std::vector<int16_t>& studyFlags);

// Program-wide: the unit found by the last Shift+click on a unit (0 none),
// the start of a Shift+left click's selection; and the time of day (seconds)
// a picture's message label was last shown for a unit (0 none pending; the
// main timer hides the labels 20 s after it).
int16_t& SingleMarkedUnit();
double& PictureLabelShownTime();
// Notes that a label was shown at this time of day. Shown at 00:00:00.000 it
// is noted just above 0, which means none, so the timer still hides it.
void NotePictureLabelShown(double secondsOfDay);

// The text shown for a unit with APRS reception on: its name, a line break
// and the last report of the station of the same name (letter case and
// surrounding blanks ignored), or "not received yet".
QString AprsUnitText(const QString& name, const QStringList& calls, const QStringList& reports);

// The left edge of the picture's message label for a unit label at
// labelLeft: against the right edge when the unit lies in the left half,
// else against the left edge.
int32_t MessageLabelLeft(double labelLeft, int32_t scaleWidth, int32_t messageWidth);

}  // namespace pictures
