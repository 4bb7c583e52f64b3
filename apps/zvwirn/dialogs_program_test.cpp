// Every dialog of the program, on the demo project, fits a screen of
// 1366 x 768 with a taskbar: shown at the size it takes (a window that can be
// maximised: at its smallest), it is no wider than the screen and no higher
// than what is left under a title bar.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/zvwirn/everydialog.h"
#include "apps/zvwirn/programtest.h"
#include "core/makerlib.h"
#include "core/numbertext.h"
#include "core/ui/dialogs.h"
#include "network/project.h"
#include "overlays/overlaysettings.h"
#include "overlays/ui/frmCircle.h"
#include "overlays/ui/frmDrawGrid.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"
#include "view3d/ui/unitviews.h"
#include "view3d/unitview.h"

namespace {

using testsupport::MainWindowTest;

TEST_F(MainWindowTest, EveryDialogFitsASmallScreen) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  QTemporaryDir project;
  const QString net = zvwirn::testing::CopyDemoProject(project.path());
  zvwirn::testing::OpenMainWindow m;
  m.w.setEnabled(true);
  network::OpenNetworkFile(net);
  QWidget* owner = &m.w;
  const zvwirn::testing::DialogMakers dialogs = zvwirn::testing::EveryDialog(&m.w, owner);
  for (const auto& [name, make] : dialogs) {
    SCOPED_TRACE(name);
    std::unique_ptr<QDialog> d(make());
    d->show();
    QApplication::processEvents();
    // A window that can be maximised (the network report) need only fit at its
    // smallest; a dialog at the size it takes.
    const bool resizable = d->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
    const QSize shown = resizable ? d->minimumSizeHint().expandedTo(d->minimumSize())
                                  : d->size().expandedTo(d->minimumSizeHint());
    EXPECT_LE(shown.width(), core::kSmallScreenDialogWidth);
    EXPECT_LE(shown.height(), core::kSmallScreenDialogHeight);
    // A dialog of fixed size places its controls itself: each shown control
    // lies wholly inside it (none cut off by the dialog's edge: the 3-D view
    // dialog once lost its size boxes and show-network button so).
    if (!resizable && d->minimumSize() == d->maximumSize()) {
      for (QWidget* child : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child->isWindow()) continue;
        // A tab's page parked far to the left while another tab is shown.
        if (child->x() <= -10000) continue;
        EXPECT_TRUE(d->rect().contains(child->geometry()))
            << child->metaObject()->className() << " " << child->objectName().toStdString() << " at "
            << child->geometry().x() << "," << child->geometry().y() << " " << child->width() << "x"
            << child->height() << " in " << d->width() << "x" << d->height();
      }
    }
    d->close();
  }
}

// Every number a dialog writes into a box shows in the user's number form,
// as the user types it, and reads back as the number the same box shows
// under the C locale: where the decimal separator is a comma no box shows a
// point (the picture properties showed "30.00" beside "446,00625" in the
// network dialog; the map properties' east-west size "50.00", read-only,
// beside its north-south "50,00"), and where the digits are Persian or
// Arabic-Indic none shows ASCII digits.
TEST_F(MainWindowTest, EveryDialogsNumberBoxesShowTheUsersNumberForm) {
  zvwirn::testing::DemoInMainWindow demo(true);
  zvwirn::testing::OpenMainWindow& m = demo.m;
  const QString& net = demo.net;
  const QLocale before;
  const view3d::UnitViewOptionsRecord options = view3d::UnitViewOptions();
  struct UserForm {
    QLocale locale;
    bool ownDigits;  // digits other than ASCII
  };
  std::map<std::string, double> shownInC;  // dialog/box -> its number under C
  // Boxes that show a remembered text as it was typed and keep it so: the
  // overlays' and the horizon's values, the contour interval, the GPS
  // options; their window formats no number.
  const std::set<std::string> typedTexts = {"frmContour/Text1", "frmFlood/Text1",   "frmStrat/Text1",
                                            "frmStrat/Text2",   "frmShadow/Text1",  "frmShadow/Text2",
                                            "frmHorizon/Text2", "frmHorizon/Text3", "frmPicPro/Text8"};
  for (const UserForm& user : {UserForm{QLocale::c(), false}, UserForm{QLocale(QLocale::French, QLocale::France), false},
                               UserForm{QLocale(QLocale::Persian, QLocale::Iran), true},
                               UserForm{QLocale(QLocale::Arabic, QLocale::SaudiArabia), true}}) {
    QLocale::setDefault(user.locale);
    // The demo as it was: a dialog of the walk before changed it (the new
    // network dialog's close makes a network of its sizes).
    answer = core::vbNo;
    network::OpenNetworkFile(net);
    const std::string localeName = user.locale.name().toStdString();
    const bool c = user.locale == QLocale::c();
    int boxes = 0;
    const auto check = [&](const std::string& name, const QWidget* d) {
      std::map<QString, int> seen;
      for (const QLineEdit* box : d->findChildren<QLineEdit*>()) {
        const std::string key =
            name + "/" + box->objectName().toStdString() + "#" + std::to_string(seen[box->objectName()]++);
        if (typedTexts.count(name + "/" + box->objectName().toStdString()) || name == "frmGPS") continue;
        double value = 0;
        if (!box->isVisible() || !core::ReadNumberText(box->text(), value)) continue;
        ++boxes;
        const QString text = box->text();
        SCOPED_TRACE(localeName + " " + key + " shows \"" + text.toStdString() + "\"");
        if (c) {
          shownInC[key] = value;
          continue;
        }
        EXPECT_FALSE(text.contains(QLatin1Char('.')));
        if (user.ownDigits) {
          EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }));
        }
        const auto inC = shownInC.find(key);
        if (inC != shownInC.end()) {
          EXPECT_EQ(value, inC->second);
        }
      }
    };
    zvwirn::testing::DialogMakers dialogs = zvwirn::testing::EveryDialog(&m.w, &m.w);
    // The overlays' rings and grid at a step of the user's, remembered with decimals.
    overlays::SaveOverlaySetting("CircleStep", QStringLiteral("4"));
    overlays::SaveOverlaySetting("GRDindex", QStringLiteral("11"));
    overlays::SaveOverlaySetting("CircleOther", QStringLiteral("2.5"));
    overlays::SaveOverlaySetting("CircleMax", QStringLiteral("12.5"));
    dialogs.push_back({"frmCircle", [&] { return new overlays::frmCircle(&m.w); }});
    dialogs.push_back({"frmDrawGrid", [&] { return new overlays::frmDrawGrid(&m.w); }});
    for (const auto& [name, make] : dialogs) {
      std::unique_ptr<QDialog> d(make());
      d->show();
      QApplication::processEvents();
      check(name, d.get());
      d->close();
    }
    // The unit views' options, a modal window of their own.
    view3d::UnitViewOptions().StereoEyeDistance = 0.5f;
    view3d::UnitViewOptions().FlightSpeed = 62.5f;
    QTimer::singleShot(0, [&] {
      QWidget* options = QApplication::activeModalWidget();
      if (!options) return;
      check("frmObs", options);
      options->close();
    });
    view3d::ShowUnitViewOptions(&m.w);
    EXPECT_GT(boxes, 50) << localeName;  // the walk reached the dialogs' number boxes
  }
  QLocale::setDefault(before);
  view3d::UnitViewOptions() = options;
}

}  // namespace
