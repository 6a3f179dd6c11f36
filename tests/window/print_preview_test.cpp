// The print preview as a clerk drives it: opened from the print panel, paged with keys and
// buttons, zoomed, printed from and closed, holding the window while it is open.
#include "print_panel.h"
#include "print_preview.h"
#include "printing/print_surface.h"
#include "support/main_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QWheelEvent>

namespace ostrel::testing {
namespace {

// Pages that say their number, counting how often each is drawn.
class NumberedPages : public PageSource {
 public:
  explicit NumberedPages(int count) : count_(count) {}
  int PageCount() const override { return count_; }
  bool DrawPage(int page, PrintSurface& surface, QString*) const override {
    ++drawn;
    surface.SetPaper(kPaperA4);
    surface.SetOrientation(Orientation::Portrait);
    surface.SetUnitsMillimetres();
    surface.FillBox(10, 10, 10 + page % 100, 20, kBlack);
    return true;
  }
  mutable int drawn = 0;

 private:
  int count_;
};

PrintPaper A4Paper(PaperCode) { return QPageSize(QPageSize::A4); }

class PrintPreviewTest : public MainWindowFixture {
 protected:
  // The preview panel on the window, when open.
  PrintPreview* ShownPreview() const {
    auto* preview = window_->findChild<PrintPreview*>();
    return preview && preview->isVisible() ? preview : nullptr;
  }

  template <typename T = QWidget>
  static T* In(QWidget* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }

  static QString PageNumber(PrintPreview* preview) { return In<QLabel>(preview, QStringLiteral("PageNumber"))->text(); }
};

// Ten thousand pages open as one does: only the pages shown are drawn.
TEST_F(PrintPreviewTest, PagesAreDrawnAsTheyAreShownAndSteppedByKeysAndButtons) {
  auto pages = std::make_unique<NumberedPages>(10000);
  NumberedPages& counted = *pages;
  int printed = 0;
  auto* preview = new PrintPreview(window_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  preview->Open(std::move(pages), A4Paper, [&] { ++printed; });
  EXPECT_EQ(preview->geometry(), window_->rect());
  EXPECT_EQ(PageNumber(preview), QStringLiteral("1 / 10000 ページ"));
  EXPECT_LE(counted.drawn, 3);
  EXPECT_FALSE(In<QPushButton>(preview, QStringLiteral("PreviousPage"))->isEnabled());

  QTest::keyClick(preview, Qt::Key_PageDown);
  QTest::keyClick(preview, Qt::Key_PageDown);
  EXPECT_EQ(preview->page(), 2);
  QTest::keyClick(preview, Qt::Key_PageUp);
  EXPECT_EQ(PageNumber(preview), QStringLiteral("2 / 10000 ページ"));
  In<QPushButton>(preview, QStringLiteral("NextPage"))->click();
  EXPECT_EQ(preview->page(), 2);
  preview->ShowPage(9999);
  EXPECT_FALSE(In<QPushButton>(preview, QStringLiteral("NextPage"))->isEnabled());
  QTest::keyClick(preview, Qt::Key_PageDown);
  EXPECT_EQ(preview->page(), 9999);
  EXPECT_LE(counted.drawn, 10);

  // Enter neither prints nor closes, nor reaches the sheet; Escape closes without printing.
  const TagSheet before = window_->state().sheet;
  QTest::keyClick(preview, Qt::Key_Return);
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(window_->state().sheet.currentTag, before.currentTag);
  QTest::keyClick(preview, Qt::Key_Escape);
  EXPECT_FALSE(preview->isVisible());
  EXPECT_EQ(printed, 0);
}

TEST_F(PrintPreviewTest, ThePageFitsTheWindowOrShowsAtItsTrueSizeAndCtrlWheelZooms) {
  auto* preview = new PrintPreview(window_.get());
  preview->Open(std::make_unique<NumberedPages>(1), A4Paper, {});
  // Fitted, the whole A4 page is as high as the room the window has for it.
  auto* pages = In<QScrollArea>(preview, QStringLiteral("Pages"));
  const double shownHeight = preview->pageImage().height() / preview->pageImage().devicePixelRatio();
  EXPECT_LE(shownHeight, pages->viewport()->height());
  EXPECT_GT(shownHeight, pages->viewport()->height() * 0.8);

  In<QPushButton>(preview, QStringLiteral("ActualSize"))->click();
  EXPECT_EQ(preview->zoom(), 1);
  // A4 at the screen's resolution, 297 mm high.
  EXPECT_NEAR(preview->pageImage().height() / preview->pageImage().devicePixelRatio(),
              297 / 25.4 * QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 2);

  const QPointF at(50, 50);
  QWheelEvent wheel(at, pages->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pages->viewport(), &wheel);
  EXPECT_DOUBLE_EQ(preview->zoom(), 1.25);
  In<QPushButton>(preview, QStringLiteral("Fit"))->click();
  EXPECT_LT(preview->zoom(), 1);
  preview->Close();
}

// From the print panel: a print button opens the preview of its print, whose print button
// prints it once, and closing prints nothing.
TEST_F(PrintPreviewTest, ThePrintPanelPreviewsItsPrintsFirstWhenAsked) {
  auto* panel = window_->findChild<PrintPanel*>();
  ASSERT_NE(panel, nullptr);
  In<QCheckBox>(panel, QStringLiteral("PreviewFirst"))->setChecked(true);
  QToolButton* popA4 = nullptr;
  for (QToolButton* button : panel->findChildren<QToolButton*>()) {
    if (button->text() == QStringLiteral("POP印刷(A4)")) popA4 = button;
  }
  ASSERT_NE(popA4, nullptr);

  popA4->click();
  PrintPreview* preview = ShownPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(In<QLabel>(preview, QStringLiteral("PreviewTitle"))->text().trimmed(), QStringLiteral("印刷プレビュー"));
  EXPECT_EQ(PageNumber(preview), QStringLiteral("1 / 1 ページ"));
  // Nothing of the window beneath takes a click or a key while it is open.
  EXPECT_FALSE(popA4->isEnabledTo(window_.get()) && popA4->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>(QStringLiteral("TextQ"))->isEnabled());
  // A4 upright.
  EXPECT_NEAR(double(preview->pageImage().height()) / preview->pageImage().width(), 297.0 / 210, 0.01);
  EXPECT_EQ(surfacesMade_, 0);
  QTest::keyClick(preview, Qt::Key_Escape);
  EXPECT_EQ(surfacesMade_, 0);
  EXPECT_TRUE(popA4->isEnabled());
  EXPECT_TRUE(Find<QLineEdit>(QStringLiteral("TextQ"))->isEnabled());

  popA4->click();
  preview = ShownPreview();
  ASSERT_NE(preview, nullptr);
  In<QPushButton>(preview, QStringLiteral("Print"))->click();
  EXPECT_EQ(surfacesMade_, 1);
  EXPECT_EQ(ShownPreview(), nullptr);
  EXPECT_TRUE(prompter_.asked.empty());

  // Unticked, the buttons print at once.
  In<QCheckBox>(panel, QStringLiteral("PreviewFirst"))->setChecked(false);
  popA4->click();
  EXPECT_EQ(ShownPreview(), nullptr);
  EXPECT_EQ(surfacesMade_, 2);
}

}  // namespace
}  // namespace ostrel::testing
