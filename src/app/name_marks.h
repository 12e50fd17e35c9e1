#pragma once

#include "economy/known_names.h"
#include "kits/name_check.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class QWidget;

namespace zok {

class CatalogueModel;
class Document;

// One kit tab as the name marks see it: its file's document, the kit list,
// the slot edits that hold item names (with their JSON keys) and, on the
// smol tab, the four loot-set lists.
struct NameTab {
    QWidget *page = nullptr;
    Document *doc = nullptr;
    QListWidget *kitList = nullptr;
    QList<QLineEdit *> slotEdits;
    QStringList slotKeys;
    QList<QListWidget *> lootSets;
    QString lineName;  // objectName of the line telling the tab's count
    // The file's names as its document holds them now.
    std::function<QList<NamePlace>()> places;
};

// Marks every item name the catalogue does not hold where it stands: slot
// edits, loot-set entries and the kits of the kit lists, with a line on
// each tab giving its file's count. Follows the catalogue (any source),
// the documents and the widgets, so marks are never stale.
class NameMarks : public QObject {
    Q_OBJECT
public:
    NameMarks(CatalogueModel &catalogue, QObject *parent = nullptr);

    // Marks the tab now and from here on.
    void addTab(const NameTab &tab);
    const QList<NameTab> &tabs() const { return m_tabs; }

    const KnownNames &known() const { return m_known; }
    // Unknown names of a tab's file as its document holds them.
    int unknownCount(int tab) const;
    QLabel *countLine(int tab) const { return m_lines.value(tab); }

    // The property a marked widget carries, for views and tests.
    static constexpr const char *MarkedProperty = "zokUnknownName";
    // Catalogues up to this many rows are taken at once; larger ones on a
    // worker thread, the marks following when it is done.
    static constexpr qsizetype InlineRows = 20000;

signals:
    // The catalogue's names changed (a new catalogue, an import).
    void knownNamesChanged();
    // A tab's names or the catalogue changed: any list of findings is stale.
    void namesChanged();

private:
    void catalogueChanged();
    void rebuild();
    void takeKnownNames(const KnownNames &known);
    void markAll();
    void markTab(int tab);
    void markEdit(QLineEdit *edit);
    void markLootSet(QListWidget *list);
    void markKitList(int tab);

    CatalogueModel &m_catalogue;
    KnownNames m_known;
    CatalogueRows m_rows;  // the catalogue's entries m_known was built from
    bool m_rowsTaken = false;
    QFutureWatcher<KnownNames> *m_building = nullptr;
    QTimer *m_rebuild = nullptr;  // one rebuild for a burst of changes
    bool m_marking = false;  // set while marks change list items
    QList<NameTab> m_tabs;
    QList<QLabel *> m_lines;
};


} // namespace zok
