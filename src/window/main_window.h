#pragma once

#include "composition_guard.h"
#include "dialogs/message_box_prompter.h"
#include "document/file_panel.h"
#include "editing/product_list.h"
#include "editing/screen_text_measure.h"
#include "editing/sheet_editor.h"
#include "pictures/picture_import.h"
#include "printing/start_print.h"
#include "shell/closing.h"
#include "shell/key_commands.h"
#include "shell/startup.h"

#include <QWidget>

#include <array>
#include <map>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace ostrel {

class CommandHook;
class FilePanelWidget;
class HeaderPickerWidget;
class HoverMask;
class PrintPanel;
class PrintPreview;
class SettingsPanel;
class PrinterService;
class SystemServices;
class TagCell;

// Form1: the one window. It owns the sheet and everything start-up puts in place, shows them,
// and turns its events into the operations of the editor, the panels and the toolbar.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  // Message boxes go to `prompter` when one is given, else to the desktop's message boxes. A
  // print preview draws on the papers of `printerPapers`, or a PDF file's without it.
  MainWindow(PrinterService& printers, PrintSurfaceFactory surfaceFor, SystemServices& system, CommandHook& hook,
             Prompter* prompter = nullptr, PaperResolver printerPapers = {});

  // Runs start-up and shows its results in the controls; call once, before the window is shown.
  void StartUp();

  const AppState& state() const { return state_; }

  // A termination signal closes the window without asking; unsaved edits are kept as a
  // recovery copy.
  void CloseBySignal();


 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Building, back to front within each container.
  void BuildSheetArea();
  void BuildToolbar();
  void BuildFilePanel();
  void BuildProductList();
  void BuildSettingsPanel();
  void BuildPrintPanel();
  void BuildPicker();
  QToolButton* CommandOption(int index, QWidget* container, const QString& picture, const QString& tooltip,
                             double left, double top, double width, double height);

  // Showing the model.
  void ShowState();
  void ShowHeaderPicture();
  void ShowProductSelection();
  void ShowEditing(int tag = SheetEditor::kAllTags);
  void ShowStyleControls();
  void ShowFocus();
  void CentreOnScreen();
  // Once the desktop's frame is known: the outer size is the design's, centred on the screen.
  void FitOuterSize();

  // Events.
  void RunToolbarCommand(int index);
  void ShowHoverMask(int index);
  void HideHoverMask();
  void LayoutMainWindow();
  void ScrollSheetArea();
  void TagPressed(int tag, QPointF pointMm);
  void ChoosePrinter(int index);
  void ShowCardPrint();
  void Print(PrintKind kind);
  void OpenPrintPreview(PrintKind kind);
  void OpenBatchDialog();
  bool LoadBatchSheet(const TagSheet& sheet);
  void WatchButton(int index, QAbstractButton* button);

  // Where a dropped picture file goes, by the elements under the pointer (see DropTargetFor).
  DropTarget DropTargetAt(QPoint position) const;
  void ImportDroppedPicture(const QByteArray& nativePath, DropTarget target);

  // A key command from a sibling, or Shift+F12 on the keyboard.
  void RunKeyCommand(const QByteArray& text);
  void RunMainKey(int keyCode, int shiftState);
  // Wheel turns over the window move the sheet in whole steps.
  void ScrollByWheel(const QWheelEvent* event);

  PrinterService& printers_;
  PrintSurfaceFactory surfaceFor_;
  PaperResolver printerPapers_;
  SystemServices& system_;
  CommandHook& hook_;
  MessageBoxPrompter messageBoxes_;
  Prompter& prompter_;
  ScreenTextMeasure measure_;
  AppState state_;
  SheetEditor editor_;
  FilePanel filePanel_;
  ProductList products_;
  bool loadingStyleControls_ = false;
  CompositionGuard composition_;
  CloseRequest closeRequest_ = CloseRequest::ByUser;
  bool outerSizeFitted_ = false;

  QWidget* pictureV_ = nullptr;       // toolbar strip
  QLabel* labelVVer0_ = nullptr;      // version title
  QComboBox* comboFont_ = nullptr;
  QComboBox* comboFS_ = nullptr;
  std::array<QToolButton*, 3> check1_{};       // bold, italic, underline
  std::array<QPushButton*, 2> commandCo_{};    // text colour, background colour
  QLabel* image3_ = nullptr;                   // header preview
  HeaderPickerWidget* picturePic_ = nullptr;   // header picture picker
  qint64 shownHeaderPicture_ = 0;              // the picture image3_ and the strips show
  QCheckBox* checkKnou_ = nullptr;
  std::map<int, QAbstractButton*> commandOption_;
  std::array<HoverMask*, 4> shapeCMask_{};
  int hoverMaskIndex_ = 0;
  WheelSteps wheelSteps_;
  QScrollBar* vScroll1_ = nullptr;
  QWidget* pictureP_ = nullptr;                // sheet area
  std::array<TagCell*, kTagCount> tagCells_{};
  QLineEdit* textQ_ = nullptr;                 // the floating editor
  QListWidget* file1_ = nullptr;               // registered-products list
  FilePanelWidget* pictureM_ = nullptr;        // file panel
  PrintPanel* picturePrt_ = nullptr;
  PrintPreview* preview_ = nullptr;  // made when first opened
  SettingsPanel* pictureOption_ = nullptr;
};

}  // namespace ostrel
