#pragma once

#include "batch/batch_output.h"

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace ostrel {

// A progress window for a batch run, shown once the run takes a while; its cancel button ("中止")
// cancels the run. It is made at the run's first page, not before: a question the run asks first
// (whether to replace files) must have no window over it.
class RunProgress {
 public:
  RunProgress(QWidget* parent, QString title, QString label);
  ~RunProgress();

  // What the run calls before each page; it lives as long as this.
  BatchProgress Feed();

 private:
  void Start();

  QWidget* parent_;
  QString title_;
  QString label_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace ostrel
