#pragma once
// The link windows' remembered choices (the link window's place, its
// antenna drawing and coordinate check boxes, the report and profile export
// file types and the last profile file), registered in the program's
// settings table by RegisterLinkSettings. Each value is the
// text as the dialog stored it: a dialog reads its key when it opens and
// interprets the text as before, and stores the text it always stored, so
// the settings file keeps the same bytes.
#include <QString>

namespace radiolink {

struct LinkSettingsRecord {
  QString LinkAntDraw, ShwLnkCoor;  // the link window's antenna drawing flags and coordinates check (-1/0)
  QString LinkLeft, LinkTop;        // the link window's place on the screen
  QString ReportFileType;           // the report's last file type (txt, kml)
  QString pflExport;                // the profile export window's choice
  QString profile;                  // the last profile file proposed
};

LinkSettingsRecord& LinkSettings();

void RegisterLinkSettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString LinkSetting(const char* key);
// Stores the text under one of the keys above.
void SaveLinkSetting(const char* key, const QString& text);

}  // namespace radiolink
