#pragma once
// The merge command (Edit > merge pictures, F7) and the merge dialog as the
// map extraction opens it.
class QWidget;

namespace core {
class Shell;
}

namespace imagery {

void RegisterCommands(core::Shell& shell);

// Opens the merge dialog over the active picture window when it is a
// georeferenced picture (type 1 or 2) and runs the merge the user chose.
void ShowMergeDialog(QWidget* owner);

}  // namespace imagery
