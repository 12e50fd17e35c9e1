/*
 * Reads and writes the activation file's one switch. load takes the switch from the JSON key when
 * the text parses as an object holding it, and otherwise from the fifth line. It then checks the
 * read against the six-line layout that activationFileLines builds. write sends that layout
 * through the document's write gate and keeps the new value only when the file ends up holding it.
 */
#include "config/activation.h"

#include "config/paths.h"
#include "config/textlines.h"

namespace zok {

bool readActivationSwitch(const LineList &lines)
{
    // Index 4 is the fifth line, the one activationFileLines puts the switch on.
    return !contains(lines.line(4), QStringLiteral("\"zok_UseConfig\": 0"));
}

QStringList activationFileLines(bool on)
{
    return {
        QStringLiteral("{"),
        QStringLiteral("    \"zok_ConfigDescription\": \"This section of configs is used to fill smol "
                       "crates and other crates we may add in the future that you place with editor\","),
        QStringLiteral("    \"zok_ConfigDescriptionCont\": \"(or whatever you choose to use). If you are "
                       "already using the smol crates and loading them another way, you can leave\","),
        QStringLiteral("    \"zok_ConfigDescriptionCont2\": \"the setting below to false (0) and it will "
                       "not interfere with your current setup. Set below to true (1) to use configs.\","),
        on ? QStringLiteral("    \"zok_UseConfig\": 1") : QStringLiteral("    \"zok_UseConfig\": 0"),
        QStringLiteral("}"),
    };
}

} // namespace zok

namespace zok {

QString ActivationDocument::path() const
{
    return paths::ActivationFile;
}

namespace {
const QString SwitchKey = QStringLiteral("zok_UseConfig");
}

void ActivationDocument::load()
{
    const LineList lines = readFile();
    const QJsonDocument json = parseConfigJson(textRead(), nullptr);
    QStringList refused;
    if (json.isObject() && json.object().contains(SwitchKey))
        m_on = layoutSwitch(json.object().value(SwitchKey), SwitchKey, &refused);
    else
        m_on = readActivationSwitch(lines);
    checkRead(activationFileLines(m_on), QString());
    emit reloaded();
}

QStringList ActivationDocument::layoutFromJson(const QJsonObject &root, QStringList *refused) const
{
    // A root without the key keeps the value last read.
    const bool on = root.contains(SwitchKey) ? layoutSwitch(root.value(SwitchKey), SwitchKey, refused) : m_on;
    return activationFileLines(on);
}

WriteResult ActivationDocument::write(bool on, WriteAsker &asker)
{
    const WriteResult result = Document::write(activationFileLines(on), asker);
    // Only these two results mean the file now holds the switch as given; on the others m_on stays
    // as it was.
    if (result == WriteResult::Written || result == WriteResult::Unchanged)
        m_on = on;
    return result;
}

} // namespace zok
