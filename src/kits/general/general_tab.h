#pragma once

#include "kits/general/general_kit.h"
#include "kits/kit_document.h"
#include "kits/slot_table.h"

#include <QList>
#include <QToolButton>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zok {

class EntrySource;
class Guard;

struct GeneralTabControls {
    QLabel *Label531 = nullptr;  // "General Kit List"
    QListWidget *GeneralKitList = nullptr;
    QPushButton *Button12 = nullptr;  // "Add"
    QPushButton *Button13 = nullptr;  // "Save"
    QPushButton *Button18 = nullptr;  // "Remove"
    QLabel *Label527 = nullptr;  // "Selected Kit Contents"
    QComboBox *zok_TierGeneral = nullptr;
    QLabel *Label557 = nullptr;
    QComboBox *zok_Category = nullptr;
    QLabel *Label556 = nullptr;
    ClickableEdit *zok_Type = nullptr;
    QLabel *Label530 = nullptr;
    QToolButton *Image24 = nullptr;  // clears zok_Type
    QLabel *notice = nullptr;  // shown while the file is protected
    QList<SlotWidgets> slotRows;  // the one row: zok_Type, Label530, Image24
};

using GeneralDocument = KitDocument<TGeneralKit>;

// The "GeneralKits" page: the general kit file's kits, one list row each.
class GeneralTab : public QWidget {
    Q_OBJECT
public:
    GeneralTab(const Guard &guard, EntrySource &catalogue, QWidget *parent = nullptr);

    static inline const QString NoKitWarning =
        QStringLiteral("Please Select A GeneralKit Before Selecting An Item");

    const GeneralTabControls &controls() const { return m_general; }
    GeneralDocument &document() { return m_doc; }
    const QList<TGeneralKit> &kits() const { return m_doc.kits(); }
    bool hasSelectedKit() const;
    // Save answered in the close question: as Save; false when the write
    // did not happen (a question on the way was cancelled).
    bool saveHeldEdits();

    void LoadGeneralKits();
    void SaveGeneralKits(bool leaveOutMarked);

    void GeneralKitListChange();
    void zok_TierGeneralChange();
    void zok_CategoryChange();
    void Button12Click();  // Add
    void Button13Click();  // Save
    void Button18Click();  // Remove

private:
    void refreshKit(int index);
    // The category the combo stands for: none for the prompt.
    QString chosenCategory() const;

    const Guard &m_guard;

    GeneralDocument m_doc;
    GeneralTabControls m_general;
};

} // namespace zok
