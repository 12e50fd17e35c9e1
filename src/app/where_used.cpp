/*
 * Builds the catalogue list's "where used" context menu. A right-click takes the row under the
 * cursor, or else the current row, and only names the catalogue knows get a menu. uses filters
 * what the Places callback returns by exact name, and summary counts the distinct kits, files and
 * loot-set entries among those places. menuFor puts that summary in a disabled head item and adds
 * up to MaxListed items, each of which hands its place to Jump. The menu deletes itself when it
 * closes.
 */
#include "app/where_used.h"

#include "economy/known_names.h"

#include <QAbstractItemModel>
#include <QListView>
#include <QMenu>
#include <QSet>

namespace zok {

QString configFileName(const QString &configPath)
{
    // Both separators are cut, so "a\\b/c.json" gives "c.json"; a path with neither comes back
    // whole.
    return configPath.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
}

QString placeLabel(const NamePlace &place)
{
    return configFileName(place.file) + QStringLiteral(": ") + describePlace(place);
}

WhereUsed::WhereUsed(QListView *catalogueList, Places places, Jump jump)
    : QObject(catalogueList), m_list(catalogueList), m_places(std::move(places)),
      m_jump(std::move(jump))
{
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list's own menu gives way to this signal; showMenu maps its point through the viewport.
    connect(m_list, &QWidget::customContextMenuRequested, this, &WhereUsed::showMenu);
}

QList<NamePlace> WhereUsed::uses(const QString &name) const
{
    QList<NamePlace> found;
    // An empty name matches nothing, even places whose name is empty.
    if (name.isEmpty())
        return found;
    // The callback is called on every lookup, so the result follows the kits as they are now.
    for (const NamePlace &p : m_places())
        if (p.name == name)
            found << p;
    return found;
}

QString WhereUsed::summary(const QString &name) const
{
    const QList<NamePlace> found = uses(name);
    // A kit is keyed by its file and number, so kit 3 of two files counts twice. Loot-set entries
    // add to files but not to kitFiles; one place in kit 3 of a.json, one in kit 1 of b.json and
    // one loot-set entry give "used in 2 kits of 2 files and 1 loot-set entry".
    QSet<QString> kits, files, kitFiles;
    int entries = 0;
    for (const NamePlace &p : found) {
        files.insert(p.file);
        if (p.isLootSetEntry()) {
            ++entries;
        } else {
            kits.insert(p.file + QLatin1Char('\n') + QString::number(p.kit));
            kitFiles.insert(p.file);
        }
    }
    if (found.isEmpty())
        return QStringLiteral("%1: not used in any kit").arg(name);
    QStringList parts;
    if (!kits.isEmpty())
        parts << QStringLiteral("%1 %2 of %3 %4")
                     .arg(kits.size())
                     .arg(kits.size() == 1 ? QStringLiteral("kit") : QStringLiteral("kits"))
                     .arg(kitFiles.size())
                     .arg(kitFiles.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"));
    if (entries)
        parts << QStringLiteral("%1 loot-set %2").arg(entries).arg(
            entries == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
    return QStringLiteral("%1: used in %2").arg(name, parts.join(QStringLiteral(" and ")));
}

QMenu *WhereUsed::menuFor(const QString &name, QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("WhereUsedMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *head = menu->addAction(summary(name));
    head->setEnabled(false);
    const QList<NamePlace> found = uses(name);
    if (!found.isEmpty())
        menu->addSeparator();
    // With 45 places, 40 items are listed and "… and 5 more" follows.
    for (qsizetype i = 0; i < found.size() && i < MaxListed; ++i) {
        const NamePlace place = found[i];
        QAction *go = menu->addAction(placeLabel(place));
        go->setToolTip(QStringLiteral("Show this slot"));
        // The place is captured by value, so each item jumps to its own slot.
        connect(go, &QAction::triggered, this, [this, place] { m_jump(place); });
    }
    if (found.size() > MaxListed)
        menu->addAction(QStringLiteral("… and %1 more").arg(found.size() - MaxListed))->setEnabled(false);
    return menu;
}

void WhereUsed::showMenu(const QPoint &at)
{
    QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        index = m_list->currentIndex();
    const QString name = index.data(Qt::DisplayRole).toString();
    // The fallback index may be invalid too, so validity is checked again here.
    if (!index.isValid() || !KnownNames::isCatalogueName(name))
        return;
    menuFor(name, m_list)->popup(m_list->viewport()->mapToGlobal(at));
}

} // namespace zok
