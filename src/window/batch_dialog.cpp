/*
 * Makes tags in bulk from a CSV or tab-separated table. The clerk picks a table, narrows its rows
 * by a filter or by ticks, writes six field templates that refer to columns, and chooses a layout
 * and placement. Then they print, preview, write a PDF, save sheet files or open one page in the
 * editor. Opening a table shows its first rows at once, and the whole file is read on a worker
 * thread whose result TakeWholeTable takes. Every output first goes through Prepare, which waits
 * for that reading, parses the templates, checks rows and refuses with a message on any problem.
 * ShowSummary keeps the row and page counts current.
 */
#include "batch_dialog.h"

#include "batch/batch_output.h"
#include "batch/table_reader.h"
#include "printing/paged_print_surface.h"
#include "printing/pdf_paper.h"
#include "printing/printer_selection.h"
#include "printing/printer_service.h"
#include "batch_placement.h"
#include "price_insertion.h"
#include "print_preview.h"
#include "product_table_model.h"
#include "row_issue_list.h"
#include "run_progress.h"
#include "services/prompter.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QtConcurrentRun>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrel {
namespace {

// Shared by Print and Preview, and used only when the card layout is chosen but no card paper is
// known.
const QString kNoCardPaper = QStringLiteral("選んだプリンタには名刺の用紙（55 x 91 mm）がありません。");

const QString kTitle = QStringLiteral("一括作成");
// Enough rows to fill the view when the dialog opens; the rest come with the whole table.
constexpr int kPreviewRows = 50;

// The same with its number as the key that, with Alt, goes to the field's template.
QString FieldCaption(int field) { return QStringLiteral("値札の&%1行目").arg(field + 1); }

// Qt's own file dialog, in Japanese as the rest of the window, whatever the desktop offers; it
// opens in the folder of `offered`, with that file chosen when it is there.
QString ChooseFile(QWidget* parent, const QString& title, const QString& filter, QFileDialog::AcceptMode mode,
                   const QString& suffix = {}, const QString& offered = {}) {
  const QFileInfo offeredFile(offered);
  // A file is offered only when its folder exists; otherwise the dialog opens in the home folder
  // with nothing preselected.
  const bool offers = !offered.isEmpty() && offeredFile.dir().exists();
  QFileDialog dialog(parent, title, offers ? offeredFile.absolutePath() : QDir::homePath(), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  // Opening demands an existing file, while saving accepts any name; the default suffix appends
  // ".pdf" for WritePdf when the typed name has none.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setDefaultSuffix(suffix);
  dialog.setObjectName(QStringLiteral("BatchFileDialog"));
  if (offers && offeredFile.isFile()) dialog.selectFile(offeredFile.fileName());
  // The file as it stood when the clerk accepted: the folder's listing, still arriving, may yet
  // choose the offered file again in the name box before the dialog is gone.
  QString chosen;
  QObject::connect(&dialog, &QFileDialog::fileSelected, &dialog, [&chosen](const QString& file) { chosen = file; });
  // Cancelling returns an empty path, which each caller takes as no choice.
  if (dialog.exec() != QDialog::Accepted) return {};
  return chosen;
}

// Starts empty; callers set the text of a problem, and clear it once the problem is gone.
QLabel* ProblemLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setStyleSheet(QStringLiteral("color: #c00000;"));
  label->setWordWrap(true);
  return label;
}

}  // namespace

// What Prepare hands to an output. When rows were not checked first, goodRows holds every chosen
// row and the rest of the check stays default-constructed.
struct BatchDialog::Prepared {
  BatchCheck check;  // its good rows are the batch's
  PrintKind kind = PrintKind::Sheet;
};

BatchDialog::BatchDialog(BatchDialogContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
  setWindowTitle(kTitle);
  setObjectName(QStringLiteral("BatchDialog"));
  // Tall enough for the table, the templates and the problem list, on a screen that has room.
  resize(920, std::min(820, screen()->availableGeometry().height() - 60));
  // The layout is set on the dialog first, so each Build step can append to it through layout();
  // the Build order is the top-to-bottom order on screen.
  new QVBoxLayout(this);
  BuildTableArea();
  BuildTemplates();
  BuildPlacement();
  BuildOutputs();
  // Saved settings fill the templates and the layout and remember the last table's path for
  // ChooseTable to offer; the table itself is not opened.
  if (const auto settings = ReadBatchSettingsFile(BatchSettingsFilePath(context_.settingsFolder))) {
    ShowSettings(*settings);
  }
  // Each finished reading reaches TakeWholeTable, which drops readings it no longer waits for.
  connect(&wholeTableReading_, &QFutureWatcherBase::finished, this, &BatchDialog::TakeWholeTable);
  ShowSummary();
}

// A table still being read is left to its thread; what it reads is dropped.
BatchDialog::~BatchDialog() = default;

void BatchDialog::BuildTableArea() {
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("表のファイル："), this));
  pathBox_ = new QLineEdit(this);
  pathBox_->setReadOnly(true);
  fileRow->addWidget(pathBox_, 1);
  auto* choose = new QPushButton(QStringLiteral("選ぶ(&O)…"), this);
  choose->setObjectName(QStringLiteral("ChooseTable"));
  connect(choose, &QPushButton::clicked, this, &BatchDialog::ChooseTable);
  fileRow->addWidget(choose);

  tableProblem_ = ProblemLabel(this);
  tableProblem_->setObjectName(QStringLiteral("TableProblem"));

  auto* rowsRow = new QHBoxLayout;
  rowsRow->addWidget(new QLabel(QStringLiteral("絞り込み："), this));
  filterBox_ = new QLineEdit(this);
  filterBox_->setObjectName(QStringLiteral("Filter"));
  filterBox_->setClearButtonEnabled(true);
  rowsRow->addWidget(filterBox_, 1);
  // Ids 0 and 1 are cast to RowChoice by ChosenTableRows, so their order must follow that type's
  // values.
  rowChoice_ = new QButtonGroup(this);
  const std::array<QString, 2> choices = {QStringLiteral("表示している行すべて"), QStringLiteral("チェックした行")};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(choices[i], this);
    button->setObjectName(i == 0 ? QStringLiteral("ShownRows") : QStringLiteral("TickedRows"));
    rowChoice_->addButton(button, i);
    rowsRow->addWidget(button);
  }
  rowChoice_->button(0)->setChecked(true);
  // Ticking and unticking pass ShownRow, so they touch only the rows that pass the current filter.
  const auto tickButton = [this, rowsRow](const QString& text, const QString& name, const QString& tip, bool ticked) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, ticked] {
      model_->SetTicks(ticked, ShownRow());
    });
    rowsRow->addWidget(button);
  };
  tickButton(QStringLiteral("すべてチェック"), QStringLiteral("TickAll"),
             QStringLiteral("表示している行すべてにチェックを付けます"), true);
  tickButton(QStringLiteral("チェックを外す"), QStringLiteral("UntickAll"),
             QStringLiteral("表示している行すべてのチェックを外します"), false);

  model_ = new ProductTableModel(this);
  filter_ = new QSortFilterProxyModel(this);
  filter_->setSourceModel(model_);
  // A key column of -1 makes the filter match its text in any column.
  filter_->setFilterKeyColumn(-1);
  filter_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("Table"));
  view_->setModel(filter_);
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed row heights let the view lay out a large table without measuring each row.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  // One line a product, each column as wide as its texts up to a limit; long texts are elided.
  view_->setWordWrap(false);
  view_->horizontalHeader()->setMaximumSectionSize(320);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setMinimumHeight(6 * view_->verticalHeader()->defaultSectionSize());

  // The filter goes through the rows read so far; the whole table, once read, is filtered alike.
  connect(filterBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The text is matched literally rather than as a pattern, and empty text leaves an empty
    // pattern, which ShownRow relies on.
    filter_->setFilterFixedString(text);
    ShowSummary();
  });
  connect(rowChoice_, &QButtonGroup::idClicked, this, [this] { ShowSummary(); });
  // Tick changes arrive as dataChanged, so the count of ticked rows stays current.
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { ShowSummary(); });

  auto* box = qobject_cast<QVBoxLayout*>(this->layout());
  box->addLayout(fileRow);
  box->addWidget(tableProblem_);
  box->addLayout(rowsRow);
  box->addWidget(view_, 1);
}

void BatchDialog::BuildTemplates() {
  auto* group = new QGroupBox(QStringLiteral("型（空の行は空欄になります）"), this);
  auto* form = new QFormLayout(group);
  // Six fields, each with a column menu that ShowColumns fills once a table is open.
  for (int field = 0; field < 6; ++field) {
    auto* row = new QHBoxLayout;
    templateBoxes_[field] = new QLineEdit(group);
    templateBoxes_[field]->setObjectName(QStringLiteral("Template%1").arg(field + 1));
    // Each edit parses the templates again, so the problem label follows the typing.
    connect(templateBoxes_[field], &QLineEdit::textChanged, this, &BatchDialog::ReadTemplates);
    row->addWidget(templateBoxes_[field], 1);
    auto* pick = new QToolButton(group);
    pick->setText(QStringLiteral("列を挿入"));
    pick->setObjectName(QStringLiteral("Columns%1").arg(field + 1));
    pick->setPopupMode(QToolButton::InstantPopup);
    columnMenus_[field] = new QMenu(pick);
    pick->setMenu(columnMenus_[field]);
    row->addWidget(pick);
    auto* caption = new QLabel(FieldCaption(field), group);
    // The buddy makes the caption's Alt mnemonic move focus into the template box.
    caption->setBuddy(templateBoxes_[field]);
    form->addRow(caption, row);
  }
  templateProblem_ = ProblemLabel(group);
  templateProblem_->setObjectName(QStringLiteral("TemplateProblem"));
  form->addRow(templateProblem_);
  layout()->addWidget(group);
}

// The price inserter, and where the products go: the first tag of the first sheet and the
// number of tags of each product.
void BatchDialog::BuildPlacement() {
  priceInsertion_ = new PriceInsertion(this);
  // The inserter emits a field and a text, which go in at that field's cursor.
  connect(priceInsertion_, &PriceInsertion::Insert, this, &BatchDialog::InsertIntoTemplate);
  layout()->addWidget(priceInsertion_);

  placement_ = new BatchPlacement(this);
  // Placement changes alter the page count, so the summary is recounted.
  connect(placement_, &BatchPlacement::Changed, this, &BatchDialog::ShowSummary);
  layout()->addWidget(placement_);
}

void BatchDialog::BuildOutputs() {
  auto* makeRow = new QHBoxLayout;
  // Ids 0 to 3 are cast to PrintKind by ChosenKind and back by ShowSettings, so the button order
  // must follow PrintKind's values.
  layout_ = new QButtonGroup(this);
  const std::array<QString, 4> kinds = {QStringLiteral("シート（1ページに10枚）"), QStringLiteral("POP A5"),
                                        QStringLiteral("POP A4"), QStringLiteral("名刺")};
  for (int kind = 0; kind < 4; ++kind) {
    auto* button = new QRadioButton(kinds[kind], this);
    button->setObjectName(QStringLiteral("Layout%1").arg(kind));
    layout_->addButton(button, kind);
    makeRow->addWidget(button);
  }
  layout_->button(0)->setChecked(true);
  connect(layout_, &QButtonGroup::idClicked, this, [this] {
    // The placement is told whether the sheet layout is chosen, and the pages are recounted for
    // the new kind.
    placement_->SetSheetLayout(ChosenKind() == PrintKind::Sheet);
    ShowSummary();
  });
  makeRow->addStretch(1);

  issues_ = new RowIssueList(this);
  // The issue list's own check request runs the same preparation as an output, without producing
  // one.
  connect(issues_, &RowIssueList::CheckRequested, this, &BatchDialog::CheckRows);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("Summary"));
  summary_->setWordWrap(true);

  auto* outputRow = new QHBoxLayout;
  const auto button = [this, outputRow](const QString& text, const QString& name, void (BatchDialog::*run)()) {
    auto* push = new QPushButton(text, this);
    push->setObjectName(name);
    // No output button becomes the dialog's default, so Enter in the filter or the name box starts
    // nothing.
    push->setAutoDefault(false);
    connect(push, &QPushButton::clicked, this, run);
    outputRow->addWidget(push);
  };
  button(QStringLiteral("印刷(&P)"), QStringLiteral("Print"), &BatchDialog::Print);
  button(QStringLiteral("印刷プレビュー(&V)"), QStringLiteral("Preview"), &BatchDialog::Preview);
  button(QStringLiteral("PDFに書き出す(&D)…"), QStringLiteral("WritePdf"), &BatchDialog::WritePdf);
  outputRow->addSpacing(12);
  baseName_ = new QLineEdit(this);
  baseName_->setObjectName(QStringLiteral("BaseName"));
  baseName_->setPlaceholderText(QStringLiteral("名前"));
  baseName_->setMaximumWidth(120);
  outputRow->addWidget(baseName_);
  button(QStringLiteral("値札ファイルに保存"), QStringLiteral("SaveSheets"), &BatchDialog::SaveSheets);
  outputRow->addSpacing(12);
  // The page number is one-based; LoadSheet subtracts one, and ShowSummary sets the maximum to the
  // page count.
  page_ = new QSpinBox(this);
  page_->setObjectName(QStringLiteral("Page"));
  page_->setPrefix(QStringLiteral("ページ "));
  page_->setMinimum(1);
  outputRow->addWidget(page_);
  button(QStringLiteral("ページを開いて編集"), QStringLiteral("LoadSheet"), &BatchDialog::LoadSheet);
  outputRow->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  outputRow->addWidget(close);

  auto* box = qobject_cast<QVBoxLayout*>(layout());
  box->addLayout(makeRow);
  box->addWidget(issues_);
  box->addWidget(summary_);
  box->addLayout(outputRow);
}

void BatchDialog::ChooseTable() {
  const QString path = ChooseFile(this, QStringLiteral("表のファイルを開く"),
                                  QStringLiteral("CSV・タブ区切り (*.csv *.tsv *.txt);;すべてのファイル (*)"),
                                  QFileDialog::AcceptOpen, {}, rememberedTable_);
  // Cancelling keeps whatever table is open.
  if (!path.isEmpty()) OpenTable(path);
}

void BatchDialog::OpenTable(const QString& path) {
  TableReading preview = PreviewProductTable(path, kPreviewRows);
  // A table whose first rows cannot be read leaves the open table and its state as they were, and
  // only the problem is shown.
  if (preview.error) {
    tableProblem_->setText(preview.error->message);
    return;
  }
  tableProblem_->clear();
  issues_->Clear();
  tablePath_ = path;
  rememberedTable_ = path;
  pathBox_->setText(QDir::toNativeSeparators(path));
  // A table that ended within the preview rows is already whole, so no reading on the worker
  // thread starts.
  wholeTable_ = preview.table.complete;
  wholeTableUnreadable_ = false;
  model_->SetTable(std::move(preview.table));
  view_->resizeColumnsToContents();
  ShowColumns();
  // The templates are parsed again against the new table's columns.
  ReadTemplates();
  ShowSummary();
  // The rest of the table is read on another thread while the first rows are on the screen, so
  // that no table, however large or odd, holds up the dialog.
  readingWholeTable_ = !wholeTable_;
  // Setting a new future makes the watcher follow this reading; readingWholeTable_ marks that a
  // result is awaited.
  if (readingWholeTable_) wholeTableReading_.setFuture(QtConcurrent::run(ReadProductTable, path));
}

void BatchDialog::TakeWholeTable() {
  // Told once for the table being read: a finished reading of a table since replaced is dropped.
  if (!readingWholeTable_) return;
  readingWholeTable_ = false;
  TableReading reading = wholeTableReading_.future().takeResult();
  if (reading.error) {
    // The file is not read again until it is chosen again.
    wholeTableUnreadable_ = true;
    tableProblem_->setText(reading.error->message);
    ShowSummary();
    return;
  }
  wholeTable_ = true;
  model_->SetTable(std::move(reading.table), true);
  view_->resizeColumnsToContents();
  ShowSummary();
}

// Blocks the window's thread until the reading ends. Returns true only when a table is open and
// read in full, and false after a reading error.
bool BatchDialog::AwaitWholeTable() {
  if (readingWholeTable_) {
    wholeTableReading_.waitForFinished();
    TakeWholeTable();
  }
  return !tablePath_.isEmpty() && wholeTable_;
}

void BatchDialog::ShowColumns() {
  const QStringList& tableColumns = model_->table().columns;
  // Only the columns that ReferableColumns keeps appear in the menus and in the price and
  // placement choices.
  const QStringList columns = ReferableColumns(tableColumns);
  for (int field = 0; field < 6; ++field) {
    QMenu* menu = columnMenus_[field];
    // Clearing first drops the actions of the previous table's columns.
    menu->clear();
    for (const QString& column : columns) {
      menu->addAction(column, this, [this, field, column] { InsertIntoTemplate(field, ColumnReference(column)); });
    }
  }
  priceInsertion_->SetColumns(columns, tableColumns);
  placement_->SetColumns(columns);
}

void BatchDialog::InsertIntoTemplate(int field, const QString& text) {
  // Inserts at the cursor, replacing any selection; the textChanged that follows parses the
  // templates again.
  templateBoxes_[field]->insert(text);
  templateBoxes_[field]->setFocus();
}

void BatchDialog::ReadTemplates() {
  // templates_ is reset first, so it is empty whenever no table is open or parsing yields nothing,
  // and Prepare then refuses.
  templates_.reset();
  if (tablePath_.isEmpty()) return;
  QString problem;
  templates_ = ParseFieldTemplates(CurrentSettings().templates, model_->table().columns, &problem);
  templateProblem_->setText(problem);
  // An empty problem hides the label, so no blank red line takes room.
  templateProblem_->setVisible(!problem.isEmpty());
}

void BatchDialog::ShowSummary() {
  if (tablePath_.isEmpty()) {
    summary_->setText(QStringLiteral("表のファイルを選んでください。"));
    page_->setMaximum(1);
    return;
  }
  const std::vector<int> chosen = ChosenTableRows();
  const qsizetype rows = chosen.size();
  // The pages are counted from the rows read so far, and the summary names them only once the
  // table is whole.
  const int pages = BatchPageCount(BatchOf(chosen, ChosenKind()));
  // The spin box keeps a maximum of at least one even when no page is made.
  page_->setMaximum(std::max(1, pages));
  if (wholeTableUnreadable_) {
    // After a reading error the summary shows that error rather than a count.
    summary_->setText(tableProblem_->text());
  } else {
    summary_->setText(wholeTable_ ? QStringLiteral("%1行を選んでいます（%2ページ）。").arg(rows).arg(pages)
                                  : QStringLiteral("表を読んでいます…"));
  }
}

void BatchDialog::Refuse(const QString& why) {
  // The reason is left in the summary as well as shown in a warning, so it stays visible after the
  // warning closes.
  summary_->setText(why);
  context_.prompter.Ask(Notice(why, kTitle, MessageIcon::Warning));
}

BatchSettings BatchDialog::CurrentSettings() const {
  BatchSettings settings;
  for (int field = 0; field < 6; ++field) settings.templates[field] = templateBoxes_[field]->text();
  settings.layout = ChosenKind();
  // The path saved is the last table opened or offered, not necessarily one that read without
  // error.
  settings.tablePath = rememberedTable_;
  return settings;
}

void BatchDialog::ShowSettings(const BatchSettings& settings) {
  for (int field = 0; field < 6; ++field) templateBoxes_[field]->setText(settings.templates[field]);
  layout_->button(static_cast<int>(settings.layout))->setChecked(true);
  // setChecked emits no idClicked, so the placement is told about the layout here directly.
  placement_->SetSheetLayout(settings.layout == PrintKind::Sheet);
  rememberedTable_ = settings.tablePath;
}

PrintKind BatchDialog::ChosenKind() const { return static_cast<PrintKind>(layout_->checkedId()); }

std::vector<int> BatchDialog::ChosenTableRows() const {
  return ChosenRows(static_cast<RowChoice>(rowChoice_->checkedId()), model_->ticks(), ShownRow());
}

std::function<bool(int row)> BatchDialog::ShownRow() const {
  // Without a filter every row is shown, and a table of 100,000 rows is not asked row by row.
  if (filter_->filterRegularExpression().pattern().isEmpty()) return [](int) { return true; };
  // A row is shown when the proxy maps it to a valid index; the function uses this dialog and is
  // valid only while the dialog lives.
  return [this](int row) { return filter_->mapFromSource(model_->index(row, 0)).isValid(); };
}

Batch BatchDialog::BatchOf(std::span<const int> rows, PrintKind kind) const {
  // A static empty set of templates stands in when parsing failed, so the summary can still count
  // pages.
  static const FieldTemplates kNoTemplates;
  return Batch{context_.sheet,       model_->table(),         templates_ ? *templates_ : kNoTemplates,
               rows,                 BatchLayoutFor(kind),    placement_->firstTag(),
               placement_->copies(model_->table().columns)};
}

// Refuses, in this order, when no table is open, the table cannot be read in full, or the
// templates do not parse; only then are rows chosen and checked.
std::optional<BatchDialog::Prepared> BatchDialog::Prepare(RowCheck rowCheck) {
  if (tablePath_.isEmpty()) {
    Refuse(QStringLiteral("表のファイルを選んでください。"));
    return std::nullopt;
  }
  if (!AwaitWholeTable()) {
    Refuse(tableProblem_->text());
    return std::nullopt;
  }
  // The templates are parsed again now that the whole table is read.
  ReadTemplates();
  if (!templates_) {
    Refuse(templateProblem_->text());
    return std::nullopt;
  }
  // A run remembers the settings it ran with; a preview runs nothing.
  if (rowCheck == RowCheck::First) WriteBatchSettingsFile(BatchSettingsFilePath(context_.settingsFolder), CurrentSettings());
  Prepared prepared;
  prepared.kind = ChosenKind();
  std::vector<int> chosen = ChosenTableRows();
  const Batch batch = BatchOf(chosen, prepared.kind);
  // Rows left out must be known before the pages are.
  const bool checkFirst = rowCheck == RowCheck::First || issues_->skipsBadRows();
  if (checkFirst) {
    prepared.check = CheckBatchRows(batch);
    issues_->Show(prepared.check.issues);
  }
  // The refusal is decided from the check, which is default-constructed when rows were not checked
  // first.
  if (const QString problem = BatchRefusal(batch, prepared.check, issues_->skipsBadRows()); !problem.isEmpty()) {
    Refuse(problem);
    return std::nullopt;
  }
  // Unchecked, every chosen row goes on the pages; one that does not fill says so on its page.
  if (!checkFirst) prepared.check.goodRows = std::move(chosen);
  return prepared;
}

void BatchDialog::CheckRows() {
  // Runs the same preparation as the outputs, with the default row check, and reports how the rows
  // fared instead of making anything.
  if (const auto prepared = Prepare()) summary_->setText(CheckedRowsText(prepared->check));
}

void BatchDialog::ShowOutcome(const Prepared& prepared, const QString& made) {
  // The rows left out by the check are listed after what was made.
  summary_->setText(made + LeftOutRowsText(prepared.check.leftOut));
}

void BatchDialog::Print() {
  const auto prepared = Prepare();
  if (!prepared) return;
  if (context_.printers.entries.isEmpty()) {
    Refuse(QStringLiteral("プリンタが接続されていないため、印刷できません"));
    return;
  }
  // The chosen printer is made current first, because the surface below is looked up by the
  // current printer's name.
  MakePrinterCurrent(context_.service, context_.printers.SelectedName());
  if (prepared->kind == PrintKind::Card && !context_.printers.cardPaperCode) {
    Refuse(kNoCardPaper);
    return;
  }
  // No surface: the printers were listed, but the printing module that prints on them did not load.
  const std::unique_ptr<PrintSurface> surface = context_.surfaceFor(context_.service.CurrentPrinterName());
  if (!surface) {
    Refuse(QStringLiteral("印刷できませんでした。"));
    return;
  }
  // Only the card layout is refused for lack of card paper; other layouts get 0 as the paper code.
  RunOnSurface(*prepared, context_.printers.cardPaperCode.value_or(0), *surface,
               {QStringLiteral("印刷しています…"), QStringLiteral("%1ページを印刷しました。"),
                QStringLiteral("中止しました。何も印刷していません。"), QStringLiteral("印刷できませんでした。")});
}

void BatchDialog::Preview() {
  // The preview checks rows only when bad rows are skipped; otherwise each page shows its own
  // problems as it is drawn.
  auto prepared = Prepare(RowCheck::AsPagesAreDrawn);
  if (!prepared) return;
  const PreviewPapers papers = PreviewPapersFor(context_.printers, context_.service, context_.printerPapers);
  if (prepared->kind == PrintKind::Card && papers.cardPaperCode == 0) {
    Refuse(kNoCardPaper);
    return;
  }
  const BatchPrintJob job = WindowBatchJob(prepared->kind, context_.leftMarginText, context_.topMarginText,
                                           context_.frames, context_.background, papers.cardPaperCode);
  // The rows go to the source as moved goodRows, so the batch is built without rows of its own.
  auto source = std::make_unique<BatchPageSource>(BatchOf({}, prepared->kind), std::move(prepared->check.goodRows), job,
                                                  context_.measure);
  // One preview window is made and reused on each later call.
  if (!preview_) preview_ = new PrintPreview(this);
  // The preview's print action runs Print, which prepares the batch again from scratch.
  preview_->Open(std::move(source), papers.paperFor, [this] { Print(); });
}

void BatchDialog::RunOnSurface(const Prepared& prepared, PaperCode cardPaper, PrintSurface& surface,
                               const RunTexts& texts) {
  const Batch batch = BatchOf(prepared.check.goodRows, prepared.kind);
  const BatchPrintJob job = WindowBatchJob(prepared.kind, context_.leftMarginText, context_.topMarginText,
                                           context_.frames, context_.background, cardPaper);
  RunProgress progress(this, kTitle, texts.running);
  // Runs on the window's thread; the progress feed is how the clerk can cancel part way.
  const BatchResult result = PrintBatch(batch, job, context_.measure, surface, progress.Feed());
  progress.Finish();
  switch (result.outcome) {
    case BatchOutcome::Done:
      // The page count comes from a batch of only the good rows, so it matches the pages made.
      ShowOutcome(prepared, texts.done.arg(BatchPageCount(batch)));
      break;
    case BatchOutcome::Cancelled:
      summary_->setText(texts.cancelled);
      break;
    case BatchOutcome::Refused:
      Refuse(texts.refused + QStringLiteral("\r\n") + result.problem);
      break;
  }
}

void BatchDialog::WritePdf() {
  const auto prepared = Prepare();
  if (!prepared) return;
  // The file is chosen after Prepare, so a refused batch asks for no file; cancelling writes
  // nothing.
  const QString path = ChooseFile(this, QStringLiteral("PDFに書き出す"), QStringLiteral("PDF (*.pdf)"),
                                  QFileDialog::AcceptSave, QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  const std::unique_ptr<PrintSurface> surface = PagedPrintSurface::ForPdfFile(path, PdfPageSize);
  RunOnSurface(*prepared, kPdfCardPaper, *surface,
               {QStringLiteral("PDFを書いています…"), QStringLiteral("%1ページのPDFを書きました。"),
                QStringLiteral("中止しました。PDFは書いていません。"), QStringLiteral("PDFを書けませんでした。")});
}

void BatchDialog::SaveSheets() {
  const auto prepared = Prepare();
  if (!prepared) return;
  const Batch batch = BatchOf(prepared->check.goodRows, prepared->kind);
  RunProgress progress(this, kTitle, QStringLiteral("値札ファイルを保存しています…"));
  // The saver may ask the clerk questions through the progress window, and it feeds the same
  // progress as the other outputs.
  const SavedSheets saved = SaveBatchSheets(batch, context_.measure, context_.dataRoot, baseName_->text(),
                                            context_.library, progress.Asking(context_.prompter), progress.Feed());
  progress.Finish();
  // A refusal that comes with a reason is warned about, even when some sheets were saved before
  // it.
  if (saved.result.outcome == BatchOutcome::Refused && !saved.result.problem.isEmpty()) {
    Refuse(saved.result.problem);
  }
  if (saved.result.outcome == BatchOutcome::Cancelled && saved.saved == 0) {
    summary_->setText(QStringLiteral("中止しました。値札ファイルは保存していません。"));
  } else if (saved.result.outcome != BatchOutcome::Refused || saved.saved > 0) {
    ShowOutcome(*prepared, QStringLiteral("%1枚のシートを保存しました。").arg(saved.saved));
  }
}

void BatchDialog::LoadSheet() {
  const auto prepared = Prepare();
  if (!prepared) return;
  const Batch batch = BatchOf(prepared->check.goodRows, prepared->kind);
  QString problem;
  // The spin box is one-based and BatchSheet takes a zero-based page, so page 1 is index 0.
  const std::optional<TagSheet> sheet = BatchSheet(batch, context_.measure, page_->value() - 1, &problem);
  if (!sheet) {
    Refuse(problem);
    return;
  }
  // The dialog closes only when a loader is set and it reports taking the sheet; otherwise it
  // stays open.
  if (context_.loadSheet && context_.loadSheet(*sheet)) accept();
}

}  // namespace ostrel
