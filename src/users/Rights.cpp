/*
 * Holds the current operator's card-type rights in the global CardRights array and answers command
 * and card-type permission checks. LoadCardRights refills the array from UserAccessCard rows, so
 * HasCardRight and SessionOperator only reflect a user after it has run. CommandAllowed works on a
 * PARAMETER text that ReadRoleParameter supplies.
 */
#include "users/Rights.h"

#include "cards/DeviceJob.h"
#include "data/Database.h"
#include "users/Session.h"

int CardRights[CardRightsSize] = {};

bool CommandAllowed(int tag, int role, bool roleFound, const QString& parameter)
{
    if (tag == 0)
        return true;
    if (!roleFound || tag < 0)
        return false;
    if (role == 2)
        return true;
    const QString p = parameter.trimmed();
    // The size check keeps at() in range. For example, tag 3 with PARAMETER "1101" reads p.at(2)
    // == '0' and is refused, and tag 5 is refused because 5 > 4.
    return tag <= p.size() && p.at(tag - 1) == QLatin1Char('1');
}

bool ReadRoleParameter(int role, QString* parameter)
{
    parameter->clear();
    if (!MYDATA ||
        MYDATA->OpenTmp(QStringLiteral("SELECT PARAMETER FROM USERPRIV WHERE PRIV=?"), {role}) <= 0)
        return false;
    *parameter = MYDATA->QTMP.str(QStringLiteral("PARAMETER")).trimmed();
    return true;
}

int DefaultCardRight(int role, int cardType)
{
    if (cardType < 1 || cardType > 18)
        return 0;
    // Type 16 follows type 10's rule and types 17 and 18 follow type 8's. For example, role 0 with
    // type 17 gives 8, and role 1 with type 17 gives 15.
    if (cardType == 16)
        cardType = 10;
    else if (cardType == 17 || cardType == 18)
        cardType = 8;
    if (role == 2)
        return 15;
    switch (cardType) {
    case 9:
    case 13:
    case 14:
    case 15:
        return 15;
    case 5:
    case 6:
    case 7:
    case 8:
    case 12:
        return role == 1 ? 15 : 8;
    }
    // Types 1 to 4, 10 and 11 end here for every role except 2.
    return 8;
}

bool HasCardRight(int cardType, int mask)
{
    if (cardType < 0 || cardType >= CardRightsSize)
        return false;
    // Every bit of mask must be present. Stored 9 with mask 9 gives true, and stored 9 with mask 3
    // gives 1 != 3, so false. A mask of 0 is true for any valid type.
    return (CardRights[cardType] & mask) == mask;
}

void ClearCardRights()
{
    for (int& r : CardRights)
        r = 0;
}

bool LoadCardRights(const QString& userName)
{
    ClearCardRights();
    if (!MYDATA)
        return false;
    // User names compare without regard to case, as operators type them.
    const int n = MYDATA->OpenTmp(
        QStringLiteral("SELECT CARDTYPE,ACCESSMARK FROM UserAccessCard WHERE UPPER(USERNAME)=UPPER(?)"),
        {userName});
    // A negative count is a read failure. Zero rows leave every right at 0 and still return true.
    if (n < 0)
        return false;
    if (n > 0) {
        do {
            const int type = MYDATA->QTMP.toInt(QStringLiteral("CARDTYPE"));
            // Types outside the array are skipped. When a type has several rows, the last one read
            // wins.
            if (type >= 0 && type < CardRightsSize)
                CardRights[type] = MYDATA->QTMP.toInt(QStringLiteral("ACCESSMARK"));
        } while (MYDATA->QTMP.next());
    }
    return true;
}

DeviceOperator SessionOperator()
{
    DeviceOperator op;
    op.known = true;
    op.name = CurrentFullName;
    // Copies every slot in index order, so cardRights[i] is the right for card type i.
    for (int r : CardRights)
        op.cardRights << r;
    return op;
}

namespace {
// A program that sets the rights and nothing else of the session installs the source too.
const bool operatorSourceInstalled = (SetDeviceOperatorSource(&SessionOperator), true);
} // namespace
