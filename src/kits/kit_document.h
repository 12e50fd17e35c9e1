#pragma once

#include "config/document.h"
#include "kits/kitfile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QScopeGuard>
#include <QStringList>

#include <optional>
#include <utility>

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
    int recordCount() const override { return int(m_kits.size()); }
    const QStringList &captions() const { return m_captions; }
    bool isKit(int index) const { return index >= 0 && index < m_kits.size(); }

    // Replaces the kits by what the file holds. A file that cannot be opened
    // leaves none; a kit too close to the end raises the list-index error
    // with the kits before it, and the half-read one, kept.
    void load()
    {
        const QList<Kit> before = m_kits;
        const auto history = qScopeGuard([this, &before] {
            // The history speaks of these kits; a read that changed them ends it.
            if (!sameKits(before, m_kits))
                forgetHistory();
        });
        m_kits.clear();
        m_captions.clear();
        try {
            const LineList lines = readFile();
            readKits(lines, m_format, m_kits,
                     [this](const QString &caption) { m_captions << caption; });
        } catch (const std::exception &e) {
            // What was read must not be written back over the whole file.
            setProtected(fileName() + QStringLiteral(" could not be read whole: ")
                         + QString::fromUtf8(e.what()));
            emit reloaded();
            throw;
        }
        checkRead(kitPieces(m_kits, m_format, true), m_format.arrayKey);
        emit reloaded();
    }

    void reload() override { load(); }

    // Every kit through the write gate, marked ones left out if asked.
    WriteResult save(WriteAsker &asker, bool leaveOutMarked)
    {
        return writeLaidOut(m_kits, leaveOutMarked, asker);
    }

    // The kits and one more at the end, through the write gate. The kits
    // held stay as they are: the new one is listed once the file is read.
    WriteResult saveWith(const Kit &extra, WriteAsker &asker)
    {
        QList<Kit> kits = m_kits;
        kits.append(extra);
        return writeLaidOut(kits, false, asker);
    }

    QStringList linesToWrite() const override { return writeKits(m_kits, m_format, true); }

    // The kits a write with leaveOutMarked puts in the file.
    QList<Kit> kitsWritten(bool leaveOutMarked) const
    {
        QList<Kit> kits;
        kits.reserve(m_kits.size());
        for (const Kit &k : m_kits)
            if (!(leaveOutMarked && k.Remove))
                kits.append(k);
        for (Kit &k : kits)
            k.Remove = false;
        return kits;
    }

    // After a write of exactly these kits, they are what the file holds:
    // its own layout of them, read back as they are where every value reads
    // back whole, so the file is neither read nor checked again. Otherwise
    // it is, as load() does. The last save or saveWith, when it laid these
    // kits out, already knows whether they read back whole.
    void holdWrittenKits(QList<Kit> kits)
    {
        const std::optional<bool> known = std::exchange(m_laidOutWhole, std::nullopt);
        bool whole = known.value_or(true);
        for (qsizetype i = 0; !known && whole && i < kits.size(); ++i)
            for (const KitField<Kit> &f : m_format.fields)
                whole = whole && readsBackWhole(kits[i].*(f.field));
        if (!whole) {
            load();
            return;
        }
        // The history speaks of these kits; a write that changed them ends it.
        if (!sameKits(m_kits, kits))
            forgetHistory();
        // A caption is its kit's tier and place: the ones that kept both stay.
        QStringList captions;
        captions.reserve(kits.size());
        for (qsizetype i = 0; i < kits.size(); ++i)
            captions << (i < m_captions.size() && isKitCaption(m_captions[i], kits[i].zok_Tier, i)
                             ? m_captions[i]
                             : kitCaption(kits[i].zok_Tier, i));
        m_kits = std::move(kits);
        m_captions = std::move(captions);
        emit reloaded();
    }

    void takeAsEdit(const QStringList &lines) override
    {
        QList<Kit> kits;
        QStringList captions;
        readKits(LineList(lines), m_format, kits, [&captions](const QString &c) { captions << c; });
        const auto set = [this](const QList<Kit> &k, const QStringList &c) {
            m_kits = k;
            m_captions = c;
            emit reloaded();
        };
        pushEdit(QStringLiteral("Recovered edits"), [set, kits, captions] { set(kits, captions); },
                 [set, old = m_kits, oldCaptions = m_captions] { set(old, oldCaptions); });
    }

    // One undo step.
    void setField(int index, QString Kit::*field, const QString &value)
    {
        if (!isKit(index) || m_kits[index].*field == value)
            return;
        const QString old = m_kits[index].*field;
        const auto set = [this, index, field](const QString &v) {
            if (!isKit(index))
                return;
            m_kits[index].*field = v;
            emit recordChanged(index);
        };
        pushEdit(QStringLiteral("Edit kit %1").arg(index), [set, value] { set(value); },
                 [set, old] { set(old); });
    }

    void markRemoved(int index)
    {
        if (isKit(index))
            m_kits[index].Remove = true;
    }
    void clearRemoveMarks()
    {
        for (Kit &kit : m_kits)
            kit.Remove = false;
    }

protected:
    QStringList layoutFromJson(const QJsonObject &root, QStringList *refused) const override
    {
        const QJsonValue array = root.value(m_format.arrayKey);
        if (!array.isArray() && !array.isUndefined())
            *refused << m_format.arrayKey + QStringLiteral(" holds ") + describeJson(array)
                    + QStringLiteral(", not a list of kits");
        const QJsonArray items = array.toArray();
        QList<Kit> kits;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString kit = QStringLiteral("kit %1").arg(i);
            if (!items[i].isObject()) {
                *refused << kit + QStringLiteral(" is ") + describeJson(items[i])
                        + QStringLiteral(", not a kit");
                continue;
            }
            const QJsonObject object = items[i].toObject();
            Kit k;
            for (const KitField<Kit> &f : m_format.fields)
                k.*(f.field) = layoutText(object.value(f.key), kit + QStringLiteral(": ") + f.key, refused);
            kits << k;
        }
        return writeKits(kits, m_format, false);
    }
    QString kitArrayKey() const override { return m_format.arrayKey; }

private:
    // The kits laid out as bytes through the write gate; the same pass
    // learns whether they read back whole.
    WriteResult writeLaidOut(const QList<Kit> &kits, bool leaveOutMarked, WriteAsker &asker)
    {
        m_laidOutWhole.reset();
        return write(WriteContent::encodedLines(laidOutBytes([&] {
                         bool whole = false;
                         QByteArray bytes = kitBytes(kits, m_format, leaveOutMarked, &whole);
                         m_laidOutWhole = whole;
                         return bytes;
                     })),
                     asker);
    }

    bool sameKits(const QList<Kit> &a, const QList<Kit> &b) const
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            for (const KitField<Kit> &f : m_format.fields)
                if (a[i].*(f.field) != b[i].*(f.field))
                    return false;
        return true;
    }

    QString m_path;
    const KitFormat<Kit> &m_format;
    QList<Kit> m_kits;
    QStringList m_captions;
    // Whether the kits the last save laid out read back whole; unknown once used.
    std::optional<bool> m_laidOutWhole;
};

} // namespace zok
