#pragma once

#include "economy/known_names.h"

#include <QString>

class QTextStream;

namespace zok {

struct CheckOptions {
    // The names of the server's economy; empty: names are not checked.
    KnownNames known;
    bool namesChecked = false;
    QString economy;  // where they came from, for the report
    bool json = false;  // one JSON document in place of the lines
};

// Checks every config file of the config root in dir as the editor would
// on reading it, writing nothing: one line per file, then a summary. With
// the economy's names, also one line per item name it does not define.
// Returns 0 when every file passes, 1 when any is protected or unreadable
// or holds an unknown name, 2 when dir holds no config root.
int runConfigCheck(const QString &dir, QTextStream &out, const CheckOptions &options = {});

} // namespace zok
