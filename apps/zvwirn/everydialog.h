/*
 * Builds a table that pairs each dialog's class name with a function that constructs it. Building
 * the table constructs no dialog; a caller walks the entries and calls the second member of a pair
 * when it wants that dialog, so an expensive or state-dependent constructor runs at that moment
 * and sees the program state as it is then. The makers hold plain copies of the two pointers given
 * to EveryDialog, so the main window and the owner must still exist when a maker is called, not
 * just when the table is built. The makers share nothing else, so they can be called in whatever
 * order the caller needs.
 */
#pragma once
// Every dialog the planning program opens over its main window, by name and
// made on demand, for the checks that walk them all (each fits a small
// screen, each shows its texts whole). Open the demo project first: some
// dialogs fill themselves from it.
#include <QDialog>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "core/ui/frmAbout.h"
#include "editors/ui/frmAntenna.h"
#include "editors/ui/frmIcon.h"
#include "editors/ui/frmNet.h"
#include "editors/ui/frmSunit.h"
#include "editors/ui/frmUnit.h"
#include "editors/ui/frmUnitEx.h"
#include "editors/ui/frmUnitTag.h"
#include "geodesy/ui/frmConversion.h"
#include "geodesy/ui/frmCoor.h"
#include "geodesy/ui/frmDMS.h"
#include "livepos/ui/frmAPRS.h"
#include "livepos/ui/frmGPS.h"
#include "mainwindow/ui/frmMain.h"
#include "mainwindow/ui/frmMenu.h"
#include "network/ui/frmCSV.h"
#include "network/ui/frmManager.h"
#include "network/ui/frmNewNet.h"
#include "network/ui/frmSaveNet.h"
#include "overlays/ui/frmContour.h"
#include "overlays/ui/frmFlood.h"
#include "overlays/ui/frmRotate.h"
#include "overlays/ui/frmShadow.h"
#include "overlays/ui/frmStrat.h"
#include "pictures/ui/frmColors.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPicPro.h"
#include "pictures/ui/frmPng.h"
#include "radiolink/ui/frmExport.h"
#include "radiolink/ui/frmLink.h"
#include "radiolink/ui/frmReport.h"
#include "route/ui/frmRoute.h"
#include "studies/ui/frmBestSites.h"
#include "studies/ui/frmCoverage.h"
#include "studies/ui/frmFox.h"
#include "studies/ui/frmFresnel.h"
#include "studies/ui/frmHaat.h"
#include "studies/ui/frmHorizon.h"
#include "studies/ui/frmInterference.h"
#include "studies/ui/frmVisual.h"
#include "terrain/ui/frmCity.h"
#include "terrain/ui/frmData.h"
#include "terrain/ui/frmMapPro.h"
#include "terrain/ui/frmPreferences.h"
#include "view3d/ui/frm3Dpic.h"

namespace zvwirn::testing {

using DialogMakers = std::vector<std::pair<const char*, std::function<QDialog*()>>>;

// The dialogs made on `owner`; the menu bar's editor and the horizon dialog
// also take the main window itself.
inline DialogMakers EveryDialog(mainwindow::frmMain* window, QWidget* owner) {
  // Each call of a maker runs new again, so calling one entry twice gives two separate dialogs,
  // and the table keeps no pointer to either. A lambda's [=] copies only the pointers its body
  // uses: the frmMenu maker holds window and never sees owner, while the frmHorizon maker holds
  // both. std::function<QDialog*()> turns each result into the base pointer, so a class added here
  // must derive publicly from QDialog or the list does not compile. Constructors that need more
  // than a parent get fixed arguments, such as 0 and 3000 for frmColors or an empty
  // PatternViewRequest for frmAntenna. The names are string literals, so they outlive the table.
  return {
      {"frmAbout", [=] { return new core::frmAbout(owner); }},
      {"frmAntenna", [=] { return new editors::frmAntenna(owner, network::PatternViewRequest{}); }},
      {"frmIcon", [=] { return new editors::frmIcon(owner); }},
      {"frmNet", [=] { return new editors::frmNet(owner); }},
      {"frmSunit", [=] { return new editors::frmSunit(owner); }},
      {"frmUnit", [=] { return new editors::frmUnit(owner); }},
      {"frmUnitEx", [=] { return new editors::frmUnitEx(owner); }},
      {"frmUnitTag", [=] { return new editors::frmUnitTag(owner); }},
      {"frmConversion", [=] { return new geodesy::frmConversion(owner); }},
      {"frmCoor", [=] { return new geodesy::frmCoor(owner); }},
      {"frmDMS", [=] { return new geodesy::frmDMS(owner); }},
      {"frmAPRS", [=] { return new livepos::frmAPRS(owner); }},
      {"frmGPS", [=] { return new livepos::frmGPS(owner); }},
      {"frmMenu", [=] { return new mainwindow::frmMenu(window); }},
      {"frmCSV", [=] { return new network::frmCSV(owner); }},
      {"frmManager", [=] { return new network::frmManager(owner); }},
      {"frmNewNet", [=] { return new network::frmNewNet(owner); }},
      {"frmSaveNet", [=] { return new network::frmSaveNet(owner, {}); }},
      {"frmContour", [=] { return new overlays::frmContour(owner); }},
      {"frmFlood", [=] { return new overlays::frmFlood(owner); }},
      {"frmRotate", [=] { return new overlays::frmRotate(owner); }},
      {"frmShadow", [=] { return new overlays::frmShadow(owner); }},
      {"frmStrat", [=] { return new overlays::frmStrat(owner); }},
      {"frmColors", [=] { return new pictures::frmColors(owner, 0, 3000); }},
      {"frmKeep", [=] { return new pictures::frmKeep(owner); }},
      {"frmPicPro", [=] { return new pictures::frmPicPro(owner); }},
      {"frmPng", [=] { return new pictures::frmPng(owner); }},
      {"frmExport", [=] { return new radiolink::frmExport(owner, 500); }},
      {"frmLink", [=] { return new radiolink::frmLink(owner); }},
      {"frmReport", [=] { return new radiolink::frmReport(owner); }},
      {"frmRoute", [=] { return new route::frmRoute(owner); }},
      {"frmCoverage", [=] { return new studies::frmCoverage(owner); }},
      {"frmFox", [=] { return new studies::frmFox(owner); }},
      {"frmFresnel", [=] { return new studies::frmFresnel(owner); }},
      {"frmHaat", [=] { return new studies::frmHaat(owner); }},
      {"frmHorizon", [=] { return new studies::frmHorizon(window, owner); }},
      {"frmVisual", [=] { return new studies::frmVisual(owner); }},
      {"frmInterference", [=] { return new studies::frmInterference(owner); }},
      {"frmBestSites", [=] { return new studies::frmBestSites(owner); }},
      {"frmCity", [=] { return new terrain::frmCity(owner); }},
      {"frmData", [=] { return new terrain::frmData(owner); }},
      {"frmMapPro", [=] { return new terrain::frmMapPro(owner); }},
      {"frmPreferences", [=] { return new terrain::frmPreferences(owner); }},
      {"frm3Dpic", [=] { return new view3d::frm3Dpic(owner); }},
  };
}

}  // namespace zvwirn::testing
