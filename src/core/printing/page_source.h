#pragma once

#include "printing/painter_print_surface.h"
#include "printing/print_layouts.h"

#include <QImage>

#include <functional>

namespace ostrel {

class PrintSurface;
class TextMeasure;

// The pages of one print, any one of them drawn on its own: what a print preview shows.
class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual int PageCount() const = 0;
  // Draws page `page` (from 0) on the surface as the print draws it, its page setup first, and
  // leaves the document open; false, with the problem, when it cannot be drawn.
  virtual bool DrawPage(int page, PrintSurface& surface, QString* problem) const = 0;
};

// A print of the window: the layout of a print kind, of a copy of the sheet as it stands.
class LayoutPageSource : public PageSource {
 public:
  LayoutPageSource(PrintKind kind, const TagSheet& sheet, int tag, PaperCode cardPaperCode, PrintOptions options,
                   const TextMeasure& measure)
      : kind_(kind), sheet_(sheet), tag_(tag), cardPaperCode_(cardPaperCode), options_(options), measure_(measure) {}

  int PageCount() const override { return 1; }
  bool DrawPage(int page, PrintSurface& surface, QString* problem) const override;

 private:
  PrintKind kind_;
  TagSheet sheet_;
  int tag_;
  PaperCode cardPaperCode_;
  PrintOptions options_;
  const TextMeasure& measure_;
};

// A page of the source drawn on an image at `dpi`, as it prints on the papers `paperFor` gives;
// null, with the problem, when it cannot be drawn.
QImage PageImage(const PageSource& source, int page, int dpi, const PaperResolver& paperFor, QString* problem);

// The size in millimetres of the paper a page is on, as it stands in its orientation, from the
// page's setup alone; empty when the page has no paper.
QSizeF PaperSizeMm(const PageSource& source, int page, const PaperResolver& paperFor);

}  // namespace ostrel
