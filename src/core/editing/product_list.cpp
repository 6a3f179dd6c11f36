#include "editing/product_list.h"

#include "document/file_panel.h"
#include "document/sheet_editing.h"
#include "document/tag_sheet.h"
#include "text/cp932.h"
#include "text/text_file.h"

#include <algorithm>

namespace ostrel {
namespace {

// A product file is a few lines; of a larger file only this much is read.
constexpr qint64 kMaxProductFileBytes = 64 * 1024;

// The text up to the next line end from `start` (CR LF, a lone CR or a lone LF, as a file
// written on any system ends its lines); `start` moves behind the line end.
QString NextLine(const QString& text, qsizetype& start) {
  qsizetype end = start;
  while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
  const QString line = text.mid(start, end - start);
  start = end + (text.mid(end, 2) == QStringLiteral("\r\n") ? 2 : 1);
  return line;
}

}  // namespace

Product ReadProductFile(const QString& folder, const QString& entry) {
  Product product;
  product.name = entry.mid(3);
  // Opened by the name's own bytes: a product file copied from a Windows drive is named in
  // code page 932.
  const auto file = OpenRegularFile(NativePathIn(folder, entry));
  if (!file) return product;
  const QString text = DecodeCp932(file->read(kMaxProductFileBytes));
  qsizetype start = 0;
  product.price = NextLine(text, start);
  product.remark = NextLine(text, start);
  return product;
}

std::optional<int> ProductNumberPosition(const QString& text) {
  if (text.size() != 3) return std::nullopt;
  const double number = RoundHalfEven(TextToNumber(text));
  if (number >= 1 && number <= 999) return static_cast<int>(number);
  if (text.startsWith(u'0')) return 0;
  return std::nullopt;
}

void ProductList::PointAt(const QString& folder) {
  folder_ = folder;
  entries_.clear();
  for (const auto& [name, bytes] : FilesIn(folder)) {
    if (!IsHidden(name)) entries_ << name;
  }
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
  offered_ = true;
  selected_ = -1;
}

void ProductList::ChooseEntry(int position) {
  if (position < 0 || position >= entries_.size()) return;
  selected_ = position;
  ImportProduct();
}

void ProductList::CheckProductNumber(const QString& editorText) {
  if (!offered_) return;
  if (const auto position = ProductNumberPosition(editorText)) ChooseEntry(*position);
}

void ProductList::ImportProduct() {
  if (selected_ < 0 || selected_ >= entries_.size()) return;
  const Product product = ReadProductFile(folder_, entries_[selected_]);
  const int tag = sheet_.currentTag;
  Tag& texts = sheet_.tags[tag];
  texts.text(FieldKind::TopLine).clear();
  texts.text(FieldKind::ProductName) = product.name;
  texts.text(FieldKind::DetailLine1) = withRemark ? product.remark : QString();
  texts.text(FieldKind::DetailLine2).clear();
  texts.text(FieldKind::BottomLine).clear();
  texts.text(FieldKind::Price) = product.price;
  // Centred here: the editor's move alone re-centres only when its text changes.
  editing_.CenterTagFields(tag);
  editing_.SelectField(tag, FieldKind::ProductName);
}

}  // namespace ostrel
