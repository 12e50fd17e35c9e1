#include "kits/protection.h"

#include "config/backup.h"
#include "config/document.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"

#include <QLabel>

namespace zok {

QString protectionText(const Document &doc)
{
    return doc.fileName() + QStringLiteral(" is not in the layout the editor writes: ")
        + doc.fidelity().reason + QLatin1Char('.');
}

bool mayWrite(Document &doc, const Guard &guard)
{
    if (!doc.isProtected())
        return true;
    Question q;
    q.title = QStringLiteral("Protected file");
    q.text = protectionText(doc)
        + QStringLiteral("\n\nWriting it as it was read would lose that. Convert rewrites ")
        + doc.fileName()
        + QStringLiteral(" in the editor's layout from what the file holds (the original is kept in ")
        + paths::BackupRoot
        + QStringLiteral(") and drops the edits not yet saved on this tab. Cancel writes nothing.");
    q.buttons = {QStringLiteral("Cancel"), QStringLiteral("&Convert")};
    q.defaultButton = 0;
    q.escapeButton = 0;
    if (guard.desktop().ask(guard.window(), q) != 1)
        return false;
    const QStringList lost = doc.convert();
    if (!lost.isEmpty())
        guard.desktop().showMessage(
            guard.window(), doc.fileName() + QStringLiteral(" was converted. Not carried over:\n")
                                + lost.join(QLatin1Char('\n')));
    return true;
}

QLabel *makeProtectionNotice(QWidget *tab, const QString &name)
{
    auto *notice = new QLabel(tab);
    notice->setObjectName(name);
    notice->setGeometry(8, 54, 224, 148);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = notice->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0xA5, 0x00));  // orange
    notice->setPalette(pal);
    notice->hide();
    return notice;
}

void showProtection(QLabel *notice, const Document &doc, const Document *other)
{
    QStringList texts;
    for (const Document *d : {&doc, other})
        if (d && d->isProtected())
            texts << protectionText(*d);
    if (texts.isEmpty()) {
        notice->hide();
        return;
    }
    const QString text = texts.join(QStringLiteral("\n"))
        + QStringLiteral("\nAdd, Save and Remove ask before writing it.");
    notice->setToolTip(text);
    notice->setText(notice->fontMetrics().elidedText(text, Qt::ElideRight, 224 * 9));
    notice->show();
    notice->raise();
}

} // namespace zok
