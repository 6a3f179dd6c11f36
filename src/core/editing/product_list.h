#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel {

class SheetEditing;
struct TagSheet;

// A registered product as the delivery sibling keeps it: one file per product, named by its
// three-digit number and then its name; the price on line 1, the remark on line 2.
struct Product {
  QString name;    // the file name from its 4th character
  QString price;   // line 1
  QString remark;  // line 2
};

// Reads a product file of the folder (code page 932, lines ending in CR LF or a lone CR). Lines
// the file lacks, or a file that cannot be read, count as empty.
Product ReadProductFile(const QString& folder, const QString& entry);

// The position a product number typed into field 2 imports: a text of exactly three characters
// whose number, rounded, is 1 to 999 gives that position; one starting with "0" gives 0.
// Nothing for any other text.
std::optional<int> ProductNumberPosition(const QString& text);

// File1 with CheckKnou: the list of registered products, offered when the delivery sibling is
// present, and the import of one into the current tag.
class ProductList {
 public:
  ProductList(TagSheet& sheet, SheetEditing& editing) : sheet_(sheet), editing_(editing) {}

  // Offers the list: the folder's files, sorted by name.
  void PointAt(const QString& folder);
  bool offered() const { return offered_; }
  const QStringList& entries() const { return entries_; }
  // The list's selection, -1 for none.
  int selected() const { return selected_; }

  // "備考も読込": the remark goes into field 3.
  bool withRemark = false;

  // A click on entry `position`: it is selected and imported.
  void ChooseEntry(int position);

  // Enter in field 2 with the editor's text, before the editor moves on: a product number of
  // the list imports its entry. A number past the list's end imports nothing.
  void CheckProductNumber(const QString& editorText);

  // ImportProduct: the selected entry into the current tag (fields 2 and 6, and 3 with the
  // remark; the others emptied), re-centred, with the editor on the product name.
  void ImportProduct();

 private:
  TagSheet& sheet_;
  SheetEditing& editing_;
  QString folder_;
  QStringList entries_;
  bool offered_ = false;
  int selected_ = -1;
};

}  // namespace ostrel
