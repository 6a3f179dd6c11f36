#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractButton;
class QLabel;
class QToolButton;
class QWidget;

namespace ostrel {

// Colours of the window's design.
inline const QColor kWindowGreen(224, 255, 224);
inline const QColor kToolbarGreen(192, 255, 192);
inline const QColor kTitleGrey(64, 64, 64);
inline const QColor kBoxGrey(224, 224, 224);

// The window's own font at a size in points.
QFont WindowFont(double points);

// Gives a widget a solid background and a text colour.
void Paint(QWidget* widget, const QColor& background, const QColor& text = Qt::black);

// A plain container at a place given in twips.
QWidget* Panel(QWidget* parent, double left, double top, double width, double height, const QColor& background);

// The dark title strip each panel and the toolbar begin with (at 0, 0, as wide as given).
QLabel* TitleStrip(QWidget* parent, const QString& caption, double widthTwips, double heightTwips);

// A label sized to its text on a transparent ground, at a place in twips.
QLabel* Caption(QWidget* parent, const QString& text, double leftTwips, double topTwips,
                const QColor& colour = Qt::black);

// A flat picture button with only a tooltip, at a place in twips; `picture` as WindowPicture takes it.
QToolButton* ImageButton(QWidget* parent, const QString& picture, const QString& tooltip, double left, double top,
                         double width, double height);

}  // namespace ostrel
