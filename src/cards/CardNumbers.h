#pragma once
#include "common/DateStamp.h"
#include "data/Counters.h"

#include <QString>

// Card numbers, holder slots (bed and door-user numbers) and erase counters. The general
// number services (property identifiers, daily serials, named counters) are in
// data/Counters.h.
//
// Several workstations share one database, so every operation that reads a counter and
// writes it back runs as one transaction that serialises the writers of all stations
// (SQLite BEGIN IMMEDIATE; PostgreSQL an exclusive table lock). Called inside a caller's
// transaction it runs in a savepoint and its lock lasts until the caller commits. A failed
// statement rolls the operation back: no counter is left half-raised.

// Highest card number of a card type (20 bits on the card, less the top range).
int CardNumberLimit(int cardType);

// A new card number (> 0); 0 when none is free; -1 on a database failure. Numbers above
// the last one handed out come first, then freed numbers (oldest first), then the number
// of the oldest erased card, whose row is purged.
int NewCardNumber(int cardType);

// The holder slot of card cardNo (its CardInfo, CardLock and CardFloor rows are written):
// > 0; 0 when the pool is full or the type has none; -1 on a database failure or when a
// card that needs locks has none. Raises the erase counters the rules ask for.
int GetBedNumber(int cardType, int cardNo, int keyFlag, int zone = 0);

// The erase number for a card of the slot: at least today's date stamp, except copies
// (key flag 2) of a guest card, which keep the slot's current number. 0 for types without
// one; -1 on a database failure for the floor and lock families (0 for the others).
int GetEraseNumber(int cardType, int cardNo, int zone, int bedNo);

int SystemCardEraseNumber();
bool RaiseSystemCardEraseNumber();

// Key flag, bed number, erase number and their CardInfo columns in one unit, so that no
// other station can take the same slot between choosing it and writing BEDNO. Maintenance
// and lift cards keep the bed and erase numbers given (presetBed, presetErase). On
// bed <= 0 nothing is changed (the result carries the GetBedNumber value).
struct HolderSlot
{
    int bed = 0;
    int erase = 0;
};
HolderSlot ClaimHolderSlot(int cardType, int cardNo, int keyFlag, int zone, int doorUserNo, int doorEraseNo,
                           int presetBed = 0, int presetErase = 0);

// CardInfo rows of the type with status 1; -1 when the query fails.
int ValidCardCount(int cardType);
int ValidSystemCardCount();
