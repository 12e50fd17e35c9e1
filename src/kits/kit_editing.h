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

// What the clothing, weapon and general tabs share: showing a kit in combos
// and slot edits, and the whole-file rewrite behind Add, Save and Remove.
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
// Tooltips of Add (what the new kit holds), Save and Remove.
void describeKitButtons(QPushButton *add, const QString &addTip, QPushButton *save,
                        QPushButton *remove);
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

template <class Kit>
void showSlots(const Kit &kit, const QList<SlotRow<Kit>> &rows, const QList<SlotWidgets> &widgets)
{
    for (qsizetype r = 0; r < rows.size(); ++r)
        showText(widgets[r].edit, kit.*(rows[r].field));
}

// A click and a double click on each slot edit copy the chosen catalogue
// entry into it and into the selected kit; its clear icon empties both.
// Without a kit there is nothing to fill, so the entry is not even looked at.
// From the keyboard: Enter or Space on the edit fills it, Delete clears it.
template <class Kit>
void wireSlotRows(QObject *context, const Guard &guard, EntrySource &catalogue,
                  const QList<SlotRow<Kit>> &rows, const QList<SlotWidgets> &widgets,
                  KitDocument<Kit> &doc, QListWidget *list)
{
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const SlotWidgets w = widgets[r];
        QString Kit::*field = rows[r].field;
        const auto store = [w, field, &doc](int selected, const QString &text) {
            w.edit->setText(text);
            doc.setField(selected, field, w.edit->text());
        };
        const auto fill = [store, &catalogue, &doc, list] {
            const int selected = selectedKit(list, doc);
            QString entry;
            if (selected >= 0 && catalogue.takeCatalogueEntry(&entry))
                store(selected, entry);
        };
        const auto clear = [store, &doc, list] {
            const int selected = selectedKit(list, doc);
            if (selected >= 0)
                store(selected, QString());
        };
        guard.wire(context, w.edit, &ClickableEdit::clicked, fill);
        guard.wire(context, w.edit, &ClickableEdit::doubleClicked, fill);
        guard.wire(context, w.edit, &ClickableEdit::activated, fill);
        guard.wire(context, w.clear, &QToolButton::clicked, clear);
        guard.wire(context, w.edit, &ClickableEdit::clearRequested, clear);
        w.edit->setAccessibleDescription(SlotKeysHint);
    }
}

// Keeps a tab's kit list and shown kit in step with its document.
template <class Kit, class Tab>
void followDocument(Tab *tab, KitDocument<Kit> &doc, QListWidget *list, void (Tab::*refresh)(int))
{
    QObject::connect(&doc, &Document::reloaded, tab, [&doc, list] { refillList(list, doc.captions()); });
    QObject::connect(&doc, &Document::recordAdded, tab,
                     [&doc, list](int index) { list->addItem(doc.captions().value(index)); });
    QObject::connect(&doc, &Document::recordChanged, tab, refresh);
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
