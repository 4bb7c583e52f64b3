#pragma once
// What the route subsystem's logic asks of the windows: for the batch runner
// the main window's caption, window state, status label and grid window,
// and the picture window a job draws, computes on and saves. Bound in the
// program's composition root; unbound, a port does nothing and answers its
// result's default, so the logic and its tests run on their own.
#include <QImage>
#include <QString>

#include <cstdint>

#include "core/port.h"

class QWidget;

namespace pictures {
class OverlayWindow;
}

namespace route {

struct Ports {
  // ---- The main window ----
  core::Port<void(const QString& caption)> SetMainCaption{"route.SetMainCaption"};
  core::Port<void()> MinimiseMainWindow{"route.MinimiseMainWindow"};
  // Unticks View > Grid and unloads the elevation grid window.
  core::Port<void()> CloseGridWindow{"route.CloseGridWindow"};
  // Empties the main window's status label (Label2).
  core::Port<void()> ClearStatusLabel{"route.ClearStatusLabel"};
  // One pass of the window system's pending events.
  core::Port<void()> PumpEvents{"route.PumpEvents"};

  // ---- The job's picture ----
  // A new, empty picture window named after the output path, made the
  // current picture (CurrentPicture); null when none could be made.
  core::Port<pictures::OverlayWindow*(const QString& outputPath)> OpenJobPicture{"route.OpenJobPicture"};
  // Draws the elevation map into that window (DrawMapPicture); false when
  // the drawing was stopped or failed.
  core::Port<bool(pictures::OverlayWindow* picture)> DrawJobMap{"route.DrawJobMap"};
  // The next keep question keeps the drawing in the picture without asking.
  core::Port<void()> PresetKeep{"route.PresetKeep"};
  // Saves that window unattended (no options dialog) with its companions.
  core::Port<void(pictures::OverlayWindow* picture, const QString& path)> SaveJobPicture{"route.SaveJobPicture"};
  // Unloads that window.
  core::Port<void(pictures::OverlayWindow* picture)> CloseJobPicture{"route.CloseJobPicture"};

  // ---- The route window ----
  // The radio link window on StudyTxUnit, StudyRxUnit and StudyNet, modal
  // over owner; returns when it has closed.
  core::Port<void(QWidget* owner)> ShowLinkWindow{"route.ShowLinkWindow"};
  // Every picture window scrolled to the geographic cursor, then the text
  // (when not empty) in the main window's status line.
  core::Port<void(const QString& text)> ScrollAllPicturesToCursor{"route.ScrollAllPicturesToCursor"};
  // The picture windows' switching keys (virtual-key code, shift code).
  core::Port<void(int16_t key, int16_t shift)> SwitchPictureByKey{"route.SwitchPictureByKey"};
  // The main window's land-cover icon LandIcon(index): 0 with land cover,
  // 1 without (the route window's background picture).
  core::Port<QImage(int index)> LandIcon{"route.LandIcon"};
};

Ports& RoutePorts();

}  // namespace route
