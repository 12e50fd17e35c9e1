/*
 * Puts Qt's file dialogs, message boxes, the differences box and the URL handler behind the
 * Desktop interface. Each method runs its dialog modally and returns what the user picked.
 */
#include "app/desktop.h"

#include "widgets/diff_view.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zok {

QString QtDesktop::chooseOpenFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent);
}

QString QtDesktop::chooseDirectory(const QString &caption, const QString &startDir)
{
    // Opened without a parent window, unlike chooseOpenFile.
    return QFileDialog::getExistingDirectory(nullptr, caption, startDir);
}

void QtDesktop::showMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

void QtDesktop::showError(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

void QtDesktop::showStartupError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text,
                    QMessageBox::Ok);
    box.exec();
}

// Buttons are added in the order of question.buttons, so the returned index matches that list. A
// default or escape index outside the list is ignored.
int QtDesktop::ask(QWidget *parent, const Question &question)
{
    QMessageBox box(QMessageBox::Question, question.title, question.text, QMessageBox::NoButton,
                    parent);
    QList<QAbstractButton *> buttons;
    for (const QString &text : question.buttons)
        buttons << box.addButton(text, QMessageBox::ActionRole);
    if (question.defaultButton >= 0 && question.defaultButton < buttons.size())
        box.setDefaultButton(static_cast<QPushButton *>(buttons[question.defaultButton]));
    if (question.escapeButton >= 0 && question.escapeButton < buttons.size())
        box.setEscapeButton(buttons[question.escapeButton]);
    box.exec();
    // A box closed without a button click gives null here and so -1, and escapeButton is returned
    // as given in its place.
    const int chosen = int(buttons.indexOf(box.clickedButton()));
    return chosen >= 0 ? chosen : question.escapeButton;
}

int QtDesktop::showDifferences(QWidget *parent, const Differences &differences)
{
    DifferencesBox box(differences, parent);
    return box.run();
}

void QtDesktop::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace zok
