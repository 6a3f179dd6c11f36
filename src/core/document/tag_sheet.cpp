/*
 * Small sheet operations: keeping the header picture in step with its name, bounding field sizes,
 * showing U+005C as the yen sign, and the new-sheet reset.
 */
#include "document/tag_sheet.h"

#include "document/sheet_editing.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

void TagSheet::SetHeaderPicture(const QString& name, const QImage& picture) {
  headerPictureName = name;
  // Setting the name kNothing always clears the image, which keeps the picture null exactly when
  // there is no picture.
  headerPicture = name == kNothing ? QImage() : picture;
}

double FieldSize(double points) {
  // For example, 12.34567 becomes 12.3457, and 2500 becomes 2000.
  return std::min(std::nearbyint(points * 10000.0) / 10000.0, kMaxFontSize);
}

QString ShownFieldText(QString text) {
  text.replace(u'\\', QChar(0x00A5));
  return text;
}

FieldStyle DefaultStyle(FieldKind kind) {
  FieldStyle style;
  style.fontName = kWindowFontName;
  style.size = DesignOf(kind).defaultSize;
  return style;
}

void ResetSheet(TagSheet& sheet, SheetEditing& editing) {
  for (Tag& tag : sheet.tags) {
    for (const FieldKind kind : kAllFieldKinds) {
      tag.text(kind).clear();
      sheet.style(kind) = DefaultStyle(kind);
    }
  }
  sheet.backgroundColor = kWhite;
  editing.SelectField(0, FieldKind::TopLine);
}

}  // namespace ostrel
