/*
 * Shows the program's questions as modal Qt message boxes and picks colours with Qt's colour
 * dialog, both parented to the widget given at construction. Ask maps the message's icon, then
 * offers either a single OK button or Japanese Yes and No buttons and turns the click into an
 * answer.
 */
#include "dialogs/message_box_prompter.h"

#include "document/colour.h"

#include <QColorDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ostrel {
namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
  }
  // MessageIcon::None, and any value the switch does not name, gives a box without an icon.
  return QMessageBox::NoIcon;
}

}  // namespace

MessageAnswer MessageBoxPrompter::Ask(const Message& message) {
  QMessageBox box(ToQtIcon(message.icon), message.title, message.text, QMessageBox::NoButton, owner_);
  // With only OK, the answer is Ok however the box is closed.
  if (message.buttons == MessageButtons::Ok) {
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return MessageAnswer::Ok;
  }
  QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
  box.setDefaultButton(message.defaultButton == MessageAnswer::No ? no : yes);
  // Escape and closing the box count as No, since only a click on yes gives Yes.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
}

std::optional<ColourValue> MessageBoxPrompter::ChooseColour(ColourValue initial) {
  const QColor chosen = QColorDialog::getColor(ToQColor(initial), owner_);
  // A cancelled dialog gives an invalid colour, reported as no choice.
  if (!chosen.isValid()) return std::nullopt;
  return FromQColor(chosen);
}

}  // namespace ostrel
