/*
 * Gathers the current study and network settings into a plot request and draws a signal file with
 * it on the current picture, through the shared study run.
 */
#include "studies/ui/signalplotrun.h"

#include <algorithm>

#include "core/texts.h"
#include "network/networkstate.h"
#include "studies/levels.h"
#include "studies/studystate.h"
#include "studies/ui/studyrun.h"

namespace studies {

namespace {

// Stored texts.
const char kSignalPlot[] = "06370631062D0020063306CC06AF064606270644";  // signal plot

}  // namespace

SignalPlotResult PlotSignalFile(const QString& path) {
  const network::NetworkStateRecord& net = network::NetworkState();
  SignalPlotRequest request;
  request.path = path;
  SignalPlotScheme& scheme = request.scheme;
  scheme.cellSize = StudyCellSize();
  scheme.options = StudyOptions();
  scheme.colorMode = SignalColorMode();
  scheme.colorTable = SignalColorTable();
  scheme.colorCount = SignalColorCount();
  scheme.combineColor = StudyState().CombineColor;
  scheme.linkStyleBytes = net.LinkStyleBytes;
  // Indexed by unit number, with slot 0 left at 0: 3 units give 4 entries, and a negative count
  // gives one.
  scheme.unitColors.assign(size_t(std::max<int16_t>(0, net.UnitCount)) + 1, 0);
  for (int16_t u = 1; u <= net.UnitCount; ++u) scheme.unitColors[size_t(u)] = net.Units[size_t(u)].BackColor;

  // Stays as constructed when the run never starts, for example with no current picture.
  SignalPlotResult result;
  StudyWindowRun how;
  how.keepWhat = core::ResolveText(kSignalPlot);
  how.askGrey = false;
  // The map mode is neither saved before the run nor altered after the keep question.
  how.keepsMapMode = false;
  RunStudyOnCurrentPicture(how, [&](pictures::Picture& picture, core::JobSink& sink) {
    result = RunSignalPlot(request, picture, sink);
    return true;  // the keep question whatever the file gave
  });
  return result;
}

}  // namespace studies
