#pragma once

#include <QIcon>
#include <QString>

namespace ostrel {

// One of the window's pictures, named by its resource path without size and extension
// (":/toolbar/new"): the PNG pictures drawn from its SVG source at build time, one for each box
// it was drawn to fit (NAME-WxH.png, listed in ":/pictures.txt"), as one icon. A size asked for is taken from the picture of
// that box, else from the smallest larger one, scaled down; each picture is read when first
// drawn, by Qt's own PNG reader, so showing the window loads no image plug-in.
QIcon WindowPicture(const QString& name);

}  // namespace ostrel
