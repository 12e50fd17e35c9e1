#pragma once

#include "kits/kit_document.h"
#include "kits/kit_editing.h"
#include "kits/kitfile.h"
#include "kits/name_check.h"
#include "kits/protection.h"
#include "kits/review.h"
#include "kits/slot_table.h"
#include "widgets/catalogue_access.h"
#include "widgets/guard.h"
#include "widgets/ui_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

// The clothing, weapon and general tabs: one page over a kind's table. The
// table says which controls the page has and where; this class places them
// and runs Add, Save and Remove for every kind alike.
namespace zok {

// The controls of one key: a combo, or a slot edit with its clear icon.
struct FieldWidgets {
    QComboBox *combo = nullptr;
    ClickableEdit *edit = nullptr;
    QLabel *label = nullptr;
    QToolButton *clear = nullptr;  // null where the row has none
};

struct KitTabControls {
    QLabel *listHeading = nullptr;
    QListWidget *list = nullptr;
    QPushButton *add = nullptr;
    QPushButton *save = nullptr;
    QPushButton *remove = nullptr;
    QLabel *contentsHeading = nullptr;
    QList<FieldWidgets> fields;  // one per key, in file order
    QLabel *notice = nullptr;    // shown while the file is protected
};

// What the frame needs of a list kit tab, whatever its kind.
class KitTab : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    const KitTabControls &controls() const { return m_controls; }
    virtual Document &document() = 0;
    virtual const KitPage &page() const = 0;
    bool hasSelectedKit() const { return selectedListRow(m_controls.list) >= 0; }
    // Reads the file (start-up).
    virtual void loadKits() = 0;
    // Save answered in the close question: as Save; false when the write
    // did not happen (a question on the way was cancelled).
    virtual bool saveHeldEdits(WriteAsker &asker) = 0;

    // The file's item names as the document holds them now.
    virtual QList<NamePlace> itemNames() const = 0;
    // The slot edit showing a key; null for a key a combo shows.
    virtual ClickableEdit *slotEdit(const QString &key) const = 0;
    // Puts name in a kit's slot as one undo step, where the slot still
    // holds was; false where it does not (the list it came from is stale).
    virtual bool replaceItemName(int kit, const QString &key, const QString &was,
                                 const QString &name) = 0;

protected:
    KitTabControls m_controls;
};

template <class Kit>
class ListKitTab : public KitTab {
public:
    ListKitTab(const KitFormat<Kit> &format, const Guard &guard, EntrySource &catalogue,
               QWidget *parent = nullptr)
        : KitTab(parent), m_format(format), m_guard(guard), m_doc(format.file, format)
    {
        build(catalogue);
    }

    KitDocument<Kit> &document() override { return m_doc; }
    const KitPage &page() const override { return m_format.page; }
    const QList<Kit> &kits() const { return m_doc.kits(); }
    void loadKits() override { m_doc.load(); }
    bool saveHeldEdits(WriteAsker &asker) override
    {
        saveAndReload(m_doc, m_controls.list, asker);
        return !m_doc.isModified();
    }
    void saveKits(bool leaveOutMarked)
    {
        DesktopAsker asker(m_guard);
        m_doc.save(asker, leaveOutMarked);
    }

    QList<NamePlace> itemNames() const override
    {
        return namePlaces(m_doc.kits(), m_doc.captions(), m_format);
    }
    ClickableEdit *slotEdit(const QString &key) const override
    {
        for (qsizetype f = 0; f < m_format.fields.size(); ++f)
            if (m_format.fields[f].key == key)
                return m_controls.fields[f].edit;
        return nullptr;
    }
    bool replaceItemName(int kit, const QString &key, const QString &was,
                         const QString &name) override
    {
        for (const KitField<Kit> &f : m_format.fields) {
            if (f.key != key || f.control != FieldControl::Slot || !m_doc.isKit(kit)
                || m_doc.kits()[kit].*(f.field) != was)
                continue;
            m_doc.setField(kit, f.field, name);
            return true;
        }
        return false;
    }

    // Shows the selected kit in the combos and slot edits; with none, the
    // combos as they start and empty slots, never a kit shown before (Add
    // would copy it).
    void listChange()
    {
        const int selected = selectedKit(m_controls.list, m_doc);
        if (selected < 0) {
            showNoKit();
            return;
        }
        // A copy: the combos' change handlers write into the kit meanwhile.
        const Kit kit = m_doc.kits()[selected];
        for (qsizetype f = 0; f < m_format.fields.size(); ++f) {
            const KitField<Kit> &field = m_format.fields[f];
            const FieldWidgets &w = m_controls.fields[f];
            if (w.combo)
                showChoice(f, kit.*(field.field));
            else
                showText(w.edit, kit.*(field.field));
        }
    }

    // A combo's choice goes into the selected kit, one undo step.
    void comboChange(qsizetype f)
    {
        const int selected = selectedKit(m_controls.list, m_doc);
        QComboBox *combo = m_controls.fields[f].combo;
        if (selected < 0 || combo->currentIndex() < 0)
            return;
        m_doc.setField(selected, m_format.fields[f].field, choiceOf(f));
    }

    void addClick()
    {
        // A copy of what the tab shows: the combos, and the slot edits where
        // the kind's new kit takes them. With no category chosen yet the kit
        // is written with an empty one, so the kit the list shows is the kit
        // in the file.
        Kit kit;
        for (qsizetype f = 0; f < m_format.fields.size(); ++f) {
            const FieldWidgets &w = m_controls.fields[f];
            if (w.combo)
                kit.*(m_format.fields[f].field) = choiceOf(f);
            else if (m_format.page.addTakesSlots)
                kit.*(m_format.fields[f].field) = w.edit->text();
        }
        if (reviewBeforeWrite()) {
            QList<Kit> after = m_doc.kits();
            after.append(kit);
            if (!reviewedBeforeWrite(m_doc, writeKits(after, m_format, false), m_guard))
                return;
        }
        DesktopAsker asker(m_guard);
        addAndReload(m_doc, m_controls.list, asker, kit);
    }

    void saveClick()
    {
        if (reviewBeforeWrite()
            && !reviewedBeforeWrite(m_doc, writeKits(m_doc.kits(), m_format, true), m_guard))
            return;
        DesktopAsker asker(m_guard);
        saveAndReload(m_doc, m_controls.list, asker);
    }
    void removeClick()
    {
        const int selected = selectedKit(m_controls.list, m_doc);
        if (selected < 0)
            return;
        if (reviewBeforeWrite()) {
            QList<Kit> after = m_doc.kits();
            after[selected].Remove = true;
            if (!reviewedBeforeWrite(m_doc, writeKits(after, m_format, true), m_guard))
                return;
        }
        DesktopAsker asker(m_guard);
        removeAndReload(m_doc, m_controls.list, asker, m_guard);
    }

private:
    const QStringList &itemsOf(qsizetype f) const
    {
        return m_format.fields[f].control == FieldControl::TierCombo ? TierWords
                                                                     : m_format.page.categories;
    }
    int promptOf(qsizetype f) const
    {
        return m_format.fields[f].control == FieldControl::TierCombo ? -1
                                                                     : m_format.page.categoryPrompt;
    }

    // The value a combo stands for: none for the prompt.
    QString choiceOf(qsizetype f) const
    {
        const QComboBox *combo = m_controls.fields[f].combo;
        const int prompt = promptOf(f);
        return prompt >= 0 && combo->currentIndex() == prompt ? QString() : combo->currentText();
    }

    // Only the real items are matched; an empty value selects the prompt
    // where there is one, and any other value shows none.
    void showChoice(qsizetype f, const QString &value)
    {
        QComboBox *combo = m_controls.fields[f].combo;
        const int prompt = promptOf(f);
        if (prompt >= 0 && value.isEmpty())
            combo->setCurrentIndex(prompt);
        else
            selectMatching(combo, prompt >= 0 ? itemsOf(f).mid(0, prompt) : itemsOf(f), value);
    }

    void showNoKit()
    {
        for (qsizetype f = 0; f < m_format.fields.size(); ++f) {
            const FieldWidgets &w = m_controls.fields[f];
            if (!w.combo)
                w.edit->clear();
            else
                w.combo->setCurrentIndex(m_format.fields[f].control == FieldControl::TierCombo
                                             ? StartTierIndex
                                             : -1);
        }
    }

    void refreshKit(int index)
    {
        // An undo or redo may change a kit not shown: show it.
        if (index != selectedKit(m_controls.list, m_doc))
            m_controls.list->setCurrentRow(index);
        else
            listChange();
    }

    void build(EntrySource &catalogue)
    {
        const KitPage &p = m_format.page;
        KitTabControls &c = m_controls;
        setObjectName(p.name);
        makeRectangle(this, p.rectangleName, Qt::black, QRect(0, 0, 1057, 793), true);
        c.listHeading = makeHeading(this, p.listHeadingName, p.listHeadingText, QPoint(240, 30));

        c.list = makeKitList(this, p.listName);
        nameAfterLabel(c.list, c.listHeading);
        m_guard.wire(this, c.list, &QListWidget::itemSelectionChanged, [this] { listChange(); });

        c.add = makeKitButton(this, p.add.name, p.add.text, 240);
        c.save = makeKitButton(this, p.save.name, p.save.text, 328);
        c.remove = makeKitButton(this, p.remove.name, p.remove.text, 416);
        c.add->setToolTip(p.add.toolTip);
        c.save->setToolTip(p.save.toolTip);
        c.remove->setToolTip(p.remove.toolTip);
        m_guard.wire(this, c.add, &QPushButton::clicked, [this] { addClick(); });
        m_guard.wire(this, c.save, &QPushButton::clicked, [this] { saveClick(); });
        m_guard.wire(this, c.remove, &QPushButton::clicked, [this] { removeClick(); });
        // Left of Add, beside where Convert shows for a protected file:
        // "ClothingHistory" ...
        m_history = addHistoryControls(this, QString(p.noticeName).remove(QLatin1String("Notice")),
                                       QPoint(96, 206), c.list, m_doc, m_guard, [this] {
            return LineList(writeKits(m_doc.kits(), m_format, true)).toBytes();
        });

        c.contentsHeading =
            makeHeading(this, p.contentsHeadingName, p.contentsHeadingText, QPoint(240, 238));
        c.contentsHeading->resize(257, 17);

        for (qsizetype f = 0; f < m_format.fields.size(); ++f)
            c.fields << makeField(f, catalogue);

        // A list filled anew selects nothing, and says nothing of it.
        QObject::connect(&m_doc, &Document::reloaded, this, [this] {
            refillList(m_controls.list, m_doc.captions());
            listChange();
        });
        QObject::connect(&m_doc, &Document::recordAdded, this, [this](int index) {
            m_controls.list->addItem(m_doc.captions().value(index));
        });
        QObject::connect(&m_doc, &Document::recordChanged, this,
                         [this](int index) { refreshKit(index); });
        // A protected file refused the edit: the controls show the kit again.
        QObject::connect(&m_doc, &Document::editRefused, this, [this] {
            const int selected = selectedKit(m_controls.list, m_doc);
            if (selected >= 0)
                refreshKit(selected);
        });
        c.notice = makeProtectionNotice(this, p.noticeName);
        addConvertButton(this, c.notice, m_guard, {&m_doc});
        const auto showNotice = [this] { showProtection(m_controls.notice, m_doc); };
        QObject::connect(&m_doc, &Document::reloaded, this, showNotice);
        followDiskChanges(this, m_doc, m_guard, showNotice);
    }

    FieldWidgets makeField(qsizetype f, EntrySource &catalogue)
    {
        const KitField<Kit> &field = m_format.fields[f];
        FieldWidgets w;
        if (field.control != FieldControl::Slot) {
            const bool tier = field.control == FieldControl::TierCombo;
            w.combo = makeKitCombo(this, field.controlName, itemsOf(f), field.y,
                                   tier ? StartTierIndex : -1);
            m_guard.wire(this, w.combo, &QComboBox::currentIndexChanged, [this, f] { comboChange(f); });
            w.label = makeFieldLabel(this, field.labelName, field.labelText, field.labelAt);
            nameAfterLabel(w.combo, w.label);
            return w;
        }
        const SlotWidgets row = makeSlotRow(this, field.controlName, field.labelText,
                                            field.clearIconName, QPoint(240, field.y), 200);
        row.edit->setReadOnly(true);
        row.label->setObjectName(field.labelName);
        if (!field.labelAt.isNull()) {
            row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            row.label->move(field.labelAt);
        }
        w.edit = row.edit;
        w.label = row.label;
        w.clear = row.clear;
        wireSlot(w, field.field, catalogue);
        return w;
    }

    // A click and a double click on the slot edit copy the chosen catalogue
    // entry into it and into the selected kit; its clear icon empties both.
    // Without a kit there is nothing to fill, so the entry is not even looked
    // at. From the keyboard: Enter or Space fills it, Delete clears it.
    void wireSlot(const FieldWidgets &w, QString Kit::*field, EntrySource &catalogue)
    {
        const auto store = [this, w, field](int selected, const QString &text) {
            w.edit->setText(text);
            m_doc.setField(selected, field, w.edit->text());
        };
        const auto fill = [this, store, &catalogue] {
            const int selected = selectedKit(m_controls.list, m_doc);
            QString entry;
            if (selected >= 0 && catalogue.takeCatalogueEntry(&entry))
                store(selected, entry);
        };
        const auto clear = [this, store] {
            const int selected = selectedKit(m_controls.list, m_doc);
            if (selected >= 0)
                store(selected, QString());
        };
        m_guard.wire(this, w.edit, &ClickableEdit::clicked, fill);
        m_guard.wire(this, w.edit, &ClickableEdit::doubleClicked, fill);
        m_guard.wire(this, w.edit, &ClickableEdit::activated, fill);
        if (w.clear)
            m_guard.wire(this, w.clear, &QToolButton::clicked, clear);
        m_guard.wire(this, w.edit, &ClickableEdit::clearRequested, clear);
        w.edit->setAccessibleDescription(SlotKeysHint);
    }

    const KitFormat<Kit> &m_format;
    const Guard &m_guard;
    KitDocument<Kit> m_doc;
    HistoryControls m_history;
};

} // namespace zok
