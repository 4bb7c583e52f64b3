#pragma once
// The rules behind the interference dialog that need no window: the text of
// the minimum signal in each threshold unit, the range of its box, the nets
// the three units share, the minimum signal Draw stores, and which pattern
// files show their azimuth and tilt boxes.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

#include "network/networkstate.h"

namespace studies {

// The minimum signal shown for a threshold unit, from the stored value m
// (dBm for dBm and microvolts, an S-value, dBuV/m).
QString InterferenceThresholdText(int16_t unit, float storedLow);

// The range of the minimum-signal box in a unit (1..60 S, -200..-10 dBm,
// 1e-20..1e20 uV, -9..200 dBuV/m).
std::pair<double, double> InterferenceThresholdRange(int16_t unit);

// The value Draw stores from the box's number v in a unit (microvolts as
// dBm); a text that is no number keeps the old value (in microvolts still
// clamped into the dBm range).
float InterferenceLowAtDraw(int16_t unit, const QString& text, float old);

// The nets, in order, of which all three units are members, when all three
// are units, pairwise different and enabled; `selected` is the position of
// studyNet among them (0 when it is not there).
std::vector<int16_t> CommonNetsOfThree(const network::NetworkModel& model, int16_t wanted, int16_t interferer,
                                       int16_t mobile, int16_t studyNet, int& selected);

// Whether a pattern list entry shows the azimuth and tilt boxes: any text
// but "omni.ant" exactly as written.
bool PatternShowsDirection(const QString& entry);

// The first entry whose lower-cased text equals the file's, else 0 (the
// list starts with "omni.ant").
int PatternEntryOf(const QStringList& entries, const QString& file);

}  // namespace studies
