#pragma once

#include "economy/mission_reader.h"

#include <QByteArray>
#include <optional>

// What one types or spawnable-types file gives the catalogue: the name of
// every <type> element that is a child of the root, and the rows the line
// import would make of the same lines. Two ways to the same cut: the XML
// reader, which knows every rule and says where a file breaks them, and a
// scanner over the bytes, several times quicker, for the files servers
// actually hold.
namespace zok {

struct TypeCut {
    QStringList typeNames;
    QList<int> rowCounts;  // per type name, how many of rows are its own
    QStringList rows;
    QString fault;         // "line L, column C: message"; empty when read to the end
    bool cancelled = false;
};

// QXmlStreamReader: comments, CDATA, entities, encodings, namespaces; a file
// it cannot read to its end keeps the names before the fault.
TypeCut cutTypesByXmlReader(const QByteArray &bytes, EconomyFileKind kind,
                            const CancelCheck &cancelled = {});

// The scanner: UTF-8 files of elements, attributes, comments, processing
// instructions, CDATA and the predefined entities. Nothing when the file
// holds anything it does not take whole (another encoding, a DTD, a
// namespace prefix, a character reference in a name, any fault): the XML
// reader then decides, and names the fault.
std::optional<TypeCut> cutTypesByScanner(const QByteArray &bytes, EconomyFileKind kind,
                                         const CancelCheck &cancelled = {});

// The scanner where it takes the file, else the XML reader.
TypeCut cutTypes(const QByteArray &bytes, EconomyFileKind kind, const CancelCheck &cancelled = {});

// Blank lines before the XML declaration stop a strict parser at once
// although every server reads such a file: the offset of the declaration
// after them (0 when there are none) and the lines they took.
qsizetype leadingBlanks(const QByteArray &bytes, int *lines);

} // namespace zok
