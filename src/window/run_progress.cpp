/*
 * Shows a window-modal Qt progress dialog while a batch run goes on. The callback from Feed
 * creates the dialog on its first call, sets its range and value from each call's counts, and
 * reports whether cancel was pressed. The prompter from Asking destroys the dialog before it
 * forwards any question.
 */
#include "run_progress.h"

#include <QProgressDialog>

namespace ostrel {

RunProgress::RunProgress(QWidget* parent, QString title, QString label)
    : parent_(parent), title_(std::move(title)), label_(std::move(label)) {}

RunProgress::~RunProgress() = default;

BatchProgress RunProgress::Feed() {
  return [this](int done, int total) {
    // dialog_ is null at the first page and after Finish, so the next page after a question builds
    // a fresh dialog.
    if (!dialog_) Start();
    dialog_->setMaximum(total);
    dialog_->setValue(done);
    return !dialog_->wasCanceled();
  };
}

Prompter& RunProgress::Asking(Prompter& prompter) {
  asking_.prompter = &prompter;
  return asking_;
}

void RunProgress::Finish() { dialog_.reset(); }

MessageAnswer RunProgress::ClosingPrompter::Ask(const Message& message) {
  progress_.Finish();
  return prompter->Ask(message);
}

std::optional<ColourValue> RunProgress::ClosingPrompter::ChooseColour(ColourValue initial) {
  progress_.Finish();
  return prompter->ChooseColour(initial);
}

void RunProgress::Start() {
  dialog_ = std::make_unique<QProgressDialog>(parent_);
  dialog_->setWindowTitle(title_);
  dialog_->setLabelText(label_);
  dialog_->setCancelButtonText(QStringLiteral("中止"));
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(500);
  // With auto-reset off, the dialog is not reset and hidden when done reaches total.
  dialog_->setAutoReset(false);
}

}  // namespace ostrel
