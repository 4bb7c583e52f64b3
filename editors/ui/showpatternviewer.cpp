/*
 * Records each request, then hands it to the replacement runner if one is set, otherwise to the
 * modal dialog.
 */
#include "editors/ui/showpatternviewer.h"

#include "editors/ui/frmAntenna.h"

namespace editors {
namespace {

PatternViewRequest& LastRequest() {
  static PatternViewRequest last;
  return last;
}

PatternViewerRunner& Runner() {
  static PatternViewerRunner runner;
  return runner;
}

}  // namespace

const PatternViewRequest& LastPatternViewRequest() { return LastRequest(); }

PatternViewerRunner SetPatternViewerRunner(PatternViewerRunner runner) {
  // A moved-from std::function has an unspecified state, so the assignment below must follow.
  PatternViewerRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

void ShowPatternViewer(QWidget* owner, const PatternViewRequest& request) {
  // Stored first, because exec() blocks until the viewer closes.
  LastRequest() = request;
  if (Runner()) {
    Runner()(owner, request);
    return;
  }
  frmAntenna viewer(owner, request);
  viewer.exec();
}

}  // namespace editors
