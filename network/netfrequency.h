#pragma once
// The net's band as the link window, the network report, the route tool and
// the studies that call the propagation model or size a Fresnel zone take
// it: its mean frequency must be a number above 0. A network file may hold 0
// or a negative band (the editors never store one); the model refuses every
// path for it and the Fresnel radius has no value, so a link or study would
// show nothing, or meaningless figures, without a word.
#include <QString>

#include <cstdint>

namespace network {

// The mean of the band, (min + max) / 2, is finite and above 0.
bool IsUsableFrequency(float minFrequencyMHz, float maxFrequencyMHz);
// The same for a mean already taken (the model record's frequency).
bool IsUsableMeanFrequency(double meanFrequencyMHz);

// The same for net `net` of the network model; true when there is no such
// net (the study refuses that on its own).
bool IsUsableNetFrequency(int16_t net);

// "the net's frequency is not valid:" with the two frequencies in MHz.
QString UnusableFrequencyText(float minFrequencyMHz, float maxFrequencyMHz);

// Says so (a warning box) and returns false for a band that is not usable;
// true, saying nothing, otherwise. The dialogs call it before a run starts,
// the link window when its net is chosen.
bool CheckStudyFrequency(float minFrequencyMHz, float maxFrequencyMHz);
bool CheckStudyNetFrequency(int16_t net);

}  // namespace network
