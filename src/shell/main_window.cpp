/*
 * Builds every widget of the main window in the constructor: sheet area, scroll bar, toolbar, file
 * panel, product list, settings panel and print panel. StartUp then fills state_ through the
 * start-up routine, and ShowState copies that state into the controls. Edits go through editor_:
 * control signals write editor_.controls and apply them, and editor_.changed calls ShowEditing
 * back to redraw tag cells, place the line editor and rewrite the style controls under
 * loadingStyleControls_. Command buttons are registered by index in commandOption_; clicks reach
 * RunToolbarCommand, and eventFilter moves a HoverMask over the button under the mouse.
 */
#include "shell/main_window.h"

#include "document/colour.h"
#include "editing/field_hit_test.h"
#include "printing/printer_selection.h"
#include "shell/file_panel_widget.h"
#include "shell/hover_mask.h"
#include "shell/system_services.h"
#include "shell/tag_cell.h"
#include "shell/toolbar_commands.h"
#include "shell/version.h"
#include "shell/window_layout.h"
#include "shell/window_parts.h"
#include "shell/window_units.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <limits>

namespace ostrel {
namespace {

// Millimetres to device pixels, rounded to the nearest whole pixel.
int Px(double mm) { return qRound(WindowUnits::MmToPx(mm)); }
int Tw(double twips) { return WindowUnits::TwipsToPx(twips); }

// The colour is shown as the button's background through a style sheet, using QColor::name's
// "#rrggbb" form.
void ShowSwatch(QPushButton* button, ColourValue colour) {
  button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #404040;").arg(ToQColor(colour).name()));
}

}  // namespace

MainWindow::MainWindow(PrinterService& printers, PrintSurfaceFactory surfaceFor, SystemServices& system)
    : printers_(printers),
      surfaceFor_(std::move(surfaceFor)),
      system_(system),
      prompter_(this),
      editor_(state_.sheet, measure_),
      filePanel_(state_.sheet, prompter_, editor_) {
  setWindowTitle(kWindowCaption);
  setWindowIcon(QIcon(QStringLiteral(":/app_icon.svg")));
  Paint(this, kWindowGreen);
  setFont(WindowFont(9));
  setMouseTracking(true);
  // The window's starting size in twips, 14970 by 10020, converted to pixels.
  resize(Tw(14970), Tw(10020));

  BuildSheetArea();
  vScroll1_ = new QScrollBar(Qt::Vertical, this);
  vScroll1_->setGeometry(WindowUnits::TwipsRect(11280, 1800, 255, 1095));
  vScroll1_->setPageStep(10);
  vScroll1_->setSingleStep(1);
  vScroll1_->setTracking(false);  // the sheet follows when the thumb is let go
  // Each committed scroll value moves the sheet panel through ScrollSheetArea.
  connect(vScroll1_, &QScrollBar::valueChanged, this, &MainWindow::ScrollSheetArea);
  BuildToolbar();
  BuildFilePanel();
  BuildProductList();
  BuildSettingsPanel();
  BuildPrintPanel();

  // Moving over any label or panel surface takes the hover highlight away.
  for (QLabel* label : findChildren<QLabel*>()) label->installEventFilter(this);

  // The callbacks are hooked only now, because ShowEditing touches the line editor, the tag cells
  // and the style controls, which must already exist.
  editor_.changed = [this](int tag) { ShowEditing(tag); };
  filePanel_.changed = [this] {
    ShowHeaderPicture();
    ShowEditing();
  };
}

// An image button registered under index, so that its click and hover go through RunToolbarCommand
// and eventFilter.
QToolButton* MainWindow::CommandOption(int index, QWidget* container, const QString& picture, const QString& tooltip,
                                       double left, double top, double width, double height) {
  QToolButton* button = ImageButton(container, picture, tooltip, left, top, width, height);
  WatchButton(index, button);
  return button;
}

// A button of the toolbar's array: its click runs its command, and the mouse over it shows
// the hover highlight.
void MainWindow::WatchButton(int index, QAbstractButton* button) {
  // eventFilter scans commandOption_ to find the hovered button, and ShowHoverMask and
  // RunToolbarCommand look buttons up here by index.
  commandOption_[index] = button;
  button->installEventFilter(this);
  connect(button, &QAbstractButton::clicked, this, [this, index] { RunToolbarCommand(index); });
}

// The white sheet panel holds one TagCell per tag and the in-place line editor textQ_, which stays
// hidden until ShowEditing shows it.
void MainWindow::BuildSheetArea() {
  pictureP_ = Panel(this, 120, 2040, 10335, 4935, Qt::white);
  for (int i = 0; i < kTagCount; ++i) {
    tagCells_[i] = new TagCell(state_.sheet, i, pictureP_);
    connect(tagCells_[i], &TagCell::Pressed, this, &MainWindow::TagPressed);
  }
  textQ_ = new QLineEdit(pictureP_);
  textQ_->setGeometry(WindowUnits::TwipsRect(120, 0, 4455, 315));
  Paint(textQ_, QColor(255, 255, 192));
  textQ_->setFrame(false);
  textQ_->setFont(WindowFont(11.25));
  // This lifts QLineEdit's default length limit, so long field text is not cut.
  textQ_->setMaxLength(std::numeric_limits<int>::max());
  // The filter catches Return and Enter here so they advance to the next field.
  textQ_->installEventFilter(this);
  textQ_->hide();
  // textEdited fires only on the user's typing, so the setText calls in ShowEditing do not commit
  // text back into the editor.
  connect(textQ_, &QLineEdit::textEdited, this, [this](const QString& text) { editor_.CommitEditorText(text); });
}

void MainWindow::BuildToolbar() {
  pictureV_ = Panel(this, 0, 0, 14730, 1815, kToolbarGreen);
  pictureV_->setMouseTracking(true);
  pictureV_->installEventFilter(this);
  // Behind the header preview: an empty label, and "画像なし", which shows while there is no picture.
  (new QLabel(pictureV_))->setGeometry(WindowUnits::TwipsRect(6720, 1320, 2535, 255));
  auto* noPicture = new QLabel(QStringLiteral("画像なし"), pictureV_);
  noPicture->setGeometry(WindowUnits::TwipsRect(6720, 1361, 2535, 210));
  noPicture->setAlignment(Qt::AlignCenter);
  // The version strip; its height is also where the product list drops down from in
  // RunToolbarCommand.
  labelVVer0_ = TitleStrip(pictureV_, QString(), 10575, 960);
  labelVVer0_->setFont(font());
  labelVVer0_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Caption(pictureV_, QStringLiteral("書体"), 240, 1080);
  // The captions above the style controls, 870 x 180 twips.
  const auto caption = [this](const QString& text, double left, Qt::Alignment alignment) {
    QLabel* label = Caption(pictureV_, text, left, 1080);
    // This overrides the geometry Caption gave, so every such caption gets the same 870 x 180 twip
    // box.
    label->setGeometry(Tw(left), Tw(1080), Tw(870), Tw(180));
    label->setAlignment(alignment | Qt::AlignVCenter);
  };
  caption(QStringLiteral("文字色"), 5040, Qt::AlignHCenter);
  caption(QStringLiteral("背景色"), 5760, Qt::AlignHCenter);

  CommandOption(kNewButton, pictureV_, QStringLiteral(":/toolbar/new.svg"), QStringLiteral("新規"), 0, 240, 720, 720);
  CommandOption(kOpenButton, pictureV_, QStringLiteral(":/toolbar/open.svg"), QStringLiteral("開く"), 720, 240, 720, 720);
  CommandOption(kSaveButton, pictureV_, QStringLiteral(":/toolbar/save.svg"), QStringLiteral("保存"), 1440, 240, 720, 720);
  CommandOption(kPrintButton, pictureV_, QStringLiteral(":/toolbar/print.svg"), QStringLiteral("印刷"), 2160, 240, 720, 720);
  CommandOption(kGlyphMakerButton, pictureV_, QStringLiteral(":/toolbar/glyph_maker.svg"), kGlyphMakerTooltip, 5040,
                240, 1230, 720);
  CommandOption(kSettingsButton, pictureV_, QStringLiteral(":/toolbar/settings.svg"), QStringLiteral("設定"), 14040,
                240, 720, 720);
  CommandOption(kManualButton, pictureV_, QStringLiteral(":/toolbar/manual.svg"), QStringLiteral("説明書"), 13320, 240,
                720, 720);
  CommandOption(kHomePageButton, pictureV_, QStringLiteral(":/toolbar/home_page.svg"),
                QStringLiteral("Quenvarホームページへアクセスします"), 12600, 240, 720, 720);
  caption(QStringLiteral("文字サイズ"), 2520, Qt::AlignLeft);

  // Made after the two placeholder labels at the same place, so it stacks above them; scaled
  // contents stretch the header picture to the box.
  image3_ = new QLabel(pictureV_);
  image3_->setGeometry(WindowUnits::TwipsRect(6720, 1320, 2565, 255));
  image3_->setScaledContents(true);
  caption(QStringLiteral("見出し画像"), 6735, Qt::AlignHCenter);

  QToolButton* sameFont = CommandOption(kSameFontButton, pictureV_, QString(), QStringLiteral("すべて同じ書体にする"),
                                        1920, 1080, 495, 255);
  sameFont->setText(QStringLiteral("全"));
  sameFont->setToolButtonStyle(Qt::ToolButtonTextOnly);
  sameFont->setAutoRaise(false);
  // Mask 0 covers the toolbar's buttons; it is a child of pictureV_ like them, so Cover can use
  // their geometry directly.
  shapeCMask_[0] = new HoverMask(pictureV_);
  QToolButton* varnet = CommandOption(kProductListButton, pictureV_, QStringLiteral(":/toolbar/product_list.svg"),
                                      QStringLiteral("Varnet"), 6360, 240, 1230, 720);
  // Hidden until ShowState finds the product list offered.
  varnet->hide();

  // Index 0 is the text colour swatch and 1 the background one, matching ShowStyleControls, which
  // paints foreColor into [0] and backColor into [1].
  for (int which : {1, 0}) {
    auto* swatch = new QPushButton(pictureV_);
    swatch->setGeometry(WindowUnits::TwipsRect(which == 0 ? 5160 : 5880, 1320, 375, 375));
    swatch->setFocusPolicy(Qt::NoFocus);
    commandCo_[which] = swatch;
    connect(swatch, &QPushButton::clicked, this, [this, which] { editor_.ChooseColour(which, prompter_); });
  }
  // Starting colours only, until ShowStyleControls paints the editor's own.
  ShowSwatch(commandCo_[0], kBlack);
  ShowSwatch(commandCo_[1], kWhite);

  comboFont_ = new QComboBox(pictureV_);
  comboFont_->setGeometry(WindowUnits::TwipsRect(240, 1320, 2175, 300));
  comboFont_->setMaxVisibleItems(20);
  // Both the activated signal and the loadingStyleControls_ guard keep refills by code from
  // applying a style to the row.
  connect(comboFont_, &QComboBox::activated, this, [this](int index) {
    if (loadingStyleControls_) return;
    editor_.controls.fontName = comboFont_->itemText(index);
    editor_.ApplyStyleToRow();
  });

  comboFS_ = new QComboBox(pictureV_);
  comboFS_->setEditable(true);
  // Typed sizes are never added to the list.
  comboFS_->setInsertPolicy(QComboBox::NoInsert);
  comboFS_->setGeometry(WindowUnits::TwipsRect(2640, 1320, 735, 300));
  Paint(comboFS_, Qt::white);
  // Both the combo box and its line edit are filtered, because eventFilter treats Enter in either
  // as a jump back to the field editor.
  comboFS_->installEventFilter(this);
  comboFS_->lineEdit()->installEventFilter(this);
  connect(comboFS_, &QComboBox::activated, this, [this](int index) {
    if (loadingStyleControls_) return;
    editor_.controls.sizeText = comboFS_->itemText(index);
    editor_.ApplyStyleToRow();
  });
  // Each typed change goes to TypeSize, while a size picked from the list applies through
  // ApplyStyleToRow.
  connect(comboFS_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!loadingStyleControls_) editor_.TypeSize(text);
  });

  const std::array<QString, 3> faces = {QStringLiteral(":/toolbar/bold.svg"), QStringLiteral(":/toolbar/italic.svg"),
                                        QStringLiteral(":/toolbar/underline.svg")};
  for (int i = 0; i < 3; ++i) {
    // The three toggles stand 360 twips apart: bold at 3720, italic at 4080, underline at 4440.
    QToolButton* toggle = ImageButton(pictureV_, faces[i], QString(), 3720 + 360 * i, 1320, 375, 375);
    toggle->setCheckable(true);
    toggle->setAutoRaise(false);
    check1_[i] = toggle;
    connect(toggle, &QToolButton::clicked, this, [this, i](bool checked) {
      if (loadingStyleControls_) return;
      (i == 0 ? editor_.controls.bold : i == 1 ? editor_.controls.italic : editor_.controls.underline) = checked;
      editor_.ApplyStyleToRow();
    });
  }

  // Hidden until ShowState finds the product list offered.
  checkKnou_ = new QCheckBox(QStringLiteral("備考も読込"), pictureV_);
  checkKnou_->setGeometry(WindowUnits::TwipsRect(6600, 57, 1215, 255));
  Paint(checkKnou_, kTitleGrey, Qt::white);
  checkKnou_->hide();
}

void MainWindow::BuildFilePanel() {
  pictureM_ = new FilePanelWidget(filePanel_, this);
  // This placement is provisional, since ShowState moves the panel to 0,0.
  pictureM_->move(Tw(120), Tw(3840));
  pictureM_->installEventFilter(this);
  pictureM_->setMouseTracking(true);
  // Mask 2 is a child of the file panel, alongside its close button, which WatchButton registers
  // next.
  shapeCMask_[2] = new HoverMask(pictureM_);
  WatchButton(kFilePanelCloseButton, pictureM_->closeButton());
}

// Hidden until the product list button toggles it; ShowState fills it with file names.
void MainWindow::BuildProductList() {
  file1_ = new QListWidget(this);
  file1_->setGeometry(WindowUnits::TwipsRect(10680, 360, 4335, 3150));
  file1_->setFont(WindowFont(12));
  file1_->hide();
}

void MainWindow::BuildSettingsPanel() {
  pictureOption_ = Panel(this, 9600, 4560, 6735, 6375, kWindowGreen);
  pictureOption_->setMouseTracking(true);
  pictureOption_->installEventFilter(this);
  TitleStrip(pictureOption_, QStringLiteral("　設　定"), 6720, 720);
  QLabel* hint = Caption(pictureOption_,
                         QStringLiteral("※印刷の位置を調節するには余白（上、左）に印刷ズレ分を増減させて調節して下さい"), 120,
                         840, Qt::blue);
  hint->setWordWrap(true);
  hint->setGeometry(WindowUnits::TwipsRect(120, 840, 1695, 900));
  Caption(pictureOption_, QStringLiteral("※横方向のラベル枚数は”２”枚の用紙を使用して下さい"), 1200, 5280, Qt::blue);
  Caption(pictureOption_, QStringLiteral("単位はmm"), 4680, 3840);
  Caption(pictureOption_, QStringLiteral("余白（左）"), 720, 2160);
  CommandOption(kSettingsCloseButton, pictureOption_, QStringLiteral(":/toolbar/close.svg"), QStringLiteral("閉じる"),
                6000, 0, 720, 720);
  Caption(pictureOption_, QStringLiteral("余白（上）"), 2880, 960);
  Caption(pictureOption_, QStringLiteral("長さ（横）"), 3120, 2160);
  Caption(pictureOption_, QStringLiteral("長さ（縦）"), 3240, 2640);
  auto* diagram = new QLabel(pictureOption_);
  diagram->setGeometry(WindowUnits::TwipsRect(1800, 1320, 3450, 2235));
  diagram->setPixmap(QIcon(QStringLiteral(":/label_sheet.svg")).pixmap(diagram->size()));
  diagram->setScaledContents(true);
  Caption(pictureOption_, QStringLiteral("※縦方向のラベル枚数は”５”枚の用紙を使用して下さい"), 1200, 4920, Qt::blue);
  Caption(pictureOption_, QStringLiteral("     ↑\n　　※現在のバージョンでは\n←　　この項目は固定です"), 3210, 2160,
          Qt::red);
  shapeCMask_[1] = new HoverMask(pictureOption_);
  checkWaku_ = new QCheckBox(QStringLiteral("枠線を印刷する"), pictureOption_);
  checkWaku_->setGeometry(WindowUnits::TwipsRect(4200, 4440, 1575, 255));
  // Every margin and size box is a grey 615 x 270 twip edit.
  const auto box = [this](double left, double top, const QString& tooltip) {
    auto* edit = new QLineEdit(pictureOption_);
    edit->setGeometry(WindowUnits::TwipsRect(left, top, 615, 270));
    edit->setToolTip(tooltip);
    Paint(edit, kBoxGrey);
    return edit;
  };
  // textIchi_[1] is the top margin and textIchi_[0] the left one, each with its own place on the
  // diagram.
  textIchi_[1] = box(3000, 1200, QStringLiteral("上の余白"));
  textIchi_[0] = box(1560, 2160, QStringLiteral("左の余白"));
  textMS_[0] = box(3120, 1800, QStringLiteral("名刺の横の長さ"));
  textMS_[1] = box(2520, 2520, QStringLiteral("名刺の縦の長さ"));
  // The card size boxes only display values and accept at most 5 characters.
  for (QLineEdit* edit : textMS_) {
    edit->setEnabled(false);
    edit->setMaxLength(5);
  }
  // Set before the connections below, so these starting "0" texts never reach state_.
  for (QLineEdit* edit : textIchi_) edit->setText(QStringLiteral("0"));
  // textChanged also fires on setText, so the refills in ShowState and Print write the same text
  // back into state_.
  connect(textIchi_[0], &QLineEdit::textChanged, this, [this](const QString& text) { state_.leftMarginText = text; });
  connect(textIchi_[1], &QLineEdit::textChanged, this, [this](const QString& text) { state_.topMarginText = text; });
  auto* picturePng = new QWidget(pictureOption_);
  picturePng->setGeometry(WindowUnits::TwipsRect(120, 2280, 855, 855));
  Paint(picturePng, QColor(128, 128, 128));
  picturePng->hide();
  // The panel stays hidden until the settings button toggles it.
  pictureOption_->hide();
}

void MainWindow::BuildPrintPanel() {
  picturePrt_ = Panel(this, 11640, 4320, 8415, 5655, kWindowGreen);
  picturePrt_->setMouseTracking(true);
  picturePrt_->installEventFilter(this);
  TitleStrip(picturePrt_, QStringLiteral("　印　刷"), 8415, 720);
  CommandOption(kPrintPanelCloseButton, picturePrt_, QStringLiteral(":/toolbar/close.svg"), QStringLiteral("閉じる"),
                7680, 0, 720, 720);
  shapeCMask_[3] = new HoverMask(picturePrt_);
  Caption(picturePrt_, QStringLiteral("プリンタ名："), 1920, 960);
  comboPrt_ = new QComboBox(picturePrt_);
  comboPrt_->setGeometry(WindowUnits::TwipsRect(2880, 960, 3495, 405));
  comboPrt_->setFont(WindowFont(14.25));
  connect(comboPrt_, &QComboBox::activated, this, &MainWindow::ChoosePrinter);
  QLabel* hint = Caption(picturePrt_, QStringLiteral("用紙をプリンタにセットしてから、印刷タイプをクリックして下さい"), 960,
                         1560, Qt::blue);
  hint->setGeometry(WindowUnits::TwipsRect(960, 1560, 6420, 300));
  hint->setAlignment(Qt::AlignCenter);
  hint->setFont(WindowFont(12));
  const std::array<std::pair<QString, QString>, 4> kinds = {{
      {QStringLiteral("シート印刷"), QStringLiteral(":/print/sheet.svg")},
      {QStringLiteral("POP印刷(A5)"), QStringLiteral(":/print/pop_a5.svg")},
      {QStringLiteral("POP印刷(A4)"), QStringLiteral(":/print/pop_a4.svg")},
      {QStringLiteral("カード印刷"), QStringLiteral(":/print/card.svg")},
  }};
  // Left positions by PrintKind index, so the card button (kind 3) sits second from the left at
  // 2160 twips.
  const std::array<double, 4> lefts = {120, 4200, 6240, 2160};
  for (int kind = 0; kind < 4; ++kind) {
    auto* button = new QToolButton(picturePrt_);
    button->setGeometry(WindowUnits::TwipsRect(lefts[kind], 2160, 2055, 2775));
    button->setText(kinds[kind].first);
    button->setIcon(QIcon(kinds[kind].second));
    // The icon takes the button's size less 16 px across and 40 px down, leaving room for the text
    // under it.
    button->setIconSize(QSize(button->width() - 16, button->height() - 40));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    command1_[kind] = button;
    // The index is cast to PrintKind, and ShowCardPrint indexes command1_ by PrintKind::Card, so
    // this array order must follow PrintKind's values.
    connect(button, &QToolButton::clicked, this, [this, kind] { Print(static_cast<PrintKind>(kind)); });
  }
  // Shown only while card printing is offered; see ShowCardPrint.
  labelCard_ = new QLabel(QStringLiteral("カード印刷は用紙を縦長でセットして下さい"), picturePrt_);
  labelCard_->setGeometry(WindowUnits::TwipsRect(2040, 5040, 2295, 495));
  labelCard_->setWordWrap(true);
  QFont cardFont = WindowFont(9);
  cardFont.setBold(true);
  labelCard_->setFont(cardFont);
  QPalette red = labelCard_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  labelCard_->setPalette(red);
  picturePrt_->hide();
}

void MainWindow::StartUp() {
  // The pointer is set before start-up, so the editor sees the font list that start-up fills.
  editor_.fontList = &state_.fontNames;
  ostrel::StartUp(state_, StartUpServices{prompter_, printers_, system_, editor_});
  filePanel_.SetDataRoot(state_.locations.dataRoot);
  filePanel_.SetLibrary(&state_.library);
  ShowState();
}

void MainWindow::ShowState() {
  QGuiApplication::setApplicationDisplayName(state_.applicationTitle);
  labelVVer0_->setText(state_.versionText);

  // Programmatic setCurrentIndex does not emit activated, so refilling the list does not call
  // ChoosePrinter.
  comboPrt_->clear();
  comboPrt_->addItems(state_.printers.entries);
  comboPrt_->setCurrentIndex(state_.printers.selected);
  ShowCardPrint();

  pictureM_->move(0, 0);
  pictureM_->SetFolderCaption(state_.dataRootCaption);
  // Settings panel at 65 mm from the left and 17 mm from the top.
  pictureOption_->move(Px(65), Px(17));
  textMS_[0]->setText(state_.cardWidthText);
  textMS_[1]->setText(state_.cardHeightText);

  // The guard keeps the style handlers from applying anything while the lists are refilled.
  loadingStyleControls_ = true;
  comboFont_->clear();
  comboFont_->addItems(state_.fontNames);
  comboFS_->clear();
  comboFS_->addItems(state_.sizeEntries);
  loadingStyleControls_ = false;

  for (int i = 0; i < kTagCount; ++i) {
    // Each tag cell is placed at its column times the tag width and its row times the tag height,
    // in millimetres.
    tagCells_[i]->move(Px(TagColumn(i) * kTagWidthMm), Px(TagRow(i) * kTagHeightMm + 0.1));
  }
  // The sheet panel spans two tag columns and five tag rows.
  pictureP_->resize(Px(2 * kTagWidthMm + 0.1), Px(5 * kTagHeightMm + 0.1));
  // Re-places the resized sheet for the current scroll value.
  ScrollSheetArea();

  textIchi_[0]->setText(state_.leftMarginText);
  textIchi_[1]->setText(state_.topMarginText);

  commandOption_[kProductListButton]->setVisible(state_.productListOffered);
  checkKnou_->setVisible(state_.productListOffered);
  if (state_.productListOffered) {
    // File names of the product folder, files only, sorted by name.
    file1_->addItems(QDir(state_.productFolder).entryList(QDir::Files, QDir::Name));
  }

  ShowHeaderPicture();
  ShowEditing();
  // Centres the window on the primary screen; with no screen it stays where it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void MainWindow::ShowHeaderPicture() {
  image3_->setPixmap(QPixmap::fromImage(state_.sheet.headerPicture));
  // The tag cells draw the header picture too, so every cell is repainted.
  for (TagCell* cell : tagCells_) cell->update();
}

void MainWindow::ShowEditing(int tag) {
  // kAllTags repaints every cell; any other value repaints only that tag's cell.
  if (tag == SheetEditor::kAllTags) {
    for (TagCell* cell : tagCells_) cell->update();
  } else {
    tagCells_[tag]->update();
  }
  const EditorPlacement& place = editor_.editorPlacement;
  // The height is kept at least 1 px, so the editor never collapses to nothing.
  textQ_->setGeometry(Px(place.left), Px(place.top), Px(place.width), std::max(1, Px(place.height)));
  textQ_->setFont(ScreenTextMeasure::FontFor(editor_.editorStyle));
  // Text is rewritten only when it differs, so typing that echoes back through changed keeps the
  // caret. The caret is clamped to the new length: caret 8 with new text of 5 characters gives 5.
  if (textQ_->text() != editor_.editorText) {
    const int caret = textQ_->cursorPosition();
    textQ_->setText(editor_.editorText);
    textQ_->setCursorPosition(std::min(caret, static_cast<int>(editor_.editorText.size())));
  }
  if (editor_.editorShown) {
    textQ_->show();
    // Raised so it stays above the tag cells it overlaps.
    textQ_->raise();
  }
  // A one-shot request: cleared once applied.
  if (editor_.selectAllEditorText) textQ_->selectAll();
  editor_.selectAllEditorText = false;
  ShowStyleControls();
  ShowFocus();
}

// Writing the controls raises their own change events, which apply nothing meanwhile.
void MainWindow::ShowStyleControls() {
  loadingStyleControls_ = true;
  const StyleControls& controls = editor_.controls;
  // A font name not in the list leaves the current selection unchanged.
  const int font = comboFont_->findText(controls.fontName, Qt::MatchExactly);
  if (font >= 0) comboFont_->setCurrentIndex(font);
  // The text is set only when it differs, so the caret in the size box is not disturbed while the
  // user types.
  if (comboFS_->currentText() != controls.sizeText) comboFS_->setEditText(controls.sizeText);
  ShowSwatch(commandCo_[0], controls.foreColor);
  ShowSwatch(commandCo_[1], controls.backColor);
  check1_[0]->setChecked(controls.bold);
  check1_[1]->setChecked(controls.italic);
  check1_[2]->setChecked(controls.underline);
  loadingStyleControls_ = false;
}

void MainWindow::ShowFocus() {
  // exchange consumes the request, so each focus request is applied once.
  switch (std::exchange(editor_.focus, FocusTarget::Unchanged)) {
    case FocusTarget::Editor:
      // Focus goes to the editor only while it is visible.
      if (textQ_->isVisible()) textQ_->setFocus();
      break;
    case FocusTarget::SizeBox:
      comboFS_->setFocus();
      // The size box gets focus with no selection and the caret at the end.
      comboFS_->lineEdit()->deselect();
      comboFS_->lineEdit()->end(false);
      break;
    case FocusTarget::Unchanged:
      break;
  }
}

void MainWindow::RunToolbarCommand(int index) {
  // The mask is hidden first, since the command may hide the panel that holds the button.
  HideHoverMask();
  const auto toggle = [](QWidget* widget) { widget->setVisible(!widget->isVisible()); };
  switch (index) {
    case kSettingsButton:
      toggle(pictureOption_);
      break;
    case kManualButton:
      system_.OpenWithSystemHandler(ManualPath(system_.ProgramFolder()));
      break;
    case kHomePageButton:
      system_.OpenWithSystemHandler(kHomePageAddress);
      break;
    case kProductListButton:
      // The product list drops down under its button, just below the version strip.
      file1_->move(commandOption_[kProductListButton]->x(), labelVVer0_->height());
      file1_->raise();
      toggle(file1_);
      break;
    case kPrintButton:
      toggle(picturePrt_);
      // Opening the print panel puts focus on the first print type button.
      if (picturePrt_->isVisible()) command1_[0]->setFocus();
      break;
    case kGlyphMakerButton:
      LaunchGlyphMaker(system_, prompter_, kVersionMajor);
      break;
    case kSettingsCloseButton:
      pictureOption_->hide();
      break;
    case kSaveButton:
      filePanel_.ShowFilePanel(FilePanelMode::Save);
      break;
    case kOpenButton:
      filePanel_.ShowFilePanel(FilePanelMode::Open);
      break;
    case kNewButton:
      // The sheet is reset only after the user confirms.
      if (ConfirmNewSheet(prompter_)) {
        ResetSheet(state_.sheet, editor_);
        ShowEditing();
      }
      break;
    case kSameFontButton:
      editor_.ApplyFontNameToAllRows(prompter_);
      break;
    case kFilePanelCloseButton:
      filePanel_.Close();
      break;
    case kPrintPanelCloseButton:
      picturePrt_->hide();
      break;
  }
}

void MainWindow::ShowHoverMask(int index) {
  // The close buttons of the settings, file and print panels use masks 1, 2 and 3, which are
  // children of those panels; every other button uses mask 0 on the toolbar. Cover copies the
  // button's parent-relative geometry, so the mask must share the button's parent. The index is
  // kept so HideHoverMask hides the mask shown last.
  hoverMaskIndex_ = index == kSettingsCloseButton     ? 1
                    : index == kFilePanelCloseButton  ? 2
                    : index == kPrintPanelCloseButton ? 3
                                                      : 0;
  shapeCMask_[hoverMaskIndex_]->Cover(commandOption_[index]);
}

void MainWindow::HideHoverMask() { shapeCMask_[hoverMaskIndex_]->hide(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Entering or moving over a registered button shows the mask; false lets the button still handle
  // the event.
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
    for (const auto& [index, button] : commandOption_) {
      if (button == watched) {
        ShowHoverMask(index);
        return false;
      }
    }
  }
  // Moving over a panel surface or any label takes the highlight away.
  if (event->type() == QEvent::MouseMove) {
    if (watched == pictureV_ || watched == pictureOption_ || watched == pictureM_ || watched == picturePrt_ ||
        qobject_cast<QLabel*>(watched)) {
      HideHoverMask();
    }
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter in the field editor moves to the next field and is consumed.
    if (enter && watched == textQ_) {
      editor_.AdvanceField();
      return true;
    }
    // Enter in the size box sends focus back to the field editor, and is consumed so the combo box
    // does not act on it.
    if (enter && (watched == comboFS_ || watched == comboFS_->lineEdit())) {
      textQ_->setFocus();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  // Moving over the window's own surface also takes the highlight away.
  HideHoverMask();
  QWidget::mouseMoveEvent(event);
}

void MainWindow::TagPressed(int tag, QPointF pointMm) {
  const TagHit hit = HitTestTag(state_.sheet, tag, pointMm, measure_);
  // Presses on a tag's header strip select nothing.
  if (hit.part == TagPart::HeaderStrip) return;
  editor_.SelectField(tag, hit.field);
}

void MainWindow::LayoutMainWindow() {
  WindowMeasures measures;
  const QSize outer = frameGeometry().size();
  // Outer frame size in twips is pixels times 1440 over pixels per inch: 1000 px at 96 ppi gives
  // 15000 twips.
  measures.outerWidthTwips = outer.width() * 1440.0 / WindowUnits::PixelsPerInch();
  measures.outerHeightTwips = outer.height() * 1440.0 / WindowUnits::PixelsPerInch();
  measures.innerWidth = WindowUnits::PxToMm(width());
  measures.innerHeight = WindowUnits::PxToMm(height());
  measures.sheetWidth = WindowUnits::PxToMm(pictureP_->width());
  measures.sheetHeight = WindowUnits::PxToMm(pictureP_->height());
  measures.scrollBarWidth = WindowUnits::PxToMm(vScroll1_->width());
  measures.printPanelWidth = WindowUnits::PxToMm(picturePrt_->width());
  measures.printPanelHeight = WindowUnits::PxToMm(picturePrt_->height());
  WindowLayout layout;
  // When the layout routine declines, nothing is moved.
  if (!ostrel::LayoutMainWindow(measures, layout)) return;

  picturePrt_->move(Px(layout.printPanelLeft), Px(layout.printPanelTop));
  pictureV_->resize(Px(layout.toolbarWidth), pictureV_->height());
  labelVVer0_->resize(Px(layout.toolbarWidth), labelVVer0_->height());
  pictureP_->move(Px(layout.sheetLeft), pictureP_->y());
  vScroll1_->setGeometry(Px(layout.scrollBarLeft), Px(layout.scrollBarTop), vScroll1_->width(),
                         Px(layout.scrollBarHeight));
  {
    // Signals are blocked so that setting the range and value does not trigger ScrollSheetArea;
    // the sheet is placed from layout.sheetTop just after.
    const QSignalBlocker quiet(vScroll1_);
    vScroll1_->setEnabled(true);
    vScroll1_->setRange(0, layout.scrollMaximum);
    vScroll1_->setValue(layout.scrollValue);
    vScroll1_->setEnabled(layout.scrollEnabled);
  }
  pictureP_->move(pictureP_->x(), Px(layout.sheetTop));
  // Focus is put back into the editor if it is showing.
  if (textQ_->isVisible()) textQ_->setFocus();
}

void MainWindow::ScrollSheetArea() {
  // The sheet's top comes from the scroll bar's top, in millimetres, and its current value.
  pictureP_->move(pictureP_->x(),
                  Px(ostrel::ScrollSheetArea(WindowUnits::PxToMm(vScroll1_->y()), vScroll1_->value())));
}

void MainWindow::ChoosePrinter(int index) {
  // Records the chosen printer, then updates whether card printing is offered for it.
  SelectPrinter(state_.printers, index, printers_, state_.printerNameFilePath);
  ShowCardPrint();
}

void MainWindow::ShowCardPrint() {
  // The card print button and its paper note follow the same test, so they appear and disappear
  // together.
  command1_[static_cast<int>(PrintKind::Card)]->setEnabled(state_.printers.CardPrintOffered());
  labelCard_->setVisible(state_.printers.CardPrintOffered());
}

void MainWindow::Print(PrintKind kind) {
  // The margins go in as the state's texts; the boxes are refilled from state_ afterwards, showing
  // any change StartPrint made to those texts.
  StartPrint(kind, state_.sheet, state_.leftMarginText, state_.topMarginText, checkWaku_->isChecked(),
             editor_.controls.backColor,
             PrintContext{state_.printers, printers_, surfaceFor_, measure_, editor_, prompter_});
  textIchi_[0]->setText(state_.leftMarginText);
  textIchi_[1]->setText(state_.topMarginText);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Layout runs after the base resize, so it reads the new sizes.
  LayoutMainWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // State is shut down before the close is accepted.
  ShutDown(state_);
  event->accept();
}

}  // namespace ostrel
