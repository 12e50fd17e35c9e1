// The activation file: only the fifth line decides; what is written for a
// state reads back as that state.
#include "config/activation.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const zok::LineList lines = fuzz::linesOf(data, size);
    // As the document reads it: by the switch's meaning where the file is
    // JSON that holds it, else by its fifth line.
    const QString key = QStringLiteral("zok_UseConfig");
    const QJsonDocument json = zok::parseConfigJson(lines.lines().join(QLatin1Char('\n')), nullptr);
    bool on = false;
    if (json.isObject() && json.object().contains(key)) {
        QStringList refused;
        on = zok::layoutSwitch(json.object().value(key), key, &refused);
    } else {
        try {
            on = zok::readActivationSwitch(lines);
        } catch (const zok::ListIndexError &) {
            fuzz::check(lines.count() < 5, "the index error only for a file of fewer than five lines");
            return 0;
        }
        fuzz::check(lines.count() >= 5, "a short file raises the index error");
    }
    fuzz::meaningKept(lines, zok::activationFileLines(on), QString());
    const zok::LineList rewritten(zok::activationFileLines(on));
    zok::LineList back;
    back.setBytes(rewritten.toBytes());
    fuzz::check(zok::readActivationSwitch(back) == on, "the rewritten file keeps the switch");
    return 0;
}
