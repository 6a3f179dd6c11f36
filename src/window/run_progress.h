#pragma once

#include "batch/batch_output.h"
#include "services/prompter.h"

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace ostrel {

// A progress window for a batch run, shown once the run takes a while; its cancel button ("中止")
// cancels the run. No question or message ever waits under it: it is made at the run's first
// page, not before (a question the run asks first, whether to replace files, comes before it),
// it goes before every question the run asks through Asking(), and Finish() ends it before the
// dialog says how the run went.
class RunProgress {
 public:
  RunProgress(QWidget* parent, QString title, QString label);
  ~RunProgress();

  // What the run calls before each page; it lives as long as this.
  BatchProgress Feed();
  // `prompter`, with the progress window closed before each question or message; the next page
  // brings it back.
  Prompter& Asking(Prompter& prompter);
  // Closes the progress window: the run is over.
  void Finish();

 private:
  class ClosingPrompter : public Prompter {
   public:
    explicit ClosingPrompter(RunProgress& progress) : progress_(progress) {}
    MessageAnswer Ask(const Message& message) override;
    std::optional<ColourValue> ChooseColour(ColourValue initial) override;
    Prompter* prompter = nullptr;

   private:
    RunProgress& progress_;
  };

  void Start();

  QWidget* parent_;
  QString title_;
  QString label_;
  std::unique_ptr<QProgressDialog> dialog_;
  ClosingPrompter asking_{*this};
};

}  // namespace ostrel
