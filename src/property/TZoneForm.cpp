/*
 * Shared editing panel for zone registers: a code, a name and a member list. Every table name,
 * column and message comes from the ZoneRegister that the subclass returns from zone(). The grid
 * reads the zone table ordered by code, and its member column is filled from m_memberTexts, which
 * refreshLookups loads in one query. loadForEdit keeps the row's values in m_original and builds
 * the member list through MemberValues and the subclass's entriesFor. saveRow validates the panel
 * and hands storeRow a RegisterRow that carries the member table and the list's keys. Adding and
 * choosing members is left to the subclass through the list's two signals.
 */
#include "property/TZoneForm.h"

#include "common/MsgBox.h"
#include "data/Database.h"
#include "property/MemberParsers.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// zone() is pure virtual and cannot be dispatched while this base is being built, so the derived
// constructor must call setZoneColumns and retranslatePanel itself once this one returns.
TZoneForm::TZoneForm(const char* context, const char* title, const TMemberList::Captions& captions,
                     int fieldLength, bool sorted, QWidget* parent)
    : TRegisterForm(context, title, 0, parent)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    ED_CODE = new QLineEdit(panel);
    ED_CODE->setObjectName(QStringLiteral("ED_CODE"));
    ED_CODE->setMaxLength(4);
    ED_NAME = new QLineEdit(panel);
    ED_NAME->setObjectName(QStringLiteral("ED_NAME"));
    ED_NAME->setMaxLength(30);
    m_group = new QGroupBox(panel);
    m_members = new TMemberList(captions, fieldLength, sorted, m_group);
    auto* gl = new QVBoxLayout(m_group);
    gl->addWidget(m_members);
    auto* form = new QFormLayout(panel);
    for (auto& l : m_labels)
        l = new QLabel(panel);
    form->addRow(m_labels[0], ED_CODE);
    form->addRow(m_labels[1], ED_NAME);
    form->addRow(m_group);
    bindControl(ED_CODE);
    bindControl(ED_NAME);
    bindControl(m_members);
    // The list only signals; the subclass's addMembers gets the typed text and chooseMembers opens
    // its own picker.
    connect(m_members, &TMemberList::addRequested, this, [this](const QString& text) { addMembers(text); });
    connect(m_members, &TMemberList::chooseRequested, this, [this] { chooseMembers(); });
    setEditPanel(panel);
}

void TZoneForm::retranslatePanel()
{
    // m_labels starts as nulls, so a call that arrives before the constructor has made the labels
    // does nothing.
    if (!m_labels[0])
        return;
    m_labels[0]->setText(tr("代    码："));
    m_labels[1]->setText(tr("名    称："));
    m_group->setTitle(tr_(zone().memberCaption));
}

void TZoneForm::pageChanged(int)
{
    setZoneColumns();
    retranslatePanel();
}

void TZoneForm::setZoneColumns()
{
    const ZoneRegister& z = zone();
    setColumns({{QStringLiteral("CODE"), QT_TRANSLATE_NOOP("TZoneForm", "代码")},
                {QStringLiteral("NAME"), z.nameCaption},
                {QLatin1String(z.keyColumn), z.memberCaption, [this](const QVariant& v) {
                     // The key is trimmed and upper-cased before the lookup, so a stored "ab "
                     // finds an entry kept under "AB"; a zone with no entry in m_memberTexts shows
                     // an empty cell.
                     return m_memberTexts.value(v.toString().trimmed().toUpper());
                 }}});
}

QString TZoneForm::selectSql() const
{
    return QStringLiteral("SELECT * FROM %1 ORDER BY CODE").arg(QLatin1String(zone().table));
}

void TZoneForm::refreshLookups()
{
    // Every zone's members from one query, not one per row.
    if (!MemberTexts(QLatin1String(zone().memberTextSql), &m_memberTexts))
        MsgBox::error(QueryErrorText(), this);
}

void TZoneForm::prepareInsert()
{
    // An empty m_original together with key 0 in saveRow is what marks the row as new.
    m_original.clear();
    ED_CODE->clear();
    ED_NAME->clear();
    m_members->clear();
}

void TZoneForm::loadForEdit(const QSqlRecord& record)
{
    m_original = recordValues(record);
    ED_CODE->setText(record.value(QStringLiteral("CODE")).toString().trimmed());
    ED_NAME->setText(record.value(QStringLiteral("NAME")).toString().trimmed());
    // The list is emptied first, so a failing query below leaves it empty rather than showing the
    // previous zone's members.
    m_members->clear();
    QVariantList keys;
    QList<TMemberList::Entry> entries;
    // The key column name is upper-cased here as in saveRow, so both read the same entry of
    // m_original.
    if (!MemberValues(zone().members, m_original.value(QString::fromLatin1(zone().keyColumn).toUpper()),
                      &keys)) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    if (entriesFor(keys, &entries))
        m_members->setEntries(entries);
}

void TZoneForm::focusFirstField(bool inserting)
{
    (inserting ? ED_CODE : ED_NAME)->setFocus();
}

void TZoneForm::showRefusal(const MemberParse& parse)
{
    // There is nothing to show when the parse was accepted whole.
    if (parse.ok())
        return;
    if (parse.refusal == MemberParse::OtherBuilding)
        MsgBox::info(MemberRefusalText(parse), this);
    else
        MsgBox::error(MemberRefusalText(parse), this);
}

bool TZoneForm::saveRow(bool inserting, QString* code)
{
    const ZoneRegister& z = zone();
    const QString newCode = ED_CODE->text().trimmed();
    if (newCode.isEmpty())
        return refuse(tr("请输入代码！"), ED_CODE);
    const QString name = ED_NAME->text().trimmed();
    if (name.isEmpty())
        return refuse(tr("请输入名称！"), ED_NAME);
    // Checks run in the order code, name, member count, empty list; the first failure refuses and
    // focuses its control. With maxMembers 8, nine members trigger tooManyText, while maxMembers 0
    // skips the check. A null noMembersText lets a zone be saved with no members.
    if (z.maxMembers > 0 && m_members->count() > z.maxMembers)
        return refuse(tr_(z.tooManyText), m_members);
    if (z.noMembersText && m_members->count() == 0)
        return refuse(tr_(z.noMembersText), m_members);
    const QString keyColumn = QString::fromLatin1(z.keyColumn).toUpper();
    RegisterRow row;
    row.table = QLatin1String(z.table);
    row.keyColumn = keyColumn;
    row.idKind = z.idKind;
    // A new row goes in with key 0; an edited one is addressed by its stored key value.
    row.key = inserting ? QVariant(0) : m_original.value(keyColumn);
    row.codeColumn = QStringLiteral("CODE");
    row.original = m_original;
    row.values = {{QStringLiteral("CODE"), newCode}, {QStringLiteral("NAME"), name}};
    row.members = &z.members;
    row.memberValues = m_members->keys();
    // *code is set only after storeRow has succeeded.
    if (!storeRow(row, inserting, tr_(z.fullText), ED_CODE))
        return false;
    *code = newCode;
    return true;
}

bool TZoneForm::mayDelete(const QSqlRecord& record)
{
    // A register without inUseSql has no usage rule, so every zone of it may be deleted.
    if (!zone().inUseSql)
        return true;
    return unusedBy(QLatin1String(zone().inUseSql), record.value(QLatin1String(zone().keyColumn)));
}

bool TZoneForm::deleteRow(const QSqlRecord& record)
{
    // The zone's member table is passed along so its rows are removed with the zone.
    if (!DeleteRegisterRow(tableName(), keyField(), record.value(keyField()), {&zone().members})) {
        MsgBox::error(DeleteErrorText(), this);
        return false;
    }
    return true;
}
