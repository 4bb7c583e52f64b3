// The profile sampling loop built for processors with AVX2 (see
// profilerows.h); the build gives this file the flags.
#define ZV_PROFILE_ROWS_BODY
#include "terrain/profilerows.h"

namespace terrain::profilerows {

SampleFunction WideSampler() { return &SampleRange; }
ProfileFunction WideProfile() { return &SampleProfile; }

}  // namespace terrain::profilerows
