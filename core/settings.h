#pragma once
// The settings store: one string value per key, either in the text file
// zvw.ini of the program folder (lines of key TAB value, CR LF between lines,
// keys compared without regard to case) or, when that file does not exist,
// in the per-user settings under the product title and section "Settings".
// The form is chosen once at start-up. Callers give the default and convert
// and clamp what they get back. The file is code page 1256 text, or UTF-8
// marked by a byte-order mark once it holds text that code page cannot keep
// exactly; only a marked file is read as UTF-8. A file behind a UTF-16 mark
// (another editor's "Unicode" form) is read as UTF-16 and saved as above. A
// save that fails is reported once a run, naming the file; the file keeps
// what it held.
#include <QString>

#include <cstdint>

namespace core {

// Path of zvw.ini when the store is the file; empty when it is the registry form.
const QString& SettingsFilePath();

// The settings file of a program folder: the folder followed by "zvw.ini".
QString SettingsFilePathFor(const QString& programFolder);

// Chooses the form of the store for this run from the program folder (the
// first step of start-up); fills a file shorter than 5 bytes from the registry.
void ChooseSettingsStore(const QString& programFolder);

// Sets the store explicitly: a file path, or empty for the registry form.
// Used by start-up and by tests (which give it a temporary file).
void SetSettingsFilePath(const QString& path);

QString GetSettingValue(const QString& key, const QString& defaultValue);
void SaveSettingValue(const QString& key, const QString& value);

// Writes every value of the registry section into the settings file.
void ImportRegistryToIni();

// The language index, always kept in the registry form.
int16_t ReadLanguageIndex();
void SaveLanguageIndex(int16_t index);

// Where the registry form lives: tests point it at a temporary folder.
void SetRegistryFolderForTests(const QString& folder);

}  // namespace core
