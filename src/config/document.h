#pragma once

#include "config/textlines.h"

#include <QObject>
#include <QString>

namespace zok {

// One config file's state: what was read from it and what a write makes of
// it. Every read and write of that file goes through its document; views
// keep no copy and refresh from the signals.
class Document : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The file, relative to the working directory, as the config paths are
    // written.
    virtual QString path() const = 0;

signals:
    // Every record may have changed (a read, or a write and its reload).
    void reloaded();
    // One record changed in place.
    void recordChanged(int index);
    // A record added at the end.
    void recordAdded(int index);

protected:
    LineList readFile() const;
    void writeFile(const QStringList &lines) const;
};

} // namespace zok
