/*
 * Holds the logged-in operator in globals, clears them on log-off, and registers SessionOperator
 * as the device window's operator source during static initialisation.
 */
#include "users/Session.h"

#include "cards/DeviceJob.h"
#include "data/Schema.h"
#include "users/Rights.h"

QString CurrentUserName;
QString CurrentFullName;
int CurrentRole = 0;
int CurrentUserFlag = 0;
int LoginJobId = 0;

void ClearSession()
{
    CurrentUserName.clear();
    CurrentFullName.clear();
    CurrentRole = 0;
    CurrentUserFlag = 0;
}

namespace {
// The device window takes a job's operator from this session.
const bool operatorSourceInstalled = (SetDeviceOperatorSource(&SessionOperator), true);
} // namespace

QString SessionFullName(const QString& fullName)
{
    // The name is trimmed before it is fitted to ISSUER's width.
    return Schema::FitText(fullName.trimmed(), Schema::TextWidth("CardInfo", "ISSUER"));
}
