#pragma once
// Window translation, captions and the message box.
//
// Windows are designed with stored texts: a caption or tooltip "$!" followed
// by hexadecimal UTF-16. TranslateForm runs first in the load of every window
// and turns it into a Persian, right-to-left window once: it resolves the
// stored captions and tooltips of the window, its controls and its menus,
// and raises small fonts to the size the Arabic script needs. A translated
// window carries the tag "U" (the dynamic property "Tag") and is not
// translated again.
#include <QString>

#include <cstdint>

class QObject;
class QWidget;

namespace core {

void TranslateForm(QWidget* window);

// Resolves the stored texts of the window's menu bar and its menus, three levels deep.
void TranslateMenus(QWidget* window);

// Sets the caption of a control. A text longer than 2 characters that starts
// with "$!" is resolved first and written back into the caller's text. A
// label, text box, list or picture takes only a resolved text; buttons,
// check and option boxes, group frames and windows take any text.
void SetControlCaption(QObject* control, QString& text);

// The trimmed caption of a button, check or option box, group frame or
// window; the empty text for a missing control or any other kind.
QString GetControlCaption(const QObject* control);

// Entries of a list box or combo box.
void AddListItem(QWidget* list, const QString& text);
QString GetListItem(const QWidget* list, int32_t index);      // empty when out of range
void SetListItem(QWidget* list, int32_t index, const QString& text);  // nothing when out of range

// Binds ShowMessage to the real message box: it first closes the splash
// window, titles the box with the program title and honours the style word's
// buttons, icon and default button.
void BindMessageBox();

}  // namespace core
