#pragma once

#include "batch/batch_choices.h"
#include "batch/batch_fill.h"
#include "batch/batch_settings_file.h"
#include "batch/field_template.h"
#include "batch/table_reader.h"
#include "printing/print_settings.h"
#include "printing/start_print.h"

#include <QDialog>
#include <QFutureWatcher>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;

namespace ostrel {

class HeaderLibrary;
class BatchPlacement;
class PriceInsertion;
class PrintPreview;
class PrintSurface;
class PrinterService;
class ProductTableModel;
class RowIssueList;
class Prompter;
class TextMeasure;
struct PrinterSelection;
struct TagSheet;

// What the batch dialog works with: the open sheet as the style source, the window's print
// settings as they stand, and the window's printer, data root and message boxes.
struct BatchDialogContext {
  const TagSheet& sheet;
  const TextMeasure& measure;
  Prompter& prompter;
  PrinterSelection& printers;
  PrinterService& service;
  PrintSurfaceFactory surfaceFor;
  const HeaderLibrary& library;
  QString settingsFolder;
  QString dataRoot;
  QString leftMarginText;
  QString topMarginText;
  bool frames = false;
  ColourValue background = kWhite;
  // The chosen printer's papers for a preview; a PDF file's without them.
  PaperResolver printerPapers;
  // Puts a resulting sheet in the window to edit; false when the clerk keeps the open sheet.
  std::function<bool(const TagSheet& sheet)> loadSheet;
};

// "一括作成": fills sheets from a product table through six templates and prints them, writes
// them to a PDF, saves them as tag files or opens one of them in the window. Nothing in the open
// sheet changes but by `loadSheet`.
class BatchDialog : public QDialog {
  Q_OBJECT
 public:
  BatchDialog(BatchDialogContext context, QWidget* parent = nullptr);
  ~BatchDialog() override;

  // Shows the first rows of a table file; the whole table is read on another thread meanwhile.
  // A file that cannot be read is reported and changes nothing.
  void OpenTable(const QString& path);

 private:
  struct Prepared;

  void BuildTableArea();
  void BuildTemplates();
  void BuildPlacement();
  void BuildOutputs();

  void ChooseTable();
  // Takes the whole table when its reading ends.
  void TakeWholeTable();
  // The whole table, waiting for it if it is still being read; false when there is none.
  bool AwaitWholeTable();
  void ShowColumns();
  void InsertIntoTemplate(int field, const QString& text);
  void ReadTemplates();
  void ShowSummary();
  // Says why a run makes nothing, in the dialog and in a message box.
  void Refuse(const QString& why);
  BatchSettings CurrentSettings() const;
  void ShowSettings(const BatchSettings& settings);
  PrintKind ChosenKind() const;
  std::vector<int> ChosenTableRows() const;
  // Whether the filter shows a row of the table.
  std::function<bool(int row)> ShownRow() const;
  // The batch of the chosen rows as the dialog stands (the templates read).
  Batch BatchOf(std::span<const int> rows, PrintKind kind) const;
  // The rows that do not fill, all at once, after "行を調べる".
  void CheckRows();

  // The batch as the dialog stands; nothing, with the reason shown, when it cannot be made. For a
  // run, the settings are remembered and the rows checked first, all of them; for a preview
  // that takes every chosen row, each is checked as its page is drawn (a preview of ten
  // thousand pages opens at once).
  enum class RowCheck { First, AsPagesAreDrawn };
  std::optional<Prepared> Prepare(RowCheck rowCheck = RowCheck::First);
  // What a run on a print surface says: while it runs, when done (of the page count), when
  // cancelled, and before the reason it was refused.
  struct RunTexts {
    QString running, done, cancelled, refused;
  };
  void RunOnSurface(const Prepared& prepared, PaperCode cardPaper, PrintSurface& surface, const RunTexts& texts);
  // What the summary says after a run: what was made, and the rows left out.
  void ShowOutcome(const Prepared& prepared, const QString& made);
  void Print();
  // "印刷プレビュー": the pages the print would print, drawn as they are shown.
  void Preview();
  void WritePdf();
  void SaveSheets();
  void LoadSheet();

  BatchDialogContext context_;
  ProductTableModel* model_ = nullptr;
  QSortFilterProxyModel* filter_ = nullptr;
  QString tablePath_;
  QString rememberedTable_;  // the table last opened here or in an earlier dialog, offered by the file chooser
  bool wholeTable_ = false;
  bool wholeTableUnreadable_ = false;  // the first rows read, the whole table not
  QFutureWatcher<TableReading> wholeTableReading_;
  bool readingWholeTable_ = false;
  std::optional<FieldTemplates> templates_;

  QLineEdit* pathBox_ = nullptr;
  QLabel* tableProblem_ = nullptr;
  QLabel* templateProblem_ = nullptr;
  QLineEdit* filterBox_ = nullptr;
  QButtonGroup* rowChoice_ = nullptr;
  QTableView* view_ = nullptr;
  std::array<QLineEdit*, 6> templateBoxes_{};
  std::array<QMenu*, 6> columnMenus_{};
  PriceInsertion* priceInsertion_ = nullptr;
  QButtonGroup* layout_ = nullptr;
  BatchPlacement* placement_ = nullptr;
  RowIssueList* issues_ = nullptr;
  QLabel* summary_ = nullptr;
  QLineEdit* baseName_ = nullptr;
  QSpinBox* page_ = nullptr;
  PrintPreview* preview_ = nullptr;  // made when first opened
};

}  // namespace ostrel
