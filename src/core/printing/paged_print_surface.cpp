#include "printing/paged_print_surface.h"

#include "text/text_file.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace ostrel {
namespace {

// A PDF file: the writer writes into a save file, put in place once the document is ended.
class PdfFileSurface : public PagedPrintSurface {
 public:
  PdfFileSurface(std::unique_ptr<QPdfWriter> writer, QSaveFile& file, PaperResolver paperFor)
      : PagedPrintSurface(std::move(writer), std::move(paperFor)), file_(file) {}

 private:
  bool StartDocument() override { return Written(OpenFileReplacement(file_, QIODevice::WriteOnly)); }
  // The save file sees a write that fails (a full disk) and keeps the old file, but not the
  // flush of its last buffer on commit: that flush comes first, and a failed one commits nothing.
  bool FinishDocument() override { return Written(file_.flush() && file_.commit()); }

  bool Written(bool written) {
    if (!written) Fail(QStringLiteral("PDFファイルを書き込めませんでした"));
    return written;
  }

  QSaveFile& file_;  // owned by the writer underneath
};

}  // namespace

PagedPrintSurface::PagedPrintSurface(std::unique_ptr<QPagedPaintDevice> device, PaperResolver paperFor)
    : PainterPrintSurface(std::move(paperFor)), device_(std::move(device)) {}

std::unique_ptr<PagedPrintSurface> PagedPrintSurface::ForPdfFile(const QString& path, PaperResolver paperFor) {
  auto* file = new QSaveFile(path);
  auto writer = std::make_unique<QPdfWriter>(file);
  // Dropped with the writer: uncommitted, the new file goes and the old one stays.
  file->setParent(writer.get());
  // A PDF page has no unprintable border.
  writer->setPageMargins(QMarginsF(0, 0, 0, 0));
  return std::make_unique<PdfFileSurface>(std::move(writer), *file, std::move(paperFor));
}

}  // namespace ostrel
