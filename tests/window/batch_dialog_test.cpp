// The batch dialog of the real main window, driven as a clerk drives it: a table file chosen in
// the file dialog, templates filled through the column and price pickers, rows ticked and
// filtered, and the outputs.
#include "batch/batch_settings_file.h"
#include "batch_dialog.h"
#include "print_preview.h"
#include "shell/closing.h"
#include "support/main_window_fixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace ostrel::testing {
namespace {

const QByteArray kProducts =
    "商品名,売価,産地\n"
    "りんご,98,青森\n"
    "\"みかん, 特選\",1234,愛媛\n"
    "ぶどう,500,山梨\n"
    "れもん,2000,広島\n";

class BatchDialogTest : public MainWindowFixture {
 protected:
  // Clicks the toolbar's "一括作成" and gives the dialog it opens.
  BatchDialog* OpenDialog() {
    QToolButton* button = nullptr;
    for (QToolButton* candidate : window_->findChildren<QToolButton*>()) {
      if (candidate->toolTip() == QStringLiteral("一括作成")) button = candidate;
    }
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    BatchDialog* dialog = ShownDialog();
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }

  // The dialog on the screen; a closed one is only deleted later.
  BatchDialog* ShownDialog() const {
    for (BatchDialog* dialog : window_->findChildren<BatchDialog*>()) {
      if (dialog->isVisible()) return dialog;
    }
    return nullptr;
  }

  template <typename T = QWidget>
  T* In(BatchDialog* dialog, const QString& name) {
    T* found = dialog->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }

  // Clicks a button that opens the file dialog, and answers it with the path.
  void ClickAndChooseFile(QAbstractButton* button, const QString& path) {
    bool answered = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        // Typed into its name box, as a clerk may.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return;
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        answered = true;
      }
    });
    timer.start(50);
    button->click();
    EXPECT_TRUE(answered) << "no file dialog for " << path.toStdString();
  }

  QString WriteTable(const QString& name, const QByteArray& bytes) {
    const QString path = root_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // Every question the dialog asks is read by the clerk for a second, as long as a progress window
  // waits to show; the other windows then on the screen go into `covering`.
  void WatchForCovering(BatchDialog* dialog, QStringList& covering) {
    prompter_.whileAsking = [this, dialog, &covering](const Message&) {
      QElapsedTimer clock;
      clock.start();
      while (clock.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 50);
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget != window_.get() && widget != dialog)
          covering << widget->metaObject()->className();
      }
    };
  }

  // Picks a column from a template's column menu.
  void PickColumn(BatchDialog* dialog, int field, const QString& column) {
    auto* button = In<QToolButton>(dialog, QStringLiteral("Columns%1").arg(field));
    QAction* chosen = nullptr;
    for (QAction* action : button->menu()->actions()) {
      if (action->text() == column) chosen = action;
    }
    ASSERT_NE(chosen, nullptr) << column.toStdString();
    chosen->trigger();
  }
};

QString PdfText(const QString& pdf) {
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  reader.waitForFinished();
  return QString::fromUtf8(reader.readAllStandardOutput());
}

TEST_F(BatchDialogTest, TickedRowsGoIntoOnePdfAndTheOpenSheetStaysAsItWas) {
  const TagSheet before = window_->state().sheet;
  BatchDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("ChooseTable")),
                     WriteTable(QStringLiteral("products.csv"), kProducts));

  // The preview: the column names over the rows, each row numbered as the file counts it.
  const QAbstractItemModel* shown = In<QTableView>(dialog, QStringLiteral("Table"))->model();
  ASSERT_EQ(shown->rowCount(), 4);
  ASSERT_EQ(shown->columnCount(), 3);
  EXPECT_EQ(shown->headerData(0, Qt::Horizontal).toString(), QStringLiteral("商品名"));
  EXPECT_EQ(shown->headerData(0, Qt::Vertical).toInt(), 2);
  EXPECT_EQ(shown->index(1, 0).data().toString(), QStringLiteral("みかん, 特選"));

  // Templates through the pickers: a column, and a tax-inclusive price after fixed text.
  PickColumn(dialog, 2, QStringLiteral("商品名"));
  PickColumn(dialog, 3, QStringLiteral("産地"));
  In<QLineEdit>(dialog, QStringLiteral("Template3"))->insert(QStringLiteral("産"));
  auto* priceColumn = In<QComboBox>(dialog, QStringLiteral("PriceColumn"));
  priceColumn->setCurrentIndex(priceColumn->findText(QStringLiteral("売価")));
  In<QComboBox>(dialog, QStringLiteral("TaxRate"))->setCurrentIndex(1);  // 8 %
  In<QLineEdit>(dialog, QStringLiteral("Template6"))->setText(QStringLiteral("税込"));
  In<QPushButton>(dialog, QStringLiteral("InsertPrice"))->click();
  EXPECT_EQ(In<QLineEdit>(dialog, QStringLiteral("Template2"))->text(), QStringLiteral("{商品名}"));
  EXPECT_EQ(In<QLineEdit>(dialog, QStringLiteral("Template3"))->text(), QStringLiteral("{産地}産"));
  EXPECT_EQ(In<QLineEdit>(dialog, QStringLiteral("Template6"))->text(), QStringLiteral("税込{売価:税込8,切捨て}"));
  EXPECT_TRUE(In<QLabel>(dialog, QStringLiteral("TemplateProblem"))->text().isEmpty());

  // Tick みかん and れもん; the filter then hides れもん, which stays chosen.
  QAbstractItemModel* rows = In<QTableView>(dialog, QStringLiteral("Table"))->model();
  for (const int row : {1, 3}) ASSERT_TRUE(rows->setData(rows->index(row, 0), Qt::Checked, Qt::CheckStateRole));
  In<QRadioButton>(dialog, QStringLiteral("TickedRows"))->click();
  In<QLineEdit>(dialog, QStringLiteral("Filter"))->setText(QStringLiteral("愛媛"));
  EXPECT_EQ(rows->rowCount(), 1);
  EXPECT_EQ(In<QLabel>(dialog, QStringLiteral("Summary"))->text(), QStringLiteral("2行を選んでいます（1ページ）。"));

  const QString pdf = root_.filePath(QStringLiteral("batch.pdf"));
  ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("WritePdf")), pdf);
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("みかん, 特選"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("税込1332"))) << text.toStdString();  // 1234 x 108 / 100 = 1332.72
  EXPECT_TRUE(text.contains(QStringLiteral("れもん"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("税込2160"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("広島産"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("りんご"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("ぶどう"))) << text.toStdString();
  EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join(u'|').toStdString();

  // The run remembered the templates; the open sheet is as it was.
  const auto remembered = ReadBatchSettingsFile(BatchSettingsFilePath(window_->state().locations.settingsFolder));
  ASSERT_TRUE(remembered);
  EXPECT_EQ(remembered->templates[1], QStringLiteral("{商品名}"));
  EXPECT_EQ(remembered->templates[5], QStringLiteral("税込{売価:税込8,切捨て}"));
  EXPECT_EQ(remembered->layout, PrintKind::Sheet);
  for (int tag = 0; tag < kTagCount; ++tag) EXPECT_EQ(window_->state().sheet.tags[tag].texts, before.tags[tag].texts);
  dialog->close();

  // The next dialog starts from the remembered templates.
  BatchDialog* again = OpenDialog();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(In<QLineEdit>(again, QStringLiteral("Template3"))->text(), QStringLiteral("{産地}産"));
}

// Each fault is told in Japanese where it lies, and nothing is made.
TEST_F(BatchDialogTest, BadInputIsToldWithItsPlaceAndMakesNothing) {
  BatchDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  auto* choose = In<QPushButton>(dialog, QStringLiteral("ChooseTable"));
  auto* tableProblem = In<QLabel>(dialog, QStringLiteral("TableProblem"));
  const QAbstractItemModel* shown = In<QTableView>(dialog, QStringLiteral("Table"))->model();

  ClickAndChooseFile(choose, WriteTable(QStringLiteral("good.csv"), kProducts));
  ASSERT_EQ(shown->rowCount(), 4);
  // An unbalanced quote: the table shown stays.
  ClickAndChooseFile(choose, WriteTable(QStringLiteral("quote.csv"), "商品名,売価\nりんご,98\nみかん,\"120\n"));
  EXPECT_EQ(tableProblem->text(), QStringLiteral("3行目2列目の「\"」が閉じられていません。"));
  EXPECT_EQ(shown->rowCount(), 4);

  // A template naming a column the table lacks.
  ClickAndChooseFile(choose, WriteTable(QStringLiteral("prices.csv"), "商品名,売価\nりんご,98\nみかん,時価\n"));
  EXPECT_TRUE(tableProblem->text().isEmpty());
  auto* priceTemplate = In<QLineEdit>(dialog, QStringLiteral("Template6"));
  priceTemplate->setText(QStringLiteral("{値段}円"));
  EXPECT_EQ(In<QLabel>(dialog, QStringLiteral("TemplateProblem"))->text(),
            QStringLiteral("値札の6行目：列「値段」は表にありません。"));

  // A cell that holds no price, asked for as one: refused before any file is asked for, the
  // row listed.
  priceTemplate->setText(QStringLiteral("{売価:桁区切り}円"));
  In<QPushButton>(dialog, QStringLiteral("WritePdf"))->click();
  ASSERT_EQ(prompter_.asked.size(), 1u);
  EXPECT_EQ(prompter_.asked[0].text,
            QStringLiteral("問題のある行が1行あります（一覧を見てください）。表を直すか、問題のある行を除いて印刷してください。"));
  EXPECT_TRUE(QDir(root_.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
  auto* issues = In<QTreeWidget>(dialog, QStringLiteral("RowIssueList"));
  ASSERT_EQ(issues->topLevelItemCount(), 1);
  EXPECT_EQ(issues->topLevelItem(0)->text(0), QStringLiteral("3"));
  EXPECT_EQ(issues->topLevelItem(0)->text(2), QStringLiteral("時価"));
  EXPECT_EQ(issues->topLevelItem(0)->text(3), QStringLiteral("金額として読めません。"));
}

// Ticks belong to the table they were made in; a table whose first rows read but whose whole
// does not is told once, and every run is refused.
TEST_F(BatchDialogTest, AnotherTableStartsAfreshAndAnUnreadableOneRefusesEveryRun) {
  BatchDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  auto* choose = In<QPushButton>(dialog, QStringLiteral("ChooseTable"));
  auto* summary = In<QLabel>(dialog, QStringLiteral("Summary"));
  ClickAndChooseFile(choose, WriteTable(QStringLiteral("a.csv"), kProducts));
  QAbstractItemModel* rows = In<QTableView>(dialog, QStringLiteral("Table"))->model();
  ASSERT_TRUE(rows->setData(rows->index(2, 0), Qt::Checked, Qt::CheckStateRole));
  In<QRadioButton>(dialog, QStringLiteral("TickedRows"))->click();
  EXPECT_EQ(summary->text(), QStringLiteral("1行を選んでいます（1ページ）。"));
  ClickAndChooseFile(choose, WriteTable(QStringLiteral("b.csv"), "商品名,売価\nA,1\nB,2\nC,3\nD,4\n"));
  EXPECT_EQ(summary->text(), QStringLiteral("0行を選んでいます（0ページ）。"));

  // The fault lies past the rows the dialog shows first.
  QByteArray late = "商品名,売価\n";
  for (int i = 0; i < 80; ++i) late += "商品" + QByteArray::number(i) + ",100\n";
  late += "壊れた,\"100\n";
  ClickAndChooseFile(choose, WriteTable(QStringLiteral("late.csv"), late));
  const QString fault = QStringLiteral("82行目2列目の「\"」が閉じられていません。");
  QTRY_COMPARE(In<QLabel>(dialog, QStringLiteral("TableProblem"))->text(), fault);
  EXPECT_EQ(summary->text(), fault);
  In<QLineEdit>(dialog, QStringLiteral("Filter"))->setText(QStringLiteral("商品1"));
  EXPECT_EQ(summary->text(), fault);
  In<QLineEdit>(dialog, QStringLiteral("Template2"))->setText(QStringLiteral("{商品名}"));
  In<QPushButton>(dialog, QStringLiteral("WritePdf"))->click();
  EXPECT_EQ(prompter_.texts(), QStringList{fault});
  EXPECT_TRUE(QDir(root_.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

// A real table: rates by row, a mark on reduced-rate rows, bad and doubtful rows all listed at
// once, and printed without the bad ones when the clerk says so.
TEST_F(BatchDialogTest, BadRowsAreListedAtOnceAndCanBeLeftOut) {
  BatchDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("ChooseTable")),
                     WriteTable(QStringLiteral("rates.csv"),
                                "商品名,売価,税率\n牛乳,980,8\n洗剤,980,10\nマグロ,時価,8\n茶,100,\n米,0,軽減\n"));
  PickColumn(dialog, 2, QStringLiteral("商品名"));
  auto* rateColumn = In<QComboBox>(dialog, QStringLiteral("RateColumn"));
  EXPECT_EQ(rateColumn->currentText(), QStringLiteral("税率"));  // found by its name
  auto* priceColumn = In<QComboBox>(dialog, QStringLiteral("PriceColumn"));
  priceColumn->setCurrentIndex(priceColumn->findText(QStringLiteral("売価")));
  auto* taxRate = In<QComboBox>(dialog, QStringLiteral("TaxRate"));
  taxRate->setCurrentIndex(taxRate->count() - 1);  // the rate from the column
  In<QCheckBox>(dialog, QStringLiteral("Separators"))->setChecked(true);
  In<QComboBox>(dialog, QStringLiteral("PriceForm"))->setCurrentIndex(2);  // 1,078円(本体980円)
  In<QPushButton>(dialog, QStringLiteral("InsertPrice"))->click();
  In<QPushButton>(dialog, QStringLiteral("InsertMark"))->click();
  EXPECT_EQ(In<QLineEdit>(dialog, QStringLiteral("Template6"))->text(),
            QStringLiteral("{売価:税込=税率,切捨て,桁区切り}円(本体{売価:本体,桁区切り}円)"));
  EXPECT_EQ(In<QLineEdit>(dialog, QStringLiteral("Template5"))->text(), QStringLiteral("{税率:軽減=※}"));

  In<QPushButton>(dialog, QStringLiteral("CheckRows"))->click();
  auto* issues = In<QTreeWidget>(dialog, QStringLiteral("RowIssueList"));
  ASSERT_EQ(issues->topLevelItemCount(), 3);
  EXPECT_EQ(issues->topLevelItem(0)->text(0), QStringLiteral("4"));
  EXPECT_EQ(issues->topLevelItem(1)->text(0), QStringLiteral("5"));
  EXPECT_EQ(issues->topLevelItem(1)->text(3), QStringLiteral("税率がありません。"));
  EXPECT_EQ(issues->topLevelItem(2)->text(3), QStringLiteral("注意：金額が0円です。"));

  const QString pdf = root_.filePath(QStringLiteral("rates.pdf"));
  In<QCheckBox>(dialog, QStringLiteral("SkipBadRows"))->setChecked(true);
  ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("WritePdf")), pdf);
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("1,058円(本体980円)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1,078円(本体980円)"))) << text.toStdString();
  EXPECT_EQ(text.count(u'※'), 2) << text.toStdString();  // 牛乳 and 米
  EXPECT_FALSE(text.contains(QStringLiteral("マグロ"))) << text.toStdString();
  EXPECT_EQ(In<QLabel>(dialog, QStringLiteral("Summary"))->text(),
            QStringLiteral("1ページのPDFを書きました。問題のある2行（4、5行目）を除きました。"));
}

// A cell of megabytes past the first rows: the first rows show at once, the whole table follows
// with the cell cut short in the view, the filter goes through it, and its row is a bad row.
TEST_F(BatchDialogTest, AHugeCellIsShownCutShortAndMakesABadRow) {
  BatchDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  QByteArray bytes = "商品名,売価\n";
  for (int i = 0; i < 80; ++i) bytes += "商品" + QByteArray::number(i) + ",100\n";
  bytes += "\"" + QByteArray("長").repeated(3 << 20) + "\",100\n";
  ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("ChooseTable")), WriteTable(QStringLiteral("huge.csv"), bytes));
  QAbstractItemModel* shown = In<QTableView>(dialog, QStringLiteral("Table"))->model();
  EXPECT_LT(shown->rowCount(), 81);
  QTRY_COMPARE(shown->rowCount(), 81);
  EXPECT_EQ(shown->data(shown->index(80, 0)).toString(), QString(100, u'長') + u'…');
  In<QLineEdit>(dialog, QStringLiteral("Filter"))->setText(QStringLiteral("長長"));
  EXPECT_EQ(shown->rowCount(), 1);

  In<QLineEdit>(dialog, QStringLiteral("Template2"))->setText(QStringLiteral("{商品名}"));
  In<QPushButton>(dialog, QStringLiteral("CheckRows"))->click();
  auto* issues = In<QTreeWidget>(dialog, QStringLiteral("RowIssueList"));
  ASSERT_EQ(issues->topLevelItemCount(), 1);
  EXPECT_EQ(issues->topLevelItem(0)->text(0), QStringLiteral("82"));
  EXPECT_EQ(issues->topLevelItem(0)->text(3), QStringLiteral("長すぎます（1,000文字まで）。"));
}

// Start position, copies, and the tick buttons, which act on the rows shown.
TEST_F(BatchDialogTest, StartPositionCopiesAndTickButtonsShapeTheRun) {
  BatchDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("ChooseTable")),
                     WriteTable(QStringLiteral("copies.csv"), "商品名,枚数\nA,2\nB,\nC,3\nD,1\n"));
  auto* summary = In<QLabel>(dialog, QStringLiteral("Summary"));
  In<QRadioButton>(dialog, QStringLiteral("TickedRows"))->click();
  In<QLineEdit>(dialog, QStringLiteral("Filter"))->setText(QStringLiteral("C"));
  In<QPushButton>(dialog, QStringLiteral("TickAll"))->click();
  In<QLineEdit>(dialog, QStringLiteral("Filter"))->clear();
  EXPECT_EQ(summary->text(), QStringLiteral("1行を選んでいます（1ページ）。"));
  In<QPushButton>(dialog, QStringLiteral("TickAll"))->click();
  EXPECT_EQ(summary->text(), QStringLiteral("4行を選んでいます（1ページ）。"));

  // 2 + 1 + 3 + 1 tags from the column, after 4 empty ones: 11 tags on two pages.
  In<QComboBox>(dialog, QStringLiteral("CopiesColumn"))->setCurrentText(QStringLiteral("枚数"));
  In<QSpinBox>(dialog, QStringLiteral("Start"))->setValue(5);
  EXPECT_EQ(summary->text(), QStringLiteral("4行を選んでいます（2ページ）。"));
  In<QLineEdit>(dialog, QStringLiteral("Template2"))->setText(QStringLiteral("{商品名}"));
  In<QSpinBox>(dialog, QStringLiteral("Page"))->setValue(1);
  In<QPushButton>(dialog, QStringLiteral("LoadSheet"))->click();
  const TagSheet& sheet = window_->state().sheet;
  QStringList names;
  for (const Tag& tag : sheet.tags) names.append(tag.text(FieldKind::ProductName));
  EXPECT_EQ(names, QStringList({"", "", "", "", "A", "A", "B", "C", "C", "C"}));

  dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  In<QPushButton>(dialog, QStringLiteral("UntickAll"))->click();
  EXPECT_TRUE(In<QLabel>(dialog, QStringLiteral("Summary"))->text().startsWith(QStringLiteral("表のファイル")));
}

// The preview shows the pages the print would print, and prints them from there.
TEST_F(BatchDialogTest, ThePreviewShowsThePagesOfThePrintAndPrintsThem) {
  BatchDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("ChooseTable")),
                     WriteTable(QStringLiteral("preview.csv"), "商品名,売価\nA,100\nB,時価\nC,300\n"));
  In<QLineEdit>(dialog, QStringLiteral("Template2"))->setText(QStringLiteral("{商品名}"));
  In<QLineEdit>(dialog, QStringLiteral("Template6"))->setText(QStringLiteral("{売価:税込10}"));
  In<QRadioButton>(dialog, QStringLiteral("Layout1"))->click();  // POP A5: a product a page
  const auto shownPreview = [&] {
    auto* preview = dialog->findChild<PrintPreview*>();
    return preview && preview->isVisible() ? preview : nullptr;
  };

  // Every chosen row is on the pages, each checked as its page is drawn; printing from there
  // checks them all first, as the print button does.
  In<QPushButton>(dialog, QStringLiteral("Preview"))->click();
  PrintPreview* preview = shownPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->pageCount(), 3);
  EXPECT_FALSE(preview->pageImage().isNull());
  preview->ShowPage(1);
  EXPECT_TRUE(preview->pageImage().isNull());
  EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("Problem"))->text(),
            QStringLiteral("3行目「売価」の「時価」：金額として読めません。"));
  preview->findChild<QPushButton*>(QStringLiteral("Print"))->click();
  EXPECT_EQ(shownPreview(), nullptr);
  EXPECT_EQ(surfacesMade_, 0);
  EXPECT_TRUE(In<QLabel>(dialog, QStringLiteral("Summary"))->text().contains(QStringLiteral("問題のある行が1行")));

  // Left out, the bad row is on no page.
  In<QCheckBox>(dialog, QStringLiteral("SkipBadRows"))->setChecked(true);
  prompter_.asked.clear();
  In<QPushButton>(dialog, QStringLiteral("Preview"))->click();
  preview = shownPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->pageCount(), 2);
  preview->findChild<QPushButton*>(QStringLiteral("NextPage"))->click();
  EXPECT_EQ(preview->page(), 1);
  EXPECT_EQ(surfacesMade_, 0);
  preview->findChild<QPushButton*>(QStringLiteral("Print"))->click();
  EXPECT_EQ(surfacesMade_, 1);
  EXPECT_EQ(shownPreview(), nullptr);
  EXPECT_TRUE(In<QLabel>(dialog, QStringLiteral("Summary"))->text().startsWith(QStringLiteral("2ページを印刷しました。")));
}

// The question whether to replace files is on top while it waits: no progress window covers
// it, and its answer is taken.
TEST_F(BatchDialogTest, TheReplaceQuestionIsAnsweredWithNothingOverIt) {
  BatchDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("ChooseTable")),
                     WriteTable(QStringLiteral("products.csv"), kProducts));
  In<QLineEdit>(dialog, QStringLiteral("Template2"))->setText(QStringLiteral("{商品名}"));
  In<QRadioButton>(dialog, QStringLiteral("Layout1"))->click();  // four pages, four files
  In<QLineEdit>(dialog, QStringLiteral("BaseName"))->setText(QStringLiteral("特売"));
  auto* save = In<QPushButton>(dialog, QStringLiteral("SaveSheets"));
  save->click();
  const QDir data(window_->state().locations.dataRoot);
  ASSERT_TRUE(QFile::exists(data.filePath(QStringLiteral("特売４"))));
  const auto modified = [&] { return QFileInfo(data.filePath(QStringLiteral("特売１"))).lastModified(); };
  const QDateTime first = modified();

  // The clerk reads the question for a second, as long as a progress window waits to show.
  QStringList covering;
  WatchForCovering(dialog, covering);
  prompter_.answers = {MessageAnswer::No};
  save->click();
  EXPECT_EQ(prompter_.texts().last(), QStringLiteral("特売１ は既に存在します。上書き保存しますか？"));
  EXPECT_EQ(covering, QStringList());
  EXPECT_EQ(modified(), first);
  EXPECT_EQ(In<QLabel>(dialog, QStringLiteral("Summary"))->text(),
            QStringLiteral("中止しました。値札ファイルは保存していません。"));

  covering.clear();
  QTest::qWait(20);  // a new modification time
  prompter_.answers = {MessageAnswer::Yes};
  save->click();
  EXPECT_EQ(covering, QStringList());
  EXPECT_GT(modified(), first);
  EXPECT_EQ(In<QLabel>(dialog, QStringLiteral("Summary"))->text(), QStringLiteral("4枚のシートを保存しました。"));
}

// A failure told while a run is under way, a page file that cannot be saved or a PDF that cannot
// be written, has no progress window over it either.
TEST_F(BatchDialogTest, AFailureToldDuringARunHasNoProgressWindowOverIt) {
  BatchDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("ChooseTable")),
                     WriteTable(QStringLiteral("products.csv"), kProducts));
  In<QLineEdit>(dialog, QStringLiteral("Template2"))->setText(QStringLiteral("{商品名}"));
  In<QRadioButton>(dialog, QStringLiteral("Layout1"))->click();  // four pages
  QStringList covering;
  WatchForCovering(dialog, covering);

  // The third page's name is taken by a folder.
  ASSERT_TRUE(QDir(window_->state().locations.dataRoot).mkpath(QStringLiteral("特売３")));
  In<QLineEdit>(dialog, QStringLiteral("BaseName"))->setText(QStringLiteral("特売"));
  In<QPushButton>(dialog, QStringLiteral("SaveSheets"))->click();
  ASSERT_FALSE(prompter_.asked.empty());
  EXPECT_TRUE(prompter_.texts().first().startsWith(QStringLiteral("ファイルを保存できませんでした。")))
      << prompter_.texts().join(u'|').toStdString();
  EXPECT_EQ(covering, QStringList());

  prompter_.asked.clear();
  ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("WritePdf")),
                     root_.filePath(QStringLiteral("no such folder/batch.pdf")));
  ASSERT_FALSE(prompter_.asked.empty());
  EXPECT_TRUE(prompter_.texts().last().startsWith(QStringLiteral("PDFを書けませんでした。")))
      << prompter_.texts().join(u'|').toStdString();
  EXPECT_EQ(covering, QStringList());
}

TEST_F(BatchDialogTest, AnOpenedPageCountsAsUnsavedAndReplacesEditsOnlyWhenTheClerkAgrees) {
  // A page of the batch, in POP A5 one product a page, opened on a sheet without edits.
  const auto openPage = [this](int page) {
    BatchDialog* dialog = OpenDialog();
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return;
    ClickAndChooseFile(In<QPushButton>(dialog, QStringLiteral("ChooseTable")),
                       WriteTable(QStringLiteral("products.csv"), kProducts));
    In<QLineEdit>(dialog, QStringLiteral("Template2"))->setText(QStringLiteral("{商品名}"));
    In<QRadioButton>(dialog, QStringLiteral("Layout1"))->click();
    EXPECT_EQ(In<QSpinBox>(dialog, QStringLiteral("Page"))->maximum(), 4);
    In<QSpinBox>(dialog, QStringLiteral("Page"))->setValue(page);
    In<QPushButton>(dialog, QStringLiteral("LoadSheet"))->click();
  };
  const auto shownName = [this] { return window_->state().sheet.tags[0].text(FieldKind::ProductName); };
  const auto dialogOpen = [this] { return ShownDialog() != nullptr; };

  openPage(3);
  EXPECT_TRUE(prompter_.asked.empty());
  EXPECT_EQ(shownName(), QStringLiteral("ぶどう"));
  EXPECT_FALSE(dialogOpen());
  EXPECT_TRUE(window_->state().kept.HasEdits(window_->state().sheet));

  // Now the sheet holds unsaved edits: No keeps it and the dialog.
  openPage(1);
  ASSERT_EQ(prompter_.texts(), QStringList{QStringLiteral("編集中の値札は保存されていません。破棄して開きますか？")});
  EXPECT_EQ(shownName(), QStringLiteral("ぶどう"));
  EXPECT_TRUE(dialogOpen());
  prompter_.answers = {MessageAnswer::Yes};
  In<QPushButton>(ShownDialog(), QStringLiteral("LoadSheet"))->click();
  EXPECT_EQ(shownName(), QStringLiteral("りんご"));
  EXPECT_FALSE(dialogOpen());
}

}  // namespace
}  // namespace ostrel::testing
