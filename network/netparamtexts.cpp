/*
 * Turns a polarisation, variability or climate number into display text: the number is clamped,
 * picks a hexadecimal string from its table, and core::ResolveText makes the QString on each call.
 */
#include "network/netparamtexts.h"

#include <algorithm>

#include "core/texts.h"

namespace network {

const std::array<const char*, 2> kPolarizationCaptions = {
    "06270641064206CC",      // horizontal
    "063906450648062F06CC",  // vertical
};

const std::array<const char*, 4> kVariabilityCaptions = {
    "0646064206370647",          // point (spot)
    "062A06350627062F064106CC",  // accidental
    "063306CC06270631",          // mobile
    "067E062E0634",              // broadcast
};

const std::array<const char*, 8> kClimateCaptions = {
    "",
    "06270633062A0648062706CC06CC",                                  // equatorial
    "06AF06310645063306CC0631002006270633062A0648062706CC06CC",      // continental subtropical
    "063306480627062D0644002006270633062A0648062706CC06CC",          // maritime subtropical
    "062806CC0627062806270646",                                      // desert
    "06450639062A062F0644002006420627063106470020062706CC",          // continental temperate
    // maritime temperate over land
    "06450639062F06440020062F063106CC062706CC06CC00200628062706440627062A0631002006270632002006330637062D00200632064506CC0646",
    // maritime temperate over sea
    "06450639062A062F06440020062F063106CC062706CC06CC00200628062706440627062A0631002006270632002006330637062D0020062F063106CC0627",
};

// The clamp comes before the cast to size_t: -3 cast first would become a huge index past the
// array's end.
QString PolarizationCaption(int index) { return core::ResolveText(kPolarizationCaptions[size_t(std::clamp(index, 0, 1))]); }

// The mode is not reduced modulo 100 here, so a caller must do it first: 12 passed raw gives
// element 3, not 2.
QString VariabilityCaption(int index) { return core::ResolveText(kVariabilityCaptions[size_t(std::clamp(index, 0, 3))]); }

// The lower bound is 1 so that the empty element 0 is never shown.
QString ClimateCaption(int index) { return core::ResolveText(kClimateCaptions[size_t(std::clamp(index, 1, 7))]); }

}  // namespace network
