#pragma once
// For tests: black chosen as the fill of a study dialog is kept as colour
// value 1, the polar dialog's black single fill, and drawn black: kept as 0,
// it named the colour table, and the next polar dialog opened with the table
// ticked. A black swatch that showed the table (0), drawn as it was, keeps
// the table. The interference, Fresnel and best-site dialogs share the cases.
#include <QCheckBox>
#include <gtest/gtest.h>

#include <cstdint>

#include "core/ui/dialogs.h"
#include "network/networkstate.h"
#include "studies/ui/frmCoverage.h"

namespace studies::testing {

// draw(pick) opens the dialog, chooses black in the colour dialog when pick,
// presses Draw and gives the fill colour of its draw request (-1 when no draw
// was requested).
template <typename Draw>
void ExpectABlackFillIsNoColourTable(Draw draw) {
  struct Case {
    const char* what;
    int32_t held;  // the area colour the dialog opens on
    bool pick;     // black chosen in the colour dialog
    bool table;    // the polar dialog's colour table after the Draw
  } cases[] = {
      {"black chosen over yellow", 0x00FFFF, true, false},
      {"black chosen over the kept black", 1, true, false},
      {"the table's black drawn as shown", 0, false, true},
  };
  core::DialogRunner runner;
  runner.color = [](QWidget*, uint32_t, uint32_t* chosen) {
    *chosen = 0;
    return true;
  };
  const core::DialogRunner previous = core::SetDialogRunner(runner);
  for (const Case& c : cases) {
    network::NetworkState().CoverageSettings.AreaColor = c.held;
    EXPECT_EQ(draw(c.pick), 0) << c.what << ": drawn black";
    const int32_t kept = network::NetworkState().CoverageSettings.AreaColor;
    EXPECT_EQ(kept == 0, c.table) << c.what;
    EXPECT_EQ(kept & 0xFEFEFE, 0) << c.what << ": practically black";
    frmCoverage polar;
    polar.show();
    EXPECT_EQ(polar.Check3->isChecked(), c.table) << c.what;
  }
  core::SetDialogRunner(previous);
}

}  // namespace studies::testing
