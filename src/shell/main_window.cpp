#include "shell/main_window.h"

#include "document/tag_sheet.h"
#include "shell/settings_files.h"
#include "shell/tag_cell.h"
#include "shell/window_units.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

namespace ostrel {
namespace {

const QColor kWindowGreen(224, 255, 224);
const QColor kToolbarGreen(192, 255, 192);
const QColor kTitleGrey(64, 64, 64);
const QColor kBoxGrey(224, 224, 224);

void Paint(QWidget* widget, const QColor& background, const QColor& text = Qt::black) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QFont WindowFont(double points) {
  QFont font(kWindowFontName);
  font.setPointSizeF(points);
  return font;
}

QWidget* Panel(QWidget* parent, const QRect& place, const QColor& background) {
  auto* panel = new QWidget(parent);
  panel->setGeometry(place);
  Paint(panel, background);
  return panel;
}

// The dark title strip each panel and the toolbar begin with.
QLabel* TitleStrip(QWidget* parent, const QString& caption, const QRect& place) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(place);
  label->setFont(WindowFont(12));
  Paint(label, kTitleGrey, kToolbarGreen);
  return label;
}

// A label sized to its text on a transparent ground.
QLabel* Caption(QWidget* parent, const QString& text, int leftTwips, int topTwips, const QColor& colour = Qt::black) {
  auto* label = new QLabel(text, parent);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->move(WindowUnits::TwipsToPx(leftTwips), WindowUnits::TwipsToPx(topTwips));
  label->adjustSize();
  return label;
}

QLineEdit* SettingBox(QWidget* parent, int leftTwips, int topTwips, const QString& tooltip) {
  auto* box = new QLineEdit(parent);
  box->setGeometry(WindowUnits::TwipsRect(leftTwips, topTwips, 615, 270));
  box->setToolTip(tooltip);
  Paint(box, kBoxGrey);
  return box;
}

}  // namespace

MainWindow::MainWindow(PrinterService& printers, SystemServices& system)
    : printers_(printers), system_(system), prompter_(this), editor_(state_.sheet, measure_) {
  setWindowTitle(kWindowCaption);
  Paint(this, kWindowGreen);
  setFont(WindowFont(9));
  resize(WindowUnits::TwipsToPx(14970), WindowUnits::TwipsToPx(10020));

  // Built back to front: a widget created later is drawn over an earlier sibling.
  BuildSheetArea();
  vScroll1_ = new QScrollBar(Qt::Vertical, this);
  vScroll1_->setGeometry(WindowUnits::TwipsRect(11280, 1800, 255, 1095));
  vScroll1_->setPageStep(10);
  vScroll1_->setSingleStep(1);
  BuildToolbar();
  BuildFilePanel();
  BuildSettingsPanel();
  BuildPrintPanel();

  editor_.changed = [this] {
    for (TagCell* cell : tagCells_) cell->update();
  };
}

void MainWindow::BuildToolbar() {
  pictureV_ = Panel(this, WindowUnits::TwipsRect(0, 0, 14730, 1815), kToolbarGreen);
  auto* noPicture = new QLabel(QStringLiteral("画像なし"), pictureV_);
  noPicture->setGeometry(WindowUnits::TwipsRect(6720, 1361, 2535, 210));
  noPicture->setAlignment(Qt::AlignCenter);
  labelVVer0_ = TitleStrip(pictureV_, QString(), WindowUnits::TwipsRect(0, 0, 10575, 960));
  labelVVer0_->setFont(font());
  labelVVer0_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Caption(pictureV_, QStringLiteral("書体"), 240, 1080);
  Caption(pictureV_, QStringLiteral("文字サイズ"), 2520, 1080);
  Caption(pictureV_, QStringLiteral("見出し画像"), 6735, 1080);

  image3_ = new QLabel(pictureV_);
  image3_->setGeometry(WindowUnits::TwipsRect(6720, 1320, 2565, 255));
  image3_->setScaledContents(true);

  comboFont_ = new QComboBox(pictureV_);
  comboFont_->setGeometry(WindowUnits::TwipsRect(240, 1320, 2175, 300));
  comboFS_ = new QComboBox(pictureV_);
  comboFS_->setEditable(true);
  comboFS_->setGeometry(WindowUnits::TwipsRect(2640, 1320, 735, 300));
}

void MainWindow::BuildSheetArea() {
  pictureP_ = Panel(this, WindowUnits::TwipsRect(120, 2040, 10335, 4935), Qt::white);
  for (int i = 0; i < kTagCount; ++i) tagCells_[i] = new TagCell(state_.sheet, i, pictureP_);
}

void MainWindow::BuildPrintPanel() {
  picturePrt_ = Panel(this, WindowUnits::TwipsRect(11640, 4320, 8415, 5655), kWindowGreen);
  TitleStrip(picturePrt_, QStringLiteral("　印　刷"), WindowUnits::TwipsRect(0, 0, 8415, 720));
  Caption(picturePrt_, QStringLiteral("プリンタ名："), 1920, 960);
  comboPrt_ = new QComboBox(picturePrt_);
  comboPrt_->setGeometry(WindowUnits::TwipsRect(2880, 960, 3495, 405));
  comboPrt_->setFont(WindowFont(14.25));
  connect(comboPrt_, &QComboBox::activated, this, &MainWindow::ChoosePrinter);
  picturePrt_->hide();
}

void MainWindow::BuildSettingsPanel() {
  pictureOption_ = Panel(this, WindowUnits::TwipsRect(9600, 4560, 6735, 6375), kWindowGreen);
  TitleStrip(pictureOption_, QStringLiteral("　設　定"), WindowUnits::TwipsRect(0, 0, 6720, 720));
  textMS_[1] = SettingBox(pictureOption_, 2520, 2520, QStringLiteral("名刺の縦の長さ"));
  textMS_[0] = SettingBox(pictureOption_, 3120, 1800, QStringLiteral("名刺の横の長さ"));
  for (QLineEdit* box : textMS_) {
    box->setEnabled(false);
    box->setMaxLength(5);
  }
  textIchi_[0] = SettingBox(pictureOption_, 1560, 2160, QStringLiteral("左の余白"));
  textIchi_[1] = SettingBox(pictureOption_, 3000, 1200, QStringLiteral("上の余白"));
  for (QLineEdit* box : textIchi_) box->setText(QStringLiteral("0"));
  connect(textIchi_[0], &QLineEdit::textChanged, this, [this](const QString& text) { state_.leftMarginText = text; });
  connect(textIchi_[1], &QLineEdit::textChanged, this, [this](const QString& text) { state_.topMarginText = text; });
  auto* frames = new QCheckBox(QStringLiteral("枠線を印刷する"), pictureOption_);
  frames->setGeometry(WindowUnits::TwipsRect(4200, 4440, 1575, 255));
  Caption(pictureOption_, QStringLiteral("長さ（縦）"), 3240, 2640);
  Caption(pictureOption_, QStringLiteral("長さ（横）"), 3120, 2160);
  Caption(pictureOption_, QStringLiteral("余白（上）"), 2880, 960);
  Caption(pictureOption_, QStringLiteral("余白（左）"), 720, 2160);
  Caption(pictureOption_, QStringLiteral("単位はmm"), 4680, 3840);
  pictureOption_->hide();
}

void MainWindow::BuildFilePanel() {
  pictureM_ = Panel(this, WindowUnits::TwipsRect(120, 3840, 6495, 8535), kWindowGreen);
  TitleStrip(pictureM_, QStringLiteral("　開く"), WindowUnits::TwipsRect(0, 0, 6495, 720));
  labelM1_ = Caption(pictureM_, QString(), 120, 840);
  pictureM_->hide();
}

void MainWindow::StartUp() {
  ostrel::StartUp(state_, StartUpServices{prompter_, printers_, system_, editor_});
  ShowState();
}

void MainWindow::ShowState() {
  QGuiApplication::setApplicationDisplayName(state_.applicationTitle);
  labelVVer0_->setText(state_.versionText);

  comboPrt_->clear();
  comboPrt_->addItems(state_.printers.entries);
  comboPrt_->setCurrentIndex(state_.printers.selected);

  pictureM_->move(0, 0);
  pictureOption_->move(qRound(WindowUnits::MmToPx(65)), qRound(WindowUnits::MmToPx(17)));
  textMS_[0]->setText(state_.cardWidthText);
  textMS_[1]->setText(state_.cardHeightText);
  labelM1_->setText(state_.dataRootCaption);
  labelM1_->adjustSize();

  comboFont_->clear();
  comboFont_->addItems(state_.fontNames);
  comboFS_->clear();
  comboFS_->addItems(state_.sizeEntries);

  for (int i = 0; i < kTagCount; ++i) {
    tagCells_[i]->move(qRound(WindowUnits::MmToPx(TagColumn(i) * kTagWidthMm)),
                       qRound(WindowUnits::MmToPx(TagRow(i) * kTagHeightMm + 0.1)));
  }
  pictureP_->resize(qRound(WindowUnits::MmToPx(2 * kTagWidthMm + 0.1)),
                    qRound(WindowUnits::MmToPx(5 * kTagHeightMm + 0.1)));
  pictureP_->move(pictureP_->x(), vScroll1_->y() - vScroll1_->value() + qRound(WindowUnits::MmToPx(5)));

  textIchi_[0]->setText(state_.leftMarginText);
  textIchi_[1]->setText(state_.topMarginText);
  ShowHeaderPicture();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void MainWindow::ShowHeaderPicture() {
  image3_->setPixmap(QPixmap::fromImage(state_.sheet.headerPicture));
  for (TagCell* cell : tagCells_) cell->update();
}

void MainWindow::ChoosePrinter(int index) {
  SelectPrinter(state_.printers, index, printers_, state_.printerNameFilePath);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  ShutDown(state_);
  event->accept();
}

}  // namespace ostrel
