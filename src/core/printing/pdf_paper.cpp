/*
 * Maps a paper code to its PDF page size: A4, the 55 x 91 mm card, else an invalid QPageSize.
 */
#include "printing/pdf_paper.h"

namespace ostrel {

QPageSize PdfPageSize(PaperCode code) {
  if (code == kPaperA4) return QPageSize(QPageSize::A4);
  if (code == kPdfCardPaper) return QPageSize(QSizeF(55, 91), QPageSize::Millimeter, QStringLiteral("Card"), QPageSize::ExactMatch);
  return QPageSize();
}

}  // namespace ostrel
