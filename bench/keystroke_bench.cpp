#include "editing/screen_text_measure.h"
#include "editing/sheet_editor.h"
#include "shell/fonts.h"
#include "tag_cell.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace ostrel;

// Types into the product name of a tag whose other fields are filled, one character at a time,
// and repaints the tag after each, as the window does. The argument is how long the text
// already is when the measured keystrokes begin.
void BM_Keystroke(benchmark::State& state) {
  TagSheet sheet;
  ScreenTextMeasure measure;
  SheetEditor editor(sheet, measure);
  ResetSheet(sheet, editor);
  Tag& tag = sheet.tags[3];
  tag.text(FieldKind::TopLine) = QStringLiteral("本日限り");
  tag.text(FieldKind::DetailLine1) = QStringLiteral("北海道産　一箱二キロ");
  tag.text(FieldKind::Price) = QStringLiteral("1,980");
  editor.SelectField(3, FieldKind::ProductName);

  TagCell cell(sheet, 3, nullptr);
  QImage screen(cell.size(), QImage::Format_RGB32);
  QString text = QString(state.range(0), u'林');
  for (auto _ : state) {
    text.append(u'檎');
    editor.CommitEditorText(text);
    QPainter painter(&screen);
    cell.render(&painter);
  }
}
BENCHMARK(BM_Keystroke)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  InstallFontSubstitutes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
