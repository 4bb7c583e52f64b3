#pragma once
// The studies' menu commands: Tools > radio coverage > single polar (mnuCov
// index 0, F3).
namespace core {
class Shell;
}

namespace studies {

void RegisterCommands(core::Shell& shell);

}  // namespace studies
