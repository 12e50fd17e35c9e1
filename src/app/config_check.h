#pragma once

#include <QString>

class QTextStream;

namespace zok {

// Checks every config file of the config root in dir as the editor would
// on reading it, writing nothing: one line per file, then a summary.
// Returns 0 when every file passes, 1 when any is protected or unreadable,
// 2 when dir holds no config root.
int runConfigCheck(const QString &dir, QTextStream &out);

} // namespace zok
