/*
 * Lists the CommonDoor passages as a query form. The constructor sets the statement, the default
 * order and the columns, turning flag and mode fields into text through calculated columns.
 * reportDef names the same columns for the landscape printed report, using the calculated _STR
 * names. Time ranges use TimeRangeColumn from the lock query.
 */
#include "reports/Tf_doorinfo.h"

#include "cards/CardVocabulary.h"
#include "reports/Tf_lockinfo.h"

#include <QSqlRecord>

Tf_doorinfo::Tf_doorinfo(QWidget* parent)
    : TQueryForm("Tf_doorinfo", QT_TRANSLATE_NOOP("Tf_doorinfo", "通道查询"), parent)
{
    // The second argument is a base condition kept with the statement, so rows with a negative
    // DOORID are left out.
    setStatement(QStringLiteral("SELECT * FROM CommonDoor"), QStringLiteral("DOORID>=0"));
    setDefaultOrder(QStringLiteral("CODE"));
    // Builds a column named field + "_STR" that shows yes for a nonzero stored value and no for
    // zero. The stored field stays its sort key, so DEFAULTFLAG gives DEFAULTFLAG_STR sorted by
    // DEFAULTFLAG.
    const auto yesNo = [](const char* field, const char* caption) {
        const QString stored = QLatin1String(field);
        return QueryColumn::calculated(
            stored + QStringLiteral("_STR"), caption,
            [stored](const QSqlRecord& r) { return YesNoText(r.value(stored).toInt() != 0); }, stored);
    };
    // Same shape as yesNo, but the stored integer is shown through DoorModeName.
    const auto doorMode = [](const char* field, const char* caption) {
        const QString stored = QLatin1String(field);
        return QueryColumn::calculated(
            stored + QStringLiteral("_STR"), caption,
            [stored](const QSqlRecord& r) { return DoorModeName(r.value(stored).toInt()); }, stored);
    };
    setColumns({QueryColumn::stored(QStringLiteral("CODE"), QT_TRANSLATE_NOOP("Tf_doorinfo", "代码")),
                QueryColumn::stored(QStringLiteral("NAME"), QT_TRANSLATE_NOOP("Tf_doorinfo", "名称")),
                QueryColumn::stored(QStringLiteral("DOORS"), QT_TRANSLATE_NOOP("Tf_doorinfo", "门数")),
                yesNo("DEFAULTFLAG", QT_TRANSLATE_NOOP("Tf_doorinfo", "默认授权")),
                yesNo("GUESTDISABLE", QT_TRANSLATE_NOOP("Tf_doorinfo", "禁止客人卡使用")),
                doorMode("FIREFLAG", QT_TRANSLATE_NOOP("Tf_doorinfo", "消防信号")),
                doorMode("DETECTFLAG", QT_TRANSLATE_NOOP("Tf_doorinfo", "门磁信号")),
                TimeRangeColumn("AUTOOPENTIME", QT_TRANSLATE_NOOP("Tf_doorinfo", "自动常开")),
                TimeRangeColumn("OPENTIME", QT_TRANSLATE_NOOP("Tf_doorinfo", "开放时间")),
                TimeRangeColumn("DISABLETIME", QT_TRANSLATE_NOOP("Tf_doorinfo", "禁用时间"))});
}

ReportDef Tf_doorinfo::reportDef() const
{
    ReportDef d;
    d.title = tr("通道数据报表");
    // Each key must match a grid column name, so the flags and time ranges appear under their
    // calculated _STR names, not the stored fields.
    d.columns = {{QStringLiteral("CODE"), tr("代码")},
                 {QStringLiteral("NAME"), tr("名称")},
                 {QStringLiteral("DOORS"), tr("门数")},
                 {QStringLiteral("DEFAULTFLAG_STR"), tr("默认授权")},
                 {QStringLiteral("GUESTDISABLE_STR"), tr("禁止客人卡")},
                 {QStringLiteral("FIREFLAG_STR"), tr("消防信号")},
                 {QStringLiteral("DETECTFLAG_STR"), tr("门磁信号")},
                 {QStringLiteral("AUTOOPENTIME_STR"), tr("自动常开")},
                 {QStringLiteral("OPENTIME_STR"), tr("开放时段")},
                 {QStringLiteral("DISABLETIME_STR"), tr("禁用时段")}};
    d.summaryCaption = tr("记录统计：");
    d.orientation = QPageLayout::Landscape;
    return d;
}
