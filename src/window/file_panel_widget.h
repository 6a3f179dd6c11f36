#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ostrel {

class FilePanel;

// PictureM(0): shows a FilePanel and passes the user's actions to it. It shows and hides
// itself with the panel; its place in the window is the window's business.
class FilePanelWidget : public QWidget {
  Q_OBJECT
 public:
  FilePanelWidget(FilePanel& panel, QWidget* parent = nullptr);
  ~FilePanelWidget() override;

  // LabelM(1): the data root's path as the window shows it.
  void SetFolderCaption(const QString& caption);

  // Shows the panel's state: visibility, captions, list, name box and its focus.
  void Sync();

  // Closes the panel through the window's toolbar command, which takes the hover highlight
  // away first.
  QAbstractButton* closeButton() const { return closeButton_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* folderLabel() const { return folder_; }
  QListWidget* fileList() const { return list_; }
  QLineEdit* nameBox() const { return nameBox_; }
  QPushButton* actionButton() const { return action_; }
  QPushButton* deleteButton() const { return delete_; }

 private:
  void ChooseSelectedName();

  FilePanel& panel_;
  QLabel* title_ = nullptr;            // LabelVVer(2)
  QAbstractButton* closeButton_ = nullptr;  // CommandOption(20)
  QLabel* folder_ = nullptr;           // LabelM(1)
  QListWidget* list_ = nullptr;        // FileM
  QPushButton* delete_ = nullptr;      // CommandM(1)
  QLineEdit* nameBox_ = nullptr;       // TextM
  QPushButton* action_ = nullptr;      // CommandM(0)
  bool syncing_ = false;
};

}  // namespace ostrel
