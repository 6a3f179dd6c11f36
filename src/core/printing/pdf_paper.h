#pragma once

#include "printing/printer_service.h"

#include <QPageSize>

namespace ostrel {

// The card stock of a PDF: 55 x 91 mm, standing upright.
inline constexpr PaperCode kPdfCardPaper = kFirstListedPaperCode;

// The page size of a paper code in a PDF file: A4, or the card stock; nothing else is asked for.
QPageSize PdfPageSize(PaperCode code);

}  // namespace ostrel
