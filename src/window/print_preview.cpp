#include "print_preview.h"

#include "window_units.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace {

constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 4;
constexpr double kZoomStep = 1.25;  // a notch of Ctrl+wheel
constexpr int kProbeDpi = 25;       // about a millimetre a pixel

QPushButton* ToolButton(QWidget* parent, const QString& text, const QString& tip, const QString& name) {
  auto* button = new QPushButton(text, parent);
  button->setToolTip(tip);
  button->setObjectName(name);
  // Enter must not print or page by itself.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

PrintPreview::PrintPreview(std::unique_ptr<PageSource> source, PaperResolver paperFor, std::function<void()> print,
                           QWidget* parent)
    : QDialog(parent), source_(std::move(source)), paperFor_(std::move(paperFor)), print_(std::move(print)) {
  setWindowTitle(QStringLiteral("印刷プレビュー"));
  setModal(true);
  auto* box = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  previous_ = ToolButton(this, QStringLiteral("前のページ"), QStringLiteral("前のページを表示します（PageUp）"),
                         QStringLiteral("PreviousPage"));
  pageNumber_ = new QLabel(this);
  pageNumber_->setObjectName(QStringLiteral("PageNumber"));
  pageNumber_->setAlignment(Qt::AlignCenter);
  pageNumber_->setMinimumWidth(WindowUnits::TwipsToPx(1800));
  next_ = ToolButton(this, QStringLiteral("次のページ"), QStringLiteral("次のページを表示します（PageDown）"),
                     QStringLiteral("NextPage"));
  QPushButton* fit = ToolButton(this, QStringLiteral("ページ全体"),
                                QStringLiteral("ページ全体をウィンドウに合わせて表示します"), QStringLiteral("Fit"));
  QPushButton* actual = ToolButton(this, QStringLiteral("100%"),
                                   QStringLiteral("実際の大きさで表示します（Ctrl+ホイールで拡大・縮小）"),
                                   QStringLiteral("ActualSize"));
  QPushButton* printButton = ToolButton(this, QStringLiteral("印刷(&P)"),
                                        QStringLiteral("表示しているとおりに、選んだプリンタで印刷します"),
                                        QStringLiteral("Print"));
  QPushButton* close =
      ToolButton(this, QStringLiteral("閉じる"), QStringLiteral("プレビューを閉じます（Esc）"), QStringLiteral("Close"));
  for (QWidget* each : std::initializer_list<QWidget*>{previous_, pageNumber_, next_}) bar->addWidget(each);
  bar->addSpacing(16);
  bar->addWidget(fit);
  bar->addWidget(actual);
  bar->addStretch(1);
  bar->addWidget(printButton);
  bar->addWidget(close);
  box->addLayout(bar);

  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("Problem"));
  problem_->setStyleSheet(QStringLiteral("color: red"));
  problem_->hide();
  box->addWidget(problem_);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("Pages"));
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  paper_ = new QLabel(scroll_);
  paper_->setObjectName(QStringLiteral("Paper"));
  scroll_->setWidget(paper_);
  scroll_->viewport()->installEventFilter(this);
  box->addWidget(scroll_, 1);

  connect(previous_, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
  connect(fit, &QPushButton::clicked, this, &PrintPreview::FitToWindow);
  connect(actual, &QPushButton::clicked, this, &PrintPreview::ShowActualSize);
  connect(printButton, &QPushButton::clicked, this, &PrintPreview::Print);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Before the scroll area's own paging keys.
  auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
  connect(pageUp, &QShortcut::activated, this, [this] { ShowPage(page_ - 1); });
  auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
  connect(pageDown, &QShortcut::activated, this, [this] { ShowPage(page_ + 1); });

  // Room for a whole A4 page at a readable size, never more than the screen has.
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const QSize room = screen ? screen->availableGeometry().size() * 0.9 : QSize(800, 1000);
  resize(std::min(room.width(), WindowUnits::TwipsToPx(11000)), std::min(room.height(), WindowUnits::TwipsToPx(15000)));
  ShowPage(0);
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::ShowPage(int page) {
  page_ = std::clamp(page, 0, std::max(source_->PageCount() - 1, 0));
  pageNumber_->setText(QStringLiteral("%1 / %2 ページ").arg(page_ + 1).arg(source_->PageCount()));
  previous_->setEnabled(page_ > 0);
  next_->setEnabled(page_ + 1 < source_->PageCount());
  DrawPage();
}

void PrintPreview::FitToWindow() {
  fitted_ = true;
  DrawPage();
}

void PrintPreview::ShowActualSize() { SetZoom(1); }

void PrintPreview::SetZoom(double zoom) {
  fitted_ = false;
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  DrawPage();
}

void PrintPreview::DrawPage() {
  // Drawn once shown, at the size it is shown at.
  if (!isVisible()) return;
  if (fitted_) {
    // The paper's size, from a rough drawing of the page.
    if (pageSizeMm_.isEmpty())
      pageSizeMm_ = QSizeF(PageImage(*source_, page_, kProbeDpi, paperFor_, nullptr).size()) * 25.4 / kProbeDpi;
    const QSize room = scroll_->maximumViewportSize() - QSize(8, 8);
    zoom_ = pageSizeMm_.isEmpty() ? 1
                                  : std::clamp(std::min(WindowUnits::PxToMm(room.width()) / pageSizeMm_.width(),
                                                        WindowUnits::PxToMm(room.height()) / pageSizeMm_.height()),
                                               kMinZoom, kMaxZoom);
  }
  const double pixelRatio = devicePixelRatioF();
  const int dpi = std::max(1, static_cast<int>(std::lround(WindowUnits::PixelsPerInch() * zoom_ * pixelRatio)));
  if (page_ == drawnPage_ && dpi == drawnDpi_) return;
  QString problem;
  image_ = PageImage(*source_, page_, dpi, paperFor_, &problem);
  drawnPage_ = page_;
  drawnDpi_ = dpi;
  problem_->setText(problem);
  problem_->setVisible(image_.isNull());
  if (!image_.isNull()) {
    pageSizeMm_ = QSizeF(image_.size()) * 25.4 / dpi;
    image_.setDevicePixelRatio(pixelRatio);
  }
  ShowImage();
}

void PrintPreview::ShowImage() {
  paper_->setPixmap(QPixmap::fromImage(image_));
  paper_->resize(paper_->sizeHint());
}

void PrintPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (fitted_) DrawPage();
}

void PrintPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  DrawPage();
}

bool PrintPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      const int notches = wheel->angleDelta().y() / 120;
      if (notches != 0) SetZoom(zoom_ * std::pow(kZoomStep, notches));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void PrintPreview::Print() {
  accept();
  if (print_) print_();
}

}  // namespace ostrel
