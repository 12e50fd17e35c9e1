#include "config/document.h"

namespace zok {

LineList Document::readFile() const
{
    LineList lines;
    lines.load(path());
    return lines;
}

void Document::writeFile(const QStringList &lines) const
{
    LineList(lines).save(path());
}

} // namespace zok
