/*
 * Shows differences as read-only, unwrapped, fixed-width text, with each line coloured by what its
 * head says. It also lays out a modal box of such views side by side, with one button per choice.
 * run() returns the index of the button clicked, or the escape button's index when the box is
 * closed any other way.
 */
#include "widgets/diff_view.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace zok {

DiffView::DiffView(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void DiffView::setLines(const QStringList &lines)
{
    clear();
    QTextCursor cursor(document());
    QTextCharFormat plain;
    QTextCharFormat added;
    added.setForeground(QColor(0x1B, 0x7F, 0x2A));
    QTextCharFormat removed;
    removed.setForeground(QColor(0xB0, 0x20, 0x20));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // What a line speaks of comes before its first colon: "kit red8
        // added", "zok_LootSetR1 entry 2 removed: ...".
        const QString head = line.section(QLatin1Char(':'), 0, 0);
        // Only the text before the first colon decides: "kit red8 added" turns green and
        // "zok_LootSetR1 entry 2 removed: x" red, while "a: b added" stays plain because its head
        // is "a".
        const QTextCharFormat &format = head.endsWith(QLatin1String(" added"))
            ? added
            : head.endsWith(QLatin1String(" removed")) ? removed : plain;
        // Blocks go between lines, not after them, so lines() gives back the list passed in, as
        // long as no line holds a newline.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(line, format);
    }
    moveCursor(QTextCursor::Start);
}

QStringList DiffView::lines() const
{
    // An empty view gives a list of one empty string, not an empty list.
    return toPlainText().split(QLatin1Char('\n'));
}

DifferencesBox::DifferencesBox(const Differences &differences, QWidget *parent)
    : QDialog(parent), m_differences(differences)
{
    setObjectName(QStringLiteral("DifferencesBox"));
    setWindowTitle(differences.title);
    auto *layout = new QVBoxLayout(this);
    if (!differences.text.isEmpty()) {
        auto *text = new QLabel(differences.text, this);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    auto *panes = new QHBoxLayout;
    for (const DifferencesPane &p : differences.panes) {
        auto *column = new QVBoxLayout;
        auto *heading = new QLabel(p.heading, this);
        heading->setWordWrap(true);
        auto *view = new DiffView(this);
        view->setLines(p.lines);
        heading->setBuddy(view);
        view->setAccessibleName(p.heading);
        column->addWidget(heading);
        column->addWidget(view, 1);
        panes->addLayout(column, 1);
    }
    layout->addLayout(panes, 1);
    auto *buttons = new QDialogButtonBox(this);
    for (qsizetype i = 0; i < differences.buttons.size(); ++i) {
        QPushButton *b = buttons->addButton(differences.buttons[i], QDialogButtonBox::ActionRole);
        m_buttons << b;
        // i is captured by value, and the index of the clicked button is stored before accept ends
        // exec.
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_chosen = int(i);
            accept();
        });
        if (i == differences.defaultButton)
            b->setDefault(true);
    }
    layout->addWidget(buttons);
    // Wider when there are two or more panes: 980 against 620, with a height of 440 either way.
    resize(differences.panes.size() > 1 ? 980 : 620, 440);
}

int DifferencesBox::run()
{
    // Reset so that a second run is not answered by the first run's choice.
    m_chosen = -1;
    exec();
    // Escape or the window's close button: as the escape button.
    return m_chosen >= 0 ? m_chosen : m_differences.escapeButton;
}

} // namespace zok
