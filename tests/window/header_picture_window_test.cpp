// The header picture in the real main window: files dropped on each element, and the picker
// opened from the header sample, driven through the window's own event handlers.
#include "pictures/header_library.h"
#include "pictures/picture_services.h"
#include "core/pictures/picture_test_helpers.h"
#include "support/main_window_fixture.h"
#include "tag_cell.h"
#include "window_units.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

const QColor kGreen(0, 200, 0);

class HeaderPictureWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    library_ = home_ + QStringLiteral("/Ostrel_Data/見出し画像_Data");
    ASSERT_EQ(Entries(), (QStringList{"001.bmp", "002.bmp", "003.bmp", "004.bmp", "005.bmp"}));
  }

  QWidget* Picker() const { return Find(QStringLiteral("PicturePic")); }
  QLabel* Sample() const { return Find<QLabel>(QStringLiteral("Image3")); }
  QWidget* Tag(int i) const { return Find(QStringLiteral("Picture1_%1").arg(i)); }
  QStringList Entries() const { return HeaderLibrary(library_).Entries(); }
  const TagSheet& Sheet() const { return window_->state().sheet; }

  QPoint InWindow(const QWidget* element, QPoint point) const { return element->mapTo(window_.get(), point); }
  QPoint CentreOf(const QWidget* element) const { return InWindow(element, element->rect().center()); }
  // A point of tag i in millimetres from the corner inside its border.
  QPoint TagPoint(int i, double xMm, double yMm) const {
    const double border = TagCell::BorderMm();
    return InWindow(Tag(i), QPoint(qRound(WindowUnits::MmToPx(border + xMm)), qRound(WindowUnits::MmToPx(border + yMm))));
  }
  // A point of the window that no element covers.
  QPoint BareWindowPoint() const {
    for (int y = window_->height() - 1; y > 0; y -= 4) {
      for (int x = window_->width() - 1; x > 0; x -= 4) {
        if (!window_->childAt(x, y)) return QPoint(x, y);
      }
    }
    ADD_FAILURE() << "every point of the window is covered";
    return {};
  }

  QString PictureFile(const QString& name, const QImage& picture, const char* format = "BMP") {
    const QString path = root_.filePath(name);
    EXPECT_TRUE(picture.save(path, format));
    return path;
  }
  static QImage Flat(QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
  }

  // A drag from a file manager carrying `urls`, let go at `point`: true when the window took it.
  // The events go where Qt takes them: to the element under the point that takes drops, or
  // the nearest of its containers that does.
  bool Drop(QPoint point, const QList<QUrl>& urls, Qt::DropActions actions = Qt::CopyAction) {
    QWidget* target = window_->childAt(point);
    while (target && !target->acceptDrops()) target = target->parentWidget();
    if (!target) target = window_.get();
    const QPoint at = target->mapFrom(window_.get(), point);
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    lastDropAction_ = drop.dropAction();
    QApplication::processEvents();  // the import runs once the drop has ended
    return target == window_.get() && move.isAccepted() && drop.isAccepted();
  }
  bool DropFile(QPoint point, const QString& path) { return Drop(point, {QUrl::fromLocalFile(path)}); }

  // The colour in the middle of tag i's header strip on screen, and of the header sample.
  QColor StripColour(int i) const {
    return Tag(i)->grab().toImage().pixelColor(TagPoint(i, 45, 4.6) - InWindow(Tag(i), QPoint()));
  }
  QColor SampleColour() const { return Sample()->grab().toImage().pixelColor(Sample()->rect().center()); }
  bool AllStripsShow(QColor colour) const {
    for (int i = 0; i < kTagCount; ++i) {
      if (StripColour(i) != colour) return false;
    }
    return SampleColour() == colour;
  }

  void ClickSample() { QTest::mouseClick(Sample(), Qt::LeftButton); }
  void PressSlot(int k, Qt::MouseButton button) {
    QTest::mousePress(Find(QStringLiteral("ImagePic%1").arg(k)), button);
  }

  QString library_;
  Qt::DropAction lastDropAction_ = Qt::IgnoreAction;
};

// The window outside other elements, a tag, a header strip, the editor over a tag and the
// header sample each take the file: a new entry, shown on all eleven header elements at once.
TEST_F(HeaderPictureWindowTest, DropsOnEachTargetBecomeTheHeaderOfAllTags) {
  const std::pair<const char*, QPoint> targets[] = {
      {"window", BareWindowPoint()},
      {"tag", TagPoint(3, 45, 30)},
      {"header strip", TagPoint(7, 45, 4)},
      {"editor", CentreOf(Find(QStringLiteral("TextQ")))},
      {"header sample", CentreOf(Sample())},
  };
  int entry = 6;
  for (const auto& [name, point] : targets) {
    const QColor colour(QColor::fromHsv((entry * 50) % 360, 255, 200).rgb());
    ASSERT_TRUE(DropFile(point, PictureFile(QStringLiteral("strip%1.bmp").arg(entry), Flat({98, 10}, colour)))) << name;
    const QString expected = HeaderLibrary::EntryName(entry);
    EXPECT_EQ(Sheet().headerPictureName, expected) << name;
    EXPECT_TRUE(Entries().contains(expected)) << name;
    EXPECT_TRUE(AllStripsShow(colour)) << name;
    EXPECT_TRUE(prompter_.asked.empty()) << name;
    ++entry;
  }
  EXPECT_EQ(Sheet().currentTag, 0) << "a drop selects nothing";
}

// A file copied from a Windows drive is named in code page 932 ("ロゴ" is 83 8D 83 53): the
// drop's address carries those bytes percent-encoded, and the file is read by them.
TEST_F(HeaderPictureWindowTest, DropOfAFileNamedInCodePage932Bytes) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Flat({98, 10}, kGreen).save(&buffer, "BMP"));
  const NativeFile file(QFile::encodeName(root_.path()) + "/\x83\x8D\x83S.bmp", bytes);
  ASSERT_TRUE(file.written());

  ASSERT_TRUE(Drop(TagPoint(3, 45, 30), {QUrl::fromEncoded("file://" + file.path().toPercentEncoding("/"))}));
  EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join(u'\n').toStdString();
  EXPECT_EQ(Sheet().headerPictureName, QStringLiteral("006.bmp"));
  EXPECT_TRUE(AllStripsShow(kGreen));
}

TEST_F(HeaderPictureWindowTest, DropOnThePickerImportsAndClosesIt) {
  ClickSample();
  ASSERT_TRUE(Picker()->isVisible());
  ASSERT_TRUE(DropFile(CentreOf(Find(QStringLiteral("ImagePic1"))), PictureFile(QStringLiteral("a.bmp"), Flat({98, 10}, kGreen))));
  EXPECT_FALSE(Picker()->isVisible());
  EXPECT_EQ(Sheet().headerPictureName, QStringLiteral("006.bmp"));
  EXPECT_TRUE(AllStripsShow(kGreen));
}

// A drag that proposes moving the file (Shift in a file manager) is taken as a copy.
TEST_F(HeaderPictureWindowTest, DropsAreAlwaysCopies) {
  const QString file = PictureFile(QStringLiteral("logo.bmp"), Flat({98, 10}, kGreen));
  ASSERT_TRUE(Drop(TagPoint(0, 45, 30), {QUrl::fromLocalFile(file)}, Qt::MoveAction | Qt::CopyAction));
  EXPECT_EQ(lastDropAction_, Qt::CopyAction);
  EXPECT_EQ(Sheet().headerPictureName, QStringLiteral("006.bmp"));
  EXPECT_FALSE(Drop(TagPoint(0, 45, 30), {QUrl::fromLocalFile(file)}, Qt::MoveAction));
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(HeaderPictureWindowTest, OnlyTheFirstFileOfADropIsImported) {
  const QString first = PictureFile(QStringLiteral("first.bmp"), Flat({98, 10}, kGreen));
  const QString second = PictureFile(QStringLiteral("second.bmp"), Flat({98, 10}, Qt::blue));
  ASSERT_TRUE(Drop(TagPoint(0, 45, 30), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
  EXPECT_EQ(Entries().size(), 6);
  EXPECT_TRUE(AllStripsShow(kGreen));
}

// Elements outside the table (toolbar, scroll bar) take nothing, and a drop without a local
// file (a web address, plain text) is ignored without a word.
TEST_F(HeaderPictureWindowTest, DropsThatImportNothing) {
  const QString file = PictureFile(QStringLiteral("a.bmp"), Flat({98, 10}, kGreen));
  QWidget* toolbar = Find(QStringLiteral("PictureV"));
  QPoint bareToolbar;
  for (int x = toolbar->width() - 1; x > 0 && bareToolbar.isNull(); x -= 3) {
    if (toolbar->childAt(x, toolbar->height() - 2) == nullptr) bareToolbar = QPoint(x, toolbar->height() - 2);
  }
  ASSERT_FALSE(bareToolbar.isNull());
  EXPECT_FALSE(DropFile(InWindow(toolbar, bareToolbar), file)) << "toolbar";
  EXPECT_FALSE(DropFile(CentreOf(Find(QStringLiteral("VScroll1"))), file)) << "scroll bar";
  EXPECT_FALSE(Drop(TagPoint(0, 45, 30), {QUrl(QStringLiteral("https://example.com/logo.png"))}));

  QMimeData text;
  text.setText(QStringLiteral("plain text"));
  QDragEnterEvent enter(TagPoint(0, 45, 30), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  EXPECT_FALSE(enter.isAccepted());

  EXPECT_EQ(Entries().size(), 5);
  EXPECT_EQ(Sheet().headerPictureName, QStringLiteral("001.bmp"));
  EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(HeaderPictureWindowTest, UnreadableDropsAreReportedAndChangeNothing) {
  const QColor before = StripColour(0);
  QFile text(root_.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  ASSERT_TRUE(DropFile(TagPoint(0, 45, 30), text.fileName()));
  ASSERT_TRUE(DropFile(TagPoint(0, 45, 30), PictureFile(QStringLiteral("fake.png"), Flat({9, 9}, kGreen), "BMP")));
  EXPECT_EQ(prompter_.texts(), (QStringList{"Ostrel[Quenvarアプリ] では読み込めないファイルです-001",
                                            "Ostrel[Quenvarアプリ] では読み込めないファイルです-002"}));
  EXPECT_EQ(Entries().size(), 5);
  EXPECT_EQ(Sheet().headerPictureName, QStringLiteral("001.bmp"));
  EXPECT_EQ(StripColour(0), before);
}

TEST_F(HeaderPictureWindowTest, PickerOpensUnderTheSampleAndClosesOnASecondClick) {
  ClickSample();
  ASSERT_TRUE(Picker()->isVisible());
  // Slot 0 lines up under the sample, 2.12 mm below the panel's top edge.
  const QRect sample(CentreOf(Sample()) - Sample()->rect().center(), Sample()->size());
  const QRect slot0(CentreOf(Find(QStringLiteral("ImagePic0"))) - Find(QStringLiteral("ImagePic0"))->rect().center(),
                    Find(QStringLiteral("ImagePic0"))->size());
  EXPECT_NEAR(slot0.left(), sample.left(), 1);
  EXPECT_NEAR(slot0.width(), sample.width(), 1);
  EXPECT_NEAR(Picker()->y(), sample.bottom() + 1 + WindowUnits::MmToPx(2.12), 1);
  EXPECT_NEAR(slot0.top(), Picker()->y() + WindowUnits::MmToPx(2.12), 1);
  ClickSample();
  EXPECT_FALSE(Picker()->isVisible());
}

// Five entries: the scroll bar goes to 1; slot 2 at position 1 is the fourth entry.
TEST_F(HeaderPictureWindowTest, ScrollingAndChoosingASlot) {
  ASSERT_TRUE(WriteBmpFile(Flat({98, 10}, kGreen), library_ + QStringLiteral("/004.bmp")));
  ClickSample();
  auto* scroll = Find<QScrollBar>(QStringLiteral("VScrollPic"));
  ASSERT_TRUE(scroll->isEnabled());
  EXPECT_EQ(scroll->maximum(), 1);
  // The arrow at the foot of the bar.
  QTest::mouseClick(scroll, Qt::LeftButton, {}, QPoint(scroll->width() / 2, scroll->height() - 3));
  ASSERT_EQ(scroll->value(), 1);
  EXPECT_EQ(window_->state().picker.position(), 1);

  PressSlot(2, Qt::LeftButton);
  EXPECT_FALSE(Picker()->isVisible());
  EXPECT_EQ(Sheet().headerPictureName, QStringLiteral("004.bmp"));
  EXPECT_TRUE(AllStripsShow(kGreen));
}

TEST_F(HeaderPictureWindowTest, NoPictureClearsAllElevenHeaderElements) {
  ClickSample();
  QTest::mouseClick(Find(QStringLiteral("LabelPic1")), Qt::LeftButton);
  EXPECT_FALSE(Picker()->isVisible());
  EXPECT_EQ(Sheet().headerPictureName, kNothing);
  for (int i = 0; i < kTagCount; ++i) EXPECT_EQ(StripColour(i), QColor(Qt::white)) << i;
  EXPECT_TRUE(Sample()->pixmap().isNull());
}

TEST_F(HeaderPictureWindowTest, RightPressOffersDeletionWhichAsksFirst) {
  ClickSample();
  PressSlot(1, Qt::RightButton);
  auto* menu = Picker()->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isVisible());
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("一覧から削除する(&D)"));

  prompter_.answers = {MessageAnswer::No};
  menu->actions()[0]->trigger();
  menu->hide();
  EXPECT_TRUE(Picker()->isVisible());
  EXPECT_EQ(Entries().size(), 5);

  PressSlot(1, Qt::RightButton);
  menu->actions()[0]->trigger();
  menu->hide();
  EXPECT_FALSE(Picker()->isVisible());
  EXPECT_EQ(Entries(), (QStringList{"001.bmp", "003.bmp", "004.bmp", "005.bmp"}));
  EXPECT_EQ(prompter_.texts(), (QStringList{"この画像を一覧から削除しますか？", "この画像を一覧から削除しますか？"}));

  // Four entries now: the next drop fills the gap.
  ASSERT_TRUE(DropFile(TagPoint(0, 45, 30), PictureFile(QStringLiteral("a.bmp"), Flat({98, 10}, kGreen))));
  EXPECT_EQ(Sheet().headerPictureName, QStringLiteral("002.bmp"));
}

TEST_F(HeaderPictureWindowTest, PressesOnAnEmptySlotDoNothing) {
  for (const char* name : {"003.bmp", "004.bmp", "005.bmp"}) QFile::remove(library_ + u'/' + QLatin1String(name));
  ClickSample();
  EXPECT_FALSE(Find<QScrollBar>(QStringLiteral("VScrollPic"))->isEnabled());
  PressSlot(3, Qt::LeftButton);
  PressSlot(3, Qt::RightButton);
  EXPECT_TRUE(Picker()->isVisible());
  EXPECT_FALSE(Picker()->findChild<QMenu*>()->isVisible());
  EXPECT_EQ(Sheet().headerPictureName, QStringLiteral("001.bmp"));
}

}  // namespace
}  // namespace ostrel::testing
