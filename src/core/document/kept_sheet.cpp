/*
 * Keep stores the bytes the sheet's file would hold, and HasEdits writes the sheet again and
 * compares them, so only changes a saved file would show count as edits.
 */
#include "document/kept_sheet.h"

#include "document/tag_file.h"

#include <algorithm>

namespace ostrel {

void KeptSheet::Keep(const TagSheet& sheet) { fileBytes_ = WriteSheetFileBytes(sheet); }

bool KeptSheet::HasEdits(const TagSheet& sheet) const {
  const bool blank = std::all_of(sheet.tags.begin(), sheet.tags.end(), [](const Tag& tag) {
    return std::all_of(tag.texts.begin(), tag.texts.end(), [](const QString& text) { return text.isEmpty(); });
  });
  return !blank && WriteSheetFileBytes(sheet) != fileBytes_;
}

}  // namespace ostrel
