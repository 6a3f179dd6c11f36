/*
 * Lays out a fixed-size panel, positioned in twips, with a printer picker, a preview checkbox and
 * four print buttons, and forwards user actions as signals. Each button emits PreviewRequested or
 * PrintRequested for its kind, decided by the checkbox at click time. The buttons are kept by kind
 * so that ShowCardPrint and FocusSheetPrint can reach them later. The panel starts hidden, with
 * card printing withheld until ShowCardPrint(true).
 */
#include "print_panel.h"

#include "hover_mask.h"
#include "window_parts.h"
#include "window_picture.h"
#include "window_units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace ostrel {

PrintPanel::PrintPanel(QWidget* parent) : QWidget(parent) {
  setGeometry(WindowUnits::TwipsRect(11640, 4320, 8415, 5655));
  Paint(this, kWindowGreen);
  setMouseTracking(true);
  TitleStrip(this, QStringLiteral("　印　刷"), 8415, 720);
  closeButton_ = ImageButton(this, QStringLiteral(":/toolbar/close"), QStringLiteral("閉じる"), 7680, 0, 720, 720);
  hoverMask_ = new HoverMask(this);
  Caption(this, QStringLiteral("プリンタ名："), 1920, 960);
  comboPrt_ = new QComboBox(this);
  comboPrt_->setGeometry(WindowUnits::TwipsRect(2880, 960, 3495, 405));
  comboPrt_->setFont(WindowFont(14.25));
  // activated fires only on the user's choice, so ShowPrinters filling the list and selecting an
  // entry does not emit PrinterChosen.
  connect(comboPrt_, &QComboBox::activated, this, &PrintPanel::PrinterChosen);
  previewFirst_ = new QCheckBox(QStringLiteral("印刷前にプレビュー"), this);
  previewFirst_->setObjectName(QStringLiteral("PreviewFirst"));
  previewFirst_->setGeometry(WindowUnits::TwipsRect(6450, 990, 1950, 345));
  previewFirst_->setFont(WindowFont(9));
  previewFirst_->setToolTip(QStringLiteral("印刷タイプをクリックすると、印刷の前に印刷プレビューを表示します"));
  QLabel* hint = Caption(this, QStringLiteral("用紙をプリンタにセットしてから、印刷タイプをクリックして下さい"), 960, 1560,
                         Qt::blue);
  hint->setGeometry(WindowUnits::TwipsRect(960, 1560, 6420, 300));
  hint->setAlignment(Qt::AlignCenter);
  hint->setFont(WindowFont(12));

  struct Button {
    PrintKind kind;
    const char16_t* caption;
    const char* picture;
    double left;
  };
  for (const Button& b : {Button{PrintKind::Sheet, u"シート印刷", ":/print/sheet", 120},
                          Button{PrintKind::Card, u"カード印刷", ":/print/card", 2160},
                          Button{PrintKind::PopA5, u"POP印刷(A5)", ":/print/pop_a5", 4200},
                          Button{PrintKind::PopA4, u"POP印刷(A4)", ":/print/pop_a4", 6240}}) {
    auto* button = new QToolButton(this);
    button->setGeometry(WindowUnits::TwipsRect(b.left, 2160, 2055, 2775));
    button->setText(QString::fromUtf16(b.caption));
    button->setIcon(WindowPicture(QString::fromLatin1(b.picture)));
    // Leaves room around the icon for the caption that Qt::ToolButtonTextUnderIcon puts below it.
    button->setIconSize(QSize(button->width() - 16, button->height() - 40));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Indexed by the kind's integer value; ShowCardPrint and FocusSheetPrint use the same index to
    // find this button.
    command1_[static_cast<int>(b.kind)] = button;
    connect(button, &QToolButton::clicked, this, [this, kind = b.kind] {
      // The checkbox is read on each click, not when the button is made.
      if (previewFirst_->isChecked()) emit PreviewRequested(kind);
      else emit PrintRequested(kind);
    });
  }

  labelCard_ = new QLabel(QStringLiteral("カード印刷は用紙を縦長でセットして下さい"), this);
  labelCard_->setGeometry(WindowUnits::TwipsRect(2040, 5040, 2295, 495));
  labelCard_->setWordWrap(true);
  QFont cardFont = WindowFont(9);
  cardFont.setBold(true);
  labelCard_->setFont(cardFont);
  QPalette red = labelCard_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  labelCard_->setPalette(red);
  // The card button and its hint start disabled and hidden until the owner offers card printing.
  ShowCardPrint(false);
  hide();
}

void PrintPanel::ShowPrinters(const QStringList& names, int selected) {
  comboPrt_->clear();
  comboPrt_->addItems(names);
  comboPrt_->setCurrentIndex(selected);
}

void PrintPanel::ShowCardPrint(bool offered) {
  command1_[static_cast<int>(PrintKind::Card)]->setEnabled(offered);
  labelCard_->setVisible(offered);
}

void PrintPanel::FocusSheetPrint() { command1_[static_cast<int>(PrintKind::Sheet)]->setFocus(); }

}  // namespace ostrel
