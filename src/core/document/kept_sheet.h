#pragma once

#include "document/tag_sheet.h"

#include <QByteArray>

namespace ostrel {

// The sheet as its file held it when it was last opened, saved or made new. The sheet holds
// edits that closing would lose while its file would differ from that: its texts, styles or
// header picture changed (the background colour and the texts' places are not kept in a file).
// A sheet without a single text holds nothing a clerk would miss, whatever its styles and
// picture (which the settings keep anyway).
class KeptSheet {
 public:
  void Keep(const TagSheet& sheet);
  bool HasEdits(const TagSheet& sheet) const;

 private:
  QByteArray fileBytes_;
};

}  // namespace ostrel
