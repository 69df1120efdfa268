#pragma once
#include "cards/CardRights.h"

#include <QString>

// Command rights of the current role and card-type rights of the current operator.

// Whether a command with this tag is allowed. Tag 0 is always allowed. Otherwise the role
// needs a USERPRIV row (roleFound); role 2 then has every command, other roles need "1"
// at position tag (counted from 1) of the trimmed PARAMETER. A PARAMETER shorter than the
// tag allows nothing there.
bool CommandAllowed(int tag, int role, bool roleFound, const QString& parameter);

// Reads USERPRIV for the role. False when there is no row or the read failed.
bool ReadRoleParameter(int role, QString* parameter);

// The card-type rights a new user gets by default for card types 1..18 (0 outside) by role
// (2 administrator, 1 duty manager, 0 reception, 100+ custom): reference cards like backup
// cards, lift and department cards like staff cards.
int DefaultCardRight(int role, int cardType);
extern int CardRights[CardRightsSize];

// True when all bits of mask are set for the card type (false for types outside 0..23).
bool HasCardRight(int cardType, int mask);
void ClearCardRights();
// Clears, then fills CardRights from the user's UserAccessCard rows. False when the read failed.
bool LoadCardRights(const QString& userName);

// The session as the device worker needs it: the full name and these card-type rights.
// Installed as the device window's operator source whenever the users layer is linked.
struct DeviceOperator;
DeviceOperator SessionOperator();
