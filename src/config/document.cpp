#include "config/document.h"

#include "config/backup.h"
#include "config/errors.h"

namespace zok {

QString Document::fileName() const
{
    const QString p = path();
    return p.mid(p.lastIndexOf(QLatin1Char('\\')) + 1);
}

LineList Document::readFile()
{
    LineList lines;
    lines.load(path());
    m_text = lines.lines().join(QLatin1Char('\n'));
    return lines;
}

void Document::writeFile(const QStringList &lines) const
{
    LineList(lines).save(path());
}

void Document::checkRead(const QStringList &written, const QString &kitArray)
{
    m_fidelity = compareMeaning(fileName(), m_text, written, kitArray);
}

QStringList Document::convert()
{
    const QByteArray bytes = readFileBytes(path());
    qsizetype mark = 0;
    const TextEncoding encoding = detectEncoding(bytes, &mark);
    const QString text = splitLines(decodeText(bytes.mid(mark), encoding)).join(QLatin1Char('\n'));
    QString error;
    const QJsonDocument json = parseConfigJson(text, &error);
    if (json.isNull())
        throw Error(fileName() + QStringLiteral(" was not converted: it is not valid JSON: ") + error);
    QStringList refused;
    const QStringList layout = layoutFromJson(json.object(), &refused);
    if (!refused.isEmpty())
        throw Error(fileName() + QStringLiteral(" was not converted, since the editor's layout cannot hold ")
                    + refused.join(QStringLiteral("; ")));
    const QJsonDocument after = parseConfigJson(layout.join(QLatin1Char('\n')), &error);
    const QStringList notes =
        listDifferences(json.object(), after.object(), fileName(), kitArrayKey());
    writeBackup(path(), bytes);
    writeFile(layout);
    reloadConverted();
    return notes;
}

} // namespace zok
