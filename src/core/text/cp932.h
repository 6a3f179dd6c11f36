#pragma once

#include <QByteArray>
#include <QString>

namespace ostrel {

// Every text file of the system and every command message is in code page 932 (Shift_JIS
// with the Windows extensions). A character that code page 932 cannot hold becomes "?".
QByteArray EncodeCp932(QStringView text);

// Bytes that are not valid code page 932 come back as U+FFFD, one per offending byte.
QString DecodeCp932(QByteArrayView bytes);

// Whether the bytes are code page 932 throughout: no byte, pair or cut-off lead byte that it
// does not define.
bool IsCp932(QByteArrayView bytes);

}  // namespace ostrel
