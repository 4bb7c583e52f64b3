#pragma once
// Terrain's commands in the main window: opening, saving, describing and
// stepping through maps, the data and internet options and the elevation
// grid window, which follows the geographic cursor.
namespace core {
class Shell;
}

namespace terrain {

void RegisterCommands(core::Shell& shell);

}  // namespace terrain
