#pragma once

#include "kits/kit_document.h"
#include "kits/protection.h"
#include "kits/slot_table.h"
#include "widgets/catalogue_access.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"
#include "widgets/ui_helpers.h"

#include <QComboBox>
#include <QList>
#include <QListWidget>
#include <QScopeGuard>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;

// What the kit tabs share: the controls placed alike, showing a kit's
// choices, and the whole-file rewrite behind Add, Save and Remove.
namespace zok {

inline const QStringList TierWords = {
    QStringLiteral("yellow"), QStringLiteral("green"), QStringLiteral("blue"),
    QStringLiteral("purple"), QStringLiteral("red"),
};
constexpr int StartTierIndex = 1;  // "green"

inline const QString KitsChangedByConversion = QStringLiteral(
    "The file was converted and now lists other kits: select the kit to remove again.");

// The controls every kit tab places the same way: Add, Save and Remove at
// (x, 206); combos 201 x 22 at (240, y); field labels in Orbitron 14 with
// the height of the control beside them.
QPushButton *makeKitButton(QWidget *tab, const QString &name, const QString &text, int x);
QComboBox *makeKitCombo(QWidget *tab, const QString &name, const QStringList &items, int y,
                        int startIndex);
QLabel *makeFieldLabel(QWidget *tab, const QString &name, const QString &text, QPoint at);
QLabel *makeHeading(QWidget *tab, const QString &name, const QString &text, QPoint at);
// The kit list of a tab: 257 x 147 at (240, 54).
QListWidget *makeKitList(QWidget *tab, const QString &name);
inline const QString SlotKeysHint =
    QStringLiteral("Enter or Space fills it with the selected catalogue entry, Delete clears it");

// Exact, case-sensitive match; a text that matches no item shows no item,
// so the combo never shows the word of a kit shown before. Setting another
// index raises the combo's change.
inline void selectMatching(QComboBox *combo, const QStringList &items, const QString &text)
{
    combo->setCurrentIndex(int(items.indexOf(text)));
}

// The kit list's selected row when it names a kit, else -1.
template <class Kit>
int selectedKit(const QListWidget *list, const KitDocument<Kit> &doc)
{
    const int row = selectedListRow(list);
    return doc.isKit(row) ? row : -1;
}

// Selecting another row raises the list's change, which shows the kit; with
// no kit left nothing is selected and the controls keep what they show.
inline void selectLastKit(QListWidget *list)
{
    list->setCurrentRow(list->count() - 1);
}

// The list tabs' Add, Save and Remove: each writes through the document's
// gate, which asks whatever the file needs, and only reads its answer.
// After a write the document holds what the file now holds and the last kit
// is selected; a write that failed or was refused leaves kits, list and
// selection as the file holds them.

// Save: every kit. After a conversion the click goes on, writing the
// converted kits as the tab now shows them.
template <class Kit>
void saveAndReload(KitDocument<Kit> &doc, QListWidget *list, WriteAsker &asker)
{
    WriteResult result = doc.save(asker, true);
    if (result == WriteResult::Converted)
        result = doc.save(asker, true);
    if (result == WriteResult::Written || result == WriteResult::Unchanged) {
        doc.holdWrittenKits(doc.kitsWritten(true));
        selectLastKit(list);
    }
}

// Add: the file written with the new kit at its end, read again, and the
// new kit selected. The kit is only listed once it is in the file, so a
// failed write leaves nothing on screen that the file lacks.
template <class Kit>
void addAndReload(KitDocument<Kit> &doc, QListWidget *list, WriteAsker &asker, const Kit &kit)
{
    WriteResult result = doc.saveWith(kit, asker);
    if (result == WriteResult::Converted)
        result = doc.saveWith(kit, asker);
    if (result == WriteResult::Written || result == WriteResult::Unchanged) {
        QList<Kit> kits = doc.kitsWritten(false);
        kits.append(kit);
        kits.last().Remove = false;
        doc.holdWrittenKits(std::move(kits));
        selectLastKit(list);
    }
}

// Remove: the file written without the selected kit. With no kit selected
// there is nothing to drop, and the file is not touched. A failed write
// takes the mark back, so a later Remove drops one kit only. After a
// conversion the kits were read anew and the row picked may be another
// kit: the user picks again.
template <class Kit>
void removeAndReload(KitDocument<Kit> &doc, QListWidget *list, WriteAsker &asker,
                     const Guard &guard)
{
    const int selected = selectedKit(list, doc);
    if (selected < 0)
        return;
    const qsizetype count = doc.kits().size();
    QList<Kit> written;
    const auto saveWithout = [&doc, &asker, selected, &written] {
        doc.markRemoved(selected);
        const auto unmark = qScopeGuard([&doc] { doc.clearRemoveMarks(); });
        written = doc.kitsWritten(true);
        return doc.save(asker, true);
    };
    WriteResult result = saveWithout();
    if (result == WriteResult::Converted) {
        if (doc.kits().size() != count) {
            guard.desktop().showMessage(guard.window(), KitsChangedByConversion);
            return;
        }
        result = saveWithout();
    }
    if (result == WriteResult::Written || result == WriteResult::Unchanged) {
        doc.holdWrittenKits(std::move(written));
        selectLastKit(list);
    }
}

} // namespace zok
