#pragma once

#include "widgets/desktop.h"

#include <QDialog>
#include <QPlainTextEdit>

class QAbstractButton;

namespace zok {

// Differences one per line, read-only; added lines green, removed red.
class DiffView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DiffView(QWidget *parent = nullptr);
    void setLines(const QStringList &lines);
    QStringList lines() const;
};

// The real desktop's box for differences: the panes side by side, the
// buttons below.
class DifferencesBox : public QDialog {
    Q_OBJECT
public:
    DifferencesBox(const Differences &differences, QWidget *parent = nullptr);
    // Shows the box until a button is chosen; that button's index.
    int run();

private:
    Differences m_differences;
    QList<QAbstractButton *> m_buttons;
    int m_chosen = -1;
};

} // namespace zok
