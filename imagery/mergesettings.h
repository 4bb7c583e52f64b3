#pragma once
// The merge dialog's remembered choices (the mode, the source and its
// option, the land cover legend's corner, the chart choice, the last merge
// and each source's contrast and brightness), registered in the program's
// settings table by RegisterMergeSettings. Each value is the text as the
// dialog stored it: the dialog reads its keys when it opens and interprets
// the text as before, so the settings file keeps the same bytes.
#include <QString>

#include <array>

namespace imagery {

struct MergeSettingsRecord {
  QString MergeMode, MergeSource, LandCoverLegend, CADRG, LastMerge;
  // "MergeCon NN" and "MergeBri NN" of each source NN (see MergeContrastKey).
  std::array<QString, 12> Contrast, Brightness;
};

MergeSettingsRecord& MergeSettings();

void RegisterMergeSettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString MergeSetting(const QString& key);
// Stores the text under one of the keys above.
void SaveMergeSetting(const QString& key, const QString& text);

}  // namespace imagery
