#pragma once

#include "config/document.h"
#include "config/paths.h"

namespace zok {

// spawnabletypes.txt, the listing AddTypes writes beside the config root. It
// is the editor's own output, never edited by hand: each write replaces it
// whole through the write gate, which keeps what it held before.
class ListingDocument : public Document {
    Q_OBJECT
public:
    using Document::Document;

    QString path() const override { return paths::AttachmentListing; }
    void reload() override {}
    // Read back through LoadFile, under the catalogue's limit.
    qint64 readLimit() const override { return CatalogueFileLimit; }

    // Replaces the listing; raises when it cannot be written.
    WriteResult replace(const QStringList &lines, TextEncoding encoding);

protected:
    QStringList layoutFromJson(const QJsonObject &, QStringList *) const override { return {}; }
};

} // namespace zok
