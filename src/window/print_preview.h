#pragma once

#include "printing/page_source.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;

namespace ostrel {

// "印刷プレビュー": the pages of a print as they will come out, drawn by the print's own layouts
// on the printer's papers at the screen's resolution, one page at a time as it is shown, so that
// a batch of ten thousand pages opens as fast as one page. Modal: nothing in the window changes
// while it is open, so the print button prints exactly what is shown.
class PrintPreview : public QDialog {
  Q_OBJECT
 public:
  PrintPreview(std::unique_ptr<PageSource> source, PaperResolver paperFor, std::function<void()> print,
               QWidget* parent);
  ~PrintPreview() override;

  int page() const { return page_; }
  int pageCount() const { return source_->PageCount(); }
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
  void showEvent(QShowEvent* event) override;

 private:
  void SetZoom(double zoom);
  // Draws the page at the zoom shown, when it is not drawn so already.
  void DrawPage();
  void ShowImage();
  void Print();

  std::unique_ptr<PageSource> source_;
  PaperResolver paperFor_;
  std::function<void()> print_;
  int page_ = 0;
  double zoom_ = 1;
  bool fitted_ = true;  // the zoom follows the window's size
  QImage image_;
  int drawnPage_ = -1;
  int drawnDpi_ = 0;
  QSizeF pageSizeMm_;

  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QLabel* pageNumber_ = nullptr;
  QLabel* problem_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* paper_ = nullptr;
};

}  // namespace ostrel
