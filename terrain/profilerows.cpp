// The profile sampling loop in plain form, and the choice of form.
#define ZV_PROFILE_ROWS_BODY
#include "terrain/profilerows.h"

#include <atomic>

#include "core/system.h"

namespace terrain::profilerows {

namespace {
std::atomic<bool> wideSampler{true};
}  // namespace

SampleFunction PlainSampler() { return &SampleRange; }
ProfileFunction PlainProfile() { return &SampleProfile; }

bool ProcessorHasWideSampler() { return core::ProcessorHasAvx2(); }

void UseWideSampler(bool use) { wideSampler = use; }

SampleFunction PickSampler() { return wideSampler && ProcessorHasWideSampler() ? WideSampler() : PlainSampler(); }

ProfileFunction PickProfile() { return wideSampler && ProcessorHasWideSampler() ? WideProfile() : PlainProfile(); }

}  // namespace terrain::profilerows
