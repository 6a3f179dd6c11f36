#pragma once

#include "document/tag_sheet.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace ostrel {

// Paper codes: A4, or a code that the current printer's paper list gives.
using PaperCode = std::uint16_t;
inline constexpr PaperCode kPaperA4 = 9;

enum class Orientation { Portrait = 1, Landscape = 2 };

// The printing operations the layouts draw with. All drawing goes to the current printer and
// becomes one document, begun by the first drawing and ended by EndDocument: a single page, or
// as many as NewPage begins. The page setup of the first page holds for the whole document.
class PrintSurface {
 public:
  virtual ~PrintSurface() = default;

  // Page setup, called in this order before the first drawing.
  virtual void SetPaper(PaperCode code) = 0;
  virtual void SetOrientation(Orientation orientation) = 0;
  // From here on positions and sizes are millimetres from the printable area's top-left corner.
  virtual void SetUnitsMillimetres() = 0;
  // The printable area in millimetres, in the orientation set.
  virtual double PageWidth() = 0;
  virtual double PageHeight() = 0;

  // Also draws texts at their full width again (SetTextStretch(1)).
  virtual void SetFont(const QString& name, double points, bool bold, bool italic, bool underline) = 0;
  // Texts from here on are drawn condensed across to this share of their width.
  virtual void SetTextStretch(double share) = 0;
  // The width in millimetres of a text in the font set, drawn at its full width.
  virtual double TextWidth(const QString& text) = 0;
  virtual void SetTextColour(ColourValue colour) = 0;
  virtual void MoveTo(double x, double y) = 0;
  // One line of a field's text, drawn as the field shows it (ShownFieldText), with the top-left
  // corner of its first character cell at the current position.
  virtual void DrawText(const QString& text) = 0;
  // Texts from here on leave what lies under them visible.
  virtual void SetTransparentText() = 0;
  virtual void DrawPicture(const QImage& picture, double x, double y, double width, double height) = 0;
  // A line of the default width; (x2, y2) becomes the current position.
  virtual void DrawLine(double x1, double y1, double x2, double y2, ColourValue colour) = 0;
  virtual void LineTo(double x, double y, ColourValue colour) = 0;
  // The rectangle between two corners, filled and outlined in the colour.
  virtual void FillBox(double x1, double y1, double x2, double y2, ColourValue colour) = 0;
  // Ends the page drawn so far: what is drawn next goes on a new page of the same document.
  virtual void NewPage() = 0;
  // Prints what was drawn as one document. False when the printing service failed; `error`
  // then says why.
  virtual bool EndDocument() = 0;
  // Abandons the document: nothing of it is printed or written.
  virtual void AbortDocument() = 0;
  virtual QString error() const = 0;
};

}  // namespace ostrel
