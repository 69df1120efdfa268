#include "users/Session.h"

#include "data/Schema.h"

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

QString SessionFullName(const QString& fullName)
{
    return Schema::FitText(fullName.trimmed(), Schema::TextWidth("CardInfo", "ISSUER"));
}
