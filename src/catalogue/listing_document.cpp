#include "catalogue/listing_document.h"

#include <QFileInfo>

namespace zok {

namespace {

// The listing is taken as it is just before each write, so no question
// arises; were one asked, nothing is written.
class NoQuestions : public WriteAsker {
public:
    OnChange changedOnDisk(const Document &, bool) override { return OnChange::Cancel; }
    bool convertProtected(const Document &) override { return false; }
    void converted(const Document &, const QStringList &) override {}
};

} // namespace

WriteResult ListingDocument::replace(const QStringList &lines, TextEncoding encoding)
{
    if (QFileInfo::exists(fullPath(path())))
        readFile();
    NoQuestions asker;
    return write(WriteContent(lines, encoding), asker);
}

} // namespace zok
