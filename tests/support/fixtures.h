#pragma once

#include <QFileInfo>
#include <QString>
#include <QtTest>

// The real-world inputs live beside the checkout, not in it; a clone without
// them skips the tests that read them instead of failing.
inline QString fixturePath(const QString &relative)
{
    return QStringLiteral(ZOK_FIXTURES "/") + relative;
}

#define REQUIRE_FIXTURE(relative)                                                          \
    do {                                                                                   \
        if (!QFileInfo::exists(fixturePath(relative)))                                     \
            QSKIP(qPrintable(QStringLiteral("needs the real input %1, absent in this clone") \
                                 .arg(fixturePath(relative))));                            \
    } while (false)
