/*
 * Times saving and loading a fully filled tag sheet, plus the two halves of a load measured apart:
 * parsing the file's bytes, and re-centring every tag through SheetEditor. FullSheet builds the
 * same sheet for each benchmark. Folder gives a run a temporary directory holding a header library
 * and the sheet's path. SilentPrompter answers with defaults and counts questions, so a load that
 * asks anything is reported as an error.
 */
#include "document/tag_file.h"
#include "editing/screen_text_measure.h"
#include "editing/sheet_editor.h"
#include "pictures/header_library.h"
#include "services/prompter.h"
#include "shell/fonts.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace ostrel;

class SilentPrompter : public Prompter {
 public:
  MessageAnswer Ask(const Message& message) override {
    ++asked;
    return message.defaultButton;
  }
  std::optional<ColourValue> ChooseColour(ColourValue) override { return std::nullopt; }
  // Counts every Ask call; BM_LoadSheetFile needs it to stay 0.
  int asked = 0;
};

// Every text forty Japanese characters long, with a comma of each kind to escape.
TagSheet FullSheet() {
  TagSheet sheet;
  for (int row = 0; row < 6; ++row) sheet.styles[row] = DefaultStyle(kAllFieldKinds[row]);
  const QString pattern = QStringLiteral("北海道産，新じゃがいも,特売品価格お一人様三点限り");
  for (int tag = 0; tag < kTagCount; ++tag) {
    for (QString& text : sheet.tags[tag].texts) {
      // The 25-character pattern doubled is 50, cut to 40; putting 円 at index `tag` makes each
      // tag's texts differ from the other tags'.
      text = pattern.repeated(2).left(40);
      text[tag] = QChar(u'円');
    }
  }
  return sheet;
}

struct Folder {
  QTemporaryDir root;
  // Relies on `root` being declared first, so the directory exists before `library` and
  // `sheetPath` are built from it.
  HeaderLibrary library{root.filePath(QStringLiteral("見出し画像_Data"))};
  QString sheetPath = root.filePath(QStringLiteral("ＴＥＳＴ"));
};

void BM_SaveSheetFile(benchmark::State& state) {
  Folder folder;
  const TagSheet sheet = FullSheet();
  SilentPrompter prompter;
  for (auto _ : state) {
    if (!SaveSheetFile(folder.sheetPath, sheet, folder.library, prompter)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveSheetFile)->Unit(benchmark::kMicrosecond);

// Reading, checking and applying the file, with the re-centring of all ten tags in screen fonts.
void BM_LoadSheetFile(benchmark::State& state) {
  Folder folder;
  SilentPrompter prompter;
  // Saved once before the loop, so each iteration only loads the same file into the same sheet.
  SaveSheetFile(folder.sheetPath, FullSheet(), folder.library, prompter);
  TagSheet sheet;
  ScreenTextMeasure measure;
  SheetEditor editor(sheet, measure);
  for (auto _ : state) {
    if (!LoadSheetFile(folder.sheetPath, sheet, folder.library, prompter, editor)) state.SkipWithError("load failed");
  }
  if (prompter.asked != 0) state.SkipWithError("the load asked something");
}
BENCHMARK(BM_LoadSheetFile)->Unit(benchmark::kMicrosecond);

// The two halves of a load: reading and checking the file, and re-centring ten full tags.
void BM_ReadSheetFileBytes(benchmark::State& state) {
  // The bytes are written once, so the loop times only parsing and checking.
  const QByteArray bytes = WriteSheetFileBytes(FullSheet());
  for (auto _ : state) benchmark::DoNotOptimize(ReadSheetFileBytes(bytes));
}
BENCHMARK(BM_ReadSheetFileBytes)->Unit(benchmark::kMicrosecond);

void BM_CenterAllTags(benchmark::State& state) {
  TagSheet sheet = FullSheet();
  ScreenTextMeasure measure;
  SheetEditor editor(sheet, measure);
  for (auto _ : state) {
    for (int tag = 0; tag < kTagCount; ++tag) editor.CenterTagFields(tag);
  }
}
BENCHMARK(BM_CenterAllTags)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[]) {
  // Set before QGuiApplication is built, so the benchmarks run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  InstallFontSubstitutes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
