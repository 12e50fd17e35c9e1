#pragma once

#include "kits/name_check.h"

#include <QObject>

class QPushButton;
class QShortcut;

namespace zok {

class Guard;
class NameMarks;
class ProblemsView;
class TForm2;
class WhereUsed;

// The window's checks of item names against the catalogue: the marks on
// every kit tab, the list of unknown names of every config file, where a
// catalogue entry is used, and the way from a finding to its slot.
class NameChecks : public QObject {
    Q_OBJECT
public:
    NameChecks(TForm2 &window, const Guard &guard);

    NameMarks &marks() const { return *m_marks; }
    ProblemsView &problems() const { return *m_problems; }
    WhereUsed &whereUsed() const { return *m_whereUsed; }
    QPushButton *problemsButton() const { return m_button; }

    // Every item name of every config file: the files of the kit tabs as
    // their documents hold them (edits included), the smol crate colours
    // not loaded as their files hold them.
    QList<NamePlace> allPlaces() const;
    QList<UnknownName> allUnknown() const;

    // Shows the place: its tab, its kit selected (its crate colour loaded
    // first, which may ask about held edits) and the slot or loot-set entry
    // focused. False when the place is not there any more.
    bool jumpTo(const NamePlace &place);
    // Puts name in the place as one undoable edit of its document, after
    // checking that the place still holds the name found there.
    bool fill(const NamePlace &place, const QString &name);

private:
    void addTabs();
    void showProblems();

    TForm2 &m_window;
    const Guard &m_guard;
    NameMarks *m_marks = nullptr;
    ProblemsView *m_problems = nullptr;
    WhereUsed *m_whereUsed = nullptr;
    QPushButton *m_button = nullptr;
};

} // namespace zok
