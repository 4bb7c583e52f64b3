#pragma once
// The best-site dialog: the point source (a net's members or a waypoint
// file), the central unit and, with waypoints, the unit that stands for
// them, the net, the link direction, the percentage scale, the cell size and
// whether a picture is saved per point. Draw saves the settings, hides the
// dialog and asks for the search (DrawRequested); the route button draws the
// waypoint file over the picture, the dialog hidden meanwhile and shown again
// after.
#include <QDialog>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "network/keptsettings.h"
#include "studies/bestsites.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

namespace studies {

class frmBestSites : public QDialog {
  Q_OBJECT
 public:
  explicit frmBestSites(QWidget* owner = nullptr);

  // ---- Controls (named as the form names them) ----
  QGroupBox* Frame2 = nullptr;
  std::array<QRadioButton*, 2> Option1{};  // in network, with waypoints
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  std::array<QComboBox*, 2> Combo2{};  // central unit, mobile unit
  QLabel* Label6 = nullptr;
  QComboBox* Combo3 = nullptr;  // nets
  QGroupBox* Frame6 = nullptr;
  std::array<QRadioButton*, 3> Option2{};  // link direction
  QGroupBox* Frame3 = nullptr;
  std::array<QRadioButton*, 2> Option3{};  // whole picture, selection
  QLabel* Label3 = nullptr;
  QLineEdit* Text2 = nullptr;  // minimum percent
  QLabel* Label7 = nullptr;
  QLineEdit* Text4 = nullptr;  // maximum percent
  QLabel* Label2 = nullptr;
  QLineEdit* Text3 = nullptr;  // cell size
  QPushButton* Command2 = nullptr;  // colour scale
  QCheckBox* Check1 = nullptr;      // save pictures
  QPushButton* Command5 = nullptr;  // colour of the per-point pictures
  QLabel* Shape1 = nullptr;
  QCheckBox* Check6 = nullptr;  // completion sound
  QGroupBox* Frame1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;       // route file
  QPushButton* Command1 = nullptr;  // browse
  QPushButton* Command6 = nullptr;  // draw route
  QCheckBox* Check2 = nullptr;      // use file heights
  QPushButton* Command3 = nullptr;  // draw
  QPushButton* Command4 = nullptr;  // cancel

  // Form members.
  int16_t CentreUnitIndex = 0, MobileUnitIndex = 0;
  std::vector<int16_t> BestSiteNetList;  // the net of each entry of Combo3 (0: the no-network entry)
  QString RouteFile;
  float MinPercent = 90, MaxPercent = 100;
  int16_t UseFileHeights = 0, SaveCoveragePictures = 0, PointMode = 0;

  bool DrawRequested() const { return drawRequested_; }
  // Draw ended on an incomplete choice: the dialog is hidden, not unloaded.
  bool KeptLoaded() const { return keptLoaded_; }
  // The route button hid the dialog to draw the route (once: the flag is
  // cleared); the dialog is then shown again.
  bool TakeRouteDrawn() { return std::exchange(routeDrawn_, false); }
  // The search's arguments as Draw left them.
  QString PointSource() const { return pointSource_; }
  // The search's request as Draw filled it.
  const BestSiteRequest& Request() const { return request_; }

  void Form_Load();

 public Q_SLOTS:
  void Check1_Click();
  void Check2_Click();
  void Check6_Click();
  void Combo2_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command5_Click();
  void Command6_Click();
  void Option1_Click(int index);
  void Option3_Click(int index);
  void Text1_Change();
  void Text2_Change();
  void ReadPercentBoxes();
  void Text3_Change();
  void Text4_Change();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The project's study settings as the load, or the latest showing, left them.
  network::KeptSettingsWatch keptSettings_;
  // At each showing (again after a Draw left it loaded): the unit lists take
  // the units' names as they now stand at the places chosen, and the net
  // list is built again from the memberships.
  void RefreshNetworkLists();
  bool drawRequested_ = false;
  bool keptLoaded_ = false;
  bool routeDrawn_ = false;
  QString pointSource_;
  BestSiteRequest request_;
};

// F5: the dialog over the active map picture (a picture window of type 1 or
// 2 made the current picture); Draw runs the search.
void ShowBestSites(QWidget* owner);
// Unloads the dialog that a Draw with an incomplete choice left loaded (the
// project's clean-up: the next F5 loads it afresh from the open project).
void UnloadKeptBestSites();
// The dialog's request run on the current picture through the studies'
// window half (studyrun.h): the selection read from the picture's window,
// each point's picture and the result saved into the next frames folder
// when asked, the completion sound and the keep question; also
// LastBestSiteRun().
BestSiteRunResult RunBestSitesFromDialog(BestSiteRequest request);

}  // namespace studies
