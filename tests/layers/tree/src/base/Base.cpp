/*
 * Returns the fixed text "base" as this layer's name through BaseName.
 */
#include "base/Base.h"

QString BaseName()
{
    return QStringLiteral("base");
}
