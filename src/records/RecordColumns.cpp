/*
 * Builds the column definitions of the open-record windows from a field name. A field ending in
 * "_STR" becomes a calculated column whose text is produced by a RecordTexts rule (or the
 * card-type name) from the raw columns of the same row. Its sort field is the stored name without
 * the suffix, and time fields also pass that name as the date field. SEALED_STR is calculated
 * without a sort field, and every other name becomes a plain stored column.
 */
#include "records/RecordColumns.h"

#include "cards/CardVocabulary.h"
#include "data/Database.h"
#include "records/RecordTexts.h"

#include <QSqlRecord>

namespace {
int intOf(const QSqlRecord& r, const char* field)
{
    // A missing field or NULL gives an invalid QVariant, so toInt() yields 0 rather than failing.
    return r.value(QLatin1String(field)).toInt();
}
QDateTime timeOf(const QSqlRecord& r, const char* field)
{
    return SqlToDateTime(r.value(QLatin1String(field)));
}
} // namespace

QueryColumn RecordColumn(const QString& field, const char* caption)
{
    // Strips the four-character suffix, so "OPENTIME_STR" sorts on "OPENTIME"; a name without the
    // suffix is kept whole.
    const QString stored = field.endsWith(QLatin1String("_STR")) ? field.chopped(4) : field;
    std::function<QString(const QSqlRecord&)> text;
    QString dateField;
    // The branches compare the whole name, so a "_STR" field not listed here falls through to a
    // stored column.
    if (field == QLatin1String("FLAG_STR")) {
        text = [](const QSqlRecord& r) {
            return RecordTexts::flagText(intOf(r, "CARDTYPE"), intOf(r, "FLAG"));
        };
    } else if (field == QLatin1String("CARDTYPE_STR")) {
        text = [](const QSqlRecord& r) { return CardTypeName(intOf(r, "CARDTYPE")); };
    } else if (field == QLatin1String("CARDNO_STR")) {
        text = [](const QSqlRecord& r) {
            return RecordTexts::cardNoText(intOf(r, "CARDNO"), intOf(r, "FLAG"));
        };
    } else if (field == QLatin1String("OPENTIME_STR")) {
        text = [](const QSqlRecord& r) {
            // A record whose stored VALID is 0 shows an empty opening time instead of the
            // 2000-01-01 placeholder the decoder wrote.
            return RecordTexts::openTimeText(timeOf(r, "OPENTIME"), intOf(r, "VALID") != 0);
        };
        // Time columns also name the stored field as the date field, so the column can be handled
        // as a date rather than by its displayed text.
        dateField = stored;
    } else if (field == QLatin1String("ISSUETIME_STR")) {
        text = [](const QSqlRecord& r) { return RecordTexts::dateTimeText(timeOf(r, "ISSUETIME")); };
        dateField = stored;
    } else if (field == QLatin1String("MODIFYTIME_STR")) {
        text = [](const QSqlRecord& r) { return RecordTexts::dateTimeText(timeOf(r, "MODIFYTIME")); };
        dateField = stored;
    } else if (field == QLatin1String("SEALED_STR")) {
        // Not sortable: no index orders a million records by it.
        text = [](const QSqlRecord& r) { return RecordTexts::sealedText(r.value(QLatin1String("SEALED"))); };
        // Returns early with neither a sort field nor a date field, so this column cannot be
        // sorted.
        return QueryColumn::calculated(field, caption, text);
    } else if (field == QLatin1String("LOCKKIND_STR")) {
        text = [](const QSqlRecord& r) {
            return RecordTexts::lockKindText(intOf(r, "LOCKKIND"), intOf(r, "DOORID"));
        };
    } else {
        // Any other field, including one without the suffix, is shown as its stored value.
        return QueryColumn::stored(field, caption);
    }
    return QueryColumn::calculated(field, caption, text, stored, dateField);
}
