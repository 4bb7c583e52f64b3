#include "mainwindow/ui/frmMain.h"

#include "mainwindow/ports.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

#include "core/ui/clicks.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "core/ui/windowplace.h"
#include "core/ui/dialogs.h"
#include "core/ui/keypreview.h"
#include "core/ui/frmSplash.h"
#include "core/ui/bidi.h"
#include "core/ui/translate.h"
#include "core/ports.h"
#include "mainwindow/toolbar.h"
#include "mainwindow/windowsettings.h"
#include "mainwindow/ui/frmMenu.h"
#include "pictures/geocursor.h"
#include "pictures/overlaywindow.h"
#include "pictures/picturearea.h"
#include "pictures/pictureset.h"
#include "pictures/ports.h"
#include "terrain/formats/directreaders.h"
#include "terrain/internet/download.h"
#include "terrain/landcover/landcover.h"
#include "terrain/maphistory.h"
#include "terrain/mapfile.h"
#include "terrain/terrainstate.h"
#include "platform/starter.h"
#include "platform/termination.h"
#include "core/guard.h"

namespace mainwindow {
namespace {

using core::RunGuarded;

enum class Kind { TopMenu, Item, Separator, Submenu, EndSubmenu };
struct MenuEntry {
  int menu;              // top-level menu 1 to 7
  const char* name;      // control name
  int index;             // element of a control array, -1 for none
  const char* caption;   // designed caption
  const char* shortcut;  // key, or null
  Kind kind;
};

// The menu bar: top-level menus 1 to 7 and their items, in order. A caption
// "$!" followed by hex is a stored Persian text; the English meaning follows.
const MenuEntry kMenuEntries[] = {
    {1, "menu", 1, "$!00200641062706CC0644", nullptr, Kind::TopMenu},  // file
    {1, "mnuFileNewNet", -1, "$!0634062806A906470020062C062F06CC062F", nullptr, Kind::Item},  // new network
    {1, "mnuFileOpenNet", -1, "$!06280627063206A90631062F064600200634062806A906470020002E002E002E", "Ctrl+O", Kind::Item},  // open network
    {1, "mnuFileSaveAll", -1, "$!00200630062E06CC0631064700200634062806A90647", "Ctrl+S", Kind::Item},  // save network
    {1, "mnuFileSaveNet", -1, "$!0630062E06CC0631064700200634062806A906470020002006280647002006390646064806270646002E002E002E", nullptr, Kind::Item},  // save network as
    {1, "mnuFileNet", -1, "$!062E06480627063500200634062806A90647", "Ctrl+N", Kind::Item},  // network properties
    {1, "mnuFileUnit", -1, "$!0020062E064806270635002006480627062D062F", "Ctrl+U", Kind::Item},  // unit properties
    {1, "mnuFileBar1", -1, "-", nullptr, Kind::Separator},  // separator
    {1, "mnuFileOpenMap", -1, "$!06280627063206A90631062F064600200646064206340647", nullptr, Kind::Item},  // open map
    {1, "mnuFileSaveMap", -1, "$!0630062E06CC06310647002006460642063406470020062806470020063906460648062706460020002E002E002E", nullptr, Kind::Item},  // save map as
    {1, "mnuFileMap", -1, "$!062E06480627063500200646064206340647", "F8", Kind::Item},  // map properties
    {1, "mnuFileMapPrev", -1, "$!0646064206340647002006420628064406CC", nullptr, Kind::Item},  // previous map
    {1, "mnuFileMapNext", -1, "$!0646064206340647002006280639062F06CC", nullptr, Kind::Item},  // next map
    {1, "mnuFileBar2", -1, "-", nullptr, Kind::Separator},  // separator
    {1, "mnuFileNewPic", -1, "$!063906A9063300200647062706CC0020062C062F06CC062F", nullptr, Kind::Item},  // new pictures
    {1, "mnuFileOpenPic", -1, "$!06280627063206A90631062F06460020062A0635064806CC0631", nullptr, Kind::Item},  // open picture
    {1, "mnuFileSavePic", -1, "$!0630062E06CC063106470020062A0635064806CC06310020062806470020063906460648062706460020002E002E002E", nullptr, Kind::Item},  // save picture as
    {1, "mnuFilePic", -1, "$!062E0648062706350020062A0635064806CC0631", "Ctrl+I", Kind::Item},  // picture properties
    {1, "mnuFileBar3", -1, "-", nullptr, Kind::Separator},  // separator
    {1, "mnuFilePrint", -1, "$!002006860627067E", "Ctrl+P", Kind::Item},  // print
    {1, "mnuFileBar5", -1, "-", nullptr, Kind::Separator},  // separator
    {1, "mnuFileMRU", 0, "", nullptr, Kind::Item},  // recent file 1, caption set at run time
    {1, "mnuFileMRU", 1, "", nullptr, Kind::Item},  // recent file 2, caption set at run time
    {1, "mnuFileMRU", 2, "", nullptr, Kind::Item},  // recent file 3, caption set at run time
    {1, "mnuFileMRU", 3, "", nullptr, Kind::Item},  // recent file 4, caption set at run time
    {1, "mnuFileMRU", 4, "", nullptr, Kind::Item},  // recent file 5, caption set at run time
    {1, "mnuFileMRU", 5, "", nullptr, Kind::Item},  // recent file 6, caption set at run time
    {1, "mnuFileMRU", 6, "", nullptr, Kind::Item},  // recent file 7, caption set at run time
    {1, "mnuFileMRU", 7, "", nullptr, Kind::Item},  // recent file 8, caption set at run time
    {1, "mnuFileBar6", -1, "-", nullptr, Kind::Separator},  // separator
    {1, "mnuFileExit", -1, "$!0020062E06310648062C", nullptr, Kind::Item},  // exit
    {2, "menu", 2, "$!0020064806CC0631062706CC0634", nullptr, Kind::TopMenu},  // edit
    {2, "mnuEditCopy", -1, "$!002006A9067E06CC", "Ctrl+C", Kind::Item},  // copy
    {2, "mnuEditPaste", -1, "$!06860633062806270646062F0646", nullptr, Kind::Item},  // paste
    {2, "mnuEditPasteNew", -1, "$!06860633062806270646062F06460020062806470020063906460648062706460020062A0635064806CC06310020062C062F06CC062F", "Ctrl+V", Kind::Item},  // paste as new picture
    {2, "mnuEditBar1", -1, "-", nullptr, Kind::Separator},  // separator
    {2, "mnuEditMerge", -1, "$!00200627062F063A062706450020062A06350627064806CC06310020002E002E002E", "F7", Kind::Item},  // merge pictures
    {2, "mnuEditBar3", -1, "-", nullptr, Kind::Separator},  // separator
    {2, "mnuGRll", -1, "$!0631063306450020064800200634062806A90647002006280646062F06CC0020002E002E002E", nullptr, Kind::Item},  // draw grid
    {2, "mnuCircle", -1, "$!0631063306450020062D0644064206470020064706270020002E002E002E", nullptr, Kind::Item},  // draw rings
    {2, "mnuObj", -1, "$!0631063306450020064800200627063406CC06270621", nullptr, Kind::Submenu},  // draw objects
    {2, "mnuObjects", 1, "$!0645064606270637064200200631064606AF00200622064506CC063206CC00200634062F0647", nullptr, Kind::Item},  // coloured areas
    {2, "mnuObjects", 2, "$!0020062E063706480637", nullptr, Kind::Item},  // lines
    {2, "mnuObjects", 3, "$!00200628063106860633062800200647062706CC00200645062A064606CC", nullptr, Kind::Item},  // text labels
    {2, "mnuObjects", 4, "$!06280631068606330628002006340647063106470627", nullptr, Kind::Item},  // city labels
    {2, "mnuObjects", 5, "$!064706450647", nullptr, Kind::Item},  // all
    {2, "", -1, "", nullptr, Kind::EndSubmenu},
    {2, "mnuEditbar40", -1, "-", nullptr, Kind::Separator},  // separator
    {2, "mnuImpTxt", -1, "$!062F063106CC06270641062A0020062706320020064206270628064400200645062A064606CC", nullptr, Kind::Item},  // import from a text file
    {2, "mnuEditbar5", -1, "-", nullptr, Kind::Separator},  // separator
    {2, "mnuFitpic", -1, "$!062A0635062D06CC062D00200627062806390627062F0020062806270020067E0646062C06310647", nullptr, Kind::Item},  // fit the size to the window
    {2, "mnuRot", -1, "$!06860631062E06340020002F002006A906340634", nullptr, Kind::Item},  // rotate / stretch
    {2, "mnuFlood", -1, "$!06270634062806270639", nullptr, Kind::Item},  // flood
    {2, "mnuStrat", -1, "$!068606CC06460647002006280646062F06CC", nullptr, Kind::Item},  // stratification
    {2, "mnuContour", -1, "$!062D062F0648062F002006270631062A064106270639", nullptr, Kind::Item},  // elevation contours
    {2, "mnuGrey", -1, "$!06350641062D06470020062E062706A90633062A063106CC", nullptr, Kind::Item},  // grey picture
    {2, "mnuShadow", -1, "$!0633062706CC0647", nullptr, Kind::Item},  // shadow
    {2, "mnuEditbar6", -1, "-", nullptr, Kind::Separator},  // separator
    {2, "mnuLegend", -1, "$!06310633064500200645062C062F062F00200622062E063106CC0646002006480636063906CC062A", nullptr, Kind::Item},  // redraw the last state
    {2, "mnuPicScale", -1, "$!0645064206CC06270633002006410627063506440647", nullptr, Kind::Item},  // distance scale
    {2, "mnuCorners", -1, "$!0645062E062A06350627062A002006AF064806340647002006470627", nullptr, Kind::Item},  // corner coordinates
    {2, "mnuEditbar7", -1, "-", nullptr, Kind::Separator},  // separator
    {2, "mnuFixmap", -1, "$!062A0635062D06CC062D002006460642063406470020062F06310020062A06460627063306280020062806270020062A0635064806CC0631002006CC0627002006AF063206CC06460647002006470627", "F9", Kind::Item},  // fit the map to the picture or the options
    {2, "mnuFitMapUnits", -1, "$!062A0635062D06CC062D002006460642063406470020062F06310020062A0646062706330628002006280627002006480627062D062F06470627", nullptr, Kind::Item},  // fit the map to the units
    {2, "mnuOrtho", -1, "$!062A0635062D06CC062D", nullptr, Kind::Item},  // correction
    {2, "mnuProject", -1, "$!063306CC0633062A064500200646064206340647", nullptr, Kind::Item},  // map system
    {3, "menu", 3, "$!00200645063406270647062F0647", nullptr, Kind::TopMenu},  // view
    {3, "mnuViewGrid", -1, "$!06270631062A0641062706390020064800200634062806A90647", nullptr, Kind::Item},  // elevation and grid
    {3, "mnuViewWorld", -1, "$!002006460642063406470020062C064706270646", "Ctrl+W", Kind::Item},  // world map
    {3, "mnuSwapWmap", -1, "$!062C06270628062C062706CC06CC002006460642063406470020062C064706270646", nullptr, Kind::Item},  // swap the world map
    {3, "mnuViewBar0", -1, "-", nullptr, Kind::Separator},  // separator
    {3, "mnuPeak", -1, "$!067E06CC062F0627002006A90631062F064600200628062706440627062A063106CC0646002006270631062A064106270639", "Ctrl+F", Kind::Item},  // find the highest elevation
    {3, "mnuLow", -1, "$!067E06CC062F0627002006A90631062F06460020067E062706CC06CC06460020062A063106CC0646002006270631062A064106270639", nullptr, Kind::Item},  // find the lowest elevation
    {3, "mnuViewBar1", -1, "-", nullptr, Kind::Separator},  // separator
    {3, "mnuViewShowNet", -1, "$!06460645062706CC063400200634062806A906470020", nullptr, Kind::Submenu},  // show network
    {3, "mnuShowNet", 0, "$!064706450647", nullptr, Kind::Item},  // all
    {3, "mnuShowNet", 1, "$!06480627062D062F06470627", nullptr, Kind::Item},  // units
    {3, "mnuShowNet", 2, "$!062E063706480637", nullptr, Kind::Item},  // lines
    {3, "", -1, "", nullptr, Kind::EndSubmenu},
    {3, "mnuViewHideNet", -1, "$!0020067E0646064706270646002006A90631062F064600200634062806A906470020", nullptr, Kind::Item},  // hide network
    {3, "mnuViewAutoRedraw", -1, "$!062A0631063306CC064500200645062C062F062F00200634062806A90647", nullptr, Kind::Item},  // redraw network
    {3, "mnuViewBar2", -1, "-", nullptr, Kind::Separator},  // separator
    {3, "mnuViewFlight", -1, "$!067E0631064806270632", nullptr, Kind::Item},  // flight
    {3, "mnuViewBar3", -1, "-", nullptr, Kind::Separator},  // separator
    {3, "mnuViewToolbar", -1, "$!0646064806270631002006270628063206270631", nullptr, Kind::Item},  // toolbar
    {3, "mnuViewStatusBar", -1, "$!0646064806270631002006480636063906CC062A", nullptr, Kind::Item},  // status bar
    {3, "mnuMouseCoor", -1, "$!0645062E062A06350627062A0020064506A9062706460020064606450627", nullptr, Kind::Item},  // cursor coordinates
    {3, "mnuViewBar4", -1, "-", nullptr, Kind::Separator},  // separator
    {3, "mnuViewFull", -1, "$!062A064506270645002006350641062D0647", nullptr, Kind::Item},  // full screen
    {4, "menu", 4, "$!002006270628063206270631", nullptr, Kind::TopMenu},  // tools
    {4, "mnuRadioLink", -1, "$!067E06CC06480646062F002006310627062F06CC064806CC06CC", "F2", Kind::Item},  // radio link
    {4, "mnuRadioCoverage", -1, "$!0020067E064806340634002006310627062F06CC064806CC06CC", nullptr, Kind::Submenu},  // radio coverage
    {4, "mnuCov", 0, "$!06420637062806CC00200645064606410631062F", "F3", Kind::Item},  // single polar
    {4, "mnuCov", 1, "$!0020062A063106A906CC062806CC0020062F06A906270631062A06CC", "F4", Kind::Item},  // combined cartesian
    {4, "mnuCov", 2, "$!0020062A062F0627062E0644", nullptr, Kind::Item},  // interference
    {4, "mnuCov", 3, "$!0641063106460644", nullptr, Kind::Item},  // Fresnel
    {4, "mnuCov", 4, "-", nullptr, Kind::Separator},  // separator
    {4, "mnuCov", 5, "$!0634064606270633062706CC06CC002006280647062A063106CC064600200633062706CC062A", "F5", Kind::Item},  // best-site search
    {4, "mnuCov", 6, "$!0645063306CC0631", "F6", Kind::Item},  // route
    {4, "", -1, "", nullptr, Kind::EndSubmenu},
    {4, "mnuVisualCoverage", -1, "$!067E064806340634002006280635063106CC", "F11", Kind::Item},  // visual coverage
    {4, "mnuHorizon", -1, "$!062706410642002006280635063106CC", "F12", Kind::Item},  // visual horizon
    {4, "mnuFox", -1, "$!064506480642063906CC062A002006CC0627062806CC0020064106310633062A0646062F0647", nullptr, Kind::Item},  // transmitter location
    {4, "mnuHaat", -1, "$!06270631062A06410627063900200628062706440627062A063100200627063200200632064506CC0646002006280647002006370648063100200645062A064806330637", nullptr, Kind::Item},  // height above average terrain
    {4, "mnuToolBar0", -1, "-", nullptr, Kind::Separator},  // separator
    {4, "mnuManager", -1, "$!0645062F06CC063100200634062806A90647", nullptr, Kind::Item},  // network manager
    {4, "mnuObject", -1, "$!064806CC0631062706CC063406AF06310020063406CC", nullptr, Kind::Item},  // object editor
    {4, "mnuAntenna", -1, "$!0645063406270647062F0647002006A906460646062F064700200627064406AF064806CC002006220646062A0646", nullptr, Kind::Item},  // antenna pattern viewer
    {4, "mnuReport", -1, "$!06AF063206270631063400200634062806A90647", nullptr, Kind::Item},  // network report
    {4, "mnuZVpath", -1, "ZVpath", nullptr, Kind::Item},  // ZVpath
    {4, "mnuMonitor", -1, "$!06460645062706CC063406AF0631002006860646062F0020067E062E063406CC", nullptr, Kind::Item},  // multicast monitor
    {4, "mnuToolBar1", -1, "-", nullptr, Kind::Separator},  // separator
    {4, "mnuMetric", -1, "$!062A0628062F06CC064400200645062A063106CC06A9", "Ctrl+M", Kind::Item},  // metric conversion
    {5, "menu", 5, "$!002006AF063206CC06460647", nullptr, Kind::TopMenu},  // options
    {5, "mnuGPS", -1, "$!0020004700500053", nullptr, Kind::Item},  // GPS
    {5, "mnuAPRS", -1, "$!00200041005000520053", nullptr, Kind::Item},  // APRS
    {5, "mnuPreferences", -1, "$!0020062706CC0646062A06310646062A", nullptr, Kind::Item},  // internet
    {5, "mnuData", -1, "$!0020062F0627062F064700200647062706CC002006270631062A06410627063906CC", nullptr, Kind::Item},  // elevation data
    {5, "mnuSunit", -1, "$!0053002D0055006E00690074", nullptr, Kind::Item},  // S-Unit
    {5, "mnuTool", -1, "$!00200646064806270631002006270628063206270631", nullptr, Kind::Item},  // toolbar
    {5, "mnuCoor", -1, "$!00200645062E062A06350627062A", nullptr, Kind::Item},  // coordinates
    {5, "mnuLang", -1, "&Language", nullptr, Kind::Submenu},  // language submenu, hidden while there is one language
    {5, "mnuLanguage", 1, "eng", nullptr, Kind::Item},  // the one built-in language
    {5, "", -1, "", nullptr, Kind::EndSubmenu},
    {6, "menu", 6, "$!0020067E0646062C06310647", nullptr, Kind::TopMenu},  // window
    {6, "mnuWindowCascade", -1, "$!00200622062806340627063106CC", nullptr, Kind::Item},  // cascade
    {6, "mnuWindowTileHorizontal", -1, "$!06460645062706CC0634002006A90627063406CC002006270641064206CC", nullptr, Kind::Item},  // tile horizontally
    {6, "mnuWindowTileVertical", -1, "$!06460645062706CC0634002006A90627063406CC0020063906450648062F06CC", nullptr, Kind::Item},  // tile vertically
    {6, "mnuWindowArrangeIcons", -1, "$!06450631062A0628002006330627063206CC0020062206CC06A90648064606470627", nullptr, Kind::Item},  // arrange icons
    {7, "menu", 7, "$!063106270647064606450627", nullptr, Kind::TopMenu},  // help
    {7, "mnuHelpContents", -1, "$!002006450637062706440628", nullptr, Kind::Item},  // contents
    {7, "mnuHelpSearch", -1, "$!0020062C0633062A062C0648", nullptr, Kind::Item},  // search
    {7, "mnuHelpBar1", -1, "-", nullptr, Kind::Separator},  // separator
    {7, "mnuHelpCheck", -1, "$!068606A9002006A90631062F064600200627064506A90627064600200627062A0635062706440020062806470020062706CC0646062A06310646062A0020064800200628064700200631064806320020063106330627064606CC", nullptr, Kind::Item},  // check the internet connection and updates
    {7, "mnuDonate", -1, "** Donate **", nullptr, Kind::Item},  // ** Donate **
    {7, "mnuHelpBar2", -1, "-", nullptr, Kind::Separator},  // separator
    {7, "mnuHelpAbout", -1, "$!0020062F06310628062706310647", nullptr, Kind::Item},  // about

};

// Other stored texts of the main window.
const char kStopCaption[] = "$!0020062A064806420641";                     // stop
const char kLandCover[] = "$!067E06480634063400200632064506CC0646";       // land cover
const char kReadyDesign[] = "$!062206450627062F0647";                     // ready
const char kTransmitter[] = "$!064106310633062A0646062F0647";             // transmitter
const char kReceiver[] = "$!06AF06CC06310646062F0647";                    // receiver
// are you sure you want to leave the program
const char kExitQuestion[] =
    "062206CC0627002006280631062706CC0020062E06310648062C0020062706320020062806310646062706450647002006270637064506CC"
    "0646062706460020062F0627063106CC062F0020";
const char kSavingSettings[] = "0630062E06CC063106470020062A0646063806CC06450627062A0020002E002E002E";  // saving settings ...

const char kFileWord[] = "0641062706CC06440020";                  // file
const char kNotFound[] = "002000A006CC06270641062A002006460634062F";  // not found

// Program-wide keys written on exit, in their order.
const char* const kExitKeys[] = {
    "UnitFontSize", "DrawFontName", "DrawFontSize", "DrawFontBold", "DrawFontItalic", "DrawTransparent",
    "DrawObject", "AdrgDrive", "ObjectDrive", "Def_h1", "Def_h2", "GPSstatus", "GPSserial", "GPSspeed", "GPSunit",
    "GPSlog", "GPSudp", "GPSport", "GPSTTL", "GPStx", "GPSdraw", "GPSplay", "LocalGPSHost", "LocalGPSport", "GPSdevice",
    "AprsHost", "AprsPort", "AprsMode", "AprsMinUnit", "AprsServerFilter", "AprsLog", "ColorFile", "ColorFile2",
    "PngTransparency", "PngWhiteTrans", "PngOptPallette", "KeepChoice", "UnitShowIfMember", "NetHeight", "SU1",
    "SU2", "SU3", "SU4", "HomeLat", "HomeLon", "HomeSize", "CombSav", "UseLandCover", "WmapMode", "RadioSysIndex",
    "SetSlave"};
const char* const kExitKeysAfterAutoRedraw[] = {"StratLegend", "StratLegendCov", "RainbowNbCol"};

// The buttons' tooltips, stored texts resolved by TranslateForm.
const char* const kButtonTips[kToolbarButtonCount] = {
    "$!0634062806A906470020062C062F06CC062F",  // new network
    "$!06280627063206A90631062F064600200634062806A906470020",  // open network
    "$!0630062E06CC0631064700200634062806A90647",  // save network
    "$!0630062E06CC0631064700200634062806A906470020062806470020063906460648062706460020002E002E002E",  // save network as
    "$!062E06480627063500200634062806A90647",  // network properties
    "$!062E064806270635002006480627062D062F06470627",  // unit properties
    "$!062806270632002006A90631062F064600200646064206340647",  // open map
    "$!0630062E06CC06310647002006460642063406470020002E002E002E",  // save map
    "$!062E06480627063500200646064206340647",  // map properties
    "$!0646064206340647002006420628064406CC",  // previous map
    "$!0646064206340647002006280639062F06CC",  // next map
    "$!062A06350627064806CC06310020062C062F06CC062F",  // new pictures
    "$!06280627063206A90631062F06460020062A0635064806CC0631",  // open picture
    "$!0630062E06CC063106470020062A0635064806CC06310020062806470020063906460648062706460020002E002E002E",  // save picture as
    "$!062E0648062706350020062A0635064806CC0631",  // picture properties
    "$!06860627067E",  // print
    "$!06A9067E06CC",  // copy
    "$!06860633062806270646062F0646",  // paste
    "$!06860633062806270646062F06460020062806470020063906460648062706460020062A0635064806CC06310020062C062F06CC062F",  // paste as new picture
    "$!0627062F063A062706450020062A06350627064806CC06310020002E002E002E",  // merge pictures
    "$!062A0631063306CC06450020062E0637064806370020063406280643064706CC00200634062806A90647",  // draw grid lines
    "$!062A0631063306CC06450020062D064406420647",  // draw rings
    "$!062A0631063306CC064500200627063406CC06270621",  // draw objects
    "$!06860631062E06340020002F002006A906340634",  // rotate / stretch
    "$!06270634062806270639",  // flood
    "$!068606CC06460647002006280646062F06CC",  // stratification
    "$!062D062F0648062F002006270631062A064106270639",  // elevation contours
    "$!06350641062D06470020062E062706A90633062A063106CC",  // grey picture
    "$!0633062706CC0647",  // shadow
    "$!0645064206CC06270633002006410627063506440647",  // distance scale
    "$!0645062E062A06350627062A002006AF064806340647002006470627",  // corner coordinates
    "$!062A0635062D06CC062D002006460642063406470020062F06310020062A06460627063306280020062806270020062A0635064806CC0631002006CC0627002006AF063206CC06460647002006470627",  // fit the map to the picture or options
    "$!062A0635062D06CC062D002006460642063406470020062F06310020062A0646062706330628002006280627002006480627062D062F06470627",  // fit the map to the units
    "$!0634062806A90647002006270631062A064106270639",  // elevation grid
    "$!06460642063406470020062C064706270646",  // world map
    "$!067E06CC062F0627002006A90631062F064600200628062706440627062A063106CC0646002006270631062A064106270639",  // find the highest elevation
    "$!067E06CC062F0627002006A90631062F06460020067E062706CC06CC06460020062A063106CC0646002006270631062A064106270639",  // find the lowest elevation
    "$!06460645062706CC063400200634062806A906470020",  // show network
    "$!06460645062706CC0634002006480627062D062F",  // show units
    "$!067E0646064706270646002006A90631062F064600200634062806A90647002006470627",  // hide networks
    "$!067E0631064806270632",  // flight
    "$!062A064506270645002006350641062D0647",  // full screen
    "$!067E06CC06480646062F002006310627062F06CC064806CC06CC",  // radio link
    "$!067E064806340634002006310627062F06CC064806CC06CC002006420637062806CC",  // polar radio coverage
    "$!067E064806340634002006310627062F06CC064806CC06CC0020062F06A906270631062A06CC",  // cartesian radio coverage
    "$!067E0648063406340020062A062F0627062E0644002006310627062F06CC064806CC06CC",  // radio interference coverage
    "$!067E064806340634002006310627062F06CC064806CC06CC00200641063106460644",  // Fresnel radio coverage
    "$!0634064606270633062706CC06CC002006280647062A063106CC064600200633062706CC062A",  // best-site search
    "$!0645063306CC06310020062A062D062A0020067E064806340634002006310627062F06CC064806CC06CC",  // route under radio coverage
    "$!064506460638063106470020067E064806340634",  // coverage view
    "$!06450646063806310647002006270641064206CC",  // horizon view
    "$!064506480642063906CC062A002006CC0627062806CC0020064106310633062A0646062F0647",  // transmitter location
    "$!06270631062A06410627063900200628062706440627062A063100200627063200200632064506CC0646002006280647002006370648063100200645062A064806330637",  // height above average terrain
    "$!0645062F06CC063100200634062806A90647",  // network manager
    "$!064806CC0631062706CC063406AF06310020063406CC",  // object editor
    "$!0645063406270647062F0647002006A906460646062F064700200627064406AF064806CC002006220646062A0646",  // antenna pattern viewer
    "$!06AF063206270631063400200634062806A90647",  // network report
    "$!06460645062706CC06340020067E062E0634002006860646062F06AF062706460647",  // multicast display
    "$!062A0628062F06CC064400200645062A063106CC06A9",  // metric conversion
    "$!06AF063206CC0646064700200647062706CC0020004700500053",  // GPS options
    "$!06AF063206CC0646064700200041005000520053",  // APRS option
    "$!06AF063206CC0646064700200647062706CC0020062706CC0646062A06310646062A",  // internet options
    "$!06AF063206CC0646064700200647062706CC0020062F0627062F0647",  // data options
    "$!062A064806420641",  // stop
};

// The menu command each toolbar button gives (index -1: no array element).
// Button 33 (elevation grid) and 63 (Stop) have their own handling. A
// command whose subsystem is not in this build has no handler yet and the
// button does nothing.
struct ButtonCommand {
  const char* name;
  int index;
};
const ButtonCommand kButtonCommands[kToolbarButtonCount - 1] = {
    {"mnuFileNewNet", -1}, {"mnuFileOpenNet", -1}, {"mnuFileSaveAll", -1}, {"mnuFileSaveNet", -1},
    {"mnuFileNet", -1}, {"mnuFileUnit", -1}, {"mnuFileOpenMap", -1}, {"mnuFileSaveMap", -1},
    {"mnuFileMap", -1}, {"mnuFileMapPrev", -1}, {"mnuFileMapNext", -1}, {"mnuFileNewPic", -1},
    {"mnuFileOpenPic", -1}, {"mnuFileSavePic", -1}, {"mnuFilePic", -1}, {"mnuFilePrint", -1},
    {"mnuEditCopy", -1}, {"mnuEditPaste", -1}, {"mnuEditPasteNew", -1}, {"mnuEditMerge", -1},
    {"mnuGRll", -1}, {"mnuCircle", -1}, {"mnuObjects", 5}, {"mnuRot", -1},
    {"mnuFlood", -1}, {"mnuStrat", -1}, {"mnuContour", -1}, {"mnuGrey", -1},
    {"mnuShadow", -1}, {"mnuPicScale", -1}, {"mnuCorners", -1}, {"mnuFixmap", -1},
    {"mnuFitMapUnits", -1}, {"", -1}, {"mnuViewWorld", -1}, {"mnuPeak", -1},
    {"mnuLow", -1}, {"mnuShowNet", 0}, {"mnuShowNet", 1}, {"mnuViewHideNet", -1},
    {"mnuViewFlight", -1}, {"mnuViewFull", -1}, {"mnuRadioLink", -1}, {"mnuCov", 0},
    {"mnuCov", 1}, {"mnuCov", 2}, {"mnuCov", 3}, {"mnuCov", 5},
    {"mnuCov", 6}, {"mnuVisualCoverage", -1}, {"mnuHorizon", -1}, {"mnuFox", -1},
    {"mnuHaat", -1}, {"mnuManager", -1}, {"mnuObject", -1}, {"mnuAntenna", -1},
    {"mnuReport", -1}, {"mnuMonitor", -1}, {"mnuMetric", -1}, {"mnuGPS", -1},
    {"mnuAPRS", -1}, {"mnuPreferences", -1}, {"mnuData", -1}};
constexpr int kElevationGridButton = 33;
constexpr int kPreviousMapButton = 9;
constexpr int kNextMapButton = 10;

QPointer<frmMain> g_instance;

QString ArrayName(const char* name, int index) { return core::CommandElementName(QString::fromLatin1(name), index); }


// Runs a whole event handler: an exception never leaves it (it would unwind
// through the window system's event loop); it is reported on the standard
// error and the handler counts as done. Returns false when one was caught.
template <typename F>
bool Handler(const char* name, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zvwirn: %s failed: %s\n", name, e.what());
  } catch (...) {
    std::fprintf(stderr, "zvwirn: %s failed\n", name);
  }
  return false;
}

int ToPixels(int twips) { return twips / kTwipsPerPixel; }

// The drawn pictures compiled in (mainwindow/ui/icons, made by its tool).
QPixmap ButtonFace(int k) {
  return QPixmap(QStringLiteral(":/mainwindow/button_%1.png").arg(k, 2, 10, QLatin1Char('0')));
}

// Faces of the previous-map and next-map buttons: 0 previous active, 1 next
// active, 2 previous inactive, 3 next inactive.
QPixmap MapHistoryFace(int16_t picture) {
  if (picture < 0 || picture > 3) return QPixmap();
  return QPixmap(QStringLiteral(":/mainwindow/maphistory_%1.png").arg(picture));
}

}  // namespace

std::array<int16_t, kToolbarButtonCount + 1>& ToolbarVisibility() {
  static std::array<int16_t, kToolbarButtonCount + 1> flags = [] {
    std::array<int16_t, kToolbarButtonCount + 1> f;
    f.fill(-1);
    return f;
  }();
  return flags;
}

void SetToolbarVisibility(const QString& actBut) {
  auto& flags = ToolbarVisibility();
  flags.fill(-1);
  const QString s = actBut.size() == kToolbarButtonCount ? actBut : QString::fromLatin1(kDefaultToolbarString);
  auto apply = [&](QChar c, size_t entry) {
    // "1" turns the entry on, any other number off; a character that is no number leaves it on.
    if (c.isDigit()) flags[entry] = c == QLatin1Char('1') ? -1 : 0;
  };
  for (int k = 0; k < kToolbarButtonCount - 1; ++k) apply(s[k], size_t(k));
  apply(s[kToolbarButtonCount - 1], kToolbarButtonCount);
  flags[kToolbarButtonCount - 1] = -1;  // the Stop button is always on
}

QString ToolbarString() {
  const auto& flags = ToolbarVisibility();
  QString s;
  for (size_t k = 0; k < flags.size(); ++k) {
    if (k == kToolbarButtonCount - 1) continue;
    s += flags[k] ? QLatin1Char('1') : QLatin1Char('0');
  }
  return s;
}

bool IsUsablePlace(const WindowPlace& p, const QRect& screenTwips) {
  // Measured from the screen's own corner: from 0, 0 every place on a main
  // screen right of or below another monitor was refused, and the window
  // opened maximised at every start. A top below the screen's bottom would
  // open the window out of sight.
  const int64_t left = int64_t(p.left) - screenTwips.x(), top = int64_t(p.top) - screenTwips.y();
  return p.width > 0 && p.height > 0 && left >= 0 && top >= 0 && left < screenTwips.width() &&
         top < screenTwips.height() && p.height < screenTwips.height();
}

WindowPlace FirstStartPlace(int32_t availableLeft, int32_t availableTop, int32_t availableWidth,
                            int32_t availableHeight) {
  const int32_t w = std::min(availableWidth * 85 / 100, 1400 * kTwipsPerPixel);
  const int32_t h = std::min(availableHeight * 85 / 100, 900 * kTwipsPerPixel);
  return WindowPlace{availableLeft + (availableWidth - w) / 2, availableTop + (availableHeight - h) / 2, w, h};
}

std::vector<QImage> LoadUserIcons(const QString& folder, int nextIndex) {
  std::vector<QImage> icons;
  QStringList files;
  core::ListFilesSorted(folder, QStringLiteral("*.ico"), files, true);
  constexpr int kLastIconIndex = 1022;
  constexpr qint64 kLargestIconFile = 1 << 20;
  for (const QString& file : files) {
    if (nextIndex > kLastIconIndex) break;
    if (QFileInfo(file).size() > kLargestIconFile) continue;
    QImageReader reader(file);
    // The reader's size is the icon directory's, which a PNG stored in the
    // icon need not keep: a 5000 x 5000 PNG in a 100 KB file was decoded
    // whole (0.6 s) before its size refused it. For this read the image
    // reader refuses any picture above 1 MB (512 x 512 at 32 bits) from
    // its header, far above the 32 x 32 an icon may have.
    struct LimitForThisRead {
      const int old = QImageReader::allocationLimit();
      LimitForThisRead() { QImageReader::setAllocationLimit(1); }
      ~LimitForThisRead() { QImageReader::setAllocationLimit(old); }
    };
    QImage image;
    {
      const LimitForThisRead limit;
      image = reader.read();
    }
    if (image.isNull()) continue;
    if (image.width() < 16 || image.width() > 32 || image.height() < 16 || image.height() > 32) continue;
    icons.push_back(image);
    ++nextIndex;
  }
  return icons;
}

frmMain* frmMain::Instance() { return g_instance.data(); }

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  g_instance = this;
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString());
  // 13680 x 9735 twips as designed; the load replaces place and size.
  resize(ToPixels(13680), ToPixels(9735));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildMenus();
  BuildToolbar();
  mdiArea = new QMdiArea(central);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  mdiArea->setBackground(palette().brush(QPalette::Dark));
  mdiArea->viewport()->installEventFilter(this);
  // The menu items' Ctrl keys by their places (TakeMenuKeyByPlace).
  qApp->installEventFilter(this);
  BuildStatusBar();
  layout->addWidget(Picture1);
  layout->addWidget(mdiArea, 1);
  layout->addWidget(Picture2);
  Picture1->setParent(central);
  Picture2->setParent(central);
  setCentralWidget(central);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  connect(Timer1, &QTimer::timeout, this, [this] { Handler("Timer1_Timer", [this] { Timer1_Timer(); }); });
  connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    QWidget* active = w ? w->widget() : nullptr;
    for (const auto& listener : activeChildListeners_) RunGuarded([&] { listener(active); });
  });
  // The tick's own services; the composition adds those of later subsystems.
  TimerServices& t = Timer1Services;
  t.Now = TimeOfDaySeconds;
  // No window procedure of this program takes datagrams: the tick reads them.
  t.WindowProcedureReplaced = [] { return false; };
  t.SplashShown = [] { return core::SplashShown() != 0; };
  t.AnimateSplash = [] {
    if (core::frmSplash* s = core::frmSplash::Loaded()) s->TimerTick(core::JobControl().StatusText);
  };
  t.DarkenLamp = [this](int lamp) {
    if (lamp >= 0 && lamp < 3) Shape2[size_t(lamp)]->setStyleSheet(QStringLiteral("background-color: rgb(0, 96, 0);"));
  };
  t.JobRunning = [] { return core::JobState() != 0; };
  t.PumpEvents = [] { QCoreApplication::processEvents(); };
  t.EventLoopLevel = [] { return QThread::currentThread()->loopLevel(); };
  t.CloseIdleReaderFiles = [] { terrain::CloseIdleReaderFiles(); };
  // The previous-map and next-map items and button faces follow the map
  // history: the items are enabled once it holds a map.
  mapHistoryListener_ = terrain::AddMapHistoryListener([this](const terrain::MapHistoryRecord& history) {
    if (!history.entries.empty()) {
      Item(QStringLiteral("mnuFileMapPrev"))->setEnabled(true);
      Item(QStringLiteral("mnuFileMapNext"))->setEnabled(true);
    }
    const terrain::MapHistoryFaces faces = terrain::MapHistoryButtonFaces(history);
    SetMapHistoryPictures(faces.previous, faces.next);
  });
  // Designed disabled: start-up enables it when it has finished.
  setEnabled(false);
}

frmMain::~frmMain() {
  // A window destroyed while shown is closed by its base's destructor after
  // this window's members are gone; the window area then deactivates its
  // children, which must no longer reach the listeners.
  if (mdiArea) disconnect(mdiArea, nullptr, this, nullptr);
  terrain::RemoveMapHistoryListener(mapHistoryListener_);
  if (&core::CurrentJobUi() == static_cast<core::JobUi*>(this)) core::SetJobUi(nullptr);
  if (core::CurrentShell() == static_cast<core::Shell*>(this)) core::SetShell(nullptr);
  core::SetRecentFilesUi(nullptr);
}

void frmMain::RegisterCommand(const QString& controlName, core::CommandHandler handler) {
  commands_[controlName] = std::move(handler);
}

bool frmMain::HasCommand(const QString& controlName) const {
  const auto it = commands_.find(controlName);
  return it != commands_.end() && it->second;
}

bool frmMain::RunCommand(const QString& controlName, int index) {
  auto it = index >= 0 ? commands_.find(core::CommandElementName(controlName, index)) : commands_.end();
  if (it == commands_.end() || !it->second) it = commands_.find(controlName);
  if (it == commands_.end() || !it->second) return false;
  // A copy: the handler may register commands again while it runs.
  const core::CommandHandler handler = it->second;
  handler(index);
  return true;
}

void frmMain::AddChild(QWidget* child) {
  // A child window without a layout has no size hint, and the window area
  // would shrink it to its title bar: keep the size the child set itself.
  const QSize wanted = child->size();
  QMdiSubWindow* w = mdiArea->addSubWindow(child);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->installEventFilter(this);  // the keys of a minimised child
  // The child's window menu brings the platform's keys (its close key is
  // Ctrl+W here, the world map's): a key bound twice runs neither command,
  // so the main menu keeps its keys and the child keeps Ctrl+F4 and the rest.
  QList<QAction*> own = w->actions();
  if (QMenu* menu = w->systemMenu()) own += menu->actions();
  for (QAction* action : own) {
    QList<QKeySequence> keys = action->shortcuts();
    const auto taken = [this](const QKeySequence& key) {
      for (const auto& [name, item] : items_)
        if (item && item->shortcuts().contains(key)) return true;
      return false;
    };
    if (keys.removeIf(taken) > 0) action->setShortcuts(keys);
  }
  w->show();
  if (!child->sizeHint().isValid() && !wanted.isEmpty()) {
    // Shown maximised (another window is): the size to restore to is the one
    // it had when it was shown, the shrunk title bar; give it its own size
    // first, then maximise it again.
    const bool maximised = w->isMaximized();
    if (maximised) w->showNormal();
    // The window area placed the shrunk window; a right-to-left area placed
    // it by its right edge, which must stay where it is when it grows, or the
    // window reaches past the area's right side.
    const QRect placed = w->geometry();
    w->resize(wanted + (w->size() - child->size()));
    int left = mdiArea->isRightToLeft() ? placed.right() + 1 - w->width() : placed.left();
    // Grown, it may no longer fit where the area placed it: it is kept inside
    // the area, its left side (with the title bar's buttons) first.
    const int room = mdiArea->viewport()->width() - w->width();
    left = std::max(0, std::min(left, room));
    w->move(left, placed.top());
    if (maximised) w->showMaximized();
  }
}

std::vector<QWidget*> frmMain::Children() const {
  std::vector<QWidget*> children;
  for (QMdiSubWindow* w : mdiArea->subWindowList(QMdiArea::CreationOrder))
    if (w->widget()) children.push_back(w->widget());
  return children;
}

QWidget* frmMain::ActiveChild() const {
  QMdiSubWindow* w = mdiArea->activeSubWindow();
  return w ? w->widget() : nullptr;
}

void frmMain::AddActiveChildListener(std::function<void(QWidget*)> listener) {
  activeChildListeners_.push_back(std::move(listener));
}

// The size grip's picture, never a grab of the grip: a grab of a hidden
// widget sends the main window's pending resize events, and one asked for
// from inside a child window's resize began that resize again without end
// (Window > Cascade after a maximised picture).
QPixmap frmMain::SizeGripPicture() const {
  const QLabel* picture = Picture3[3] ? Picture3[3]->findChild<QLabel*>() : nullptr;
  return picture ? picture->pixmap() : QPixmap();
}

QString frmMain::ProjectFileName() const {
  return MainWindowPorts().NetworkFileName ? MainWindowPorts().NetworkFileName() : QString();
}

QString frmMain::StatusLabelText() const { return Label1->text(); }

void frmMain::AddJobLockListener(std::function<void(bool)> listener) { jobLockListeners_.push_back(std::move(listener)); }

void frmMain::AddCursorListener(std::function<void(float, float, bool)> listener) {
  cursorListeners_.push_back(std::move(listener));
}

void frmMain::SetCursorPosition(float longitude, float latitude, bool scroll) {
  if (core::JobState() > 0) return;
  RunGuarded([&] {
    const pictures::CursorReadoutText r =
        pictures::CursorReadout(longitude, latitude, core::ProgramSettings().CursorReadoutFlags);
    // The position keeps its reading order inside the right-to-left line.
    if (r.Latitude.isEmpty())
      SetProgressLabel(r.Rest);
    else
      SetProgressLabel(core::RightToLeftLine(core::LeftToRightIsolate(r.Latitude) + QStringLiteral("  ") +
                                             core::LeftToRightIsolate(r.Longitude) + QStringLiteral("  ") + r.Rest));
  });
  RunGuarded([&] { DecLat->setText(pictures::SingleText(latitude)); });
  RunGuarded([&] { DecLon->setText(pictures::SingleText(longitude)); });
  for (const auto& listener : cursorListeners_) RunGuarded([&] { listener(longitude, latitude, scroll); });
}

std::vector<frmMain::Control> frmMain::MenuItems() {
  std::vector<Control> items;
  for (const MenuEntry& e : kMenuEntries)
    if (e.kind == Kind::Item) items.push_back({QString::fromLatin1(e.name), e.index});
  items.push_back({QStringLiteral("mnuStop"), -1});
  return items;
}

std::vector<frmMain::Control> frmMain::ToolbarCommands() {
  std::vector<Control> commands;
  for (const ButtonCommand& c : kButtonCommands)
    if (*c.name) commands.push_back({QString::fromLatin1(c.name), c.index});
  return commands;
}

QAction* frmMain::Item(const QString& name) const {
  const auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

void frmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("menuBar"));
  std::vector<QMenu*> stack;
  int topIndex = 0;
  for (const MenuEntry& e : kMenuEntries) {
    const QString caption = QString::fromUtf8(e.caption);
    const QString name = ArrayName(e.name, e.index);
    switch (e.kind) {
      case Kind::TopMenu: {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        menu[e.index] = m;
        const int index = e.index;
        topIndex = index;
        connect(m, &QMenu::aboutToShow, this, [this, index] { menu_Click(index); });
        stack = {m};
        break;
      }
      case Kind::Submenu: {
        QMenu* sm = stack.back()->addMenu(caption);
        sm->setObjectName(name);
        sm->menuAction()->setObjectName(name);
        items_[name] = sm->menuAction();
        stack.push_back(sm);
        break;
      }
      case Kind::EndSubmenu:
        if (stack.size() > 1) stack.pop_back();
        break;
      case Kind::Separator: {
        QAction* a = stack.back()->addSeparator();
        a->setObjectName(name);
        items_[name] = a;
        break;
      }
      case Kind::Item: {
        QAction* a = stack.back()->addAction(caption);
        a->setObjectName(name);
        if (e.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        items_[name] = a;
        // Its key goes the menu's way: see RunItemKey.
        a->setProperty("zvTopMenu", topIndex);
        a->installEventFilter(this);
        // Each item runs the command registered under its name, if any.
        // A job disables the top menus, but Qt still delivers the shortcuts
        // of the items inside them: an item of a disabled top menu does
        // nothing, as its menu could not be opened.
        const QString command = QString::fromLatin1(e.name);
        const int index = e.index;
        QAction* top = stack.front()->menuAction();
        connect(a, &QAction::triggered, this, [this, command, index, top] {
          if (!top->isEnabled()) return;
          Handler(command.toLatin1().constData(), [&] { RunCommand(command, index); });
        });
        break;
      }
    }
  }
  mnuStop = bar->addAction(QString::fromLatin1(kStopCaption));
  mnuStop->setObjectName(QStringLiteral("mnuStop"));
  mnuStop->setEnabled(false);
  items_[QStringLiteral("mnuStop")] = mnuStop;
  connect(mnuStop, &QAction::triggered, this, &frmMain::mnuStop_Click);
  commands_[QStringLiteral("mnuStop")] = [this](int) { mnuStop_Click(); };

  for (int i = 0; i < core::kRecentFileCount; ++i) {
    mnuFileMRU[size_t(i)] = Item(ArrayName("mnuFileMRU", i));
    mnuFileMRU[size_t(i)]->setVisible(false);
  }
  for (const char* n : {"mnuFileMapPrev", "mnuFileMapNext", "mnuSwapWmap"}) Item(QString::fromLatin1(n))->setEnabled(false);
  Item(QStringLiteral("mnuLang"))->setVisible(false);
  for (const char* n : {"mnuViewGrid", "mnuViewToolbar", "mnuViewStatusBar", "mnuMouseCoor", "mnuViewAutoRedraw"})
    Item(QString::fromLatin1(n))->setCheckable(true);
  // The Window menu lists the open child windows after its four commands.
  connect(menu[6], &QMenu::aboutToShow, this, [this] {
    for (QAction* a : menu[6]->actions())
      if (a->property("zvWindowList").toBool()) menu[6]->removeAction(a), a->deleteLater();
    const auto windows = mdiArea->subWindowList();
    if (windows.isEmpty()) return;
    menu[6]->addSeparator()->setProperty("zvWindowList", true);
    int n = 1;
    for (QMdiSubWindow* w : windows) {
      // A title's own '&' is doubled, or the menu would take it for its
      // access-key mark. A title that is a path reads left to right whole,
      // as in its title bar.
      QString title = core::PathTitleDisplayText(w->windowTitle());
      QAction* a = menu[6]->addAction(QStringLiteral("&%1 %2").arg(n++).arg(title.replace(QLatin1Char('&'), QStringLiteral("&&"))));
      a->setProperty("zvWindowList", true);
      a->setCheckable(true);
      a->setChecked(w == mdiArea->activeSubWindow());
      connect(a, &QAction::triggered, this, [this, w] { mdiArea->setActiveSubWindow(w); });
    }
  });
}

void frmMain::BuildToolbar() {
  Picture1 = new QWidget(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setFixedHeight(ToPixels(405));
  Picture1->setMouseTracking(true);
  Picture1->installEventFilter(this);
  Line1 = new QFrame(Picture1);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Sunken);
  for (int k = 0; k < kToolbarButtonCount; ++k) {
    auto* b = new QLabel(Picture1);
    b->setObjectName(ArrayName("Image1", k));
    b->setPixmap(k == kPreviousMapButton ? MapHistoryFace(2) : k == kNextMapButton ? MapHistoryFace(3) : ButtonFace(k));
    b->setFixedSize(16, 16);
    b->setToolTip(QString::fromLatin1(kButtonTips[k]));
    b->setMouseTracking(true);
    b->hide();
    b->installEventFilter(this);
    Image1[size_t(k)] = b;
  }
  // The hover frame: 0 and 1 in the highlight colour, 2 and 3 in the shadow colour.
  for (int i = 0; i < 4; ++i) {
    auto* l = new QFrame(Picture1);
    l->setObjectName(ArrayName("Line2", i));
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, i < 2 ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
    l->setPalette(pal);
    l->hide();
    Line2[size_t(i)] = l;
  }
  Label4 = new QLabel(QString::fromLatin1(kLandCover), Picture1);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setFrameShape(QFrame::Box);
  Label4->setAutoFillBackground(true);
  Label4->setMargin(1);
  Label4->hide();
  Label4->installEventFilter(this);
  smallzv = new QLabel(Picture1);
  smallzv->setObjectName(QStringLiteral("smallzv"));
  smallzv->setPixmap(QPixmap(QStringLiteral(":/mainwindow/smallzv.png")));
  smallzv->hide();
  DecLat = new QLabel(QStringLiteral("0"), Picture1);
  DecLat->setObjectName(QStringLiteral("DecLat"));
  DecLat->hide();
  DecLon = new QLabel(QStringLiteral("0"), Picture1);
  DecLon->setObjectName(QStringLiteral("DecLon"));
  DecLon->hide();
}

void frmMain::BuildStatusBar() {
  Picture2 = new QWidget(this);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  Picture2->setFixedHeight(ToPixels(300));
  // Design places in twips, relative to their containers; the status bar
  // keeps its design order from the left.
  Picture2->setLayoutDirection(Qt::LeftToRight);
  auto panel = [this](int i, int x, int y, int w, int h, bool border) {
    auto* p = new QFrame(Picture2);
    p->setObjectName(ArrayName("Picture3", i));
    p->setGeometry(ToPixels(x), ToPixels(y), ToPixels(w), ToPixels(h));
    if (border) p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture3[size_t(i)] = p;
    return p;
  };
  QFrame* lamps = panel(0, 0, 30, 1550, 270, true);
  const char* lampCaptions[3] = {"GPS", kTransmitter, kReceiver};
  const int lampLabelX[3] = {15, 585, 1065}, lampLabelW[3] = {450, 420, 435}, lampX[3] = {370, 820, 1300};
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(QString::fromLatin1(lampCaptions[i]), lamps);
    l->setObjectName(ArrayName("Label3", i));
    l->setGeometry(ToPixels(lampLabelX[i]), 0, ToPixels(lampLabelW[i]), ToPixels(195) + 2);
    QFont f = l->font();
    f.setPointSize(7);
    l->setFont(f);
    Label3[size_t(i)] = l;
    auto* s = new QFrame(lamps);
    s->setObjectName(ArrayName("Shape2", i));
    s->setGeometry(ToPixels(lampX[i]), ToPixels(30), ToPixels(135), ToPixels(150));
    s->setStyleSheet(QStringLiteral("background-color: rgb(160, 0, 0);"));
    Shape2[size_t(i)] = s;
  }
  QFrame* text = panel(1, 1575, 30, 3135, 270, true);
  Label1 = new QLabel(QString::fromLatin1(kReadyDesign), text);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(1, 0);
  Shape1[1] = new QFrame(text);
  Shape1[1]->setObjectName(QStringLiteral("Shape1(1)"));
  Shape1[1]->setGeometry(ToPixels(480), ToPixels(20) + 1, ToPixels(2475), ToPixels(180));
  Shape1[1]->setStyleSheet(QStringLiteral("QFrame { background: white; border: 1px solid palette(highlight); }"));
  Shape1[0] = new QFrame(text);
  Shape1[0]->setObjectName(QStringLiteral("Shape1(0)"));
  Shape1[0]->setGeometry(ToPixels(480), ToPixels(20) + 1, ToPixels(735), ToPixels(180));
  Shape1[0]->setStyleSheet(QStringLiteral("QFrame { background: rgb(0, 0, 255); border: 1px solid palette(highlight); }"));
  Shape1[0]->hide();
  Shape1[1]->hide();
  QFrame* message = panel(2, 4800, 30, 2655, 270, true);
  Label2 = new QLabel(QStringLiteral("-"), message);
  Label2->setObjectName(QStringLiteral("Label2"));
  // Plain text: the line shows texts from outside (an APRS station's
  // comment, a datagram, a file name), which are never read as markup.
  Label2->setTextFormat(Qt::PlainText);
  Label2->move(1, 0);
  Label2->setStyleSheet(QStringLiteral("color: rgb(0, 96, 0);"));
  // The size grip: its picture, the diagonal pointer; shown by the layout
  // while the window is in the normal state.
  QFrame* grip = panel(3, 8280, 40, 240, 240, false);
  auto* gripPicture = new QLabel(grip);
  gripPicture->setPixmap(QPixmap(QStringLiteral(":/mainwindow/grip.png")));
  gripPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
  grip->resize(16, 16);
  grip->setCursor(Qt::SizeFDiagCursor);
  grip->installEventFilter(this);
  grip->hide();
  for (QLabel* l : Label3) l->installEventFilter(this);
}

void frmMain::showEvent(QShowEvent* event) {
  if (!loaded_) {
    loaded_ = true;
    RunGuarded([this] { MDIForm_Load(); });
  }
  QMainWindow::showEvent(event);
}

void frmMain::MDIForm_Load() {
  core::TranslateForm(this);
  RunGuarded([this] {
    QString title = core::TextState().ProgramTitle.isEmpty() ? QStringLiteral("Zavrel") : core::TextState().ProgramTitle;
    core::SetControlCaption(this, title);
  });
  RunGuarded([this] {
    HelpFilePath = core::ProgramFolder() + QLatin1Char('/') + core::TextState().HelpFileName;
  });
  RunGuarded([this] {
    auto readInt = [](const char* key) {
      return core::RoundHalfEven(core::LeadingNumber(MainWindowSetting(key)));
    };
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = s ? s->geometry() : QRect(0, 0, 1280, 800);
    WindowPlace place{readInt("MainLeft"), readInt("MainTop"), readInt("MainWidth"), readInt("MainHeight")};
    // The first start (no place stored yet) opens at a size to work in,
    // rather than the small default place.
    const bool firstStart = !MainWindowPlaceIsStored();
    if (firstStart) {
      const QRect a = s ? s->availableGeometry() : screenRect;
      place = FirstStartPlace(a.x() * kTwipsPerPixel, a.y() * kTwipsPerPixel, a.width() * kTwipsPerPixel,
                              a.height() * kTwipsPerPixel);
    }
    // A place saved on a screen that is gone, reaching past the current
    // screens, or with the title bar above the inner rectangle off the work
    // area, is not reused.
    const QRect pixels(ToPixels(place.left), ToPixels(place.top), ToPixels(place.width), ToPixels(place.height));
    const QRect screenTwips(screenRect.x() * kTwipsPerPixel, screenRect.y() * kTwipsPerPixel,
                            screenRect.width() * kTwipsPerPixel, screenRect.height() * kTwipsPerPixel);
    if (IsUsablePlace(place, screenTwips) &&
        core::InnerPlaceIsOnScreens(pixels, this)) {
      ChildState = 0;
    } else {
      place = WindowPlace{};
      ChildState = 2;
    }
    setGeometry(ToPixels(place.left), ToPixels(place.top), ToPixels(place.width), ToPixels(place.height));
    if (ChildState == 2) setWindowState(windowState() | Qt::WindowMaximized);
  });
  ButtonHomeLeft.fill(0);
  ButtonHomeTop.fill(0);
  RunGuarded([] { SetToolbarVisibility(MainWindowSetting("ActBut")); });
  RunGuarded([this] {
    for (const char* n : {"mnuViewGrid", "mnuViewToolbar", "mnuViewStatusBar", "mnuMouseCoor"})
      Item(QString::fromLatin1(n))->setChecked(true);
    const QString redraw = MainWindowSetting("NetAutoRedraw");
    Item(QStringLiteral("mnuViewAutoRedraw"))->setChecked(redraw.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                                                          (redraw.toDouble() != 0));
  });
  RunGuarded([this] {
    UserIcons = LoadUserIcons(core::ProgramFolder() + QStringLiteral("/icon"), kBuiltInUnitIcons);
    for (const QImage& icon : UserIcons) MainWindowPorts().AddUnitIcon(icon);
  });
  HoverButtonState = -1;
  // One built-in language here: no language table, the submenu stays hidden.
  RunGuarded([this] { LoadLanguageMenu(QStringList(), core::TextState().LanguageIndex); });
  RunGuarded([this] { setWindowIcon(QIcon(smallzv->pixmap())); });
  RunGuarded([this] { FitLamps(); });
  MDIForm_Resize();
}

// The translated lamp captions are wider than their design places: each lamp
// follows its caption, and the panels after the lamp panel move along.
void frmMain::FitLamps() {
  int x = 1;
  for (size_t i = 0; i < Label3.size(); ++i) {
    Label3[i]->adjustSize();
    Label3[i]->move(x, std::max(0, (Picture3[0]->height() - Label3[i]->height()) / 2));
    x += Label3[i]->width() + 2;
    Shape2[i]->move(x, (Picture3[0]->height() - Shape2[i]->height()) / 2);
    x += Shape2[i]->width() + 6;
  }
  Picture3[0]->resize(std::max(Picture3[0]->width(), x), Picture3[0]->height());
  Label1->adjustSize();
  Label2->adjustSize();
}

void frmMain::MDIForm_Resize() {
  if (isMinimized()) {
    RunGuarded([this] { menu_Click(0); });
    return;
  }
  const int16_t jobState = core::JobState();
  const auto& flags = ToolbarVisibility();
  ToolbarFlowInput in;
  for (size_t k = 0; k < flags.size(); ++k) in.enabled[k] = flags[k] != 0;
  in.jobState = jobState;
  in.innerWidthTwips = Picture1->width() * kTwipsPerPixel;
  in.twipsPerPixel = kTwipsPerPixel;
  // The switch sizes itself to its text for the flow.
  Label4->adjustSize();
  in.switchWidth = Label4->width();
  in.switchHeight = Label4->height();
  const ToolbarFlow flow = FlowToolbar(in);
  Line1->setGeometry(0, 0, width(), 2);
  for (size_t i = 0; i < flow.separators.size(); ++i) {
    if (i >= Line3.size()) {
      auto* l = new QFrame(Picture1);
      l->setObjectName(ArrayName("Line3", int(Line3.size())));
      l->setFrameShape(QFrame::VLine);
      l->setFrameShadow(QFrame::Sunken);
      Line3.push_back(l);
    }
    Line3[i]->setGeometry(flow.separators[i].x - 1, flow.separators[i].y - 2, 3, 20);
    Line3[i]->show();
  }
  for (size_t i = flow.separators.size(); i < Line3.size(); ++i) Line3[i]->hide();
  for (int k = 0; k < kToolbarButtonCount; ++k) {
    QLabel* b = Image1[size_t(k)];
    if (flow.placed[size_t(k)]) {
      ButtonHomeLeft[size_t(k)] = flow.left[size_t(k)];
      ButtonHomeTop[size_t(k)] = flow.top[size_t(k)];
      b->move(flow.left[size_t(k)], flow.top[size_t(k)]);
    }
    b->setVisible(flow.visible[size_t(k)]);
  }
  QPalette pal = Label4->palette();
  pal.setColor(QPalette::Window, terrain::TerrainState().UseLandCover ? QColor(160, 255, 160) : QColor(255, 160, 140));
  Label4->setPalette(pal);
  if (flow.switchVisible) {
    Label4->move(flow.switchLeft, flow.switchTop);
    Label4->show();
  } else {
    Label4->hide();
  }
  Picture1->setFixedHeight(flow.stripHeight);
  // Status bar panels, in twips.
  const int w = std::max(1000, core::RoundHalfEven((width() * kTwipsPerPixel - 140 - Picture3[0]->width() * kTwipsPerPixel -
                                                    Picture3[3]->width() * kTwipsPerPixel) / 2.0));
  Picture3[3]->setVisible(!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)));
  Picture3[1]->setGeometry(Picture3[0]->x() + Picture3[0]->width(), Picture3[1]->y(), ToPixels(w), Picture3[1]->height());
  Picture3[2]->setGeometry(Picture3[1]->x() + Picture3[1]->width(), Picture3[2]->y(), ToPixels(w), Picture3[2]->height());
  Picture3[3]->move(width() - Picture3[3]->width() - ToPixels(140), Picture3[3]->y());
  Shape1[1]->resize(std::max(1, Picture3[1]->width() - Shape1[1]->x() - ToPixels(80)), Shape1[1]->height());
  FitStatusLabel(Label1);
  FitStatusLabel(Label2);
  Picture1->update();
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (loaded_) RunGuarded([this] { MDIForm_Resize(); });
}

namespace {
// The window library's mouse-button code of an event: 1 left, 2 right, 4 middle.
int ButtonCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

// How much of a child's title bar, in pixels, keeps it in reach of the
// pointer (all of a narrower one).
constexpr int kTitleInReach = 48;
}  // namespace

void frmMain::KeepChildrenInReach() {
  // A child whose title bar the shrunk area no longer shows is moved in, at
  // its own size, as far as the area allows: one larger than the area keeps
  // its title bar and its top-left corner in it. The area has no scroll bars,
  // so a child left beyond it could be reached neither by the pointer nor by
  // scrolling. A child the user left partly outside with its title bar in
  // reach stays where it is.
  const QRect area = mdiArea->viewport()->rect();
  if (area.isEmpty()) return;
  for (QMdiSubWindow* w : mdiArea->subWindowList()) {
    if (w->isHidden() || w->isMaximized() || area.contains(w->geometry())) continue;
    QRect r = w->geometry();
    const int title = std::max(1, w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w));
    const QRect strip(r.topLeft(), QSize(r.width(), title));
    const QRect seen = strip.intersected(area);
    if (seen.height() == strip.height() && seen.width() >= std::min(r.width(), kTitleInReach)) continue;
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    if (r.topLeft() != w->pos()) w->move(r.topLeft());
  }
}

bool frmMain::TakeMenuKeyByPlace(QKeyEvent* key) {
  // Qt matches a menu item's key by the character the layout gives: with a
  // layout of another script and no Latin one beside it (a Persian layout
  // alone) Ctrl and the S key is Ctrl and seen, and no item's key. Such a
  // key reaches the window unmatched; the letter of its place names the item
  // (a Latin layout's own letters were matched, or are no item's key). Only
  // while this window is the active one, as its items' keys are.
  if (QApplication::activeWindow() != this) return false;
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (!(modifiers & Qt::ControlModifier)) return false;
  const int16_t place = core::VirtualKeyCodeOf(*key);
  if (place < 'A' || place > 'Z' || key->key() == place) return false;
  // A text box with the focus keeps its own editing keys (select all, copy,
  // cut, paste, undo, redo): with a Latin layout they win over the menu's, so
  // with a Persian one they do not run the menu's either (Ctrl and the V key
  // in a box pasted a picture). The box's other Ctrl keys reach the menu.
  const QWidget* focus = QApplication::focusWidget();
  const bool inTextBox = qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
                         qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus);
  if (inTextBox && std::strchr("ACVXYZ", place)) return false;
  const QKeySequence wanted(QKeyCombination(modifiers, Qt::Key(place)));
  for (const auto& [name, item] : items_) {
    if (!item || !item->isEnabled() || !item->shortcuts().contains(wanted)) continue;
    RunItemKey(item);
    return true;
  }
  return false;
}

void frmMain::RunItemKey(QAction* item) {
  // An item's key runs it as choosing it from its menu does: its top menu is
  // opened first, which closes the floating tool windows (F8 and then F9 left
  // the modeless map properties under the modal proposal, both editing the
  // one pending map, where the menus showed only the proposal). An item of a
  // disabled top menu does nothing, as its menu could not be opened.
  QAction* top = nullptr;
  const auto m = menu.find(item->property("zvTopMenu").toInt());
  if (m != menu.end()) top = m->second->menuAction();
  if (top && top->isEnabled()) RunGuarded([&] { menu_Click(m->first); });
  item->trigger();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Shortcut && watched->property("zvTopMenu").isValid()) {
    auto* item = qobject_cast<QAction*>(watched);
    if (item && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
      RunItemKey(item);
      return true;
    }
  }
  if (type == QEvent::KeyPress && watched->isWidgetType() && TakeMenuKeyByPlace(static_cast<QKeyEvent*>(event)))
    return true;
  if (type == QEvent::Resize && mdiArea && watched == mdiArea->viewport()) {
    RunGuarded([this] { KeepChildrenInReach(); });
    return QMainWindow::eventFilter(watched, event);
  }
  if (type == QEvent::KeyPress && !forwardingKey_) {
    // A minimised child stays the active window with its frame holding the
    // keyboard, and the frame lets every key pass it by (it takes keys only
    // while moved or sized from its window menu, when it holds the mouse):
    // the child's window takes them, as when it is shown (a picture window's
    // switching keys, Space and S over a job).
    auto* frame = qobject_cast<QMdiSubWindow*>(watched);
    if (frame && frame->isMinimized() && frame->widget() && QWidget::mouseGrabber() != frame) {
      forwardingKey_ = true;
      const bool taken = QCoreApplication::sendEvent(frame->widget(), event) && event->isAccepted();
      forwardingKey_ = false;
      if (taken) return true;
    }
  }
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                     type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
  if (!mouse) return QMainWindow::eventFilter(watched, event);
  auto* me = static_cast<QMouseEvent*>(event);
  const QPoint pos = me->position().toPoint();
  if (watched == Label4) {
    // A click as the window library counts one: a double click turned the
    // switch twice, a right click or a press taken back turned it.
    if (core::IsClickRelease(watched, event)) Handler("Label4_Click", [this] { Label4_Click(); });
    return type != QEvent::MouseMove;
  }
  for (int i = 0; i < 3; ++i) {
    if (watched == Label3[size_t(i)] && type == QEvent::MouseButtonDblClick) {
      Handler("Label3_DblClick", [this, i] { Label3_DblClick(i); });
      return true;
    }
  }
  if (watched == Picture3[3]) {
    const float x = float(pos.x() * kTwipsPerPixel), y = float(pos.y() * kTwipsPerPixel);
    if (type == QEvent::MouseButtonPress) Handler("Picture3_MouseDown", [&] { Picture3_MouseDown(3, x, y); });
    if (type == QEvent::MouseButtonRelease) Handler("Picture3_MouseUp", [&] { Picture3_MouseUp(3, x, y); });
    return true;
  }
  if (watched == Picture1) {
    if (type == QEvent::MouseMove)
      Handler("Picture1_MouseMove", [&] { Picture1_MouseMove(ButtonCode(me->buttons()), pos.x(), pos.y()); });
    else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
      Handler("Picture1_MouseDown", [&] { Picture1_MouseDown(ButtonCode(me->button()), pos.x(), pos.y()); });
    else
      Handler("Picture1_MouseUp", [&] { Picture1_MouseUp(ButtonCode(me->button()), pos.x(), pos.y()); });
    return true;
  }
  for (int k = 0; k < kToolbarButtonCount; ++k) {
    if (watched != Image1[size_t(k)]) continue;
    // The image moves by a pixel while pressed: positions are taken against its home.
    const QPoint p = Image1[size_t(k)]->mapTo(Picture1, pos) -
                     QPoint(ButtonHomeLeft[size_t(k)], ButtonHomeTop[size_t(k)]);
    if (type == QEvent::MouseMove)
      Handler("Image1_MouseMove", [&] { Image1_MouseMove(k, ButtonCode(me->buttons()), p.x(), p.y()); });
    else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
      Handler("Image1_MouseDown", [&] { Image1_MouseDown(k, ButtonCode(me->button())); });
    else
      Handler("Image1_MouseUp", [&] { Image1_MouseUp(k, ButtonCode(me->button()), p.x(), p.y()); });
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool frmMain::Shown(int k) const { return k >= 0 && k < kToolbarButtonCount && !Image1[size_t(k)]->isHidden(); }

void frmMain::DrawHoverFrame(int k, bool sunken) {
  const int32_t l = ButtonHomeLeft[size_t(k)], t = ButtonHomeTop[size_t(k)];
  const auto lines = HoverFrame(l, t, 16, 16, sunken);
  for (size_t i = 0; i < 4; ++i) {
    const FrameLine& f = lines[i];
    Line2[i]->setGeometry(f.x1, f.y1, std::max(1, f.x2 - f.x1 + 1), std::max(1, f.y2 - f.y1 + 1));
    Line2[i]->show();
    Line2[i]->raise();
  }
  Image1[size_t(k)]->move(sunken ? l + 1 : l, sunken ? t + 1 : t);
}

void frmMain::Image1_MouseMove(int index, int button, int x, int y) {
  if (index >= 0 && !PointerOnButton(x, y, 16, 16)) index = -1;
  if (index >= 0) {
    if (Shown(index) && !(index == HoverButton && button == HoverButtonState)) {
      if (HoverButton >= 0 && HoverButton != index)
        Image1[size_t(HoverButton)]->move(ButtonHomeLeft[size_t(HoverButton)], ButtonHomeTop[size_t(HoverButton)]);
      DrawHoverFrame(index, button != 0);
    }
  } else if (HoverButton >= 0) {
    Image1[size_t(HoverButton)]->move(ButtonHomeLeft[size_t(HoverButton)], ButtonHomeTop[size_t(HoverButton)]);
    for (QFrame* l : Line2) l->hide();
  }
  HoverButton = int16_t(index);
  HoverButtonState = int16_t(button);
}

void frmMain::Image1_MouseDown(int index, int /*button*/) { Image1_MouseMove(index, 1, 0, 0); }

void frmMain::Image1_MouseUp(int index, int /*button*/, int x, int y) {
  Image1_MouseMove(index, 0, x, y);
  int k = HoverButton;
  // While a job runs only the Stop button answers.
  if (core::JobState() > 0 && k != kStopButton) k = -1;
  if (k < 0) return;
  Image1_MouseMove(-1, 0, 0, 0);
  RunButtonCommand(k);
}

void frmMain::Picture1_MouseMove(int button, int x, int y) {
  std::array<bool, kToolbarButtons> shown{};
  for (int k = 0; k < kToolbarButtonCount; ++k) shown[size_t(k)] = Shown(k);
  const int k = ToolbarHitTest(x, y, ButtonHomeLeft, ButtonHomeTop, shown);
  Image1_MouseMove(k, button, 0, 0);
}

void frmMain::Picture1_MouseDown(int button, int x, int y) {
  if (button == 2 && core::JobState() == 0) ShowToolbarEditor();
  Picture1_MouseMove(1, x, y);
}

void frmMain::Picture1_MouseUp(int /*button*/, int x, int y) {
  Picture1_MouseMove(0, x, y);
  if (HoverButton >= 0) Image1_MouseUp(HoverButton, 0, 0, 0);
}

void frmMain::Image1_Click(int index) {
  if (index < 0 || index >= kToolbarButtonCount) return;
  Image1_MouseDown(index, 1);
  Image1_MouseUp(index, 1, 0, 0);
}

void frmMain::RunButtonCommand(int k) {
  menu_Click(0);
  if (k == kStopButton) {
    mnuStop_Click();
    return;
  }
  if (k == kElevationGridButton) {
    // Ticks View > elevation and grid (never unticks it) and moves the
    // cursor where it is, which brings up the elevation-grid window.
    Item(QStringLiteral("mnuViewGrid"))->setChecked(true);
    RunGuarded([&] { RunCommand(QStringLiteral("mnuViewGrid")); });
    return;
  }
  if (k < 0 || k >= kStopButton) return;
  const ButtonCommand& command = kButtonCommands[k];
  if (!*command.name) return;
  RunGuarded([&] { RunCommand(QString::fromLatin1(command.name), command.index); });
}

void frmMain::ShowToolbarEditor() {
  frmMenu editor(this);
  core::CentreDialogOverOwner(&editor, this);
  editor.exec();
  MDIForm_Resize();
}

void frmMain::mnuTool_Click() { ShowToolbarEditor(); }

void frmMain::Picture3_MouseDown(int index, float x, float y) {
  if (index != 3) return;
  GripPressX = x;
  GripPressY = y;
}

void frmMain::Picture3_MouseUp(int index, float x, float y) {
  if (index != 3) return;
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  // The window changes size once, at release.
  int w = width(), h = height();
  if (x != GripPressX) w += ToPixels(int(x - GripPressX));
  if (y != GripPressY) h += ToPixels(int(y - GripPressY));
  if (w != width() || h != height()) resize(w, h);
}

void frmMain::Label3_DblClick(int index) {
  // The lamps run the commands of their menu items (Options and Tools),
  // whose menus a job disables while it enables Stop: the GPS options'
  // replay would start a job inside the running one.
  if (mnuStop->isEnabled()) return;
  if (index == 0) RunCommand(QStringLiteral("mnuGPS"));
  else if (index == 1 || index == 2) RunCommand(QStringLiteral("mnuMonitor"));
}

void frmMain::LoadLanguageMenu(const QStringList& names, int16_t languageIndex) {
  QAction* lang = Item(QStringLiteral("mnuLang"));
  if (!lang || lang->isVisible() || languageIndex < 1) return;
  QMenu* sub = lang->menu();
  if (!sub) return;
  if (mnuLanguage.empty()) mnuLanguage.push_back(Item(QStringLiteral("mnuLanguage(1)")));
  for (int i = 1; i < names.size(); ++i) {
    if (size_t(i) > mnuLanguage.size()) {
      QAction* a = sub->addAction(QString());
      a->setObjectName(ArrayName("mnuLanguage", i));
      items_[a->objectName()] = a;
      connect(a, &QAction::triggered, this, [this, i] {
        if (core::JobState() != 0) return;  // its top menu is disabled during a job
        Handler("mnuLanguage", [&] { RunCommand(QStringLiteral("mnuLanguage"), i); });
      });
      mnuLanguage.push_back(a);
    }
    QAction* a = mnuLanguage[size_t(i - 1)];
    a->setText(names[i]);
    a->setCheckable(true);
    a->setChecked(i == languageIndex);
  }
  lang->setVisible(true);
}

void frmMain::SetMapHistoryPictures(int16_t previousPicture, int16_t nextPicture) {
  Image1[kPreviousMapButton]->setPixmap(MapHistoryFace(previousPicture));
  Image1[kNextMapButton]->setPixmap(MapHistoryFace(nextPicture));
}

QString frmMain::SrtmWarningHeading() const {
  // A caption loses a leading "&" and is trimmed.
  auto caption = [](QString c) {
    if (c.startsWith(QLatin1Char('&'))) c.remove(0, 1);
    return c.trimmed();
  };
  const auto options = menu.find(5);
  const QString optionsCaption = options == menu.end() ? QString() : caption(options->second->title());
  return optionsCaption + QStringLiteral(" - ") + caption(Item(QStringLiteral("mnuPreferences"))->text()) +
         QStringLiteral(" - SRTM");
}

void frmMain::Label4_Click() {
  menu_Click(0);
  int16_t& use = terrain::TerrainState().UseLandCover;
  use = use ? 0 : -1;
  MDIForm_Resize();
  terrain::RefreshLandCover(false);
}

void frmMain::menu_Click(int /*index*/) { CloseFloatingToolWindows(); }

bool frmMain::CloseFloatingToolWindows() {
  // Opening any top-level menu closes the floating tool windows. The grid
  // window closed this way leaves View > elevation and grid ticked, so that
  // the next cursor move shows it again.
  QAction* grid = Item(QStringLiteral("mnuViewGrid"));
  const bool gridTicked = grid && grid->isChecked();
  // The object editor only while it takes points from a picture.
  bool objectEntry = false;
  RunGuarded([&] { objectEntry = pictures::PicturePorts().ObjectEntryMode(); });
  using core::ToolWindow;
  core::CloseToolWindows({ToolWindow::Grid, ToolWindow::Link, ToolWindow::MapProperties,
                          ToolWindow::CustomGeoreference});
  const bool editorKept = objectEntry && !core::CloseToolWindows({ToolWindow::ObjectEditor});
  core::CloseToolWindows({ToolWindow::Debug});
  if (grid) grid->setChecked(gridTicked);
  return editorKept;
}

bool frmMain::ObjectEditorKeptOpen() {
  // The floating windows close first; the object editor that took points
  // was asked there, and its No stands: asked again at once, the same
  // question came twice, and a Yes to the second threw away the track the
  // first answer kept.
  bool kept = false;
  RunGuarded([&] { kept = CloseFloatingToolWindows() || !core::CloseToolWindows({core::ToolWindow::ObjectEditor}); });
  return kept;
}

void frmMain::mnuStop_Click() { core::JobState() = 0; }

void frmMain::mnuFileMRU_Click(int index) {
  if (index < 0 || index >= core::kRecentFileCount) return;
  const QString entry = core::RecentFiles()[size_t(index)];
  // The open project (exact comparison) is not opened again; without the
  // network's name the last project opened stands for it.
  const QString current = MainWindowPorts().NetworkFileName ? MainWindowPorts().NetworkFileName()
                                                            : core::ProgramSettings().LastProject;
  if (entry.isEmpty() || entry == current) return;
  // The open project is closed only once the entry has been read.
  core::CorePorts().OpenNetworkFile(entry, true);
}

void frmMain::mnuFileExit_Click() { close(); }

// Options > language: after a question, the program closes as on exit and,
// unless the close was refused or cancelled, starts again in the chosen
// language.
void frmMain::mnuLanguage_Click(int index) {
  if (index == core::TextState().LanguageIndex) return;
  QAction* item = Item(ArrayName("mnuLanguage", index));
  const QString caption = item ? item->text() : QString();
  const QString question = QStringLiteral("Switch to ") + caption + QStringLiteral(" ?\r\n\r\n") +
                           QStringLiteral("** Must close and re-open the program **");
  if (core::ShowMessage(question, core::vbYesNo | core::vbQuestion) != core::vbYes) return;
  close();
  if (ExitCancelled) return;
  RunGuarded([index] { core::SaveLanguageIndex(int16_t(index)); });
  RunGuarded([] { platform::StartProgram(QCoreApplication::applicationFilePath(), {}); });
  if (EndProgram) EndProgram();
}

// Help > contents and search: the user guide in the desktop's viewer for its
// type, or a message naming the file when it is not there.
void frmMain::mnuHelpContents_Click() {
  RunGuarded([this] {
    if (!QFileInfo(HelpFilePath).isFile()) {
      core::ShowMessage(core::ResolveText(kFileWord) + HelpFilePath + core::ResolveText(kNotFound),
                        core::vbExclamation);
      return;
    }
    platform::OpenWithDesktop(HelpFilePath);
  });
}
void frmMain::mnuHelpSearch_Click() { mnuHelpContents_Click(); }

// Help > donate: the main window minimised, the donation page in the browser.
void frmMain::mnuDonate_Click() {
  RunGuarded([this] { setWindowState(windowState() | Qt::WindowMinimized); });
  RunGuarded([this] { platform::OpenWithDesktop(DonationAddress); });
}

// Edit > fit the map to the units: the map-properties window proposes a map
// around the placed units; any failure before it shows ends the command.
void frmMain::mnuFitMapUnits_Click() {
  RunGuarded([] {
    const std::vector<FitUnit> units = MainWindowPorts().UnitsForFit();
    const terrain::ElevationGrid& grid = terrain::TerrainState().ElevationGrid;
    const MapFitToUnits fit = FitMapToUnits(units.data(), int(units.size()), grid.LastX(), grid.LastY());
    if (fit.ok)
      pictures::PicturePorts().ShowFittedMapProperties(
          pictures::MapFitValues{fit.centreLongitude, fit.centreLatitude, -1, -1, double(fit.sizeKm)});
  });
}

void frmMain::mnuViewToolbar_Click() {
  QAction* a = Item(QStringLiteral("mnuViewToolbar"));
  Picture1->setVisible(a->isChecked());
  MDIForm_Resize();
}

void frmMain::mnuViewStatusBar_Click() {
  QAction* a = Item(QStringLiteral("mnuViewStatusBar"));
  Picture2->setVisible(a->isChecked());
}

// Check items: the action has already inverted its tick.
void frmMain::mnuViewAutoRedraw_Click() {}
void frmMain::mnuMouseCoor_Click() {}

void frmMain::mnuWindowCascade_Click() {
  // Every window that is not minimised gets one size, the area less one
  // title bar's step for each other window (at least half the area), and is
  // placed a step lower and further in than the one before, from the right
  // edge (the area lays out right to left); a maximised window is restored
  // first. The area's own cascade sized windows to their size hints, which
  // left every picture window a bare title bar.
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : mdiArea->subWindowList())
    if (!w->isHidden() && !w->isMinimized()) windows.push_back(w);
  if (windows.isEmpty()) return;
  const QRect area = mdiArea->viewport()->rect();
  const int step = std::max(1, style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const int steps = int(windows.size()) - 1;
  const QSize size(std::max(area.width() / 2, area.width() - steps * step),
                   std::max(area.height() / 2, area.height() - steps * step));
  int offset = 0;
  for (QMdiSubWindow* w : windows) {
    if (w->isMaximized()) w->showNormal();
    if (offset + size.height() > area.height() || offset + size.width() > area.width()) offset = 0;
    w->setGeometry(QStyle::visualRect(mdiArea->layoutDirection(), area, QRect(QPoint(offset, offset), size)));
    w->raise();
    offset += step;
  }
}
void frmMain::mnuWindowTileHorizontal_Click() {
  // Tiles stacked one above the other, each as wide as the area. A minimised
  // window stays an icon and takes no share, as the cascade and the
  // vertical tile leave it.
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : mdiArea->subWindowList())
    if (!w->isHidden() && !w->isMinimized()) windows.push_back(w);
  if (windows.isEmpty()) return;
  const int h = mdiArea->viewport()->height() / int(windows.size());
  int y = 0;
  for (QMdiSubWindow* w : windows) {
    w->showNormal();
    w->setGeometry(0, y, mdiArea->viewport()->width(), h);
    y += h;
  }
}
void frmMain::mnuWindowTileVertical_Click() { mdiArea->tileSubWindows(); }
void frmMain::mnuWindowArrangeIcons_Click() {
  // The minimised windows side by side along the area's foot; a row that is
  // full goes on in the row above, so none lies past the area's edge.
  const int areaWidth = mdiArea->viewport()->width();
  int x = 0, rowFoot = mdiArea->viewport()->height(), rowHeight = 0;
  for (QMdiSubWindow* w : mdiArea->subWindowList()) {
    if (!w->isMinimized()) continue;
    if (x > 0 && x + w->width() > areaWidth) {
      x = 0;
      rowFoot -= rowHeight;
      rowHeight = 0;
    }
    w->move(x, rowFoot - w->height());
    x += w->width();
    rowHeight = std::max(rowHeight, w->height());
  }
}

void frmMain::ClearPictureOverlays() { pictures::ClearPictureOverlays(); }

void frmMain::Timer1_Timer() {
  // Qt does not fire a timer again while its handler runs. A window opened
  // inside this tick (a command taken by a drain's event pump) would stop
  // every tick while it is open; re-armed here, its event loop still gets
  // the ticks, which the tick's own rule lets run.
  if (Timer1->isActive()) Timer1->start();
  RunTimerTick(TimerState(), Timer1Services);
}

void frmMain::keyPressEvent(QKeyEvent* event) {
  // Escape stops a running job, as it does in a picture window.
  if (event->key() == Qt::Key_Escape && core::JobState() > 0) {
    core::JobState() = 0;
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (endingUnasked_) {
    // The end is under way; the window stays until the loops have ended,
    // and whoever closed it (the language switch, the updater's hand-over)
    // starts nothing.
    ExitCancelled = true;
    event->ignore();
    return;
  }
  // A close handling that failed half-way refuses the close: nothing the user
  // may still want to save is thrown away.
  bool cancel = true;
  if (!Handler("MDIForm_QueryUnload", [&] { cancel = MDIForm_QueryUnload(); })) ExitCancelled = true;
  if (cancel) event->ignore();
  else event->accept();
}

void frmMain::TerminationRequested() {
  if (endingUnasked_) return;
  const int signal = platform::TerminationSignal();
  EndUnasked(signal > 0 ? 128 + signal : 1);
}

bool frmMain::CommitSessionData(bool interactionAllowed) {
  sessionEnding_ = false;
  if (endingUnasked_) return false;
  if (mnuStop->isEnabled() && core::JobState() != 0) {
    // As the close box: a running job is only stopped; it ends through its
    // own loop, its files whole and its temporaries removed. Where the
    // session manager lets the program ask, the logout is cancelled as the
    // close box cancels its close: going on, it ended the program with the
    // project's changes neither offered nor saved.
    core::JobState() = 0;
    if (interactionAllowed) return true;
  } else if (interactionAllowed && core::StartupState().StartupFinished) {
    // The object editor asks first, as at the close box: its list is in no
    // file until saved, and the logout went on past it and lost the track.
    // Kept open by its answer, it cancels the logout as the offer's cancel does.
    if (ObjectEditorKeptOpen()) return true;
    bool cancelled = false;
    RunGuarded([&cancelled] { cancelled = MainWindowPorts().OfferProjectSave(); });
    if (cancelled) return true;
  }
  sessionEnding_ = true;
  return false;
}

bool frmMain::SessionEnds() {
  if (!sessionEnding_ || endingUnasked_) return false;
  EndUnasked(0);
  return true;
}

void frmMain::EndUnasked(int status) {
  endingUnasked_ = true;
  platform::EndProcessAfter(UnaskedEndSeconds, status);
  // Whatever runs is stopped and ends through its own loop: a job, and the
  // frame player, which keeps its state in the job state without a job (Stop
  // is not enabled while a flight plays), so it played on to the hard end.
  if (core::JobState() != 0) core::JobState() = 0;
  Timer1->stop();
  RunGuarded([this] { SaveSettingsOnExit(); });
  // Every event loop ends: a window's wait for an answer at once, as if it
  // were closed without an answer (a message box then gives its cancel
  // button, or none), and one begun later ends as it begins; the program's
  // own loop once the handler it runs (the job) has returned.
  QCoreApplication::exit(status);
}

bool frmMain::MDIForm_QueryUnload() {
  bool cancel = false;
  if (core::JobState() != 0) {
    // Closing while a job runs only stops the job.
    core::JobState() = 0;
    cancel = true;
  } else if (!core::StartupState().StartupFinished) {
    cancel = true;
  } else if (core::ShowMessage(core::ResolveText(kExitQuestion), core::vbYesNo | core::vbQuestion) != core::vbYes) {
    cancel = true;
  } else {
    const bool timerWasRunning = Timer1->isActive();
    Timer1->stop();
    RunGuarded([] { terrain::CloseDirectReaderFiles(); });
    RunGuarded([] { terrain::CloseLandCoverReaderFile(); });
    const QString statusBefore = core::JobControl().StatusText;
    RunGuarded([] { core::SetStatusText(core::ResolveText(kSavingSettings)); });
    RunGuarded([this] { SaveSettingsOnExit(); });
    // The object editor asks whether to close; kept open, it would go with
    // the main window and its list with it: the program goes on instead, as
    // after a cancelled save offer. The clean-up closes the floating windows
    // first in the same order.
    if (ObjectEditorKeptOpen() || CleanNet()) {
      // The program goes on running, so its timer does too, and the status
      // line says again what it said before the exit began (unless the save
      // offer put a text of its own there, such as a file saved).
      cancel = true;
      if (timerWasRunning) Timer1->start();
      if (core::JobControl().StatusText == core::ResolveText(kSavingSettings).trimmed())
        RunGuarded([&statusBefore] { core::SetStatusText(statusBefore); });
    } else {
      RunGuarded([] { terrain::CloseInternetSession(); });
      RunGuarded([] { MainWindowPorts().CloseLivePositionConnections(); });
      hide();
      core::WaitSeconds(ExitGraceSeconds, [] { QCoreApplication::processEvents(); });
    }
  }
  ExitCancelled = cancel;
  return cancel;
}

void frmMain::SaveSettingsOnExit() {
  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  const QRect g = geometry();
  const int place[4] = {g.x(), g.y(), g.width(), g.height()};
  const char* placeKeys[4] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
  for (int i = 0; i < 4; ++i)
    RunGuarded([&] {
      SaveMainWindowSetting(placeKeys[i], normal ? QString::number(place[i] * kTwipsPerPixel) : QStringLiteral("0"));
    });
  for (const char* key : kExitKeys) RunGuarded([key] { core::SaveProgramSetting(QString::fromLatin1(key)); });
  RunGuarded([this] {
    SaveMainWindowSetting("NetAutoRedraw", Item(QStringLiteral("mnuViewAutoRedraw"))->isChecked() ? QStringLiteral("True")
                                                                                                 : QStringLiteral("False"));
  });
  for (const char* key : kExitKeysAfterAutoRedraw) RunGuarded([key] { core::SaveProgramSetting(QString::fromLatin1(key)); });
  RunGuarded([] { core::SaveRecentFiles(); });
  RunGuarded([] { SaveMainWindowSetting("ActBut", ToolbarString()); });
}

bool frmMain::CleanNet() {
  // The object editor asks whether to close; kept open by its answer, it
  // would go on editing a track of the project being closed: the clean-up
  // stops there, as when the save offer is cancelled, and the project and
  // its windows stay.
  if (ObjectEditorKeptOpen()) return true;
  // The save offer: the project's save-files window, shown when the map or
  // the project changed or a picture is new.
  bool cancelled = false;
  RunGuarded([&cancelled] { cancelled = MainWindowPorts().OfferProjectSave(); });
  if (cancelled) return true;
  // A child window that fails to unload does not stop the others.
  for (QMdiSubWindow* w : mdiArea->subWindowList()) {
    RunGuarded([w] { w->close(); });
    RunGuarded([] { QCoreApplication::processEvents(); });
  }
  RunGuarded([] { MainWindowPorts().UnloadHiddenDialogs(); });
  return false;
}

void frmMain::PumpEvents() { QCoreApplication::processEvents(); }

void frmMain::SetLampColour(int lamp, int32_t colour) {
  if (lamp < 0 || lamp > 2) return;
  const QString style = QStringLiteral("background-color: rgb(%1, %2, %3);")
                            .arg((colour >> 16) & 255)
                            .arg((colour >> 8) & 255)
                            .arg(colour & 255);
  // Every sentence, line or datagram sets its lamp; a style set again
  // restyles the lamp all the same, so only a new colour is set.
  if (Shape2[size_t(lamp)]->styleSheet() != style) Shape2[size_t(lamp)]->setStyleSheet(style);
}

void frmMain::ShowLamp(int lamp, bool shown) {
  if (lamp < 0 || lamp > 2) return;
  Shape2[size_t(lamp)]->setVisible(shown);
  Label3[size_t(lamp)]->setVisible(shown);
}

// The size in pixels of the job's target picture (job kind 15): the picture
// set's current picture.
int32_t frmMain::TargetPictureWidth() {
  const pictures::Picture* picture = pictures::Pictures().Current();
  return picture ? picture->Width() : 0;
}
int32_t frmMain::TargetPictureHeight() {
  const pictures::Picture* picture = pictures::Pictures().Current();
  return picture ? picture->Height() : 0;
}

void frmMain::OnBeginJob(int16_t /*kind*/) {
  for (auto& [index, m] : menu) RunGuarded([m = m] { m->menuAction()->setEnabled(false); });
  mnuStop->setEnabled(true);
  PumpEvents();
  for (int k = 0; k < kToolbarButtonCount - 1; ++k) Image1[size_t(k)]->hide();
  Label4->hide();
  Image1[kToolbarButtonCount - 1]->show();
  for (QFrame* l : Line2) l->hide();
  // The windows of other subsystems lock themselves (picture boxes, link windows).
  for (const auto& listener : jobLockListeners_) RunGuarded([&] { listener(true); });
  PumpEvents();
}

void frmMain::OnEndJob() {
  for (const auto& listener : jobLockListeners_) RunGuarded([&] { listener(false); });
  for (auto& [index, m] : menu) RunGuarded([m = m] { m->menuAction()->setEnabled(true); });
  mnuStop->setEnabled(false);
  const auto& flags = ToolbarVisibility();
  for (int k = 0; k < kToolbarButtonCount - 1; ++k) Image1[size_t(k)]->setVisible(flags[size_t(k)] != 0);
  Label4->setVisible(flags[kToolbarButtonCount] != 0);
  Image1[kToolbarButtonCount - 1]->hide();
  for (QFrame* l : Line2) l->hide();
  Shape1[0]->hide();
  Shape1[1]->hide();
}

void frmMain::ShowProgress(float value, float maximum) {
  if (!(value > 0)) {
    Shape1[0]->hide();
    Shape1[1]->hide();
    return;
  }
  if (Picture2->isHidden()) return;
  const float percentage = maximum > 0 ? std::min(100.0f, value * 100.0f / maximum) : value;
  const int fill = core::RoundHalfEven(Shape1[1]->width() * percentage / 100.0);
  if (Shape1[0]->width() != fill) Shape1[0]->resize(std::max(1, fill), Shape1[0]->height());
  if (Shape1[1]->isHidden()) {
    Shape1[1]->show();
    Shape1[0]->show();
  }
  const QString text = QString::number(core::RoundHalfEven(percentage)) + QLatin1Char('%');
  if (Label1->text() != text) SetProgressLabel(text);
}

void frmMain::ShowStatusText(const QString& text) {
  // Shown as the window's other composed texts are: a path, name or number
  // inside a right-to-left sentence keeps its place ("<path>: سطر 7: ... 1"
  // began left to right at its path, and the sentence's last number stood
  // beside the path). The text held stays as it was set.
  Label2->setText(core::MixedDisplayText(text));
  FitStatusLabel(Label2);
}

void frmMain::SetProgressLabel(const QString& text) {
  Label1->setText(text);
  FitStatusLabel(Label1);
}

// A status text wider than its panel is cut at its end, never at its start:
// the label keeps to the panel and a right-to-left text is aligned right.
void frmMain::FitStatusLabel(QLabel* label) {
  label->adjustSize();
  const QWidget* panel = label->parentWidget();
  const int room = panel ? panel->width() - label->x() - 1 : label->width();
  if (room > 0 && label->width() > room) label->resize(room, label->height());
  label->setAlignment((label->text().isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                      Qt::AlignVCenter);
}

void frmMain::Sleep(int milliseconds) { QThread::msleep(uint32_t(std::max(0, milliseconds))); }

void frmMain::ShowRecentEntry(int index, const QString& caption, bool visible) {
  if (index < 0 || index >= core::kRecentFileCount) return;
  QAction* a = mnuFileMRU[size_t(index)];
  if (!a) return;
  if (visible) a->setText(caption);
  a->setVisible(visible);
}

void frmMain::SetMainTitle(const QString& title) {
  QString t = title;
  // A maximised child of the window area adds " - [its caption]" to the main
  // window's caption whenever that changes. A caption that already ends with
  // a child's (a maximised picture's, as the picture window sets it) is kept
  // from that child; one that does not name it (the project's, after a save)
  // still gets the child's name.
  QList<QMdiSubWindow*> named;
  if (mdiArea)
    for (QMdiSubWindow* child : mdiArea->subWindowList())
      if (!child->windowTitle().isEmpty() && t.endsWith(child->windowTitle())) named.append(child);
  for (QMdiSubWindow* child : named) removeEventFilter(child);
  core::SetControlCaption(this, t);
  for (QMdiSubWindow* child : named) installEventFilter(child);
}

}  // namespace mainwindow
