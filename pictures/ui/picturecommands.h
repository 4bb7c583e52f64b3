#pragma once
// The main window's commands on picture windows, registered through the
// shell: copy and paste with the picture's frame, corner coordinate labels,
// fitting a picture to its window, new, open and save of pictures, and the
// object and legend drawings on the active picture.
#include <QString>

class QWidget;

namespace core {
class Shell;
}

namespace pictures {

class frmPic;

void RegisterPictureCommands(core::Shell& shell);

// Edit > copy: the active picture's image (or its selection) with its frame text.
void mnuEditCopy_Click(QWidget* active);
// Edit > paste into the active picture, and paste as a new picture.
void mnuEditPaste_Click(QWidget* active);
void mnuEditPasteNew_Click();
// Fills the picture window from the clipboard: its image and its frame.
void coor(frmPic* window);

// Edit > corner coordinates on the active map picture.
void mnuCorners_Click(QWidget* active);

// File > save picture as, and the two steps behind it, which the project's
// save-files window also calls: the chosen path ("" when cancelled), and the
// writing with the offer of the extension as the default of new pictures.
void mnuFileSavePic_Click(QWidget* active);
QString SavePicMain(QWidget* window, const QString& proposedName);
bool SavePicGo(QWidget* window, const QString& fileName);
// The proposed extension and the folder of the last picture saved (for tests).
QString& ProposedPictureExtension();
QString& LastPictureFolder();

// File > new pictures and open picture.
void mnuFileNewPic_Click(QWidget* active);
void mnuFileOpenPic_Click();

// Edit > draw objects (i 1 to 5) and redraw the last legend.
void mnuObjects_Click(QWidget* active, int index);
void mnuLegend_Click(QWidget* active);
// Edit > fit the size to the window: the active picture scaled to the
// window's inner area as a new picture (the picture effects' rotation).
void mnuFitpic_Click(QWidget* active);

}  // namespace pictures
