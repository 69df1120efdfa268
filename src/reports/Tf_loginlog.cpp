/*
 * Lists USERLOGIN rows, which the login code writes at login and stamps at logout, filtered by
 * user name and login-time range, and runs the query when shown. formShow presets the range from
 * SysPara.QUERYLOGINLOGDAYS and ticks it. addConditions turns the name and the range into query
 * conditions.
 */
#include "reports/Tf_loginlog.h"

#include "common/Clock.h"
#include "data/Database.h"

#include <QLineEdit>

Tf_loginlog::Tf_loginlog(QWidget* parent)
    : TQueryForm("Tf_loginlog", QT_TRANSLATE_NOOP("Tf_loginlog", "登录日志"), parent)
{
    // Rows with JOBID 0 or less are left out. StartLoginRecord writes no row when its counter
    // gives 0.
    setStatement(QStringLiteral("SELECT * FROM USERLOGIN"), QStringLiteral("JOBID>0"));
    ED_USERNAME = addTextFilter(QT_TRANSLATE_NOOP("Tf_loginlog", "用户名"), "ED_USERNAME");
    DT_LOGIN = addDateRange(QT_TRANSLATE_NOOP("Tf_loginlog", "登录时间从"), true, "CK_LOGINTIME");
    setColumns(
        {QueryColumn::stored(QStringLiteral("JOBID"), QT_TRANSLATE_NOOP("Tf_loginlog", "流水号")),
         QueryColumn::stored(QStringLiteral("USERNAME"), QT_TRANSLATE_NOOP("Tf_loginlog", "用户名")),
         QueryColumn::stored(QStringLiteral("FULLNAME"), QT_TRANSLATE_NOOP("Tf_loginlog", "全名")),
         QueryColumn::stored(QStringLiteral("HOSTNAME"), QT_TRANSLATE_NOOP("Tf_loginlog", "工作站")),
         QueryColumn::stored(QStringLiteral("WINUSER"), QT_TRANSLATE_NOOP("Tf_loginlog", "操作系统用户")),
         QueryColumn::stored(QStringLiteral("INTIME"), QT_TRANSLATE_NOOP("Tf_loginlog", "登录时间")),
         QueryColumn::stored(QStringLiteral("OUTTIME"), QT_TRANSLATE_NOOP("Tf_loginlog", "退出时间"))});
    setQueryOnShow(true);
}

void Tf_loginlog::formShow()
{
    // QUERYLOGINLOGDAYS days back including today; 0 (or unreadable) shows today only.
    const int days = MYDATA->Scalar(QStringLiteral("SELECT QUERYLOGINLOGDAYS FROM SysPara")).toInt();
    const QDate today = Clock::now().date();
    // With days 7 and today the 10th, the range runs from the 4th to the 10th, since today minus
    // days - 1 gives exactly days dates.
    DT_LOGIN->setDates(days > 0 ? today.addDays(-(days - 1)) : today, today);
    DT_LOGIN->setChecked(true);
}

void Tf_loginlog::addConditions(QueryConditions& c) const
{
    const QString user = ED_USERNAME->text().trimmed();
    // An empty or blank name adds no condition, so every user is listed.
    if (!user.isEmpty())
        c.addTextNoCase(QStringLiteral("USERNAME"), user);
    // The range is compared with the login time, not the logout time.
    DT_LOGIN->apply(c, QStringLiteral("INTIME"));
}

ReportDef Tf_loginlog::TR_LOGIN()
{
    ReportDef d;
    d.title = tr("操作员登录日志");
    d.columns = {{QStringLiteral("JOBID"), tr("流水号")},         {QStringLiteral("USERNAME"), tr("用户名")},
                 {QStringLiteral("FULLNAME"), tr("全名")},        {QStringLiteral("HOSTNAME"), tr("工作站")},
                 {QStringLiteral("WINUSER"), tr("操作系统用户")}, {QStringLiteral("INTIME"), tr("登录时间")},
                 {QStringLiteral("OUTTIME"), tr("退出时间")}};
    d.summaryCaption = tr("记录统计：");
    d.orientation = QPageLayout::Landscape;
    d.fullName = true;
    return d;
}
