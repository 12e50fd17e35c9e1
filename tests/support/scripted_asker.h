#pragma once

#include "config/document.h"

#include <QStringList>

// Answers the write gate's questions from a script and records each one:
// "changed <file>", "deleted <file>", "protected <file>". With no answer
// queued it cancels, as the escape key does.
class ScriptedAsker : public zok::WriteAsker {
public:
    QStringList answers;  // "Overwrite", "Reload", "Cancel", "Convert"
    QStringList asked;
    QStringList notCarried;  // of the last conversion

    OnChange changedOnDisk(const zok::Document &doc, bool deleted) override
    {
        asked << (deleted ? QStringLiteral("deleted ") : QStringLiteral("changed ")) + doc.fileName();
        const QString a = answers.isEmpty() ? QStringLiteral("Cancel") : answers.takeFirst();
        return a == QLatin1String("Overwrite") ? OnChange::Overwrite
            : a == QLatin1String("Reload")     ? OnChange::Reload
                                               : OnChange::Cancel;
    }
    bool convertProtected(const zok::Document &doc) override
    {
        asked << QStringLiteral("protected ") + doc.fileName();
        return !answers.isEmpty() && answers.takeFirst() == QLatin1String("Convert");
    }
    void converted(const zok::Document &, const QStringList &notes) override { notCarried = notes; }
};
