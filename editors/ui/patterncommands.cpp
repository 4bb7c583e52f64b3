#include "core/ui/shell.h"
#include "editors/ui/commands.h"

namespace editors {

void RegisterPatternViewerCommands(core::Shell& shell) { (void)shell; }

}  // namespace editors
