#pragma once

#include "printing/print_surface.h"

#include <QPageSize>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ostrel::testing {

// PDF points in a millimetre.
inline constexpr double kPointsPerMm = 72 / 25.4;

// What a tool (poppler's pdftotext, pdfinfo, …) writes on its standard output.
inline QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// A PDF's papers: A4 alone.
inline QPageSize A4Only(PaperCode code) { return code == kPaperA4 ? QPageSize(QPageSize::A4) : QPageSize(); }

}  // namespace ostrel::testing
