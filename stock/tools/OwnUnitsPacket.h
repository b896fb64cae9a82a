#pragma once
// The own-units delivery-note packet: the lines of one outgoing delivery
// note to a work point of our own, written as a file that other programs
// read and that purchasing reads back (docs/own-units-packet.md has the
// format: elements, attributes, types, encoding).
//
// Reading is all or nothing: a file that does not keep the format is
// refused with its name, the line of the fault and the reason.

#include <QDate>
#include <QList>
#include <QString>


namespace pv::stock {

struct OwnUnitsPacketLine {
    int idSpatiu = 0;
    int idAviz = 0;
    QString numar;      // at most 20 characters
    int idPunctLucru = 0;
    int idProdus = 0;
    QDate bbd;          // null: the line has no best-before date
    QString lot;        // at most 100 characters
    QString produs;     // at most 100 characters
    QString cantDoc;    // decimal text, "." separator, at most 6 decimals
    QString pretDoc;    // decimal text, "." separator, at most 4 decimals
    bool operator==(const OwnUnitsPacketLine&) const = default;
};

// The packet's text (UTF-8, with its XML declaration).
QByteArray WriteOwnUnitsPacket(const QList<OwnUnitsPacketLine>& lines);
// Writes the packet to the file, replacing it; a file error names the file.
void SaveOwnUnitsPacket(const QString& fileName, const QList<OwnUnitsPacketLine>& lines);
// The lines of a packet; a malformed one raises "<file>:<line>: <reason>".
QList<OwnUnitsPacketLine> ReadOwnUnitsPacket(const QByteArray& data, const QString& fileName);
QList<OwnUnitsPacketLine> LoadOwnUnitsPacket(const QString& fileName);

// The file of a note's packet inside `folder`: "Aviz<number>_<location>.xml".
// A number that would lead the name out of the folder (a path separator,
// "..", a drive or a character no file name may hold) is refused.
QString OwnUnitsPacketFile(const QString& folder, const QString& number, int idSpatiu);

} // namespace pv::stock
