#pragma once

#include "config/fidelity.h"
#include "config/textlines.h"

#include <QJsonObject>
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
    QString fileName() const;

    // Whether a plain write of what was read keeps what the file means. A
    // protected file is written only after the user agreed to convert it.
    const Fidelity &fidelity() const { return m_fidelity; }
    bool isProtected() const { return !m_fidelity.kept; }

    // Rewrites the file in the editor's layout from its JSON content, after
    // keeping the original bytes as a backup, and reads it again. Returns
    // what could not be carried over; raises, writing nothing, when the file
    // is no JSON or holds values the layout cannot hold.
    QStringList convert();

signals:
    // Every record may have changed (a read, or a write and its reload).
    void reloaded();
    // One record changed in place.
    void recordChanged(int index);
    // A record added at the end.
    void recordAdded(int index);

protected:
    // Reads the file and keeps its text for the check.
    LineList readFile();
    void writeFile(const QStringList &lines) const;

    // Sets the check's result from the text read and what a write of the
    // records read would produce.
    void checkRead(const QStringList &written, const QString &kitArray);
    const QString &textRead() const { return m_text; }
    void setProtected(const QString &reason) { m_fidelity = {false, reason}; }
    void setUnchecked() { m_fidelity = {}; }

    // The editor's layout of the file from its JSON; what the layout cannot
    // hold is named in refused.
    virtual QStringList layoutFromJson(const QJsonObject &root, QStringList *refused) const = 0;
    virtual QString kitArrayKey() const { return QString(); }
    virtual void reloadConverted() = 0;

private:
    QString m_text;
    Fidelity m_fidelity;
};

} // namespace zok
