#pragma once

#include "kits/name_check.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zok {

// Every item name of every config file that the server's economy does not
// define: file, kit, slot, name and the nearest catalogue names. Activating
// a row shows its slot; "Fill With Nearest" puts the first suggestion there
// as one undoable edit. Refreshes while shown.
class ProblemsView : public QDialog {
    Q_OBJECT
public:
    using Finder = std::function<QList<UnknownName>()>;
    using Jump = std::function<bool(const NamePlace &)>;
    using Fill = std::function<bool(const NamePlace &, const QString &)>;
    using Checked = std::function<bool()>;

    ProblemsView(QWidget *parent, Finder find, Checked checked, Jump jump, Fill fill);

    QTreeWidget *list() const { return m_list; }
    const QList<UnknownName> &findings() const { return m_findings; }
    // Reads the findings again; the row selected stays where it can.
    void refresh();
    // Later while hidden: the list is read when shown.
    void namesChanged();

    void goToSelected();
    void fillSelected();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int selectedRow() const;
    void updateButtons();

    Finder m_find;
    Checked m_checked;
    Jump m_jump;
    Fill m_fill;
    QList<UnknownName> m_findings;
    QLabel *m_summary = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_goTo = nullptr;
    QPushButton *m_fillButton = nullptr;
    bool m_stale = true;
};

} // namespace zok
