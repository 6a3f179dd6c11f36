// ostrel-print: prints a saved tag file in one of the three layouts, to a printer, to a PDF
// file or to PNG pictures of the pages, without the window, through the same layouts and print surface as the print buttons;
// or, with a product table, the pages filled from it with the tag file as their style source.

#include "batch/batch_output.h"
#include "batch/batch_settings_file.h"
#include "batch/field_template.h"
#include "batch/row_list.h"
#include "batch/table_reader.h"
#include "desktop/desktop_system_services.h"
#include "document/colour.h"
#include "document/tag_file.h"
#include "editing/screen_text_measure.h"
#include "editing/sheet_editor.h"
#include "pictures/header_library.h"
#include "printing/image_print_surface.h"
#include "printing/paged_print_surface.h"
#include "printing/pdf_paper.h"
#include "printing/print_layouts.h"
#include "printing/print_settings.h"
#include "printing/printer_module.h"
#include "printing/printer_selection.h"
#include "services/prompter.h"
#include "settings/data_locations.h"
#include "shell/fonts.h"
#include "text/text_file.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include <malloc.h>

#include <sys/stat.h>

namespace {

using namespace ostrel;

void Say(const QString& text) {
  std::fprintf(stderr, "ostrel-print: %s\n", qUtf8Printable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
}

int Fail(const QString& why, int status) {
  Say(why);
  return status;
}

// Messages go to standard error; questions get their default answer.
class ConsolePrompter : public Prompter {
 public:
  MessageAnswer Ask(const Message& message) override {
    Say(message.text);
    return message.defaultButton;
  }
  std::optional<ColourValue> ChooseColour(ColourValue) override { return std::nullopt; }
};

// How many of a table's issues are told on standard error before "ほかに…件".
constexpr int kIssuesTold = 50;

bool IsWholeNumber(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<double> Number(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

// The command line's own bytes for an argument Qt gives as text: a file name that is no text in
// the locale's encoding (a tag file copied from a Windows drive is named in code page 932)
// cannot be made again from its text. The last argument that reads as `text` is taken.
QByteArray ArgumentBytes(int argc, char* argv[], const QString& text) {
  for (int i = argc - 1; i > 0; --i) {
    if (QString::fromLocal8Bit(argv[i]) == text) return argv[i];
  }
  return QFile::encodeName(text);
}

// The six templates of a batch: those of a template file saved by the window, if one is given,
// each replaced by a --field option "N=TEMPLATE" that names its field.
std::optional<BatchSettings> BatchTemplates(const QString& templateFile, const QStringList& fields, int* status) {
  BatchSettings settings;
  if (!templateFile.isEmpty()) {
    const auto read = ReadBatchSettingsFile(templateFile);
    if (!read) {
      Say(QStringLiteral("not a template file: ") + templateFile);
      *status = 1;
      return std::nullopt;
    }
    settings = *read;
  }
  for (const QString& field : fields) {
    const qsizetype equals = field.indexOf(u'=');
    const int number = field.left(equals).toInt();
    if (equals < 0 || number < 1 || number > 6 || field.left(equals) != QString::number(number)) {
      Say(QStringLiteral("--field takes N=TEMPLATE with N from 1 to 6: ") + field);
      *status = 2;
      return std::nullopt;
    }
    settings.templates[number - 1] = field.mid(equals + 1);
  }
  return settings;
}

// The pages as PNG pictures at the screen's usual resolution, as the window's preview shows them,
// written one by one into a folder as page-0001.png, page-0002.png, …, each whole or not at all.
// A file that cannot be written stops the run, with the reason in `error`.
std::unique_ptr<PrintSurface> PngFolderSurface(const QString& folder, int pageCount, QString* error) {
  constexpr int kPngDpi = 96;
  const int digits = std::max(4, static_cast<int>(QString::number(pageCount).size()));
  return std::make_unique<ImagePrintSurface>(
      kPngDpi, [](PaperCode code) { return PrintPaper(PdfPageSize(code)); },
      [folder, digits, error, page = 0](const QImage& image) mutable {
        const QString path = QStringLiteral("%1/page-%2.png").arg(folder).arg(++page, digits, 10, QChar(u'0'));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.save(&buffer, "PNG") && WriteFileAtomically(path, bytes)) return true;
        *error = QStringLiteral("cannot write ") + path;
        return false;
      });
}

// Whether two paths name the same file, however spelled or linked: never, when either is not there.
bool SameFile(const QByteArray& one, const QByteArray& other) {
  struct stat first {};
  struct stat second {};
  return ::stat(one.constData(), &first) == 0 && ::stat(other.constData(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Compressing each page takes a large work area and gives it back: kept in the heap, it is not
  // returned to the system and faulted in again for the next page of a long run.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  // A printing tool needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("ostrel-print"));
  InstallFontSubstitutes();

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Prints a tag file as a sheet, a POP or a card."));
  parser.addHelpOption();
  const QCommandLineOption layoutOption(QStringLiteral("layout"), QStringLiteral("sheet, pop-a5, pop-a4 or card (default sheet)."),
                                        QStringLiteral("layout"), QStringLiteral("sheet"));
  const QCommandLineOption tagOption(QStringLiteral("tag"), QStringLiteral("The tag of a POP or card, 0 to 9 (default 0)."),
                                     QStringLiteral("n"), QStringLiteral("0"));
  const QCommandLineOption leftOption(QStringLiteral("left"), QStringLiteral("Left margin in mm (sheet and card)."),
                                      QStringLiteral("mm"), QStringLiteral("0"));
  const QCommandLineOption topOption(QStringLiteral("top"), QStringLiteral("Top margin in mm (sheet and card)."),
                                     QStringLiteral("mm"), QStringLiteral("0"));
  const QCommandLineOption frameOption(QStringLiteral("frame"), QStringLiteral("Print frame lines round the tags."));
  const QCommandLineOption backgroundOption(QStringLiteral("background"),
                                            QStringLiteral("Background colour as #RRGGBB (default white)."),
                                            QStringLiteral("colour"), QStringLiteral("#FFFFFF"));
  const QCommandLineOption printerOption(QStringLiteral("printer"), QStringLiteral("Print to this printer."),
                                         QStringLiteral("name"));
  const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("Write a PDF file instead."),
                                     QStringLiteral("file"));
  const QCommandLineOption pngOption(QStringLiteral("png"),
                                     QStringLiteral("Write each page as a PNG picture into this folder instead."),
                                     QStringLiteral("folder"));
  const QCommandLineOption tableOption(QStringLiteral("table"),
                                      QStringLiteral("Fill the pages from this product table (CSV or tab-separated)."),
                                      QStringLiteral("file"));
  const QCommandLineOption fieldOption(QStringLiteral("field"),
                                      QStringLiteral("The template of field N (1 to 6) for --table; may be repeated."),
                                      QStringLiteral("N=template"));
  const QCommandLineOption templatesOption(QStringLiteral("templates"),
                                          QStringLiteral("Take the templates from a template file the window saved."),
                                          QStringLiteral("file"));
  const QCommandLineOption rowsOption(QStringLiteral("rows"),
                                     QStringLiteral("Only these rows of the table, as a spreadsheet numbers them: 2-11,15."),
                                     QStringLiteral("list"));
  // Long texts are always fitted now; older scripts may still ask for it.
  QCommandLineOption condenseOption(QStringLiteral("condense"), QStringLiteral("Accepted and ignored (--table)."));
  condenseOption.setFlags(QCommandLineOption::HiddenFromHelp);
  const QCommandLineOption skipOption(QStringLiteral("skip-bad-rows"),
                                     QStringLiteral("Leave out the rows that cannot be filled instead of printing nothing."));
  const QCommandLineOption startOption(QStringLiteral("start"),
                                      QStringLiteral("Start the first sheet at tag N (1 to 10, row by row; sheet layout)."),
                                      QStringLiteral("n"), QStringLiteral("1"));
  const QCommandLineOption copiesOption(
      QStringLiteral("copies"), QStringLiteral("Tags for each product: a number 1 to 100, or the column that gives it."),
      QStringLiteral("n|column"), QStringLiteral("1"));
  parser.addOptions({layoutOption, tagOption, leftOption, topOption, frameOption, backgroundOption, printerOption,
                     pdfOption, pngOption, tableOption, fieldOption, templatesOption, rowsOption, condenseOption, skipOption,
                     startOption, copiesOption});
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The tag file; with --table, the style source."));
  if (!parser.parse(QCoreApplication::arguments())) return Fail(parser.errorText(), 2);
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);

  const QStringList files = parser.positionalArguments();
  if (files.size() != 1) return Fail(QStringLiteral("give exactly one tag file"), 2);
  const QMap<QString, PrintKind> kinds = {{QStringLiteral("sheet"), PrintKind::Sheet},
                                          {QStringLiteral("pop-a5"), PrintKind::PopA5},
                                          {QStringLiteral("pop-a4"), PrintKind::PopA4},
                                          {QStringLiteral("card"), PrintKind::Card}};
  if (!kinds.contains(parser.value(layoutOption))) return Fail(QStringLiteral("unknown layout: ") + parser.value(layoutOption), 2);
  PrintKind kind = kinds.value(parser.value(layoutOption));
  const bool batch = parser.isSet(tableOption);
  const bool batchOptions = parser.isSet(fieldOption) || parser.isSet(templatesOption) || parser.isSet(rowsOption) ||
                            parser.isSet(condenseOption) || parser.isSet(skipOption) || parser.isSet(startOption) ||
                            parser.isSet(copiesOption);
  if (!batch && batchOptions)
    return Fail(QStringLiteral("--field, --templates, --rows, --condense, --skip-bad-rows, --start and --copies go with "
                               "--table"),
                2);
  std::optional<BatchSettings> batchSettings;
  if (batch) {
    int status = 0;
    batchSettings = BatchTemplates(parser.value(templatesOption), parser.values(fieldOption), &status);
    if (!batchSettings) return status;
    // A template file brings its layout, unless the command line names one.
    if (parser.isSet(templatesOption) && !parser.isSet(layoutOption)) kind = batchSettings->layout;
  }
  const QString start = parser.value(startOption);
  const int firstTag = start.toInt() - 1;
  if (start != QString::number(firstTag + 1) || firstTag < 0 || firstTag >= kTagCount)
    return Fail(QStringLiteral("--start takes a tag from 1 to 10: ") + start, 2);
  if (firstTag > 0 && kind != PrintKind::Sheet) return Fail(QStringLiteral("--start goes with the sheet layout"), 2);
  // A number of copies, or else the name of the column that gives them.
  const QString copiesText = parser.value(copiesOption);
  const bool copiesFromColumn = !IsWholeNumber(copiesText);
  Copies copies;
  if (!copiesFromColumn) {
    const auto count = ReadCopies(copiesText);
    if (!count) return Fail(QStringLiteral("--copies takes 1 to %1, or a column: ").arg(kMaxCopies) + copiesText, 2);
    copies.count = *count;
  }
  // The range is checked on the number itself: turning 1e20 or NaN into an int is undefined.
  const auto tag = Number(parser.value(tagOption));
  if (!tag || !(*tag >= 0 && *tag < kTagCount) || *tag != std::trunc(*tag))
    return Fail(QStringLiteral("the tag must be 0 to 9"), 2);
  const auto left = Number(parser.value(leftOption));
  const auto top = Number(parser.value(topOption));
  if (!left || !top) return Fail(QStringLiteral("margins must be numbers"), 2);
  if (!IsUsableMargin(*left) || !IsUsableMargin(*top))
    return Fail(QStringLiteral("margins must be within -%1 to %1 mm").arg(kMarginLimitMm), 2);
  const QColor background(parser.value(backgroundOption));
  if (!background.isValid()) return Fail(QStringLiteral("unknown colour: ") + parser.value(backgroundOption), 2);
  if (parser.isSet(printerOption) + parser.isSet(pdfOption) + parser.isSet(pngOption) != 1)
    return Fail(QStringLiteral("give one of --printer, --pdf and --png"), 2);
  // The PDF replaces the file it names: never one the run reads.
  if (parser.isSet(pdfOption)) {
    const QByteArray pdf = ArgumentBytes(argc, argv, parser.value(pdfOption));
    for (const QString& input : {files[0], parser.value(tableOption), parser.value(templatesOption)}) {
      if (!input.isEmpty() && SameFile(pdf, ArgumentBytes(argc, argv, input)))
        return Fail(QStringLiteral("--pdf names a file the run reads: ") + parser.value(pdfOption), 2);
    }
  }

  // The sheet, with its header picture from the program's own library.
  DesktopSystemServices system;
  const QString dataRoot = ResolveDataParentFolder(system.DriveRoot()) + QStringLiteral("Ostrel_Data");
  const HeaderLibrary library(HeaderLibrary::FolderIn(dataRoot));
  const QByteArray tagFile = ArgumentBytes(argc, argv, files[0]);
  struct stat status {};
  if (::stat(tagFile.constData(), &status) != 0 || !S_ISREG(status.st_mode))
    return Fail(QStringLiteral("no such file: ") + files[0], 1);
  TagSheet sheet;
  ScreenTextMeasure measure;
  SheetEditor editor(sheet, measure);
  ConsolePrompter prompter;
  if (!LoadSheetFile(tagFile, sheet, library, prompter, editor)) return 1;
  sheet.currentTag = static_cast<int>(*tag);

  PrintOptions options{Margins{static_cast<float>(*left), static_cast<float>(*top)}, parser.isSet(frameOption),
                       FromQColor(background)};

  // The table, its templates and its rows are checked whole before anything is printed.
  TableReading reading;
  std::optional<FieldTemplates> templates;
  std::vector<int> rows;
  std::vector<int> leftOut;  // the rows --skip-bad-rows leaves out, as the file numbers them
  if (batch) {
    reading = ReadProductTable(parser.value(tableOption));
    if (reading.error) return Fail(parser.value(tableOption) + QStringLiteral(": ") + reading.error->message, 1);
    QString problem;
    templates = ParseFieldTemplates(batchSettings->templates, reading.table.columns, &problem);
    if (!templates) return Fail(problem, 1);
    if (parser.isSet(rowsOption)) {
      auto chosen = ReadRowList(parser.value(rowsOption), reading.table, &problem);
      if (!chosen) return Fail(problem, 1);
      rows = std::move(*chosen);
    } else {
      rows.resize(reading.table.rowCount());
      std::iota(rows.begin(), rows.end(), 0);
    }
    if (copiesFromColumn) {
      const auto column = FindColumn(copiesText, reading.table.columns, &problem);
      if (!column) return Fail(QStringLiteral("--copies: ") + problem, 1);
      copies.column = *column;
    }
    const Batch chosen{sheet, reading.table, *templates, rows, BatchLayoutFor(kind), firstTag, copies};
    const BatchCheck check = CheckBatchRows(chosen);
    const QStringList issues = IssueLines(check.issues, kIssuesTold);
    for (const QString& line : issues) Say(line);
    problem = BatchRefusal(chosen, check, parser.isSet(skipOption));
    if (!problem.isEmpty()) return Fail(problem, 1);
    leftOut = check.leftOut;
    rows = check.goodRows;
  }
  // A PDF file needs nothing of the printing service; a printer needs the printing module.
  std::unique_ptr<PrinterBackend> printers;
  std::unique_ptr<PrintSurface> surface;
  PaperCode cardPaper = kPdfCardPaper;
  QString pngError;
  if (parser.isSet(pdfOption)) {
    surface = PagedPrintSurface::ForPdfFile(parser.value(pdfOption), PdfPageSize);
  } else if (parser.isSet(pngOption)) {
    const QString folder = parser.value(pngOption);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) return Fail(QStringLiteral("cannot make the folder ") + folder, 1);
    const int pages =
        batch ? BatchPageCount(Batch{sheet, reading.table, *templates, rows, BatchLayoutFor(kind), firstTag, copies}) : 1;
    surface = PngFolderSurface(folder, pages, &pngError);
  } else {
    QString error;
    printers = LoadPrinterModule(system.ProgramFolder(), &error);
    if (!printers) return Fail(QStringLiteral("printing is not available: ") + error, 1);
    const QString printer = parser.value(printerOption);
    PrinterSelection selection;
    selection.entries = printers->ListPrinters();
    if (!selection.entries.contains(printer)) return Fail(QStringLiteral("no such printer: ") + printer, 1);
    MakePrinterCurrent(*printers, printer);
    CheckCardPaper(selection, *printers);
    if (kind == PrintKind::Card) {
      if (!selection.cardPaperCode) return Fail(QStringLiteral("the printer has no 55 x 91 mm card paper"), 1);
      cardPaper = *selection.cardPaperCode;
    }
    surface = printers->SurfaceFor(printer);
  }

  const QString failed = parser.isSet(pdfOption)   ? QStringLiteral("writing the PDF failed: ")
                         : parser.isSet(pngOption) ? QStringLiteral("writing the PNG files failed: ")
                                                   : QStringLiteral("printing failed: ");
  if (batch) {
    const BatchResult result =
        PrintBatch(Batch{sheet, reading.table, *templates, rows, BatchLayoutFor(kind), firstTag, copies},
                   BatchPrintJob{kind, cardPaper, options}, measure, *surface);
    if (result.outcome != BatchOutcome::Done) return Fail(failed + (pngError.isEmpty() ? result.problem : pngError), 1);
    if (!leftOut.empty()) Say(LeftOutRowsText(leftOut));
    return 0;
  }
  const bool printed = PrintLayout(kind, sheet, sheet.currentTag, cardPaper, options, measure, *surface);
  if (!printed) return Fail(failed + (pngError.isEmpty() ? surface->error() : pngError), 1);
  return 0;
}
