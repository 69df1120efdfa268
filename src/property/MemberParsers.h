#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The texts typed beside a zone's member list ("添加楼层", "添加通道"): pieces separated by
// ",", each one member or a range "a-b" (either order). The parsers only read the text;
// the windows look the members up in the order given and stop at the first unknown one.
struct MemberParse
{
    enum Refusal
    {
        None,
        OtherBuilding, // a floor range whose ends lie in different buildings
        NotANumber,    // a range end (or a number) that is not a decimal number
        InvalidData    // a floor sequence number that is no number or lies outside 1..128
    };
    QStringList codes;  // floor or passage codes, in order, without repeats
    QList<int> numbers; // floor sequence numbers, in order, without repeats
    Refusal refusal = None;
    QString badPiece; // the piece that was refused
    bool ok() const { return refusal == None; }
};

// Floor codes: a short code is completed to four characters ("8" -> 0008, "108" -> 0108,
// "A8" -> A008); a range pads both ends to four characters, needs the same building mark
// (first character) and runs over the numbers of characters 2 to 4.
MemberParse ParseFloorCodes(const QString& text);
// Passage codes: every code is padded to three digits; a range reads both ends as numbers.
MemberParse ParsePassageCodes(const QString& text);
// Floor sequence numbers 1..128, single or as ranges.
MemberParse ParseFloorNumbers(const QString& text);

// The message for a refused piece: "楼层不属于同一楼栋！", the conversion message for a
// piece that is not a number, the invalid-data message for a bad floor number.
QString MemberRefusalText(const MemberParse& parse);
