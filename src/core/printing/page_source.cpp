#include "printing/page_source.h"

#include "printing/image_print_surface.h"

namespace ostrel {

bool LayoutPageSource::DrawPage(int page, PrintSurface& surface, QString* problem) const {
  if (page != 0) {
    if (problem) *problem = QStringLiteral("%1ページ目はありません。").arg(page + 1);
    return false;
  }
  DrawLayoutPage(kind_, sheet_, tag_, cardPaperCode_, options_, measure_, surface);
  return true;
}

QImage PageImage(const PageSource& source, int page, int dpi, const PaperResolver& paperFor, QString* problem) {
  QImage drawn;
  ImagePrintSurface surface(dpi, paperFor, [&drawn](const QImage& image) {
    drawn = image;
    return true;
  });
  if (!source.DrawPage(page, surface, problem)) {
    surface.AbortDocument();
    return QImage();
  }
  if (!surface.EndDocument()) {
    if (problem) *problem = surface.error();
    return QImage();
  }
  return drawn;
}

}  // namespace ostrel
