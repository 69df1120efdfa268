#pragma once
#include "forms/TQueryForm.h"

// A column of the open-record windows by its field: the calculated ones ("FLAG_STR",
// "CARDTYPE_STR", "CARDNO_STR", "OPENTIME_STR", "ISSUETIME_STR", "MODIFYTIME_STR",
// "LOCKKIND_STR", "SEALED_STR") with their texts, sorting by the stored field without "_STR"; any other
// field as stored. caption is in the window's context.
QueryColumn RecordColumn(const QString& field, const char* caption);
