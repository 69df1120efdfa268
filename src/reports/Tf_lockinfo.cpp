/*
 * Lists Room rows with their floor, room type and department names as a query form with four
 * optional filters. Each filter is a check box that enables its combo box, and addConditions adds
 * an equality on the matching Room column for each ticked filter that has a chosen entry. Kind
 * choices come from RoomKindItems and are rebuilt in retranslateFilters. Floor, room type and
 * department choices are read from the database in reloadChoices, on each show and whenever a
 * DataChanged message reports those tables changed. The four tables below share one filter index
 * from 0 to 3.
 */
#include "reports/Tf_lockinfo.h"

#include "cards/CardVocabulary.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "property/TimeRange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const char* const FilterCaptions[] = {
    QT_TRANSLATE_NOOP("Tf_lockinfo", "类型"), QT_TRANSLATE_NOOP("Tf_lockinfo", "楼层"),
    QT_TRANSLATE_NOOP("Tf_lockinfo", "客房类型"), QT_TRANSLATE_NOOP("Tf_lockinfo", "所属部门")};
const char* const FilterNames[][2] = {{"CK_KIND", "CB_KIND"},
                                      {"CK_FLOOR", "CB_FLOOR"},
                                      {"CK_ROOMTYPE", "CB_ROOMTYPE"},
                                      {"CK_DEPART", "CB_DEPART"}};
// The stored column each filter compares with the chosen code.
const char* const FilterFields[] = {"Room.LOCKKIND", "Room.FLOOR", "Room.ROOMTYPE", "Room.DEPARTMENT"};
// The lookups of the choices: (id, name) in name order.
const char* const ChoiceLookups[] = {nullptr, "SELECT FLOORID,NAME FROM Floor ORDER BY FLOOR,FLOORID",
                                     "SELECT TYPEID,NAME FROM RoomType ORDER BY TYPEID",
                                     "SELECT ZONEID,NAME FROM Department ORDER BY ZONEID"};

// The display value is the joined name column shown, trimmed. The sort key is field without its
// last four characters, so "ROOMTYPE_STR" sorts by ROOMTYPE, the stored id.
QueryColumn textColumn(const char* field, const char* caption, const char* shown)
{
    const QString name = QLatin1String(shown);
    return QueryColumn::calculated(
        QLatin1String(field), caption,
        [name](const QSqlRecord& r) { return r.value(name).toString().trimmed(); },
        QString::fromLatin1(field).chopped(4));
}

// Refills combo from sql, storing each id as item data, then reselects the entry whose id was
// current before. If that id is gone the first entry is taken, and an empty list, also after a
// failed query, gives index -1. Returns whether the query ran.
bool fillChoice(QComboBox* combo, const char* sql)
{
    const QVariant current = combo->currentData();
    combo->clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    const bool ok = MYDATA->Run(q, QLatin1String(sql), {});
    while (ok && q.next())
        combo->addItem(q.value(1).toString().trimmed(), q.value(0).toInt());
    const int at = combo->findData(current);
    combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
    return ok;
}
} // namespace

QueryColumn TimeRangeColumn(const char* field, const char* caption)
{
    const QString stored = QLatin1String(field);
    return QueryColumn::calculated(
        stored + QStringLiteral("_STR"), caption,
        [stored](const QSqlRecord& r) { return TimeRangeText(r.value(stored).toInt()); }, stored);
}

Tf_lockinfo::Tf_lockinfo(QWidget* parent)
    : TQueryForm("Tf_lockinfo", QT_TRANSLATE_NOOP("Tf_lockinfo", "门锁查询"), parent)
{
    // Rooms whose floor, room type or department row is gone are still listed.
    setStatement(QStringLiteral("SELECT Room.*,Floor.NAME AS NAME,RoomType.NAME AS ROOMTYPE_NAME,"
                                "Department.NAME AS DEPARTMENT_NAME FROM Room "
                                "LEFT JOIN Floor ON Room.FLOOR=Floor.FLOORID "
                                "LEFT JOIN RoomType ON Room.ROOMTYPE=RoomType.TYPEID "
                                "LEFT JOIN Department ON Room.DEPARTMENT=Department.ZONEID"),
                 QStringLiteral("Room.LOCKID>=0"));
    setDefaultOrder(QStringLiteral("LOCKNO"));
    // The filters are created in FilterNames order, so m_checks and m_choices use the same index
    // as every table above.
    for (int i = 0; i < 4; ++i) {
        auto* check = new QCheckBox(this);
        check->setObjectName(QLatin1String(FilterNames[i][0]));
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(FilterNames[i][1]));
        combo->setMinimumContentsLength(8);
        // Disabled until its check box is ticked; the toggled connection keeps the two in step.
        combo->setEnabled(false);
        connect(check, &QCheckBox::toggled, combo, &QWidget::setEnabled);
        addFilterPair(check, combo);
        m_checks << check;
        m_choices << combo;
    }
    setColumns({QueryColumn::stored(QStringLiteral("LOCKNO"), QT_TRANSLATE_NOOP("Tf_lockinfo", "房号")),
                QueryColumn::stored(QStringLiteral("LOCKNAME"), QT_TRANSLATE_NOOP("Tf_lockinfo", "名称")),
                QueryColumn::stored(QStringLiteral("NAME"), QT_TRANSLATE_NOOP("Tf_lockinfo", "楼层")),
                textColumn("ROOMTYPE_STR", QT_TRANSLATE_NOOP("Tf_lockinfo", "客房类型"), "ROOMTYPE_NAME"),
                textColumn("DEPARTMENT_STR", QT_TRANSLATE_NOOP("Tf_lockinfo", "部门"), "DEPARTMENT_NAME"),
                TimeRangeColumn("AUTOOPENTIME", QT_TRANSLATE_NOOP("Tf_lockinfo", "自动常开")),
                TimeRangeColumn("OPENTIME", QT_TRANSLATE_NOOP("Tf_lockinfo", "开放时间")),
                TimeRangeColumn("DISABLETIME", QT_TRANSLATE_NOOP("Tf_lockinfo", "禁用时间"))});
    // Fills the captions and the kind choices, which are not read from the database.
    retranslateFilters();
}

void Tf_lockinfo::formShow()
{
    for (QCheckBox* c : m_checks)
        c->setChecked(false);
    // The reload keeps earlier choices, but the loop below then puts every non-empty choice back
    // on its first entry, so each show starts with all filters unticked at their first item.
    reloadChoices();
    for (QComboBox* c : m_choices)
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

void Tf_lockinfo::reloadChoices()
{
    bool ok = true;
    for (int i = 1; i < 4; ++i)
        ok = fillChoice(m_choices.at(i), ChoiceLookups[i]) && ok;
    if (!ok)
        MsgBox::error(QueryErrorText(), this);
}

void Tf_lockinfo::addConditions(QueryConditions& c) const
{
    for (int i = 0; i < 4; ++i)
        if (m_checks.at(i)->isChecked() && m_choices.at(i)->currentIndex() >= 0)
            c.add(QLatin1String(FilterFields[i]) + QStringLiteral("=?"),
                  {m_choices.at(i)->currentData().toInt()});
}

bool Tf_lockinfo::event(QEvent* e)
{
    // Every DataChanged message is taken here and not passed on. Only floor, room-type and
    // department changes reload the choices, keeping the current selections.
    if (e->type() == Msg::DataChanged) {
        const int code = int(static_cast<WindowMessage*>(e)->wParam);
        if (code == Msg::FloorsChanged || code == Msg::FloorsGenerated || code == Msg::RoomTypesChanged ||
            code == Msg::DepartmentsChanged)
            reloadChoices();
        return true;
    }
    return TQueryForm::event(e);
}

ReportDef Tf_lockinfo::reportDef() const
{
    ReportDef d;
    d.title = tr("门锁数据报表");
    // Keys are the grid column names, so room type and department print their trimmed joined
    // names.
    d.columns = {{QStringLiteral("LOCKNO"), tr("门锁编号")},
                 {QStringLiteral("LOCKNAME"), tr("门锁名称")},
                 {QStringLiteral("NAME"), tr("楼层")},
                 {QStringLiteral("ROOMTYPE_STR"), tr("客房类型")},
                 {QStringLiteral("DEPARTMENT_STR"), tr("部门")},
                 {QStringLiteral("AUTOOPENTIME_STR"), tr("自动常开")},
                 {QStringLiteral("OPENTIME_STR"), tr("开放时段")},
                 {QStringLiteral("DISABLETIME_STR"), tr("禁用时段")}};
    d.summaryCaption = tr("记录统计：");
    d.orientation = QPageLayout::Landscape;
    return d;
}

void Tf_lockinfo::retranslateFilters()
{
    for (int i = 0; i < 4; ++i) {
        m_checks.at(i)->setText(tr(FilterCaptions[i]));
        m_choices.at(i)->setAccessibleName(m_checks.at(i)->text());
    }
    // Lock kinds by code; their labels follow the language.
    QComboBox* kinds = m_choices.at(0);
    const int at = kinds->currentIndex();
    kinds->clear();
    for (const CodeLabel& k : RoomKindItems())
        kinds->addItem(k.label, k.code);
    // Keeps the position, not the code. The kinds are rebuilt in the same order, so index at
    // points to the same kind in the new language; with no previous choice the first kind is
    // taken.
    kinds->setCurrentIndex(at >= 0 ? at : 0);
}
