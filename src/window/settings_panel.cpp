#include "settings_panel.h"

#include "hover_mask.h"
#include "window_parts.h"
#include "window_picture.h"
#include "window_units.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace ostrel {

// Built back to front: a widget made later lies over an earlier one.
SettingsPanel::SettingsPanel(QWidget* parent) : QWidget(parent) {
  setGeometry(WindowUnits::TwipsRect(9600, 4560, 6735, 6375));
  Paint(this, kWindowGreen);
  setMouseTracking(true);
  TitleStrip(this, QStringLiteral("　設　定"), 6720, 720);
  QLabel* hint = Caption(this, QStringLiteral("※印刷の位置を調節するには余白（上、左）に印刷ズレ分を増減させて調節して下さい"),
                         120, 840, Qt::blue);
  hint->setWordWrap(true);
  hint->setGeometry(WindowUnits::TwipsRect(120, 840, 1695, 900));
  Caption(this, QStringLiteral("※横方向のラベル枚数は”２”枚の用紙を使用して下さい"), 1200, 5280, Qt::blue);
  Caption(this, QStringLiteral("単位はmm"), 4680, 3840);
  Caption(this, QStringLiteral("余白（左）"), 720, 2160);
  closeButton_ = ImageButton(this, QStringLiteral(":/toolbar/close"), QStringLiteral("閉じる"), 6000, 0, 720, 720);
  Caption(this, QStringLiteral("余白（上）"), 2880, 960);
  // The two length captions lie under the diagram's first label, which covers them: the red
  // note in front of the diagram marks the card-size boxes instead.
  Caption(this, QStringLiteral("長さ（横）"), 3120, 2160);
  Caption(this, QStringLiteral("長さ（縦）"), 3240, 2640);
  auto* diagram = new QLabel(this);
  diagram->setGeometry(WindowUnits::TwipsRect(1800, 1320, 3450, 2235));
  diagram->setPixmap(WindowPicture(QStringLiteral(":/label_sheet")).pixmap(diagram->size()));
  diagram->setScaledContents(true);
  Caption(this, QStringLiteral("※縦方向のラベル枚数は”５”枚の用紙を使用して下さい"), 1200, 4920, Qt::blue);
  // On the diagram's first label, its arrows at the card-size boxes. A point smaller than the
  // window's font, so that its lines end inside the label, whose right edge is the diagram's.
  QLabel* fixedNote = Caption(this, QStringLiteral("     ↑\n　　※現在のバージョンでは\n←　　この項目は固定です"),
                              3210, 2160, Qt::red);
  fixedNote->setFont(WindowFont(8));
  fixedNote->adjustSize();
  hoverMask_ = new HoverMask(this);
  checkWaku_ = new QCheckBox(QStringLiteral("枠線を印刷する"), this);
  checkWaku_->setGeometry(WindowUnits::TwipsRect(4200, 4440, 1575, 255));
  const auto box = [this](double left, double top, const QString& tooltip) {
    auto* edit = new QLineEdit(this);
    edit->setGeometry(WindowUnits::TwipsRect(left, top, 615, 270));
    edit->setToolTip(tooltip);
    Paint(edit, kBoxGrey);
    return edit;
  };
  textIchi_[1] = box(3000, 1200, QStringLiteral("上の余白"));
  textIchi_[0] = box(1560, 2160, QStringLiteral("左の余白"));
  textMS_[0] = box(3120, 1800, QStringLiteral("名刺の横の長さ"));
  textMS_[1] = box(2520, 2520, QStringLiteral("名刺の縦の長さ"));
  for (QLineEdit* edit : textMS_) {
    edit->setEnabled(false);
    edit->setMaxLength(5);
  }
  for (QLineEdit* edit : textIchi_) edit->setText(QStringLiteral("0"));
  // PicturePng: the grey surface PNG files are drawn on when they are imported; never shown.
  auto* picturePng = new QWidget(this);
  picturePng->setGeometry(WindowUnits::TwipsRect(120, 2280, 855, 855));
  Paint(picturePng, QColor(128, 128, 128));
  picturePng->hide();
  hide();
}

void SettingsPanel::ShowCardSize(const QString& width, const QString& height) {
  textMS_[0]->setText(width);
  textMS_[1]->setText(height);
}

bool SettingsPanel::framesChecked() const { return checkWaku_->isChecked(); }

}  // namespace ostrel
