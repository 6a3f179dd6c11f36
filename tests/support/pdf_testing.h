#pragma once

#include "printing/print_surface.h"

#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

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

struct Word {
  int page;
  QString text;
  double left, right;  // millimetres
  double top, bottom;
};

// Every word of a PDF with its page (from 0) and its box.
inline std::vector<Word> WordsOf(const QString& pdf) {
  const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  std::vector<Word> words;
  int page = -1;
  static const QRegularExpression line(
      QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto match = line.globalMatch(boxes); match.hasNext();) {
    const auto found = match.next();
    if (found.captured(0).startsWith(QStringLiteral("<page"))) {
      ++page;
      continue;
    }
    const auto mm = [&](int part) { return found.captured(part).toDouble() / kPointsPerMm; };
    words.push_back({page, found.captured(5), mm(1), mm(3), mm(2), mm(4)});
  }
  return words;
}

}  // namespace ostrel::testing
