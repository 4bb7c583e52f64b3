#pragma once
// The speed test of the propagation model as the data options dialog runs it:
// refused while a job runs, the job lock and the wait cursor held while it
// runs, the relative times shown in a message.
#include "zvwdlx32/model.h"

namespace radiolink {

void RunModelSpeedTestCommand();

// The model entry point the speed test calls; null uses LRnew of the maker's
// library (tests put a stand-in here).
void SetSpeedTestModelForTests(LRnewFunction model);

}  // namespace radiolink
