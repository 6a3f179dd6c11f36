#pragma once

#include "editing/screen_text_measure.h"
#include "editing/sheet_editor.h"
#include "shell/message_box_prompter.h"
#include "shell/startup.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace ostrel {

class PrinterService;
class SystemServices;
class TagCell;

// Form1: the one window. It owns the sheet and everything start-up puts in place, and shows
// them; every decision lives in the operations it calls.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow(PrinterService& printers, SystemServices& system);

  // Runs start-up and shows its results in the controls; call once, before the window is shown.
  void StartUp();

  const AppState& state() const { return state_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolbar();
  void BuildSheetArea();
  void BuildPrintPanel();
  void BuildSettingsPanel();
  void BuildFilePanel();
  void ShowState();
  void ShowHeaderPicture();
  void ChoosePrinter(int index);

  PrinterService& printers_;
  SystemServices& system_;
  MessageBoxPrompter prompter_;
  ScreenTextMeasure measure_;
  AppState state_;
  SheetEditor editor_;

  QWidget* pictureV_ = nullptr;       // toolbar strip
  QLabel* labelVVer0_ = nullptr;      // version title
  QComboBox* comboFont_ = nullptr;
  QComboBox* comboFS_ = nullptr;
  QLabel* image3_ = nullptr;          // header preview
  QScrollBar* vScroll1_ = nullptr;
  QWidget* pictureP_ = nullptr;       // sheet area
  std::array<TagCell*, kTagCount> tagCells_{};
  QWidget* picturePrt_ = nullptr;     // print panel
  QComboBox* comboPrt_ = nullptr;
  QWidget* pictureOption_ = nullptr;  // settings panel
  std::array<QLineEdit*, 2> textIchi_{};
  std::array<QLineEdit*, 2> textMS_{};
  QWidget* pictureM_ = nullptr;       // file panel
  QLabel* labelM1_ = nullptr;         // file panel's folder label
};

}  // namespace ostrel
