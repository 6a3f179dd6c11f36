#pragma once

#include "printing/print_settings.h"

#include <QWidget>

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

namespace ostrel {

class HoverMask;

// PicturePrt: the printer list and the four print buttons; the card print is offered only while
// the chosen printer has card paper. With "印刷前にプレビュー" ticked, a print button asks for
// the print's preview instead.
class PrintPanel : public QWidget {
  Q_OBJECT
 public:
  explicit PrintPanel(QWidget* parent);

  QAbstractButton* closeButton() const { return closeButton_; }
  HoverMask* hoverMask() const { return hoverMask_; }
  void ShowPrinters(const QStringList& names, int selected);
  // "カード印刷" and its hint, enabled and shown exactly while card paper is known.
  void ShowCardPrint(bool offered);
  // Gives the focus to "シート印刷".
  void FocusSheetPrint();

 signals:
  void PrinterChosen(int index);
  void PrintRequested(PrintKind kind);
  void PreviewRequested(PrintKind kind);

 private:
  QAbstractButton* closeButton_ = nullptr;
  HoverMask* hoverMask_ = nullptr;
  QComboBox* comboPrt_ = nullptr;
  std::array<QToolButton*, 4> command1_{};  // by print kind
  QLabel* labelCard_ = nullptr;
  QCheckBox* previewFirst_ = nullptr;
};

}  // namespace ostrel
