#include "run_progress.h"

#include <QProgressDialog>

namespace ostrel {

RunProgress::RunProgress(QWidget* parent, QString title, QString label)
    : parent_(parent), title_(std::move(title)), label_(std::move(label)) {}

RunProgress::~RunProgress() = default;

BatchProgress RunProgress::Feed() {
  return [this](int done, int total) {
    if (!dialog_) Start();
    dialog_->setMaximum(total);
    dialog_->setValue(done);
    return !dialog_->wasCanceled();
  };
}

void RunProgress::Start() {
  dialog_ = std::make_unique<QProgressDialog>(parent_);
  dialog_->setWindowTitle(title_);
  dialog_->setLabelText(label_);
  dialog_->setCancelButtonText(QStringLiteral("中止"));
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(500);
  dialog_->setAutoReset(false);
}

}  // namespace ostrel
