#pragma once
// The unit dialog's Export button: asks for the file (the last one offered
// again, its kind's filter first), then writes the selected units to it.
#include <vector>

class QWidget;

namespace editors {

// selected[k] is unit k + 1; true when a file was written.
bool ExportSelectedUnits(QWidget* owner, const std::vector<bool>& selected);

// The import dialog, modal over the owner; true when OK changed the unit table.
bool ShowUnitImport(QWidget* owner);

}  // namespace editors
