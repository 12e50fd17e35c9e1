#pragma once

#include "app/desktop.h"

#include <QStringList>
#include <QWindow>
#include <optional>
#include <QUrl>

// Records what the window asked of the desktop; answers file choices from a
// queue (an empty string is a cancel), folder choices likewise.
class FakeDesktop : public zok::Desktop {
public:
    QStringList filesToChoose;
    int fileDialogsShown = 0;
    QStringList directoriesToChoose;
    QStringList directoryDialogStarts;  // the folder each folder dialog opened on
    QStringList messages;
    QStringList errors;
    QStringList startupErrors;
    QList<QUrl> openedUrls;
    // Questions asked, and the answers to give, by button text ("&" left
    // out); with no answer queued the escape button is chosen.
    QList<zok::Question> questions;
    QStringList answers;
    // A window manager's frame to report in place of the platform's.
    std::optional<QMargins> frame;
    QStringList announcements;  // what screen readers were asked to read out

    QString chooseOpenFile(QWidget *) override
    {
        ++fileDialogsShown;
        return filesToChoose.isEmpty() ? QString() : filesToChoose.takeFirst();
    }
    QString chooseDirectory(const QString &, const QString &startDir) override
    {
        directoryDialogStarts << startDir;
        return directoriesToChoose.isEmpty() ? QString() : directoriesToChoose.takeFirst();
    }
    void showMessage(QWidget *, const QString &text) override { messages << text; }
    void showError(QWidget *, const QString &text) override { errors << text; }
    void showStartupError(const QString &text) override { startupErrors << text; }
    int ask(QWidget *, const zok::Question &question) override
    {
        questions << question;
        if (answers.isEmpty())
            return question.escapeButton;
        const QString answer = answers.takeFirst();
        for (int i = 0; i < question.buttons.size(); ++i)
            if (QString(question.buttons[i]).remove(QLatin1Char('&')) == answer)
                return i;
        qFatal("no button \"%s\" in the question \"%s\"", qPrintable(answer),
               qPrintable(question.text));
    }
    // Differences shown, answered like questions (default: the escape button).
    QList<zok::Differences> differencesShown;
    QStringList differencesAnswers;
    int showDifferences(QWidget *, const zok::Differences &differences) override
    {
        differencesShown << differences;
        if (differencesAnswers.isEmpty())
            return differences.escapeButton;
        const QString answer = differencesAnswers.takeFirst();
        const int i = int(QStringList(differences.buttons).replaceInStrings("&", "").indexOf(answer));
        if (i < 0)
            qFatal("no button \"%s\" under \"%s\"", qPrintable(answer), qPrintable(differences.title));
        return i;
    }
    void openUrl(const QUrl &url) override { openedUrls << url; }
    void announce(QWidget *, const QString &text) override { announcements << text; }
    QMargins frameMargins(const QWindow *window) const override
    {
        return frame ? *frame : zok::Desktop::frameMargins(window);
    }
};
