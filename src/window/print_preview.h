#pragma once

#include "printing/page_source.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace ostrel {

// "印刷プレビュー": the pages of a print as they will come out, drawn by the print's own layouts
// on the printer's papers at the screen's resolution, one page at a time as it is shown, so that
// a batch of ten thousand pages opens as fast as one page. A panel over the whole of its host
// (the main window or the batch dialog), opened there as the other panels are: while it is open
// nothing else of the host takes a key, a click or the wheel, so nothing changes under it and
// its print button prints exactly what is shown.
class PrintPreview : public QWidget {
  Q_OBJECT
 public:
  explicit PrintPreview(QWidget* host);
  ~PrintPreview() override;

  // Shows the first page of the source on the papers `paperFor` gives; `print` prints it.
  void Open(std::unique_ptr<PageSource> source, PaperResolver paperFor, std::function<void()> print);
  // Closes without printing and gives the host back its keys.
  void Close();

  int page() const { return page_; }
  int pageCount() const { return source_ ? source_->PageCount() : 0; }
  // The page as it is drawn for the screen, at the zoom shown.
  const QImage& pageImage() const { return image_; }
  // 1 is the page's true size on screen.
  double zoom() const { return zoom_; }

  void ShowPage(int page);
  void FitToWindow();
  void ShowActualSize();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void SetZoom(double zoom);
  // Draws the page at the zoom shown, when it is not drawn so already.
  void DrawPage();
  void Print();
  // Takes the host's other parts out of reach while open, and gives them back.
  void HoldHost();
  void ReleaseHost();

  QWidget* host_;
  std::unique_ptr<PageSource> source_;
  PaperResolver paperFor_;
  std::function<void()> print_;
  int page_ = 0;
  double zoom_ = 1;
  bool fitted_ = true;  // the zoom follows the panel's size
  QImage image_;
  int drawnPage_ = -1;
  int drawnDpi_ = 0;
  QSizeF pageSizeMm_;
  std::vector<QPointer<QWidget>> held_;
  QPointer<QWidget> focusBefore_;

  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QLabel* pageNumber_ = nullptr;
  QLabel* problem_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* paper_ = nullptr;
};

}  // namespace ostrel
