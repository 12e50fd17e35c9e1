#pragma once

#include "kits/name_check.h"

#include <QObject>
#include <functional>

class QListView;
class QMenu;
class QPoint;

namespace zok {

// "Where is this item used": the catalogue list's context menu counts the
// kits and files holding the entry and lists them; picking one shows it.
class WhereUsed : public QObject {
    Q_OBJECT
public:
    using Places = std::function<QList<NamePlace>()>;
    using Jump = std::function<bool(const NamePlace &)>;

    WhereUsed(QListView *catalogueList, Places places, Jump jump);

    // The places holding exactly this name, in file order.
    QList<NamePlace> uses(const QString &name) const;
    // "Used in 3 kits of 2 files", "Not used in any kit".
    QString summary(const QString &name) const;
    // The menu for an entry: the summary, then one item per use.
    QMenu *menuFor(const QString &name, QWidget *parent) const;

    static constexpr int MaxListed = 40;

private:
    void showMenu(const QPoint &at);

    QListView *m_list;
    Places m_places;
    Jump m_jump;
};

// How a place is named in lists: `KeyCard_Clothing_Config.JSON: kit 3 "green3": zok_Helm`.
QString placeLabel(const NamePlace &place);
QString configFileName(const QString &configPath);

} // namespace zok
