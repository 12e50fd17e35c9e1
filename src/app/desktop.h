#pragma once

#include "widgets/desktop.h"

namespace zok {

// The desktop as it is: Qt's dialogs, message boxes and URL handler.
class QtDesktop : public Desktop {
public:
    QString chooseOpenFile(QWidget *parent) override;
    QString chooseDirectory(const QString &caption, const QString &startDir) override;
    void showMessage(QWidget *parent, const QString &text) override;
    void showError(QWidget *parent, const QString &text) override;
    void showStartupError(const QString &text) override;
    int ask(QWidget *parent, const Question &question) override;
    int showDifferences(QWidget *parent, const Differences &differences) override;
    void openUrl(const QUrl &url) override;
};

} // namespace zok
