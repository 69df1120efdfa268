/*
 * Writes and reads register rows for the windows. SaveRegisterRow checks the code with CodeTaken
 * and settles the key, which is a code, the identifier taken earlier or a fresh NextId. It then
 * writes the row and rewrites its member rows inside one Transaction. DeleteRegisterRow removes
 * member rows, extra statements and the row in the same way. MemberTexts and MemberValues read
 * members back for lists and edit windows, the passage helpers feed the passage chooser, and
 * MapBitColumns derives a numbered entry's place in a card map.
 */
#include "property/RegisterStore.h"

#include "common/Text.h"
#include "data/Counters.h"
#include "data/Database.h"
#include "property/PropertyStore.h"

#include <QSqlQuery>

bool CodeTaken(const QString& table, const QString& codeColumn, const QString& code, const QString& keyColumn,
               const QVariant& exceptKey, bool* taken)
{
    // The column is trimmed and both sides are upper-cased, so " ab" in the table and "AB " typed
    // count as the same code.
    QString sql =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UPPER(TRIM(%2))=UPPER(?)").arg(table, codeColumn);
    SqlArgs args{code.trimmed()};
    // Only a valid, non-null key excludes a row; inserting passes a null QVariant, so every
    // existing row counts.
    if (!exceptKey.isNull() && exceptKey.isValid()) {
        sql += QStringLiteral(" AND %1<>?").arg(keyColumn);
        args << exceptKey;
    }
    bool ok = false;
    // *taken is written even when the count fails, so callers must check the returned ok before
    // trusting it.
    const int n = MYDATA->Scalar(sql, args, &ok).toInt();
    *taken = n > 0;
    return ok;
}

namespace {
bool keyTaken(const QString& table, const QString& keyColumn, int id, bool* taken)
{
    bool ok = false;
    *taken =
        MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?").arg(table, keyColumn), {id}, &ok)
            .toInt() > 0;
    return ok;
}
} // namespace

SaveResult SaveRegisterRow(const RegisterRow& row, bool inserting, QVariant* savedKey)
{
    Transaction t;
    if (!t.ok())
        return SaveResult::StoreFailed;
    QVariantMap values = row.values;
    // A row keyed by its own code gets a new key when the code is edited, and the member rows
    // below must follow that key.
    const bool codeKeyed = row.keyColumn.compare(row.codeColumn, Qt::CaseInsensitive) == 0;
    if (!row.codeColumn.isEmpty()) {
        bool taken = false;
        // When editing, the row's own key is left out of the count, so keeping its code is not a
        // duplicate.
        const QVariant except = inserting ? QVariant() : row.key;
        if (!CodeTaken(row.table, row.codeColumn, values.value(row.codeColumn).toString(), row.keyColumn,
                       except, &taken))
            return SaveResult::StoreFailed;
        if (taken)
            return SaveResult::DuplicateCode;
    }
    QVariant key = codeKeyed ? values.value(row.codeColumn) : row.key;
    if (inserting && row.idKind != 0) {
        // The identifier taken at "添加" unless another station used it meanwhile.
        int id = row.key.toInt();
        bool taken = true;
        // An id of 0 or less skips the lookup and leaves taken true, so a fresh identifier is
        // drawn.
        if (id > 0 && !keyTaken(row.table, row.keyColumn, id, &taken))
            return SaveResult::IdFailed;
        if (id <= 0 || taken) {
            // A negative NextId result ends with IdFailed, and 0 ends with NoFreeId.
            const int fresh = NextId(row.idKind);
            if (fresh < 0)
                return SaveResult::IdFailed;
            if (fresh == 0)
                return SaveResult::NoFreeId;
            // Example: the window showed identifier 7 with code PadLeft("7", 3), and another
            // station used 7 meanwhile; NextId gives 12, so the code becomes PadLeft("12", 3). A
            // code the user typed differently is kept.
            if (row.codeFollowsId && id > 0 &&
                values.value(row.codeColumn).toString().trimmed() == PadLeft(QString::number(id), 3))
                values.insert(row.codeColumn, PadLeft(QString::number(fresh), 3));
            id = fresh;
        }
        key = id;
        values.insert(row.keyColumn, id);
        // fromId runs after the key column is set, so derived columns come from the final
        // identifier, not the one taken at "添加".
        if (row.fromId)
            row.fromId(id, &values);
    }
    // Updates find the row by its old key and original values, even when a code-keyed row is being
    // renamed.
    const bool stored = inserting ? InsertRow(row.table, values)
                                  : UpdateRow(row.table, row.keyColumn, row.key, row.original, values);
    if (!stored)
        return SaveResult::StoreFailed;
    if (row.members) {
        const MemberTable& m = *row.members;
        const QString del = QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m.table, m.keyColumn);
        if (!inserting && !MYDATA->ExecSql(del, {row.key}))
            return SaveResult::StoreFailed;
        // When the key changed (a renamed code or a fresh identifier), rows already under the new
        // key are cleared too, so the inserted members are the only ones.
        if (key != row.key && !MYDATA->ExecSql(del, {key}))
            return SaveResult::StoreFailed;
        const QString ins =
            QStringLiteral("INSERT INTO %1 (%2,%3) VALUES (?,?)").arg(m.table, m.keyColumn, m.column);
        // Each member is written under the final key; an empty memberValues leaves the row without
        // members.
        for (const QVariant& member : row.memberValues)
            if (!MYDATA->ExecSql(ins, {key, member}))
                return SaveResult::StoreFailed;
    }
    if (!t.commit())
        return SaveResult::StoreFailed;
    // savedKey is written only after the commit succeeds.
    if (savedKey)
        *savedKey = key;
    return SaveResult::Saved;
}

bool DeleteRegisterRow(const QString& table, const QString& keyColumn, const QVariant& key,
                       const QList<const MemberTable*>& members,
                       const QList<QPair<QString, QVariantList>>& extra)
{
    Transaction t;
    if (!t.ok())
        return false;
    // Member rows and the extra statements are removed before the owner row.
    for (const MemberTable* m : members)
        if (!MYDATA->ExecSql(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m->table, m->keyColumn), {key}))
            return false;
    for (const auto& s : extra)
        if (!MYDATA->ExecSql(s.first, s.second))
            return false;
    // Exactly one row must go. Zero (already deleted elsewhere) or more makes the delete return
    // false before the commit.
    if (!MYDATA->ExecSql(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, keyColumn), {key}) ||
        MYDATA->RowsAffected() != 1)
        return false;
    return t.commit();
}

bool MemberTexts(const QString& sql, QHash<QString, QString>* out)
{
    out->clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(q, sql, {}))
        return false;
    while (q.next()) {
        // Owner keys are stored trimmed and upper-cased, so lookups must use that form. Texts of
        // one owner are joined in query order, e.g. (a,1),(A,2) gives "A" -> "1 2".
        QString& text = (*out)[q.value(0).toString().trimmed().toUpper()];
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += q.value(1).toString().trimmed();
    }
    return true;
}

bool MemberValues(const MemberTable& members, const QVariant& key, QVariantList* out)
{
    out->clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(q,
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %1")
                         .arg(members.column, members.table, members.keyColumn),
                     {key}))
        return false;
    // Members are read as ints ordered by the member column, the same form that memberValues is
    // written back in.
    while (q.next())
        out->append(q.value(0).toInt());
    return true;
}

int ValidCardsForPassage(int doorId)
{
    bool ok = false;
    const int n =
        MYDATA
            ->Scalar(QStringLiteral("SELECT COUNT(*) FROM CardDoor,CardInfo WHERE "
                                    "CardDoor.CARDNO=CardInfo.CARDNO AND CardInfo.STATUS=1 AND DOORID=?"),
                     {doorId}, &ok)
            .toInt();
    // -1 marks a failed count, distinct from 0 valid cards.
    return ok ? n : -1;
}

QString PassageEntryText(const QString& code, const QString& name)
{
    // The code is padded by PadRight to four, so names line up in the monospace chooser lists.
    return PadRight(code.trimmed(), 4) + QStringLiteral(" [") + name.trimmed() + QStringLiteral("]");
}

bool LoadPassagesById(const QList<int>& ids, bool chosen, QList<ListEntry>* out)
{
    out->clear();
    QVariantList keys{0}; // a leading 0 keeps the list from being empty
    for (int id : ids)
        keys << id;
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    const QString sql =
        chosen
            ? QStringLiteral("SELECT DOORID,CODE,NAME FROM CommonDoor WHERE DOORID IN (?) ORDER BY CODE")
            : QStringLiteral("SELECT DOORID,CODE,NAME FROM CommonDoor WHERE DOORID NOT IN (?) ORDER BY CODE");
    // The whole key list is bound to one placeholder. chosen selects the rows in it, otherwise all
    // rows not in it, sorted by code.
    if (!MYDATA->Run(q, sql, {QVariant(keys)}))
        return false;
    while (q.next())
        out->append({PassageEntryText(q.value(1).toString(), q.value(2).toString()), q.value(0).toInt()});
    return true;
}

void MapBitColumns(int number, QVariantMap* values)
{
    // Numbers start at 1: 1 gives byte 0, bit 0, value 1; 10 gives byte 1, bit 1, value 2; 16
    // gives byte 1, bit 7, value 128.
    const int bit = (number - 1) % 8;
    values->insert(QStringLiteral("BYTEID"), (number - 1) / 8);
    values->insert(QStringLiteral("BITID"), bit);
    values->insert(QStringLiteral("BYTEVALUE"), 1 << bit);
}
