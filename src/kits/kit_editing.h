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

// Writes the file from the kits, reads it again and selects the last kit.
// A failed write leaves kits, list and selection as they were.
template <class Kit>
void storeAndReload(KitDocument<Kit> &doc, QListWidget *list, bool leaveOutMarked)
{
    doc.save(leaveOutMarked);
    doc.load();
    selectLastKit(list);
}

// Save: every kit, after the question a protected file needs.
template <class Kit>
void saveAndReload(KitDocument<Kit> &doc, QListWidget *list, const Guard &guard)
{
    if (mayWrite(doc, guard))
        storeAndReload(doc, list, true);
}

// Appends the kit, writes every kit (marked ones too), and reads the file
// again. The closing steps run whether or not the write worked; then a
// failure goes on to the error box, with the new kit still listed.
template <class Kit>
void addAndReload(KitDocument<Kit> &doc, const Guard &guard, const Kit &kit,
                  const std::function<void()> &finish)
{
    if (!mayWrite(doc, guard))
        return;
    doc.append(kit);
    try {
        doc.save(false);
        doc.load();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Marks the selected kit and writes the file without it. With no kit
// selected there is nothing to drop, and the file is not touched. A failed
// write takes the mark back, so a later Remove drops one kit only.
template <class Kit>
void removeAndReload(KitDocument<Kit> &doc, QListWidget *list, const Guard &guard)
{
    const int selected = selectedKit(list, doc);
    if (selected < 0)
        return;
    const qsizetype count = doc.kits().size();
    if (doc.isProtected()) {
        if (!mayWrite(doc, guard))
            return;
        // The conversion read the kits anew; the row picked may now be another kit.
        if (doc.kits().size() != count) {
            guard.desktop().showMessage(guard.window(), KitsChangedByConversion);
            return;
        }
    }
    doc.markRemoved(selected);
    try {
        storeAndReload(doc, list, true);
    } catch (...) {
        doc.clearRemoveMarks();
        throw;
    }
}

} // namespace zok
