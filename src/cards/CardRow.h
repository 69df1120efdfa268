#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// A card's row of the card register (CardInfo), as every card window and card change reads
// it, with the card's door, lift-floor and floor rows when asked for.
struct CardRow
{
    bool found = false; // false: no row with this card number
    int cardNo = 0, cardType = 0, status = 0;
    int keyFlag = 0, park = 0, breakfast = 0, flag = 0, groupNo = 0, zoneId = 0;
    int bedNo = 0, eraseNo = 0, doorBed = 0, doorEraseNo = 0, editFlag = 0;
    int clockFlag = 0, linkCard = 0;
    QString holder, idNo, issuer, modifier, lockNo; // trimmed
    QDateTime issueTime, modifyTime, start, end;
    // With CardRow::WithLists: the CardDoor, CardLift and CardFloor rows.
    QList<int> doorIds, liftFloors, floorIds;

    enum Lists
    {
        RowOnly,
        WithLists,
    };
};

// Reads card cardNo's row (and its lists). False when a query fails; out->found tells
// whether the card has a row.
bool LoadCardRow(int cardNo, CardRow* out, CardRow::Lists lists = CardRow::RowOnly);

// A card's CardDoor door ids and CardLift floors (empty when it has none or on failure).
QList<int> CardDoorIds(int cardNo);
QList<int> CardLiftFloors(int cardNo);
