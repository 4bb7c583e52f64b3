/*
 * Connects the unit dialog's export and import to their file dialogs. The export offers the
 * remembered path, stores the user's choice and hands ExportUnitList a callback that asks whether
 * to add or replace. The import runs its own dialog and reports whether that wrote anything.
 */
#include "editors/ui/unitlistexport.h"

#include "core/messages.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "editors/ui/frmUnitEx.h"
#include "editors/unitexport.h"
#include "editors/unitimport.h"
#include "network/networkstate.h"

namespace editors {
namespace {

const char kTitle[] = "0635062F06480631002006480627062D062F06470627";  // export units
const char kUnitDefault[] = "06480627062D062F";                          // unit
// Add the units at the end of the file? (No: the file is replaced)
const char kAddOrReplace[] =
    "06480627062D062F06470627002006280647002006270646062A0647062706CC00200641062706CC06440020062706360627064106470020"
    "063406480646062F061F00200028062E06CC0631003A00200641062706CC06440020062C062706CC06AF063206CC06460020064506CC0020"
    "06340648062F0029";

}  // namespace

bool ExportSelectedUnits(QWidget* owner, const std::vector<bool>& selected) {
  // With no stored path, the default name is split instead.
  const UnitFileChoice remembered =
      SplitUnitFilePath(core::GetSettingValue(QStringLiteral("UnitFile"), core::ResolveText(kUnitDefault)));
  const QString chosen = core::PickSaveFile(owner, remembered.Base, UnitFileFilters(remembered.Extension),
                                            core::ResolveText(kTitle), remembered.Extension);
  // Cancelling the picker keeps the remembered path.
  if (chosen.isEmpty()) return false;
  // Saved before the export, so the choice is remembered even if nothing gets written.
  core::SaveSettingValue(QStringLiteral("UnitFile"), chosen);
  const UnitExportResult result = ExportUnitList(network::NetworkState(), selected, chosen, [&chosen] {
    const int32_t answer =
        core::ShowMessage(core::ResolveText(kAddOrReplace) + QStringLiteral("\r\n") + chosen,
                          core::vbYesNoCancel | core::vbQuestion);
    if (answer == core::vbYes) return ExistingListChoice::Add;
    if (answer == core::vbNo) return ExistingListChoice::Replace;
    // Any answer but Yes or No counts as Cancel.
    return ExistingListChoice::Cancel;
  });
  if (!result.Message.isEmpty()) core::ShowMessage(result.Message, result.Style);
  return result.Written;
}

bool ShowUnitImport(QWidget* owner) {
  frmUnitEx dialog(owner);
  // Accepted alone is not enough: Wrote must also be set.
  return dialog.exec() == QDialog::Accepted && dialog.Wrote;
}

}  // namespace editors
