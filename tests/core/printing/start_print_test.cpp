/*
 * Tests StartPrint against fakes: a printer service with "Plain" and "Card", a surface factory
 * that records the printer name of each surface it makes and keeps the lines drawn on it, a
 * recording sheet editor and a scripted prompter. Each test sets the selected entry and the
 * failure flags, calls Print, and then checks the current printer, the drawn lines, the field left
 * selected and any message shown.
 */
#include "printing/printer_selection.h"
#include "printing/start_print.h"
#include "support/fake_printer_service.h"
#include "support/fake_text_measure.h"
#include "support/recording_print_surface.h"
#include "support/recording_sheet_editing.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using namespace testing;

// A recording surface that leaves its record behind when the print is done with it.
class KeptRecording : public RecordingPrintSurface {
 public:
  // `lines` must outlive the surface; it is filled only when StartPrint destroys the surface.
  explicit KeptRecording(QStringList& lines) : lines_(lines) {}
  ~KeptRecording() override { lines_ = Lines(); }

 private:
  QStringList& lines_;
};

class StartPrintTest : public ::testing::Test {
 protected:
  StartPrintTest() {
    service.AddPrinter(QStringLiteral("Plain"), {{2100, 2970}});
    service.AddPrinter(QStringLiteral("Card"), {{550, 910}});
    service.current = QStringLiteral("Plain");
    printers.entries = service.printers;
    // Every field kind gets its default style, so drawing never meets a field without one.
    for (FieldKind kind : kAllFieldKinds) sheet.style(kind) = DefaultStyle(kind);
    // Tag 7 is current and has the price "100". The pop and card tests look for that text.
    sheet.currentTag = 7;
    sheet.currentField = FieldKind::DetailLine1;
    sheet.tags[7].text(FieldKind::Price) = QStringLiteral("100");
  }

  void Print(PrintKind kind) {
    // `noSurface` makes the factory return null, as when nothing can print; `failing` makes the
    // surface's end step report a failure.
    const PrintSurfaceFactory factory = [this](const QString& name) -> std::unique_ptr<PrintSurface> {
      surfaceNames << name;
      if (noSurface) return nullptr;
      auto surface = std::make_unique<KeptRecording>(lines);
      surface->endFails = failing;
      return surface;
    };
    // Cleared first so that a print which never creates a surface leaves an empty record, not the
    // previous one.
    lines.clear();
    // The colour 0x00FF00 reaches the fill box as 65280, its decimal value.
    StartPrint(kind, sheet, left, top, true, 0x00FF00,
               PrintContext{printers, service, factory, measure, editing, prompter});
  }

  FakePrinterService service;
  PrinterSelection printers;
  TagSheet sheet;
  QString left = QStringLiteral("1,5");
  QString top = QStringLiteral("2");
  bool failing = false;
  bool noSurface = false;
  FakeTextMeasure measure;
  RecordingSheetEditing editing{&sheet};
  ScriptedPrompter prompter;
  QStringList surfaceNames;
  QStringList lines;
};

TEST_F(StartPrintTest, SheetPrintsOnTheChosenPrinterAndSelectsTheFirstField) {
  printers.selected = 1;
  Print(PrintKind::Sheet);
  EXPECT_EQ(service.current, QStringLiteral("Card"));
  EXPECT_EQ(surfaceNames, QStringList{QStringLiteral("Card")});
  // StartPrint writes the margin back with a point instead of the comma.
  EXPECT_EQ(left, QStringLiteral("1.5"));  // the box shows the point from now on
  EXPECT_TRUE(lines.contains(QStringLiteral("FillBox(-0.5, 0, 185.6, 279.1, 65280)")));
  // After a sheet print the selection moves to tag 0's top line.
  EXPECT_EQ(editing.selections.back(), std::make_pair(0, FieldKind::TopLine));
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(StartPrintTest, PopAndCardPrintTheCurrentTagAndStayOnIt) {
  printers.selected = 1;
  MakePrinterCurrent(service, QStringLiteral("Card"));
  // These two calls leave card code 256 in the selection, so the Card kind is offered.
  CheckCardPaper(printers, service);
  for (PrintKind kind : {PrintKind::PopA5, PrintKind::PopA4, PrintKind::Card}) {
    editing.selections.clear();
    Print(kind);
    // Each kind draws the current tag's price once; the kind's number is shown if this fails.
    EXPECT_EQ(lines.filter(QStringLiteral("DrawText(\"100\")")).size(), 1) << static_cast<int>(kind);
    ASSERT_EQ(editing.selections.size(), 1u);
    EXPECT_EQ(editing.selections[0], std::make_pair(7, FieldKind::TopLine));
  }
  // Only the last print's record is left here, and the card print begins by setting paper 256.
  EXPECT_EQ(lines.first(), QStringLiteral("SetPaper(256)"));
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(StartPrintTest, NoPrinterIsReportedAndNothingIsDrawn) {
  // With no entries, no surface is ever requested, and a single error message carries the
  // program's title.
  printers.entries.clear();
  Print(PrintKind::Sheet);
  EXPECT_TRUE(surfaceNames.isEmpty());
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, QStringLiteral("Ostrel[Quenvarアプリ]"));
  EXPECT_EQ(prompter.asked[0].icon, MessageIcon::Error);
}

TEST_F(StartPrintTest, AFailedPrintIsReportedAndTheProgramGoesOn) {
  printers.selected = 0;
  failing = true;
  Print(PrintKind::PopA4);
  ASSERT_EQ(prompter.asked.size(), 1u);
  // The message starts with the fixed "could not print" text and then adds the surface's own
  // reason.
  EXPECT_TRUE(prompter.asked[0].text.startsWith(QStringLiteral("印刷できませんでした。")));
  EXPECT_TRUE(prompter.asked[0].text.contains(QStringLiteral("refused by the test")));
  EXPECT_EQ(editing.selections.back(), std::make_pair(7, FieldKind::TopLine));
}

// The printers were listed, but nothing can print on them (the printing module did not load).
TEST_F(StartPrintTest, APrinterWithoutASurfaceIsReportedAsAFailedPrint) {
  printers.selected = 0;
  noSurface = true;
  Print(PrintKind::Sheet);
  ASSERT_EQ(prompter.asked.size(), 1u);
  // A missing surface gives no reason, so the message is only the lead text and CR LF.
  EXPECT_EQ(prompter.asked[0].text, QStringLiteral("印刷できませんでした。\r\n"));
  EXPECT_EQ(prompter.asked[0].icon, MessageIcon::Error);
  // The selection still moves to tag 0's top line, as after a successful sheet print.
  EXPECT_EQ(editing.selections.back(), std::make_pair(0, FieldKind::TopLine));
}

}  // namespace
}  // namespace ostrel
