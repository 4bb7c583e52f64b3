#pragma once
// A coverage data file drawn again on the current picture (the combined
// dialog's Load data), in the colours the combined study's settings give.
#include <QString>

#include "studies/signalplot.h"

namespace studies {

// The plot as the combined dialog runs it: the picture to the front without
// the tool overlays, the file drawn through the studies' window half
// (studyrun.h), the keep question in every case, whether the file was read
// to its end or not.
SignalPlotResult PlotSignalFile(const QString& path);

}  // namespace studies
