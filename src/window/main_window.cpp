/*
 * Builds and runs the main window: the sheet of tag cells with its floating text editor, the
 * toolbar of commands and style controls, and the file, settings, print and picker panels. The
 * data lives in state_ and in the editor, file panel and product list objects; the window writes
 * to them on user actions and redraws from them through their callbacks and the panels' signals.
 * The constructor only builds widgets; StartUp must run afterwards to load the state and fill the
 * controls through ShowState. One event filter on many children handles the hover highlights,
 * wheel scrolling, the header sample click and the Enter key.
 */
#include "main_window.h"

#include "document/colour.h"
#include "editing/field_hit_test.h"
#include "file_panel_widget.h"
#include "header_picker_widget.h"
#include "hover_mask.h"
#include "pictures/picture_import.h"
#include "print_panel.h"
#include "printing/printer_selection.h"
#include "services/command_hook.h"
#include "services/system_services.h"
#include "settings_panel.h"
#include "shell/fonts.h"
#include "shell/toolbar_commands.h"
#include "shell/version.h"
#include "shell/window_layout.h"
#include "tag_cell.h"
#include "text/cp932.h"
#include "window_parts.h"
#include "window_picture.h"
#include "window_units.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <limits>

namespace ostrel {
namespace {

// Millimetres to whole pixels, rounded; Tw turns twips to pixels through WindowUnits.
int Px(double mm) { return qRound(WindowUnits::MmToPx(mm)); }
int Tw(double twips) { return WindowUnits::TwipsToPx(twips); }

void ShowSwatch(QPushButton* button, ColourValue colour) {
  const QString look = QStringLiteral("background-color: %1; border: 1px solid #404040;").arg(ToQColor(colour).name());
  // A new style sheet re-polishes the button: only when the colour changes.
  if (button->styleSheet() != look) button->setStyleSheet(look);
}

// A dropped file is only read: the drop is always a copy, so that no file manager deletes the
// clerk's picture after a drag that proposed moving it.
bool AcceptAsCopy(QDropEvent* event) {
  // A drag that offers no copy is refused rather than taken as a move.
  if (!(event->possibleActions() & Qt::CopyAction)) return false;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

}  // namespace

// prompter may be null; the window's own message boxes then answer.
MainWindow::MainWindow(PrinterService& printers, PrintSurfaceFactory surfaceFor, SystemServices& system,
                       CommandHook& hook, Prompter* prompter, PaperResolver printerPapers)
    : printers_(printers),
      surfaceFor_(std::move(surfaceFor)),
      printerPapers_(std::move(printerPapers)),
      system_(system),
      hook_(hook),
      messageBoxes_(this),
      prompter_(prompter ? *prompter : messageBoxes_),
      editor_(state_.sheet, measure_),
      filePanel_(state_.sheet, prompter_, editor_),
      products_(state_.sheet, editor_) {
  setWindowTitle(kWindowCaption);
  setWindowIcon(WindowPicture(QStringLiteral(":/app_icon")));
  Paint(this, kWindowGreen);
  setFont(WindowFont(9));
  setMouseTracking(true);
  setAcceptDrops(true);
  // The design size in twips, frame included; FitOuterSize takes the desktop frame off it once the
  // window is shown.
  resize(Tw(14970), Tw(10020));

  BuildSheetArea();
  vScroll1_ = new QScrollBar(Qt::Vertical, this);
  vScroll1_->setObjectName(QStringLiteral("VScroll1"));
  vScroll1_->setGeometry(WindowUnits::TwipsRect(11280, 1800, 255, 1095));
  vScroll1_->setPageStep(10);
  vScroll1_->setSingleStep(1);
  vScroll1_->setTracking(false);  // the sheet follows when the thumb is let go
  vScroll1_->installEventFilter(this);  // its wheel moves the sheet as everywhere in the window
  // The sheet moves only when the value changes, i.e. on release or a click in the track.
  connect(vScroll1_, &QScrollBar::valueChanged, this, &MainWindow::ScrollSheetArea);
  BuildToolbar();
  BuildFilePanel();
  BuildProductList();
  BuildSettingsPanel();
  BuildPrintPanel();
  // Built last, the picker lies in front of the panels made before it.
  BuildPicker();

  // Moving over any label or panel surface takes the hover highlight away.
  for (QLabel* label : findChildren<QLabel*>()) label->installEventFilter(this);
  // The font list, the size box and the printer list take the wheel for the sheet.
  for (QComboBox* list : findChildren<QComboBox*>()) list->installEventFilter(this);

  // A load ends with a selection, which shows the sheet; the header picture is shown here.
  filePanel_.changed = [this] { ShowHeaderPicture(); };

  // The window sees Shift+F12 before the control that has the focus.
  auto* importMarker = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12), this);
  importMarker->setContext(Qt::WindowShortcut);
  // Shift+F12 goes the same way as a key command received through the hook.
  connect(importMarker, &QShortcut::activated, this, [this] { RunMainKey(kImportMarkerKeyCode, kShiftState); });
  // Text from the hook is decoded from CP932 and parsed in RunKeyCommand.
  hook_.received = [this](const QByteArray& text) { RunKeyCommand(text); };

  // Ctrl+Q closes the window as its close button does.
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  quit->setContext(Qt::WindowShortcut);
  connect(quit, &QShortcut::activated, this, &QWidget::close);
  // When the file panel keeps the sheet, state_.kept records the sheet as it stands, as 新規 does.
  filePanel_.sheetKept = [this] { state_.kept.Keep(state_.sheet); };
}

QToolButton* MainWindow::CommandOption(int index, QWidget* container, const QString& picture, const QString& tooltip,
                                       double left, double top, double width, double height) {
  QToolButton* button = ImageButton(container, picture, tooltip, left, top, width, height);
  WatchButton(index, button);
  return button;
}

// A button of the toolbar's array: its click runs its command, and the mouse over it shows
// the hover highlight.
void MainWindow::WatchButton(int index, QAbstractButton* button) {
  // commandOption_ maps command numbers to buttons; the event filter looks buttons up in it to
  // know whose hover highlight to show.
  commandOption_[index] = button;
  button->installEventFilter(this);
  connect(button, &QAbstractButton::clicked, this, [this, index] { RunToolbarCommand(index); });
}

void MainWindow::BuildSheetArea() {
  pictureP_ = Panel(this, 120, 2040, 10335, 4935, Qt::white);
  pictureP_->setObjectName(QStringLiteral("PictureP"));
  for (int i = 0; i < kTagCount; ++i) {
    // Each cell draws tag i of the sheet and reports a press, with its point in mm, to TagPressed.
    tagCells_[i] = new TagCell(state_.sheet, i, pictureP_);
    tagCells_[i]->setObjectName(QStringLiteral("Picture1_%1").arg(i));
    connect(tagCells_[i], &TagCell::Pressed, this, &MainWindow::TagPressed);
  }
  textQ_ = new QLineEdit(pictureP_);
  textQ_->setObjectName(QStringLiteral("TextQ"));
  textQ_->setGeometry(WindowUnits::TwipsRect(120, 0, 4455, 315));
  Paint(textQ_, QColor(255, 255, 192));
  textQ_->setFrame(false);
  textQ_->setFont(WindowFont(11.25));
  // No length limit, so a long field text is never cut by the line edit's default maximum.
  textQ_->setMaxLength(std::numeric_limits<int>::max());
  textQ_->setAcceptDrops(false);  // a picture file dropped on it goes to the tag beneath
  // The filter turns Enter in the editor into a move to the next field.
  textQ_->installEventFilter(this);
  textQ_->hide();
  // Only textEdited is taken, so text set by ShowEditing is never committed back to the field.
  connect(textQ_, &QLineEdit::textEdited, this, [this](const QString& text) { editor_.CommitEditorText(text); });
}

void MainWindow::BuildToolbar() {
  pictureV_ = Panel(this, 0, 0, 14730, 1815, kToolbarGreen);
  pictureV_->setObjectName(QStringLiteral("PictureV"));
  pictureV_->setMouseTracking(true);
  pictureV_->installEventFilter(this);
  // Behind the header preview: an empty label, and "画像なし", which shows while there is no picture.
  (new QLabel(pictureV_))->setGeometry(WindowUnits::TwipsRect(6720, 1320, 2535, 255));
  auto* noPicture = new QLabel(QStringLiteral("画像なし"), pictureV_);
  noPicture->setGeometry(WindowUnits::TwipsRect(6720, 1361, 2535, 210));
  noPicture->setAlignment(Qt::AlignCenter);
  labelVVer0_ = TitleStrip(pictureV_, QString(), 10575, 960);
  labelVVer0_->setFont(font());
  labelVVer0_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Caption(pictureV_, QStringLiteral("書体"), 240, 1080);
  // The captions above the style controls, 870 x 180 twips.
  const auto caption = [this](const QString& text, double left, Qt::Alignment alignment) {
    QLabel* label = Caption(pictureV_, text, left, 1080);
    label->setGeometry(Tw(left), Tw(1080), Tw(870), Tw(180));
    label->setAlignment(alignment | Qt::AlignVCenter);
  };
  caption(QStringLiteral("文字色"), 5040, Qt::AlignHCenter);
  caption(QStringLiteral("背景色"), 5760, Qt::AlignHCenter);

  CommandOption(kNewButton, pictureV_, QStringLiteral(":/toolbar/new"), QStringLiteral("新規"), 0, 240, 720, 720);
  CommandOption(kOpenButton, pictureV_, QStringLiteral(":/toolbar/open"), QStringLiteral("開く"), 720, 240, 720, 720);
  CommandOption(kSaveButton, pictureV_, QStringLiteral(":/toolbar/save"), QStringLiteral("保存"), 1440, 240, 720, 720);
  CommandOption(kPrintButton, pictureV_, QStringLiteral(":/toolbar/print"), QStringLiteral("印刷"), 2160, 240, 720, 720);
  CommandOption(kBatchButton, pictureV_, QStringLiteral(":/toolbar/batch"), QStringLiteral("一括作成"), 2880, 240, 720,
                720);
  CommandOption(kGlyphMakerButton, pictureV_, QStringLiteral(":/toolbar/glyph_maker"), kGlyphMakerTooltip, 5040,
                240, 1230, 720);
  CommandOption(kSettingsButton, pictureV_, QStringLiteral(":/toolbar/settings"), QStringLiteral("設定"), 14040,
                240, 720, 720);
  CommandOption(kManualButton, pictureV_, QStringLiteral(":/toolbar/manual"), QStringLiteral("説明書"), 13320, 240,
                720, 720);
  CommandOption(kHomePageButton, pictureV_, QStringLiteral(":/toolbar/home_page"),
                QStringLiteral("Quenvarホームページへアクセスします"), 12600, 240, 720, 720);
  caption(QStringLiteral("文字サイズ"), 2520, Qt::AlignLeft);

  image3_ = new QLabel(pictureV_);
  image3_->setObjectName(QStringLiteral("Image3"));
  image3_->setGeometry(WindowUnits::TwipsRect(kHeaderSampleLeftTwips, kHeaderSampleTopTwips, kHeaderSampleWidthTwips,
                                              kHeaderSampleHeightTwips));
  image3_->setScaledContents(true);
  caption(QStringLiteral("見出し画像"), 6735, Qt::AlignHCenter);

  QToolButton* sameFont = CommandOption(kSameFontButton, pictureV_, QString(), QStringLiteral("すべて同じ書体にする"),
                                        1920, 1080, 495, 255);
  sameFont->setText(QStringLiteral("全"));
  sameFont->setToolButtonStyle(Qt::ToolButtonTextOnly);
  sameFont->setAutoRaise(false);
  // Made here, the toolbar's mask lies over the buttons made before it and under the controls made
  // after it (swatches, lists and face toggles), which stay in front of the highlight.
  shapeCMask_[0] = new HoverMask(pictureV_);
  QToolButton* varnet = CommandOption(kProductListButton, pictureV_, QStringLiteral(":/toolbar/product_list"),
                                      QStringLiteral("Varnet"), 6360, 240, 1230, 720);
  varnet->hide();
  // The top row stands on the title strip, which carries the version text: solid faces in the
  // strip's colour keep it from showing in pieces through the pictures' transparent parts.
  for (const int index : {kNewButton, kOpenButton, kSaveButton, kPrintButton, kBatchButton, kGlyphMakerButton,
                          kProductListButton, kSettingsButton, kManualButton, kHomePageButton}) {
    Paint(commandOption_[index], kTitleGrey);
    commandOption_[index]->setBackgroundRole(QPalette::Window);
  }

  // Swatch 0 is the text colour under 文字色 and swatch 1 the background under 背景色; each opens the
  // editor's colour choice for its index.
  for (int which : {1, 0}) {
    auto* swatch = new QPushButton(pictureV_);
    swatch->setGeometry(WindowUnits::TwipsRect(which == 0 ? 5160 : 5880, 1320, 375, 375));
    swatch->setFocusPolicy(Qt::NoFocus);
    commandCo_[which] = swatch;
    connect(swatch, &QPushButton::clicked, this, [this, which] { editor_.ChooseColour(which, prompter_); });
  }
  // Black and white until ShowStyleControls shows a row's colours.
  ShowSwatch(commandCo_[0], kBlack);
  ShowSwatch(commandCo_[1], kWhite);

  comboFont_ = new QComboBox(pictureV_);
  comboFont_->setGeometry(WindowUnits::TwipsRect(240, 1320, 2175, 300));
  comboFont_->setMaxVisibleItems(20);
  // activated fires on a user choice only, not when ShowStyleControls sets the index.
  connect(comboFont_, &QComboBox::activated, this, [this](int index) {
    // loadingStyleControls_ is set while the window writes the controls itself; their signals then
    // change nothing.
    if (loadingStyleControls_) return;
    editor_.controls.fontName = comboFont_->itemText(index);
    editor_.ApplyStyleToRow();
  });

  comboFS_ = new QComboBox(pictureV_);
  // Editable so a size can be typed; NoInsert keeps typed sizes out of the list.
  comboFS_->setEditable(true);
  comboFS_->setInsertPolicy(QComboBox::NoInsert);
  comboFS_->setGeometry(WindowUnits::TwipsRect(2640, 1320, 735, 300));
  Paint(comboFS_, Qt::white);
  comboFS_->installEventFilter(this);
  // The filter sees Enter pressed in the typed size through the line edit, and sends the focus
  // back to the editor.
  comboFS_->lineEdit()->installEventFilter(this);
  connect(comboFS_, &QComboBox::activated, this, [this](int index) {
    if (loadingStyleControls_) return;
    editor_.controls.sizeText = comboFS_->itemText(index);
    editor_.ApplyStyleToRow();
  });
  // While the input method composes in the box, its text is not yet what the clerk typed.
  connect(comboFS_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    // A typed size goes to the editor as each character is typed.
    if (!loadingStyleControls_ && !composition_.pending()) editor_.TypeSize(text);
  });

  const std::array<QString, 3> faces = {QStringLiteral(":/toolbar/bold"), QStringLiteral(":/toolbar/italic"),
                                        QStringLiteral(":/toolbar/underline")};
  for (int i = 0; i < 3; ++i) {
    QToolButton* toggle = ImageButton(pictureV_, faces[i], QString(), 3720 + 360 * i, 1320, 375, 375);
    toggle->setCheckable(true);
    toggle->setAutoRaise(false);
    check1_[i] = toggle;
    // Each toggle writes its own flag in the editor's controls and applies the style to the row.
    connect(toggle, &QToolButton::clicked, this, [this, i](bool checked) {
      if (loadingStyleControls_) return;
      (i == 0 ? editor_.controls.bold : i == 1 ? editor_.controls.italic : editor_.controls.underline) = checked;
      editor_.ApplyStyleToRow();
    });
  }

  checkKnou_ = new QCheckBox(QStringLiteral("備考も読込"), pictureV_);
  checkKnou_->setGeometry(WindowUnits::TwipsRect(6600, 57, 1215, 255));
  Paint(checkKnou_, kTitleGrey, Qt::white);
  checkKnou_->setBackgroundRole(QPalette::Window);  // a button fills with its Button colour otherwise
  checkKnou_->hide();
  // The box only sets whether the product list reads remarks.
  connect(checkKnou_, &QCheckBox::toggled, this, [this](bool checked) { products_.withRemark = checked; });
}

void MainWindow::BuildFilePanel() {
  pictureM_ = new FilePanelWidget(filePanel_, this);
  pictureM_->setObjectName(QStringLiteral("PictureM"));
  pictureM_->move(Tw(120), Tw(3840));
  pictureM_->installEventFilter(this);
  pictureM_->setMouseTracking(true);
  shapeCMask_[2] = new HoverMask(pictureM_);
  // The panel's close button joins the command array, so it gets the hover highlight and runs
  // through RunToolbarCommand.
  WatchButton(kFilePanelCloseButton, pictureM_->closeButton());
}

void MainWindow::BuildProductList() {
  file1_ = new QListWidget(this);
  file1_->setGeometry(WindowUnits::TwipsRect(10680, 360, 4335, 3150));
  file1_->setFont(WindowFont(12));
  file1_->setObjectName(QStringLiteral("File1"));
  file1_->hide();
  connect(file1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The clicked row number is the entry index; the list then shows the selection products_
    // holds.
    products_.ChooseEntry(file1_->row(item));
    ShowProductSelection();
  });
}

void MainWindow::BuildSettingsPanel() {
  pictureOption_ = new SettingsPanel(this);
  pictureOption_->installEventFilter(this);
  shapeCMask_[1] = pictureOption_->hoverMask();
  WatchButton(kSettingsCloseButton, pictureOption_->closeButton());
  // The margin texts are copied into state_ on every change, the setText in ShowState included.
  connect(pictureOption_->marginBox(0), &QLineEdit::textChanged, this,
          [this](const QString& text) { state_.leftMarginText = text; });
  connect(pictureOption_->marginBox(1), &QLineEdit::textChanged, this,
          [this](const QString& text) { state_.topMarginText = text; });
}

void MainWindow::BuildPrintPanel() {
  picturePrt_ = new PrintPanel(this);
  picturePrt_->installEventFilter(this);
  shapeCMask_[3] = picturePrt_->hoverMask();
  WatchButton(kPrintPanelCloseButton, picturePrt_->closeButton());
  connect(picturePrt_, &PrintPanel::PrinterChosen, this, &MainWindow::ChoosePrinter);
  connect(picturePrt_, &PrintPanel::PrintRequested, this, &MainWindow::Print);
  connect(picturePrt_, &PrintPanel::PreviewRequested, this, &MainWindow::OpenPrintPreview);
}

void MainWindow::BuildPicker() {
  picturePic_ = new HeaderPickerWidget(state_.picker, state_.sheet, prompter_, system_, this);
  connect(picturePic_, &HeaderPickerWidget::Chosen, this, &MainWindow::ShowHeaderPicture);
}

void MainWindow::StartUp() {
  // Set before StartUp, which is handed the editor.
  editor_.fontList = &state_.fontNames;
  ostrel::StartUp(state_, StartUpServices{hook_, prompter_, printers_, system_, editor_});
  // The controls are filled once start-up is through; from then on they follow every change.
  editor_.changed = [this](int tag) { ShowEditing(tag); };
  // The file panel and library are pointed at the data loaded by StartUp.
  filePanel_.SetDataRoot(state_.locations.dataRoot);
  filePanel_.SetLibrary(&state_.library);
  ShowState();
}

void MainWindow::ShowState() {
  labelVVer0_->setText(state_.versionText);

  picturePrt_->ShowPrinters(state_.printers.entries, state_.printers.selected);
  ShowCardPrint();

  picturePic_->move(Px(state_.pickerPlace.x()), Px(state_.pickerPlace.y()));
  // The file panel moves to the window's top-left corner, in place of the spot given in
  // BuildFilePanel.
  pictureM_->move(0, 0);
  pictureM_->SetFolderCaption(state_.dataRootCaption);
  pictureOption_->move(Px(65), Px(17));
  pictureOption_->ShowCardSize(state_.cardWidthText, state_.cardHeightText);

  // The lists are refilled with loading set, so their change signals write no style.
  loadingStyleControls_ = true;
  comboFont_->clear();
  comboFont_->addItems(state_.fontNames);
  comboFont_->setCurrentIndex(-1);  // no choice until a field's font is shown
  comboFS_->clear();
  comboFS_->addItems(state_.sizeEntries);
  loadingStyleControls_ = false;

  for (int i = 0; i < kTagCount; ++i) {
    // TagColumn and TagRow give each tag's place in the grid of two columns and five rows that
    // pictureP_ is sized to hold.
    tagCells_[i]->move(Px(TagColumn(i) * kTagWidthMm), Px(TagRow(i) * kTagHeightMm + 0.1));
  }
  pictureP_->resize(Px(2 * kTagWidthMm + 0.1), Px(5 * kTagHeightMm + 0.1));
  // Places the sheet by the scroll bar's current value.
  ScrollSheetArea();

  pictureOption_->marginBox(0)->setText(state_.leftMarginText);
  pictureOption_->marginBox(1)->setText(state_.topMarginText);

  // The product list button, the remark box, the entries and the product number check are set up
  // only when the state offers a product list.
  commandOption_[kProductListButton]->setVisible(state_.productListOffered);
  checkKnou_->setVisible(state_.productListOffered);
  if (state_.productListOffered) {
    products_.PointAt(state_.productFolder);
    file1_->addItems(products_.entries());
    editor_.checkProductNumber = [this] {
      products_.CheckProductNumber(editor_.editorText);
      ShowProductSelection();
    };
  }

  ShowHeaderPicture();
  ShowEditing();
  CentreOnScreen();
}

void MainWindow::CentreOnScreen() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Moves by the gap between the screen's centre and the frame's centre, so the whole frame is
    // centred, not only the client area.
    move(screen->availableGeometry().center() - frameGeometry().center() + pos());
  }
}

// The design's size is the outer one, the desktop's frame included. The frame is known only
// once the desktop has put the shown window in it, which moves the window: then, once.
void MainWindow::FitOuterSize() {
  if (outerSizeFitted_ || !isVisible()) return;
  const QSize frame = frameGeometry().size() - size();
  // An empty difference means the desktop has not framed the window yet; the next move or resize
  // tries again. With a 16 x 39 px frame the client becomes the design size less 16 x 39.
  if (frame.isEmpty()) return;
  outerSizeFitted_ = true;
  resize(QSize(Tw(14970), Tw(10020)) - frame);
  CentreOnScreen();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitOuterSize();
}

void MainWindow::ShowProductSelection() {
  // Blocked so setting the row raises no list signals.
  const QSignalBlocker quiet(file1_);
  file1_->setCurrentRow(products_.selected());
}

void MainWindow::ShowHeaderPicture() {
  const QImage& picture = state_.sheet.headerPicture;
  // A QImage's cache key changes when its picture does, so an unchanged picture is neither set
  // again nor repainted.
  if (picture.cacheKey() == shownHeaderPicture_) return;
  shownHeaderPicture_ = picture.cacheKey();
  image3_->setPixmap(QPixmap::fromImage(picture));
  // Each cell is repainted along with the header sample.
  for (TagCell* cell : tagCells_) cell->update();
}

void MainWindow::ShowEditing(int tag) {
  // kAllTags repaints every cell; otherwise only the tag that changed.
  if (tag == SheetEditor::kAllTags) {
    for (TagCell* cell : tagCells_) cell->update();
  } else {
    tagCells_[tag]->update();
  }
  const EditorPlacement& place = editor_.editorPlacement;
  // A height that rounds to 0 px is kept at 1.
  textQ_->setGeometry(Px(place.left), Px(place.top), Px(place.width), std::max(1, Px(place.height)));
  const QFont editorFont = ScreenTextMeasure::FontFor(editor_.editorStyle);
  if (textQ_->font() != editorFont) textQ_->setFont(editorFont);
  // The editor shows the field's text as the tag does; what the clerk types goes into the field
  // as typed, so a backslash typed shows as ¥ at once and a text already shown is left alone.
  const QString shown = ShownFieldText(editor_.editorText);
  if (textQ_->text() != shown) {
    // The caret keeps its place, clamped to the new length: a caret at 7 in a text now 5 long goes
    // to 5.
    const int caret = textQ_->cursorPosition();
    textQ_->setText(shown);
    textQ_->setCursorPosition(std::min(caret, static_cast<int>(shown.size())));
  }
  if (editor_.editorShown) {
    textQ_->show();
    textQ_->raise();
  }
  // The select-all request acts once: it is cleared whether the editor is shown or not.
  if (editor_.selectAllEditorText) textQ_->selectAll();
  editor_.selectAllEditorText = false;
  ShowStyleControls();
  ShowFocus();
}

// Writing the controls raises their own change events, which apply nothing meanwhile.
void MainWindow::ShowStyleControls() {
  loadingStyleControls_ = true;
  const StyleControls& controls = editor_.controls;
  // The list shows the family by the name the desktop gives it; the controls keep the row's name.
  const QString listedFont = ListedFontName(controls.fontName, state_.fontNames);
  // A name the list does not hold gives -1, so no font shows as chosen.
  comboFont_->setCurrentIndex(comboFont_->findText(listedFont, Qt::MatchExactly));
  // Set only when different, so the caret is not reset while a size is being typed.
  if (comboFS_->currentText() != controls.sizeText) comboFS_->setEditText(controls.sizeText);
  ShowSwatch(commandCo_[0], controls.foreColor);
  ShowSwatch(commandCo_[1], controls.backColor);
  check1_[0]->setChecked(controls.bold);
  check1_[1]->setChecked(controls.italic);
  check1_[2]->setChecked(controls.underline);
  loadingStyleControls_ = false;
}

void MainWindow::ShowFocus() {
  // The request is taken and reset to Unchanged, so each request moves the focus once.
  switch (std::exchange(editor_.focus, FocusTarget::Unchanged)) {
    case FocusTarget::Editor:
      // The editor takes the focus only while it is visible.
      if (textQ_->isVisible()) textQ_->setFocus();
      break;
    case FocusTarget::SizeBox:
      comboFS_->setFocus();
      // The size box gets the caret at its end with nothing selected.
      comboFS_->lineEdit()->deselect();
      comboFS_->lineEdit()->end(false);
      break;
    case FocusTarget::Unchanged:
      break;
  }
}

void MainWindow::RunToolbarCommand(int index) {
  // Every command first hides the hover highlight.
  HideHoverMask();
  const auto toggle = [](QWidget* widget) { widget->setVisible(!widget->isVisible()); };
  switch (index) {
    case kSettingsButton:
      toggle(pictureOption_);
      break;
    case kManualButton:
      OpenManual(system_, prompter_);
      break;
    case kHomePageButton:
      OpenHomePage(system_, prompter_);
      break;
    case kProductListButton:
      // The list opens right under the title strip, at the product list button's left edge.
      file1_->move(commandOption_[kProductListButton]->x(), labelVVer0_->height());
      file1_->raise();
      toggle(file1_);
      break;
    case kPrintButton:
      toggle(picturePrt_);
      // An opened print panel gets the focus on its sheet print control.
      if (picturePrt_->isVisible()) picturePrt_->FocusSheetPrint();
      break;
    case kBatchButton:
      OpenBatchDialog();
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
      if (ConfirmNewSheet(prompter_)) {
        // The cleared sheet becomes the kept one, as a sheet kept by the file panel does.
        ResetSheet(state_.sheet, editor_);
        state_.kept.Keep(state_.sheet);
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
  // HoverMaskFor picks the container's mask for the button; the index is kept so HideHoverMask
  // hides that same mask.
  hoverMaskIndex_ = HoverMaskFor(index);
  shapeCMask_[hoverMaskIndex_]->Cover(commandOption_[index]);
}

void MainWindow::HideHoverMask() { shapeCMask_[hoverMaskIndex_]->hide(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
    // Returns false, so the button still gets its own enter and move events.
    for (const auto& [index, button] : commandOption_) {
      if (button == watched) {
        ShowHoverMask(index);
        return false;
      }
    }
  }
  if (event->type() == QEvent::MouseMove) {
    // Moving over a panel's own surface or over a label means the mouse has left every button.
    if (watched == pictureV_ || watched == pictureOption_ || watched == pictureM_ || watched == picturePrt_ ||
        qobject_cast<QLabel*>(watched)) {
      HideHoverMask();
    }
  }
  // The wheel scrolls the sheet over the scroll bar too, and changes no setting of a list it
  // passes over.
  if (event->type() == QEvent::Wheel && (watched == vScroll1_ || qobject_cast<QComboBox*>(watched))) {
    // Consumed, so the scroll bar or list never changes its own value from the wheel.
    ScrollByWheel(static_cast<QWheelEvent*>(event));
    return true;
  }
  // A left release inside the header sample toggles the picker; the event still goes on to the
  // label.
  if (watched == image3_ && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && image3_->rect().contains(mouse->position().toPoint())) {
      picturePic_->TogglePicker();
    }
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = IsEnterKey(key->key());
    // Enter in the editor moves to the next field; in the size box it returns the focus to the
    // editor. Both are consumed.
    if (enter && watched == textQ_) {
      editor_.AdvanceField();
      return true;
    }
    if (enter && (watched == comboFS_ || watched == comboFS_->lineEdit())) {
      textQ_->setFocus();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  HideHoverMask();
  QWidget::mouseMoveEvent(event);
}

DropTarget MainWindow::DropTargetAt(QPoint position) const {
  QList<DropElement> underPointer;
  // Walks from the deepest child under the point up to the window, innermost first: a point on a
  // tag cell gives Other, then SheetArea.
  for (const QWidget* element = childAt(position); element && element != this; element = element->parentWidget()) {
    underPointer.append(element == picturePic_ ? DropElement::Picker
                        : element == pictureP_ ? DropElement::SheetArea
                        : element == image3_   ? DropElement::HeaderSample
                                               : DropElement::Other);
  }
  return DropTargetFor(underPointer);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A drag is entered only when it offers a local file; whether a target lies under the pointer is
  // checked as it moves.
  if (FirstLocalFile(event->mimeData()->urls()).isEmpty() || !AcceptAsCopy(event)) event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (DropTargetAt(event->position().toPoint()) == DropTarget::None || !AcceptAsCopy(event)) event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QByteArray path = FirstLocalFile(event->mimeData()->urls());
  const DropTarget target = DropTargetAt(event->position().toPoint());
  // Checked again at the drop, as the pointer may lie on no target.
  if (path.isEmpty() || target == DropTarget::None || !AcceptAsCopy(event)) {
    event->ignore();
    return;
  }
  // The import may ask the user something: once the drop has ended, so that the program the
  // file came from is not kept waiting meanwhile.
  QTimer::singleShot(0, this, [this, path, target] { ImportDroppedPicture(path, target); });
}

void MainWindow::ImportDroppedPicture(const QByteArray& nativePath, DropTarget target) {
  ImportPictureFile(nativePath, PictureImport{state_.locations.settingsFolder, state_.library, state_.sheet, prompter_});
  if (target == DropTarget::Picker) {
    // A picture dropped on the picker hides it, and the picker is redrawn from its state.
    state_.picker.Hide();
    picturePic_->ShowPicker();
  }
  ShowHeaderPicture();
}

void MainWindow::RunKeyCommand(const QByteArray& text) {
  // Text that does not parse as a command is ignored.
  if (const auto command = ParseKeyCommand(DecodeCp932(text))) RunMainKey(command->keyCode, command->shiftState);
}

void MainWindow::RunMainKey(int keyCode, int shiftState) {
  // Only a key that was handled redraws the header picture.
  if (HandleMainKey(keyCode, shiftState, KeyCommandContext{state_.locations.settingsFolder, state_.library, state_.sheet})) {
    ShowHeaderPicture();
  }
}

void MainWindow::wheelEvent(QWheelEvent* event) {
  ScrollByWheel(event);
  event->accept();
}

void MainWindow::ScrollByWheel(const QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // wheelSteps_ adds up small deltas until they make whole steps; zero means nothing to scroll
  // yet. Both axes and the Alt key are passed on.
  const int steps = wheelSteps_.Add(WheelDelta(delta.x(), delta.y(), event->modifiers() & Qt::AltModifier));
  if (steps == 0) return;
  vScroll1_->setValue(ostrel::ScrollByWheel(vScroll1_->value(), vScroll1_->maximum(), vScroll1_->isEnabled(), steps));
}

void MainWindow::TagPressed(int tag, QPointF pointMm) {
  const TagHit hit = HitTestTag(state_.sheet, tag, pointMm, measure_);
  // A press on the header strip selects no field.
  if (hit.part == TagPart::HeaderStrip) return;
  editor_.SelectField(tag, hit.field);
}

void MainWindow::LayoutMainWindow() {
  WindowMeasures measures;
  const QSize outer = frameGeometry().size();
  // Twips run at 1440 per inch: at 96 px per inch an outer width of 998 px is 14970 twips.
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
  // When the layout is refused, nothing is moved.
  if (!ostrel::LayoutMainWindow(measures, layout)) return;

  picturePrt_->move(Px(layout.printPanelLeft), Px(layout.printPanelTop));
  pictureV_->resize(Px(layout.toolbarWidth), pictureV_->height());
  labelVVer0_->resize(Px(layout.toolbarWidth), labelVVer0_->height());
  pictureP_->move(Px(layout.sheetLeft), pictureP_->y());
  vScroll1_->setGeometry(Px(layout.scrollBarLeft), Px(layout.scrollBarTop), vScroll1_->width(),
                         Px(layout.scrollBarHeight));
  {
    // Blocked so setting range and value does not run ScrollSheetArea; the sheet is placed once
    // below. The bar is enabled while they are set and then enabled or not as the layout says.
    const QSignalBlocker quiet(vScroll1_);
    vScroll1_->setEnabled(true);
    vScroll1_->setRange(0, layout.scrollMaximum);
    vScroll1_->setValue(layout.scrollValue);
    vScroll1_->setEnabled(layout.scrollEnabled);
  }
  pictureP_->move(pictureP_->x(), Px(layout.sheetTop));
  // The editor, if visible, gets the focus back after each layout.
  if (textQ_->isVisible()) textQ_->setFocus();
}

void MainWindow::ScrollSheetArea() {
  // The sheet's top comes from the scroll bar's top in mm and its value.
  pictureP_->move(pictureP_->x(),
                  Px(ostrel::ScrollSheetArea(WindowUnits::PxToMm(vScroll1_->y()), vScroll1_->value())));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // FitOuterSize resizes once, which comes back here and lays the window out again.
  FitOuterSize();
  LayoutMainWindow();
}

void MainWindow::CloseBySignal() {
  // closeEvent reads this once and resets it to ByUser, so a later close counts as the user's.
  closeRequest_ = CloseRequest::BySignal;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A refusal keeps the window open; ShutDown runs only once closing is allowed.
  if (!MayClose(state_, std::exchange(closeRequest_, CloseRequest::ByUser), prompter_)) {
    event->ignore();
    return;
  }
  ShutDown(state_, hook_, prompter_);
  event->accept();
}

}  // namespace ostrel
