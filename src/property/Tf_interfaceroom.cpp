/*
 * Edits the hotel-software room number (PMSNO) of each Room row with LOCKKIND 1 whose LOCKID is no
 * row's PARENT, directly in the grid. A filter bar above the grid holds a length list of 3 to 6
 * and an apply button. Apply rewrites PMSNO of every Room row from the rightmost characters of
 * LOCKNO and then reloads. A grid edit goes through postRow, which writes only PMSNO and only
 * while the stored value still equals the one that was read.
 */
#include "property/Tf_interfaceroom.h"

#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Dialect.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

Tf_interfaceroom::Tf_interfaceroom(QWidget* parent)
    : TRegisterForm("Tf_interfaceroom", QT_TRANSLATE_NOOP("Tf_interfaceroom", "接口房号"), InGridEditing,
                    parent)
{
    setObjectName(QStringLiteral("Tf_interfaceroom"));
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel3"));
    m_before = new QLabel(bar);
    m_after = new QLabel(bar);
    CB_LENGTH = new QComboBox(bar);
    CB_LENGTH->setObjectName(QStringLiteral("CB_LENGTH"));
    // Each item carries its length as data, and apply reads that data rather than the item text.
    for (int n = 3; n <= 6; ++n)
        CB_LENGTH->addItem(QString::number(n), n);
    B_APPLY = new QPushButton(bar);
    B_APPLY->setObjectName(QStringLiteral("B_APPLY"));
    auto* l = new QHBoxLayout(bar);
    l->addWidget(m_before);
    l->addWidget(CB_LENGTH);
    l->addWidget(m_after);
    l->addWidget(B_APPLY);
    l->addStretch();
    setFilterBar(bar);
    connect(B_APPLY, &QPushButton::clicked, this, &Tf_interfaceroom::apply);
    setColumns(
        {{QStringLiteral("LOCKNO"), QT_TRANSLATE_NOOP("Tf_interfaceroom", "门锁软件房号")},
         {QStringLiteral("PMSNO"), QT_TRANSLATE_NOOP("Tf_interfaceroom", "酒店软件房号"), {}, true, 6}});
    retranslatePanel();
}

void Tf_interfaceroom::retranslatePanel()
{
    // B_APPLY is null until the constructor has built the bar, so an earlier call does nothing.
    if (!B_APPLY)
        return;
    m_before->setText(tr("酒店软件房号用门锁软件房号后"));
    m_after->setText(tr("位表示"));
    B_APPLY->setText(tr("应用"));
}

QString Tf_interfaceroom::selectSql() const
{
    return QStringLiteral("SELECT LOCKNO,PMSNO FROM Room WHERE LOCKKIND=1 AND LOCKID NOT IN "
                          "(SELECT PARENT FROM Room) ORDER BY LOCKNO");
}

bool Tf_interfaceroom::postRow(const QSqlRecord& record, const QString& field, const QVariant& value)
{
    // Any other column is reported as not posted, so LOCKNO is never written from the grid.
    if (field.compare(QStringLiteral("PMSNO"), Qt::CaseInsensitive) != 0)
        return false;
    // Written only while the row still holds what was read (another station may have
    // changed it meanwhile).
    const QVariant lockNo = record.value(QStringLiteral("LOCKNO"));
    const QVariant before = record.value(QStringLiteral("PMSNO"));
    const QString text = value.toString().trimmed();
    // A NULL PMSNO never matches with '=', so the null case needs its own IS NULL statement.
    const bool ok =
        before.isNull()
            ? MYDATA->ExecSql(QStringLiteral("UPDATE Room SET PMSNO=? WHERE LOCKNO=? AND PMSNO IS NULL"),
                              {text, lockNo})
            : MYDATA->ExecSql(QStringLiteral("UPDATE Room SET PMSNO=? WHERE LOCKNO=? AND PMSNO=?"),
                              {text, lockNo, before});
    // Exactly one row must change; zero rows means the room was altered or removed since it was
    // read.
    return ok && MYDATA->RowsAffected() == 1;
}

void Tf_interfaceroom::apply()
{
    // Refused while a grid edit is open.
    if (isEditing())
        return;
    const int n = CB_LENGTH->currentData().toInt();
    // Every lock of the Room table, offices, meeting rooms and parent locks included.
    if (!MYDATA->ExecSql(QStringLiteral("UPDATE Room SET PMSNO=%1")
                             .arg(SqlRight(QStringLiteral("LOCKNO"), qBound(3, n, 6))))) {
        MsgBox::error(UpdateErrorText(), this);
        return;
    }
    // Reloads so that the grid shows the rewritten numbers.
    reload();
}
