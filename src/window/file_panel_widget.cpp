/*
 * Draws a FilePanel and passes the clerk's actions straight to it: delete, the action button,
 * Enter and typing in the name box, and choosing a listed name. The panel answers through
 * viewChanged, which runs Sync to rewrite captions, list, name, visibility and focus from the
 * panel's fields. The syncing_ flag keeps the selection changes that Sync itself causes from going
 * back to the panel as choices. The widget takes viewChanged when built and clears it when
 * destroyed.
 */
#include "file_panel_widget.h"

#include "document/file_panel.h"
#include "document/tag_sheet.h"
#include "window_parts.h"
#include "window_units.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <utility>

namespace ostrel {
namespace {

// TextM: whenever it takes the focus, all its text is selected, so that typing replaces it;
// also when the focus comes with a click into it, which would otherwise place the cursor.
class NameBox : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    selectAll();
    // Only a focus brought by the mouse arms the swallowing of the next press; a focus by keyboard
    // leaves the first click to act as usual.
    clickBringsFocus_ = event->reason() == Qt::MouseFocusReason;
  }
  void focusOutEvent(QFocusEvent* event) override {
    clickBringsFocus_ = false;
    swallowingClick_ = false;
    QLineEdit::focusOutEvent(event);
  }
  // The click that brought the focus only selects: its press, drag and release leave the
  // selection as it is.
  void mousePressEvent(QMouseEvent* event) override {
    // The flag is cleared on any press, so only the first press after a mouse focus is swallowed,
    // and only if it is a left one.
    const bool bringsFocus = std::exchange(clickBringsFocus_, false);
    if (bringsFocus && event->button() == Qt::LeftButton) {
      swallowingClick_ = true;
      event->accept();
      return;
    }
    QLineEdit::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (swallowingClick_) {
      event->accept();
      return;
    }
    QLineEdit::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release ends the swallowed click; the next press, drag and release act as usual.
    if (std::exchange(swallowingClick_, false)) {
      event->accept();
      return;
    }
    QLineEdit::mouseReleaseEvent(event);
  }

 private:
  bool clickBringsFocus_ = false;
  bool swallowingClick_ = false;
};

}  // namespace

FilePanelWidget::FilePanelWidget(FilePanel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
  resize(WindowUnits::TwipsRect(0, 0, 6495, 8535).size());
  Paint(this, kWindowGreen);

  title_ = TitleStrip(this, QString(), 6495, 720);
  closeButton_ = ImageButton(this, QStringLiteral(":/toolbar/close"), QStringLiteral("閉じる"), 5760, 0, 720, 720);

  folder_ = Caption(this, QString(), 360, 840);

  list_ = new QListWidget(this);
  list_->setGeometry(WindowUnits::TwipsRect(360, 1080, 4935, 6570));
  list_->setFont(WindowFont(12));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);

  delete_ = new QPushButton(QStringLiteral("削除"), this);
  delete_->setGeometry(WindowUnits::TwipsRect(5400, 1080, 855, 495));

  auto* nameLabel = Caption(this, QStringLiteral("ファイル名"), 360, 7920);
  nameLabel->setFont(WindowFont(9.75));
  nameLabel->adjustSize();

  nameBox_ = new NameBox(this);
  nameBox_->setGeometry(WindowUnits::TwipsRect(1320, 7920, 3975, 270));

  action_ = new QPushButton(this);
  action_->setGeometry(WindowUnits::TwipsRect(5400, 7800, 855, 495));

  connect(delete_, &QPushButton::clicked, this, [this] { panel_.DeleteSheetFileByName(); });
  connect(action_, &QPushButton::clicked, this, [this] { panel_.RunFilePanelAction(); });
  connect(nameBox_, &QLineEdit::returnPressed, this, [this] { panel_.RunFilePanelAction(); });
  // Typing writes the name into the panel with no viewChanged round trip; Sync later sets the box
  // only when its text differs, so the caret is not moved while typing.
  connect(nameBox_, &QLineEdit::textEdited, this, [this](const QString& text) { panel_.name = text; });
  // A change of the selected name, by mouse or by keys, and a click on the name already selected.
  connect(list_, &QListWidget::itemSelectionChanged, this, &FilePanelWidget::ChooseSelectedName);
  // A click on a new name raises both signals, so ChooseListedName may run twice with the same
  // name; a click on the name already selected raises only this one.
  connect(list_, &QListWidget::itemClicked, this, &FilePanelWidget::ChooseSelectedName);

  panel_.viewChanged = [this] { Sync(); };
  Sync();
}

// Without this, a later change of the panel would call Sync on a destroyed widget.
FilePanelWidget::~FilePanelWidget() { panel_.viewChanged = nullptr; }

void FilePanelWidget::SetFolderCaption(const QString& caption) {
  folder_->setText(caption);
  folder_->adjustSize();
}

void FilePanelWidget::ChooseSelectedName() {
  // The clear and addItems in Sync change the selection; those changes are not the clerk's
  // choices.
  if (syncing_) return;
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  if (!selected.isEmpty()) panel_.ChooseListedName(selected.first()->text());
}

void FilePanelWidget::Sync() {
  syncing_ = true;
  title_->setText(panel_.TitleCaption());
  action_->setText(panel_.ActionCaption());

  QStringList listed;
  for (int row = 0; row < list_->count(); ++row) listed << list_->item(row)->text();
  // The list is rebuilt only when the names differ, so a Sync that changes nothing keeps the
  // selection and scroll position.
  if (listed != panel_.files) {
    list_->clear();
    list_->addItems(panel_.files);
  }

  if (nameBox_->text() != panel_.name) nameBox_->setText(panel_.name);
  setVisible(panel_.shown);
  // The focus request is taken even while the panel is hidden, so it does not act on a later Sync.
  if (panel_.focusNameBox) {
    panel_.focusNameBox = false;
    if (panel_.shown) {
      nameBox_->setFocus(Qt::OtherFocusReason);
      // NameBox selects all only on gaining focus; if the box already had it, this selection is
      // still needed.
      nameBox_->selectAll();
    }
  }
  syncing_ = false;
}

}  // namespace ostrel
