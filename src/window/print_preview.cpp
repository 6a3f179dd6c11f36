/*
 * Shows a PageSource page by page over the whole host widget, drawing a page image only when the
 * page or the resolution it needs changes. Open takes the source, the paper resolver and the print
 * callback, disables the host's other direct children and shows page 0. Close hides the panel,
 * re-enables those children, restores the earlier focus and drops the source and image. The zoom
 * either follows the viewport (fitted_) or is set by the 100% button and Ctrl+wheel, and every
 * path ends in DrawPage.
 */
#include "print_preview.h"

#include "window_parts.h"
#include "window_units.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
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

QPushButton* BarButton(QWidget* parent, const QString& text, const QString& tip, const QString& name) {
  auto* button = new QPushButton(text, parent);
  button->setToolTip(tip);
  button->setObjectName(name);
  button->setFont(WindowFont(10.5));
  return button;
}

}  // namespace

PrintPreview::PrintPreview(QWidget* host) : QWidget(host), host_(host) {
  setObjectName(QStringLiteral("PrintPreview"));
  Paint(this, kWindowGreen);
  setFocusPolicy(Qt::StrongFocus);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  QLabel* title = TitleStrip(this, QStringLiteral("　印刷プレビュー"), 0, 0);
  title->setObjectName(QStringLiteral("PreviewTitle"));
  title->setFixedHeight(WindowUnits::TwipsToPx(480));
  box->addWidget(title);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(8, 4, 8, 4);
  previous_ = BarButton(this, QStringLiteral("前のページ"), QStringLiteral("前のページを表示します（PageUp）"),
                        QStringLiteral("PreviousPage"));
  pageNumber_ = new QLabel(this);
  pageNumber_->setObjectName(QStringLiteral("PageNumber"));
  pageNumber_->setAlignment(Qt::AlignCenter);
  pageNumber_->setFont(WindowFont(10.5));
  pageNumber_->setMinimumWidth(WindowUnits::TwipsToPx(1800));
  next_ = BarButton(this, QStringLiteral("次のページ"), QStringLiteral("次のページを表示します（PageDown）"),
                    QStringLiteral("NextPage"));
  QPushButton* fit = BarButton(this, QStringLiteral("ページ全体"),
                               QStringLiteral("ページ全体をウィンドウに合わせて表示します"), QStringLiteral("Fit"));
  QPushButton* actual = BarButton(this, QStringLiteral("100%"),
                                  QStringLiteral("実際の大きさで表示します（Ctrl+ホイールで拡大・縮小）"),
                                  QStringLiteral("ActualSize"));
  QPushButton* printButton = BarButton(this, QStringLiteral("印刷(&P)"),
                                       QStringLiteral("表示しているとおりに、選んだプリンタで印刷します"),
                                       QStringLiteral("Print"));
  QPushButton* close =
      BarButton(this, QStringLiteral("閉じる"), QStringLiteral("プレビューを閉じます（Esc）"), QStringLiteral("Close"));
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
  problem_->setContentsMargins(8, 0, 8, 0);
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
  connect(close, &QPushButton::clicked, this, &PrintPreview::Close);
  // Before the scroll area's own paging keys.
  const auto key = [this](QKeySequence sequence, auto run) {
    auto* shortcut = new QShortcut(sequence, this);
    // The keys act only while the focus is in the panel or one of its parts.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, run);
  };
  key(QKeySequence(Qt::Key_PageUp), [this] { ShowPage(page_ - 1); });
  key(QKeySequence(Qt::Key_PageDown), [this] { ShowPage(page_ + 1); });
  key(QKeySequence(Qt::Key_Escape), [this] { Close(); });

  host_->installEventFilter(this);
  hide();
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::Open(std::unique_ptr<PageSource> source, PaperResolver paperFor, std::function<void()> print) {
  source_ = std::move(source);
  paperFor_ = std::move(paperFor);
  print_ = std::move(print);
  fitted_ = true;
  // Forces the first DrawPage to draw even when the new source's page 0 needs the same dpi as the
  // last image; the empty size makes the fit measure the new source's paper.
  drawnPage_ = -1;
  pageSizeMm_ = QSizeF();
  // Held before showing, so the focus recorded is the one the host had.
  HoldHost();
  setGeometry(host_->rect());
  raise();
  show();
  setFocus();
  // Comes after show because DrawPage does nothing while the panel is hidden.
  ShowPage(0);
}

void PrintPreview::Close() {
  // A second Close would re-enable parts and move the focus again, so Close only runs while the
  // panel is shown.
  if (!isVisible()) return;
  hide();
  ReleaseHost();
  // The pages and their image go with the panel's showing.
  source_.reset();
  image_ = QImage();
  paper_->setPixmap(QPixmap());
}

void PrintPreview::HoldHost() {
  focusBefore_ = QApplication::focusWidget();
  for (QWidget* part : host_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (part == this || part->isWindow() || !part->isEnabled()) continue;
    part->setEnabled(false);
    // Parts that were already disabled are not recorded, so ReleaseHost does not enable them;
    // QPointer lets it skip parts deleted in the meantime.
    held_.emplace_back(part);
  }
}

void PrintPreview::ReleaseHost() {
  for (const QPointer<QWidget>& part : held_) {
    if (part) part->setEnabled(true);
  }
  held_.clear();
  if (focusBefore_) focusBefore_->setFocus();
}

void PrintPreview::ShowPage(int page) {
  if (!source_) return;
  // Clamps to the source's pages: with 5 pages, 7 gives 4 and -1 gives 0. With no pages, the upper
  // bound is held at 0.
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
  if (!source_ || !isVisible()) return;
  if (fitted_) {
    if (pageSizeMm_.isEmpty()) pageSizeMm_ = PaperSizeMm(*source_, page_, paperFor_);
    // Settles the layout first, so the viewport size reflects the current title, bar and problem
    // line.
    layout()->activate();
    const QSize room = scroll_->maximumViewportSize() - QSize(8, 8);
    // The smaller of the width and height ratios, in millimetres, fits the whole page: a 210 × 297
    // mm page in 105 × 200 mm of room gives min(0.5, 0.67) = 0.5. An unknown paper size falls back
    // to 1.
    zoom_ = pageSizeMm_.isEmpty() ? 1
                                  : std::clamp(std::min(WindowUnits::PxToMm(room.width()) / pageSizeMm_.width(),
                                                        WindowUnits::PxToMm(room.height()) / pageSizeMm_.height()),
                                               kMinZoom, kMaxZoom);
  }
  const double pixelRatio = devicePixelRatioF();
  // The page is drawn in device pixels: at 96 pixels per inch, zoom 0.5 on a 2× screen gives 96
  // dpi, and never less than 1.
  const int dpi = std::max(1, static_cast<int>(std::lround(WindowUnits::PixelsPerInch() * zoom_ * pixelRatio)));
  // The same page at the same dpi is already drawn, so resizes and repeated clicks that change
  // neither cost nothing.
  if (page_ == drawnPage_ && dpi == drawnDpi_) return;
  QString problem;
  image_ = PageImage(*source_, page_, dpi, paperFor_, &problem);
  drawnPage_ = page_;
  drawnDpi_ = dpi;
  problem_->setText(problem);
  problem_->setVisible(image_.isNull());
  if (!image_.isNull()) {
    // Takes the size from the drawn image, so later fits use this page's paper: 794 px at 96 dpi
    // is about 210 mm.
    pageSizeMm_ = QSizeF(image_.size()) * 25.4 / dpi;
    image_.setDevicePixelRatio(pixelRatio);
  }
  paper_->setPixmap(QPixmap::fromImage(image_));
  paper_->resize(paper_->sizeHint());
}

void PrintPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (fitted_) DrawPage();
}

// Keys the panel's parts leave go no further: Enter and the rest never reach the host.
void PrintPreview::keyPressEvent(QKeyEvent* event) { event->accept(); }

// So is the wheel the page does not scroll by.
void PrintPreview::wheelEvent(QWheelEvent* event) { event->accept(); }

bool PrintPreview::eventFilter(QObject* watched, QEvent* event) {
  // Keeps the panel covering the host while it is open; while hidden, Open sets the geometry
  // instead.
  if (watched == host_ && event->type() == QEvent::Resize && isVisible()) setGeometry(host_->rect());
  if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      // A standard wheel notch is 120, and each notch multiplies the zoom by 1.25: zoom 1 and two
      // notches give 1.5625. Smaller deltas give 0 notches, which do not zoom but are still
      // swallowed.
      const int notches = wheel->angleDelta().y() / 120;
      if (notches != 0) SetZoom(zoom_ * std::pow(kZoomStep, notches));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PrintPreview::Print() {
  // Runs a copy of the callback after Close, so the host is released first, and an Open made from
  // within the callback can replace print_ without destroying the function that is running.
  const std::function<void()> print = print_;
  Close();
  if (print) print();
}

}  // namespace ostrel
