/*
 * Helpers that build the window's widgets at places given in twips: a font cached once, palette
 * painting, panels, title strips, captions and picture buttons. Each widget is created with the
 * given parent, which owns it as a Qt child, and is placed through WindowUnits.
 */
#include "window_parts.h"

#include "document/tag_sheet.h"
#include "window_picture.h"
#include "window_units.h"

#include <QFontDatabase>
#include <QLabel>
#include <QToolButton>

namespace ostrel {

QFont WindowFont(double points) {
  // Asked for by the name of the font that draws it: Qt would otherwise gather fallback fonts
  // for the Windows name and again for its substitute, script by script, several milliseconds
  // of the window's start-up, to draw the same font.
  static const QString family =
      QFontDatabase::hasFamily(kWindowFontName) ? kWindowFontName : QFont::substitute(kWindowFontName);
  QFont font(family);
  font.setPointSizeF(points);
  return font;
}

void Paint(QWidget* widget, const QColor& background, const QColor& text) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, background);
  // Base is set as well as Window so that editable widgets such as line edits get the same
  // background.
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  widget->setPalette(palette);
  // Without auto-fill a plain QWidget does not paint its palette's Window colour.
  widget->setAutoFillBackground(true);
}

QWidget* Panel(QWidget* parent, double left, double top, double width, double height, const QColor& background) {
  auto* panel = new QWidget(parent);
  panel->setGeometry(WindowUnits::TwipsRect(left, top, width, height));
  Paint(panel, background);
  return panel;
}

QLabel* TitleStrip(QWidget* parent, const QString& caption, double widthTwips, double heightTwips) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(WindowUnits::TwipsRect(0, 0, widthTwips, heightTwips));
  label->setFont(WindowFont(12));
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Mouse tracking makes pointer moves without a pressed button report over the strip as well.
  label->setMouseTracking(true);
  Paint(label, kTitleGrey, kToolbarGreen);
  return label;
}

QLabel* Caption(QWidget* parent, const QString& text, double leftTwips, double topTwips, const QColor& colour) {
  auto* label = new QLabel(text, parent);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->move(WindowUnits::TwipsToPx(leftTwips), WindowUnits::TwipsToPx(topTwips));
  // The label is sized to its text only after its position is set; its font is inherited from the
  // parent.
  label->adjustSize();
  label->setMouseTracking(true);
  return label;
}

QToolButton* ImageButton(QWidget* parent, const QString& picture, const QString& tooltip, double left, double top,
                         double width, double height) {
  auto* button = new QToolButton(parent);
  button->setGeometry(WindowUnits::TwipsRect(left, top, width, height));
  button->setIcon(WindowPicture(picture));
  // This leaves 3 pixels on each side. A 720-twip square at 96 dpi is 48 px, so the icon gets 42
  // by 42.
  button->setIconSize(button->size() - QSize(6, 6));
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace ostrel
