#include "batch/table_reader.h"

#include "text/cp932.h"
#include "text/text_file.h"

#include <QLocale>

#include <csv.h>

#include <algorithm>
#include <array>

namespace ostrel {
namespace {

// A table is read in pieces of this size; only the piece and the table's own bytes are held.
constexpr qint64 kPieceBytes = 64 * 1024;
// A preview reads no further than this once it has the column names, however few rows that
// holds: it is read while the clerk waits, and one cell may be as large as the file.
constexpr qint64 kPreviewBytes = 1024 * 1024;

// RFC 4180 strictly, so that a stray quote is reported where it stands rather than swallowing
// the values behind it; every line end reported, so that rows are numbered as a spreadsheet
// numbers them.
constexpr unsigned char kParserOptions = CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL;

QString Number(int n) { return QLocale(QLocale::Japanese).toString(n); }

TableError Problem(const QString& message, int fileRow = 0, int column = 0) { return {message, fileRow, column}; }
TableError NotRead() { return Problem(QStringLiteral("表のファイルを読めませんでした。")); }
TableError TooLarge() {
  return Problem(QStringLiteral("表のファイルが大きすぎます（%1MBまで）。").arg(kMaxTableFileBytes >> 20));
}

// The number of values in the first row that has any, split at `separator`.
int FirstRowWidth(QByteArrayView bytes, unsigned char separator) {
  struct Count {
    int values = 0;
    bool done = false;
  } count;
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT) != 0) return 0;
  csv_set_delim(&parser, separator);
  csv_parse(
      &parser, bytes.data(), static_cast<size_t>(bytes.size()),
      [](void*, size_t, void* data) {
        auto& c = *static_cast<Count*>(data);
        if (!c.done) ++c.values;
      },
      [](int, void* data) {
        auto& c = *static_cast<Count*>(data);
        c.done = c.values > 0;
      },
      &count);
  csv_free(&parser);
  return count.values;
}

// Streams a file through libcsv into a table.
class TableReader {
 public:
  // `rowLimit` rows at most: more is an error, or for a preview the place to stop.
  TableReader(int rowLimit, bool preview) : rowLimit_(rowLimit), preview_(preview) {
    csv_init(&parser_, kParserOptions);
    // The parser grows its value buffer by this much at a time: a long value then costs a few
    // reallocations, not one for every 128 bytes.
    csv_set_blk_size(&parser_, kPieceBytes);
  }
  ~TableReader() { csv_free(&parser_); }
  TableReader(const TableReader&) = delete;
  TableReader& operator=(const TableReader&) = delete;

  TableReading Read(QIODevice& file);

 private:
  bool Halted() const { return error_.has_value() || previewFull_; }
  // The first piece tells the encoding's byte-order mark and the separator; false for a file in
  // UTF-16.
  bool Begin(QByteArrayView& piece);
  void Parse(QByteArrayView piece);
  // Notes what the value's bytes say of the file's encoding.
  void JudgeEncoding(QByteArrayView bytes, int column);
  // The table's encoding, or why its characters cannot be read.
  std::optional<TableError> SettleEncoding();
  static void OnValue(void* bytes, size_t size, void* self);
  static void OnRowEnd(int terminator, void* self);
  void AddValue(QByteArrayView bytes);
  void EndRow(int terminator);
  void AddProduct();
  // How many values of the row being read are kept: the columns', or for the column names
  // the limit on columns.
  std::size_t KeptValues() const { return header_ ? header_->size() : kMaxTableColumns; }

  const int rowLimit_;
  const bool preview_;
  csv_parser parser_;
  ProductTable table_;
  bool byteOrderMark_ = false;
  // Values by what their bytes can be: the first of each kind, and how many there are.
  struct Values {
    int count = 0;
    int fileRow = 0;
    int column = 0;
    void Add(int row, int col) {
      if (count++ == 0) fileRow = row, column = col;
    }
  };
  Values notUtf8_;      // code page 932, or neither
  Values japaneseUtf8_;  // UTF-8 with characters of three bytes or more, as Japanese takes
  Values unreadable_;   // neither UTF-8 nor code page 932
  std::optional<std::vector<std::string>> header_;
  std::vector<std::string> values_;  // the row being read; its strings are reused
  std::size_t valueCount_ = 0;       // values of that row so far, those not kept too
  int fileRow_ = 1;                  // the row being read
  bool lastRowEndedWithCr_ = false;
  bool previewFull_ = false;
  std::optional<TableError> error_;
};

TableReading TableReader::Read(QIODevice& file) {
  std::vector<char> buffer(kPieceBytes);
  qint64 total = 0;
  bool first = true;
  while (!Halted()) {
    const qint64 size = file.read(buffer.data(), kPieceBytes);
    if (size < 0) return {{}, NotRead()};
    if (size == 0) break;
    total += size;
    // The file may have grown since its size was checked.
    if (total > kMaxTableFileBytes) break;
    QByteArrayView piece(buffer.data(), size);
    if (first) {
      first = false;
      if (!Begin(piece)) return {{}, Problem(QStringLiteral("UTF-16の表は読めません。CSVで保存し直してください。"))};
    }
    Parse(piece);
    if (preview_ && header_ && total >= kPreviewBytes) previewFull_ = true;
  }
  if (total > kMaxTableFileBytes) return {{}, TooLarge()};
  if (!Halted()) {
    // The end of the file: the last row, when no line end follows it.
    if (csv_fini(&parser_, OnValue, OnRowEnd, this) != 0) {
      const int column = static_cast<int>(valueCount_) + 1;
      error_ = Problem(QStringLiteral("%1行目%2列目の「\"」が閉じられていません。").arg(fileRow_).arg(column), fileRow_,
                       column);
    }
  }
  if (!error_) error_ = SettleEncoding();
  if (error_) return {{}, error_};
  if (!header_) return {{}, Problem(QStringLiteral("表のファイルが空です。"))};

  table_.complete = !previewFull_;
  for (const std::string& name : *header_) table_.columns.append(table_.Decode(name));
  return {std::move(table_), std::nullopt};
}

bool TableReader::Begin(QByteArrayView& piece) {
  if (piece.startsWith("\xFF\xFE") || piece.startsWith("\xFE\xFF")) return false;
  byteOrderMark_ = piece.startsWith("\xEF\xBB\xBF");
  if (byteOrderMark_) piece = piece.sliced(3);
  table_.separator = FirstRowWidth(piece, CSV_TAB) > FirstRowWidth(piece, CSV_COMMA) ? '\t' : ',';
  csv_set_delim(&parser_, static_cast<unsigned char>(table_.separator));
  return true;
}

void TableReader::JudgeEncoding(QByteArrayView bytes, int column) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
  if (!bytes.isValidUtf8()) {
    notUtf8_.Add(fileRow_, column);
    if (unreadable_.count == 0 && (byteOrderMark_ || !IsCp932(bytes))) unreadable_.Add(fileRow_, column);
  } else if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; })) {
    japaneseUtf8_.Add(fileRow_, column);
  } else if (unreadable_.count == 0 && !byteOrderMark_ && !IsCp932(bytes)) {
    // Valid UTF-8 of two-byte characters alone: it may yet be code page 932 (half-width kana).
    unreadable_.Add(fileRow_, column);
  }
}

std::optional<TableError> TableReader::SettleEncoding() {
  // Every non-ASCII byte lies in a value; the rest of a file is separators, quotes and line ends.
  table_.encoding = byteOrderMark_ ? TableEncoding::Utf8WithBom : TableEncoding::Utf8;
  if (notUtf8_.count == 0) return std::nullopt;
  // A file of code page 932 alone; a value of Japanese in UTF-8 among it is a row from another
  // file, which code page 932 would print as nonsense.
  if (!byteOrderMark_ && unreadable_.count == 0 && japaneseUtf8_.count == 0) {
    table_.encoding = TableEncoding::Cp932;
    return std::nullopt;
  }
  // The first bytes that do not belong: unreadable ones, else those of the rarer encoding.
  const Values& bad = unreadable_.count > 0                   ? unreadable_
                      : notUtf8_.count <= japaneseUtf8_.count ? notUtf8_
                                                              : japaneseUtf8_;
  return Problem(QStringLiteral("%1行目%2列目の文字を、コードページ932（Shift_JIS）としてもUTF-8としても読めません。"
                                "表をどちらかの文字コードだけで保存し直してください。")
                     .arg(bad.fileRow)
                     .arg(bad.column),
                 bad.fileRow, bad.column);
}

void TableReader::Parse(QByteArrayView piece) {
  const size_t parsed = csv_parse(&parser_, piece.data(), static_cast<size_t>(piece.size()), OnValue, OnRowEnd, this);
  if (parsed < static_cast<size_t>(piece.size()) && !Halted()) {
    const int column = static_cast<int>(valueCount_) + 1;
    error_ = Problem(QStringLiteral("%1行目%2列目の「\"」の位置が正しくありません。").arg(fileRow_).arg(column),
                     fileRow_, column);
  }
}

void TableReader::OnValue(void* bytes, size_t size, void* self) {
  auto& reader = *static_cast<TableReader*>(self);
  if (!reader.Halted()) reader.AddValue(QByteArrayView(static_cast<const char*>(bytes), static_cast<qsizetype>(size)));
}

void TableReader::OnRowEnd(int terminator, void* self) {
  auto& reader = *static_cast<TableReader*>(self);
  if (!reader.Halted()) reader.EndRow(terminator);
}

void TableReader::AddValue(QByteArrayView bytes) {
  const int column = static_cast<int>(++valueCount_);
  if (valueCount_ > KeptValues()) {
    // Empty values behind the last column are what a spreadsheet leaves of cleared cells.
    if (bytes.isEmpty()) return;
    error_ = header_ ? Problem(QStringLiteral("%1行目%2列目に、列名のない値があります。").arg(fileRow_).arg(column),
                               fileRow_, column)
                     : Problem(QStringLiteral("表の列が多すぎます（%1列まで）。").arg(Number(kMaxTableColumns)), fileRow_);
    return;
  }
  // A NUL is no character of a table saved as text, wherever it stands.
  if (bytes.contains('\0')) {
    error_ = Problem(QStringLiteral("%1行目%2列目に文字でないデータがあります（表のファイルではないかもしれません）。")
                         .arg(fileRow_)
                         .arg(column),
                     fileRow_, column);
    return;
  }
  JudgeEncoding(bytes, column);
  if (values_.size() < valueCount_) values_.emplace_back();
  std::string& value = values_[valueCount_ - 1];
  value.clear();
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') continue;
    if (std::ssize(value) == kKeptCellBytes) break;  // too long for any tag: enough kept to tell
    value.push_back(c);
  }
}

void TableReader::EndRow(int terminator) {
  const bool endedWithCr = terminator == CSV_CR;
  if (valueCount_ == 0) {
    // A blank line, or the LF of a CR LF that ended the row before.
    if (!(terminator == CSV_LF && lastRowEndedWithCr_)) ++fileRow_;
    lastRowEndedWithCr_ = endedWithCr;
    return;
  }
  lastRowEndedWithCr_ = endedWithCr;
  const auto kept = values_.begin() + static_cast<std::ptrdiff_t>(std::min(valueCount_, KeptValues()));
  if (std::any_of(values_.begin(), kept, [](const std::string& v) { return !v.empty(); })) {
    if (header_) {
      AddProduct();
    } else {
      header_.emplace(values_.begin(), kept);
    }
  }
  valueCount_ = 0;
  ++fileRow_;
}

void TableReader::AddProduct() {
  if (table_.rowCount() == rowLimit_) {
    if (preview_) {
      previewFull_ = true;
    } else {
      error_ = Problem(QStringLiteral("表の行が多すぎます（%1行まで）。").arg(Number(kMaxTableRows)));
    }
    return;
  }
  const std::size_t columns = header_->size();
  table_.AddRow(fileRow_, std::span<const std::string>(values_.data(), std::min(valueCount_, columns)),
                valueCount_ < columns);
}

TableReading ReadTable(const QString& path, int rowLimit, bool preview) {
  const auto file = OpenRegularFile(path);
  if (!file) return {{}, NotRead()};
  if (file->size() > kMaxTableFileBytes) return {{}, TooLarge()};
  return TableReader(rowLimit, preview).Read(*file);
}

}  // namespace

TableReading ReadProductTable(const QString& path) { return ReadTable(path, kMaxTableRows, false); }

TableReading PreviewProductTable(const QString& path, int rows) {
  return ReadTable(path, std::clamp(rows, 0, kMaxTableRows), true);
}

}  // namespace ostrel
