#include "document/kept_sheet.h"

#include "document/tag_file.h"

namespace ostrel {

void KeptSheet::Keep(const TagSheet& sheet) { fileBytes_ = WriteSheetFileBytes(sheet); }

bool KeptSheet::HasEdits(const TagSheet& sheet) const { return WriteSheetFileBytes(sheet) != fileBytes_; }

}  // namespace ostrel
