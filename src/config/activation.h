#pragma once

#include "config/document.h"

#include <QStringList>

namespace zok {

// True when the fifth line does not hold the "off" text: anything else,
// even a malformed switch, counts as on. For files the JSON parser cannot
// read; the others are read by what they mean.
bool readActivationSwitch(const class LineList &lines);
QStringList activationFileLines(bool on);

// The activation file: the one switch that turns the smol crate configs on.
class ActivationDocument : public Document {
    Q_OBJECT
public:
    using Document::Document;

    QString path() const override;
    // Reads the file; raises when it cannot be opened, or is no JSON and
    // too short for the line rule.
    void load();
    bool isOn() const { return m_on; }
    void reload() override { load(); }
    // The file with the switch as given, through the write gate.
    WriteResult write(bool on, WriteAsker &asker);

protected:
    QStringList layoutFromJson(const QJsonObject &root, QStringList *refused) const override;

private:
    bool m_on = false;
};

} // namespace zok
