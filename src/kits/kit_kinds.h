#pragma once

#include "config/document.h"

#include <QList>
#include <functional>
#include <memory>

namespace zok {

class EntrySource;
class Guard;
class KitTab;

// A kind of list kit file: its tab for the window, its document alone for
// checking the file without one.
struct ListKitKind {
    std::function<KitTab *(const Guard &, EntrySource &)> makeTab;
    std::function<std::unique_ptr<Document>()> makeDocument;
};

// Every list kit kind, in the order of their tabs.
const QList<ListKitKind> &listKitKinds();

} // namespace zok
