#pragma once

#include "printing/painter_print_surface.h"

#include <QPagedPaintDevice>

#include <memory>

namespace ostrel {

// The print surface on a paged device: a printer (in the printing module), or a QPdfWriter for
// the same page as a PDF file, which needs no printing service and nothing beyond Qt Gui.
class PagedPrintSurface : public PainterPrintSurface {
 public:
  // Writes a PDF file, whole or not at all: the pages go into a new file beside it as they are
  // drawn, which replaces the file once the document is ended, as the program replaces every
  // file, so that a full disk is reported, and a folder or FIFO of that name is never written
  // into or waited on. An abandoned document leaves the old file as it was.
  static std::unique_ptr<PagedPrintSurface> ForPdfFile(const QString& path, PaperResolver paperFor);

 protected:
  PagedPrintSurface(std::unique_ptr<QPagedPaintDevice> device, PaperResolver paperFor);
  QPagedPaintDevice& Device() { return *device_; }

 private:
  bool SetDevicePageSize(const QPageSize& size) override { return device_->setPageSize(size); }
  bool SetDeviceOrientation(QPageLayout::Orientation orientation) override {
    return device_->setPageOrientation(orientation);
  }
  QPageLayout DevicePageLayout() const override { return device_->pageLayout(); }
  void SetDeviceFullPage() override { device_->setPageMargins(QMarginsF(0, 0, 0, 0)); }
  QPaintDevice* PaintDevice() override { return device_.get(); }
  bool NextPage() override { return device_->newPage(); }

  std::unique_ptr<QPagedPaintDevice> device_;
};

}  // namespace ostrel
