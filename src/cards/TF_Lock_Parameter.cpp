/*
 * Builds the "功能参数" form in code, with no designer file. One check per card type drives the NOFLAG
 * and UNLOCKFLAG columns of CardRight, and four hidden checks drive the record columns of
 * LockPara. The constructor loads them at once through FormShow, which runs under m_loading so the
 * loaded values do not enable Apply. Any toggle after that enables Apply through Changed. OK and
 * Apply both go through SaveParameters: OK closes only when the save succeeds, and Apply then
 * turns itself off.
 */
#include "cards/TF_Lock_Parameter.h"

#include "cards/CardVocabulary.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Card types of each group, in the order the checks stand.
const QList<int> NoFlagTypes = {4, 6, 8, 5};
// NoFlagTypes is a subset of this list, so FormShow and SaveParameters walk UnlockTypes and look
// in m_noFlag only when the type is there; type 9 gets an unlock check only.
const QList<int> UnlockTypes = {4, 5, 6, 8, 9};
// LIFTFLAG of a CardRight row that has to be created (same as the default rows).
int defaultLiftFlag(int type)
{
    // Used only when SaveParameters has to insert a missing row: type 9 gets 5, every other type
    // 7.
    return type == 9 ? 5 : 7;
}
} // namespace

TF_Lock_Parameter::TF_Lock_Parameter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Lock_Parameter"));
    setModal(true);
    GB_NOFLAG = new QGroupBox(this);
    GB_NOFLAG->setObjectName(QStringLiteral("GB_NOFLAG"));
    GB_UNLOCKFLAG = new QGroupBox(this);
    GB_UNLOCKFLAG->setObjectName(QStringLiteral("GB_UNLOCKFLAG"));
    GB_RECORD = new QGroupBox(this);
    GB_RECORD->setObjectName(QStringLiteral("GB_RECORD"));
    auto* nl = new QHBoxLayout(GB_NOFLAG);
    for (int type : NoFlagTypes) {
        auto* c = new QCheckBox(GB_NOFLAG);
        c->setObjectName(QStringLiteral("CK_NOFLAG%1").arg(type));
        nl->addWidget(c);
        // The maps are keyed by card type, so the lookups in FormShow, SaveParameters and
        // retranslateUi find the right check whatever its place in the row.
        m_noFlag.insert(type, c);
    }
    auto* ul = new QHBoxLayout(GB_UNLOCKFLAG);
    for (int type : UnlockTypes) {
        auto* c = new QCheckBox(GB_UNLOCKFLAG);
        c->setObjectName(QStringLiteral("CK_UNLOCKFLAG%1").arg(type));
        ul->addWidget(c);
        m_unlockFlag.insert(type, c);
    }
    auto* rl = new QHBoxLayout(GB_RECORD);
    auto record = [&](const char* column) {
        auto* c = new QCheckBox(QLatin1String(column), GB_RECORD);
        // The label is the column name itself, so retranslateUi leaves these checks alone; the
        // object name becomes e.g. "CK_ZKKRECORD".
        c->setObjectName(QStringLiteral("CK_%1").arg(QLatin1String(column)));
        rl->addWidget(c);
        return c;
    };
    CK_ZKKRECORD = record("ZKKRECORD");
    CK_QJKRECORD = record("QJKRECORD");
    CK_ZYKRECORD = record("ZYKRECORD");
    CK_LCKRECORD = record("LCKRECORD");
    // The record checks stay hidden but are still loaded and written back, so a save keeps their
    // stored values.
    GB_RECORD->hide();

    B_OK = new QPushButton(this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    B_APPLY = new QPushButton(this);
    B_APPLY->setObjectName(QStringLiteral("B_APPLY"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_CANCEL);
    buttons->addWidget(B_APPLY);
    auto* main = new QVBoxLayout(this);
    main->addWidget(GB_NOFLAG);
    main->addWidget(GB_UNLOCKFLAG);
    main->addWidget(GB_RECORD);
    main->addLayout(buttons);

    connect(B_OK, &QPushButton::clicked, this, &TF_Lock_Parameter::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &TF_Lock_Parameter::reject);
    connect(B_APPLY, &QPushButton::clicked, this, &TF_Lock_Parameter::B_APPLYClick);
    // Runs after every check exists, the hidden record checks included, so each toggle reaches
    // Changed.
    for (QCheckBox* c : findChildren<QCheckBox*>())
        connect(c, &QCheckBox::toggled, this, &TF_Lock_Parameter::Changed);

    retranslateUi();
    // Loading happens at construction, so the dialog shows the database state as it was when it
    // was created.
    FormShow();
}

void TF_Lock_Parameter::retranslateUi()
{
    setWindowTitle(tr("功能参数"));
    GB_NOFLAG->setTitle(tr("设置常开"));
    GB_UNLOCKFLAG->setTitle(tr("开反锁"));
    for (auto it = m_noFlag.cbegin(); it != m_noFlag.cend(); ++it)
        it.value()->setText(CardTypeName(it.key()));
    for (auto it = m_unlockFlag.cbegin(); it != m_unlockFlag.cend(); ++it)
        it.value()->setText(CardTypeName(it.key()));
    B_OK->setText(tr("确定"));
    B_CANCEL->setText(tr("取消"));
    B_APPLY->setText(tr("应用(&A)"));
}

void TF_Lock_Parameter::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

void TF_Lock_Parameter::FormShow()
{
    // Keeps the setChecked calls below, which emit toggled, from enabling Apply.
    m_loading = true;
    TMYDATA* db = MYDATA;
    bool failed = false;
    for (int type : UnlockTypes) {
        // A negative count marks a failed query; the loop still sets every check and reports once
        // at the end. Only the first matching row is read, and no row leaves both checks off.
        const int rows = db->OpenTmp(QStringLiteral("SELECT * FROM CardRight WHERE CARDTYPE=?"), {type});
        failed |= rows < 0;
        const bool found = rows > 0;
        m_unlockFlag[type]->setChecked(found && db->QTMP.toInt(QStringLiteral("UNLOCKFLAG")) != 0);
        if (m_noFlag.contains(type))
            m_noFlag[type]->setChecked(found && db->QTMP.toInt(QStringLiteral("NOFLAG")) != 0);
        // Closed each round so the next OpenTmp starts on a closed QTMP.
        db->QTMP.close();
    }
    if (db->OpenQuery(db->q_lockpara, QStringLiteral("SELECT * FROM LockPara")) < 0)
        failed = true;
    const Dataset& l = db->q_lockpara;
    CK_ZKKRECORD->setChecked(l.toInt(QStringLiteral("ZKKRECORD")) != 0);
    CK_QJKRECORD->setChecked(l.toInt(QStringLiteral("QJKRECORD")) != 0);
    CK_ZYKRECORD->setChecked(l.toInt(QStringLiteral("ZYKRECORD")) != 0);
    CK_LCKRECORD->setChecked(l.toInt(QStringLiteral("LCKRECORD")) != 0);
    // One message for any number of failed queries, shown after every check has been set.
    if (failed)
        MsgBox::error(QueryErrorText(), this);
    // Done last so the load leaves Apply off even though the toggles fired Changed.
    B_APPLY->setEnabled(false);
    m_loading = false;
}

void TF_Lock_Parameter::Changed()
{
    if (!m_loading)
        B_APPLY->setEnabled(true);
}

void TF_Lock_Parameter::B_OKClick()
{
    if (SaveParameters())
        accept();
}

void TF_Lock_Parameter::B_APPLYClick()
{
    if (SaveParameters())
        B_APPLY->setEnabled(false);
}

bool TF_Lock_Parameter::SaveParameters()
{
    TMYDATA* db = MYDATA;
    auto flag = [](const QCheckBox* c) { return c->isChecked() ? 1 : 0; };
    bool ok = false;
    {
        // The record flags and every card type's rights change together or not at all.
        Transaction t(db);
        ok =
            t.ok() &&
            db->ExecSql(QStringLiteral("UPDATE LockPara SET ZKKRECORD=?,QJKRECORD=?,ZYKRECORD=?,LCKRECORD=?"),
                        {flag(CK_ZKKRECORD), flag(CK_QJKRECORD), flag(CK_ZYKRECORD), flag(CK_LCKRECORD)});
        for (int type : UnlockTypes) {
            // After the first failure no further type is touched and the commit is skipped.
            if (!ok)
                break;
            const int unlock = flag(m_unlockFlag[type]);
            // Type 9 updates only UNLOCKFLAG. When an update hits no row, the insert writes NOFLAG
            // 0 for types without a check and defaultLiftFlag; a missing type 9 row becomes (9,
            // unlock, 0, 5).
            if (m_noFlag.contains(type))
                ok =
                    db->ExecSql(QStringLiteral("UPDATE CardRight SET UNLOCKFLAG=?,NOFLAG=? WHERE CARDTYPE=?"),
                                {unlock, flag(m_noFlag[type]), type});
            else
                ok = db->ExecSql(QStringLiteral("UPDATE CardRight SET UNLOCKFLAG=? WHERE CARDTYPE=?"),
                                 {unlock, type});
            // A missing row would silently drop the setting: create it.
            if (ok && db->RowsAffected() == 0)
                ok = db->ExecSql(
                    QStringLiteral(
                        "INSERT INTO CardRight (CARDTYPE,UNLOCKFLAG,NOFLAG,LIFTFLAG) VALUES (?,?,?,?)"),
                    {type, unlock, m_noFlag.contains(type) ? flag(m_noFlag[type]) : 0,
                     defaultLiftFlag(type)});
        }
        ok = ok && t.commit();
    }
    // On failure the dialog stays open and Apply stays enabled, so the operator can retry.
    if (!ok) {
        MsgBox::error(UpdateErrorText(), this);
        return false;
    }
    // Reopened so q_lockpara holds the values just saved before the change notice goes out; its
    // result is not checked.
    db->OpenQuery(db->q_lockpara, QStringLiteral("SELECT * FROM LockPara"));
    PostDataChanged(Msg::ParametersSaved);
    return true;
}
