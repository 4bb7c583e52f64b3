/*
 * Checks the default-button lookup over fixed style words, then swaps the process-wide sink to
 * check both a returned answer and a thrown one.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

namespace {

TEST(DefaultButtonOf, EveryBoxAndDefaultButton) {
  // 5 + 768 + 48 masks to box 5 and column 3, capped at 2: vbCancel.
  struct Case { int32_t style; int32_t button; } cases[] = {
      {core::vbOKOnly, core::vbOK},
      {core::vbOKCancel | core::vbDefaultButton2, core::vbCancel},
      {core::vbYesNoCancel | core::vbDefaultButton3, core::vbCancel},
      {core::vbYesNo | core::vbQuestion, core::vbYes},
      {core::vbAbortRetryIgnore | core::vbDefaultButton2, core::vbRetry},
      // Both default-button bits (a fourth button) stay inside the box's buttons.
      {core::vbOKCancel | 768, core::vbCancel},
      {core::vbYesNoCancel | 768, core::vbCancel},
      {core::vbRetryCancel | 768 | core::vbExclamation, core::vbCancel},
      {7, core::vbOK},  // no such box
  };
  for (const auto& c : cases) EXPECT_EQ(core::DefaultButtonOf(c.style), c.button) << c.style;
}

TEST(ShowMessage, GoesToTheSinkAndFallsBackToTheDefaultButton) {
  QString seen;
  core::MessageSink old = core::SetMessageSink([&](const QString& p, int32_t) {
    seen = p;
    return int32_t(core::vbNo);
  });
  // The default here is vbYes, so vbNo can only come from the sink.
  EXPECT_EQ(core::ShowMessage("q", core::vbYesNo), core::vbNo);
  EXPECT_EQ(seen, "q");
  core::SetMessageSink([](const QString&, int32_t) -> int32_t { throw 1; });
  // 4 + 256 picks row 4, column 1: vbNo after the throw.
  EXPECT_EQ(core::ShowMessage("q", core::vbYesNo | core::vbDefaultButton2), core::vbNo);
  // EXPECT checks don't return early, so a failure still restores the shared sink.
  core::SetMessageSink(old);
}

}  // namespace
