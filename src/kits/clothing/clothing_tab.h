#pragma once

#include "kits/clothing/clothing_kit.h"
#include "kits/kit_document.h"
#include "kits/slot_table.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zok {

class EntrySource;
class Guard;

struct ClothingTabControls {
    QLabel *ClothingKitListHeading = nullptr;
    QListWidget *ClothingKitList = nullptr;
    QPushButton *AddClothingKit = nullptr;
    QPushButton *Button14 = nullptr;  // "Save"
    QPushButton *RemoveClothingKit = nullptr;
    QLabel *ClothingKitContentsHeading = nullptr;
    QComboBox *zok_Tier = nullptr;
    QLabel *zok_TierLabel = nullptr;
    QLabel *notice = nullptr;  // shown while the file is protected
    QList<SlotWidgets> slotRows;  // zok_Helm … zok_NVG, in row order
};

using ClothingDocument = KitDocument<TClothingKit>;

// The "ClothingKits" page: the clothing kit file's kits, one list row each.
class ClothingTab : public QWidget {
    Q_OBJECT
public:
    ClothingTab(const Guard &guard, EntrySource &catalogue, QWidget *parent = nullptr);

    static inline const QString NoKitWarning =
        QStringLiteral("Please Select A ClothingKit Before Selecting An Item");

    const ClothingTabControls &controls() const { return m_clothing; }
    ClothingDocument &document() { return m_doc; }
    const QList<TClothingKit> &kits() const { return m_doc.kits(); }
    bool hasSelectedKit() const;
    // Save answered in the close question: as Save; false when the write
    // did not happen (a question on the way was cancelled).
    bool saveHeldEdits(WriteAsker &asker);

    void LoadClothingKits();
    void SaveClothingKits(bool leaveOutMarked);

    void ClothingKitListChange();
    void zok_TierChange();
    void AddClothingKitClick();
    void Button14Click();  // Save
    void RemoveClothingKitClick();

private:
    void refreshKit(int index);

    const Guard &m_guard;

    ClothingDocument m_doc;
    ClothingTabControls m_clothing;
};

} // namespace zok
