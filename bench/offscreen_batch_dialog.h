#pragma once

#include "batch_dialog.h"
#include "editing/screen_text_measure.h"
#include "pictures/header_library.h"
#include "printing/printer_selection.h"
#include "support/fake_printer_service.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QTableView>

namespace ostrel {

// The batch dialog shown as the window opens it, over an empty sheet, with no printer and
// messages that answer themselves, its files in `folder`; for the benchmarks, offscreen.
class OffscreenBatchDialog {
 public:
  explicit OffscreenBatchDialog(const QString& folder)
      : library_(folder + QStringLiteral("/library")),
        dialog_(BatchDialogContext{sheet_, measure_, prompter_, printers_, service_, {}, library_, folder, folder,
                                   QStringLiteral("0"), QStringLiteral("0"), false, kWhite, {}, {}}) {
    dialog_.show();
    QApplication::processEvents();
  }

  BatchDialog& dialog() { return dialog_; }
  QTableView& view() { return *dialog_.findChild<QTableView*>(QStringLiteral("Table")); }

 private:
  TagSheet sheet_;
  ScreenTextMeasure measure_;
  testing::ScriptedPrompter prompter_;
  PrinterSelection printers_;
  testing::FakePrinterService service_;
  const HeaderLibrary library_;
  BatchDialog dialog_;
};

}  // namespace ostrel
