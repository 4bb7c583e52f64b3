#pragma once
// Opens the antenna pattern viewer for a pattern. Every window that owns an
// antenna fills a PatternViewRequest of its own and calls ShowPatternViewer;
// the viewer works on its own copy and writes nothing back.
#include <functional>

#include "editors/patternviewer.h"

class QWidget;

namespace editors {

// Shows the viewer modally over the owner (null: no owner).
void ShowPatternViewer(QWidget* owner, const PatternViewRequest& request);

// The request of the last opening (the Tools menu opens on its file again).
const PatternViewRequest& LastPatternViewRequest();

// Replaces the window (tests record the requests instead); an empty function
// brings the window back. Returns the previous replacement.
using PatternViewerRunner = std::function<void(QWidget* owner, const PatternViewRequest& request)>;
PatternViewerRunner SetPatternViewerRunner(PatternViewerRunner runner);

}  // namespace editors
