#pragma once

#include "config/document.h"
#include "kits/kitfile.h"

#include <QList>
#include <QStringList>

namespace zok {

// One kit file (clothing, weapon or general) and the kits read from it; the
// kind's format table says where each field stands. A list index is a kit
// index; captions name the completely read kits only.
template <class Kit>
class KitDocument : public Document {
public:
    KitDocument(QString path, const KitFormat<Kit> &format, QObject *parent = nullptr)
        : Document(parent), m_path(std::move(path)), m_format(format)
    {
    }

    QString path() const override { return m_path; }
    const KitFormat<Kit> &format() const { return m_format; }
    const QList<Kit> &kits() const { return m_kits; }
    const QStringList &captions() const { return m_captions; }
    bool isKit(int index) const { return index >= 0 && index < m_kits.size(); }

    // Replaces the kits by what the file holds. A file that cannot be opened
    // leaves none; a kit too close to the end raises the list-index error
    // with the kits before it, and the half-read one, kept.
    void load()
    {
        m_kits.clear();
        m_captions.clear();
        try {
            const LineList lines = readFile();
            readKits(lines, m_format, m_kits,
                     [this](const QString &caption) { m_captions << caption; });
        } catch (...) {
            emit reloaded();
            throw;
        }
        emit reloaded();
    }

    // Rewrites the whole file from the kits, marked ones left out if asked.
    void save(bool leaveOutMarked) const
    {
        writeFile(writeKits(m_kits, m_format, leaveOutMarked));
    }

    void setField(int index, QString Kit::*field, const QString &value)
    {
        if (!isKit(index) || m_kits[index].*field == value)
            return;
        m_kits[index].*field = value;
        emit recordChanged(index);
    }

    // A kit appended in memory only, with its caption.
    void append(const Kit &kit)
    {
        m_kits.append(kit);
        m_captions << kitCaption(kit.zok_Tier, m_captions.size());
        emit recordAdded(int(m_kits.size() - 1));
    }

    void markRemoved(int index)
    {
        if (isKit(index))
            m_kits[index].Remove = true;
    }

private:
    QString m_path;
    const KitFormat<Kit> &m_format;
    QList<Kit> m_kits;
    QStringList m_captions;
};

} // namespace zok
