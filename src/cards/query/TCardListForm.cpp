/*
 * Builds the card-list query form: the filter widgets feed addConditions, beforeOpen primes a
 * details cache for the query, and cardColumn turns stored codes and per-card details into column
 * text. The card-type pair always exists. The status pair and the erase-date range exist only when
 * the constructor asks for them, so every later use checks them for null. formShow resets the
 * filters to their defaults, and retranslateFilters rewrites every label and refills the combos
 * without losing their selection. Details for the rooms, doors and lift columns are read lazily,
 * one piece of visible rows at a time.
 */
#include "cards/query/TCardListForm.h"

#include "common/Clock.h"
#include "common/FlowLayout.h"
#include "common/MsgBox.h"
#include "data/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {
// Rows read ahead of the first row shown when a cell asks for a card not read yet.
constexpr int DetailPiece = 200;

// Refills a combo from code/label pairs and reselects the entry whose code was current before.
// When the old code is not among the new items, the combo keeps whatever selection Qt gave it
// while the items were added.
void fillCodes(QComboBox* combo, const CodeLabels& items)
{
    // Read before clear(), which empties the combo and loses its current data.
    const QVariant current = combo->currentData();
    combo->clear();
    for (const CodeLabel& i : items)
        combo->addItem(i.label, i.code);
    const int at = combo->findData(current);
    if (at >= 0)
        combo->setCurrentIndex(at);
}
} // namespace

// withStatus and withErase decide whether the status pair and the erase range are created; when
// they are not, ck_status, cb_status and DT_ERASE_TIME keep their null defaults.
TCardListForm::TCardListForm(const char* context, const char* title, bool withStatus, bool withErase,
                             QWidget* parent)
    : TQueryForm(context, title, parent)
{
    setDefaultOrder(QStringLiteral("CARDNO"));
    ck_cardtype = new QCheckBox(this);
    ck_cardtype->setObjectName(QStringLiteral("ck_cardtype"));
    cb_cardtype = new QComboBox(this);
    cb_cardtype->setObjectName(QStringLiteral("cb_cardtype"));
    addFilterPair(ck_cardtype, cb_cardtype);
    // Each check box enables its own combo, so a combo can only be changed while its filter
    // counts.
    connect(ck_cardtype, &QCheckBox::toggled, this, &TCardListForm::refreshEnabled);
    if (withStatus) {
        ck_status = new QCheckBox(this);
        ck_status->setObjectName(QStringLiteral("ck_status"));
        cb_status = new QComboBox(this);
        cb_status->setObjectName(QStringLiteral("cb_status"));
        addFilterPair(ck_status, cb_status);
        connect(ck_status, &QCheckBox::toggled, this, &TCardListForm::refreshEnabled);
    }
    // Its text is set by retranslateFilters from conditionsLinkText, and activating the link
    // toggles the panel.
    lb_query = new QLabel(this);
    lb_query->setObjectName(QStringLiteral("lb_query"));
    lb_query->setTextFormat(Qt::RichText);
    connect(lb_query, &QLabel::linkActivated, this, &TCardListForm::toggleConditions);

    gb_query = new QWidget(this);
    gb_query->setObjectName(QStringLiteral("gb_query"));
    // The further conditions flow into rows of their own under the card type and status.
    auto* l = new TFlowLayout(gb_query);
    l->setContentsMargins(0, 0, 0, 0);
    DT_ISSUE_TIME =
        new TDateRange("TCardListForm", QT_TRANSLATE_NOOP("TCardListForm", "发卡日期从"), gb_query);
    DT_ISSUE_TIME->setObjectName(QStringLiteral("CK_ISSUE_TIME"));
    DT_MODIFY_TIME =
        new TDateRange("TCardListForm", QT_TRANSLATE_NOOP("TCardListForm", "修改日期从"), gb_query);
    DT_MODIFY_TIME->setObjectName(QStringLiteral("ck_modify_time"));
    l->insertWidget(-1, DT_ISSUE_TIME);
    l->insertWidget(-1, DT_MODIFY_TIME);
    if (withErase) {
        DT_ERASE_TIME =
            new TDateRange("TCardListForm", QT_TRANSLATE_NOOP("TCardListForm", "注销日期从"), gb_query);
        DT_ERASE_TIME->setObjectName(QStringLiteral("ck_erase_time"));
        l->insertWidget(-1, DT_ERASE_TIME);
    }
    auto* room = new QWidget(gb_query);
    auto* rl = new QHBoxLayout(room);
    rl->setContentsMargins(0, 0, 0, 0);
    lb_room = new QLabel(room);
    ed_room = new QLineEdit(room);
    ed_room->setObjectName(QStringLiteral("ed_room"));
    // A room number shows whole (six characters and more).
    ed_room->setMinimumWidth(ed_room->fontMetrics().horizontalAdvance(QString(8, QLatin1Char('0'))) + 16);
    ed_room->setMaximumWidth(160);
    // The buddy makes the label's mnemonic move focus to the edit.
    lb_room->setBuddy(ed_room);
    rl->addWidget(lb_room);
    rl->addWidget(ed_room);
    l->insertWidget(-1, room);
    // The link stays on the first row, beside the filters it does not hide.
    addFilterWidget(lb_query);
    addFilterWidget(gb_query);

    // Called here because a virtual call inside a constructor reaches only this class's version.
    // It sets the texts and fills the combos, and refreshEnabled then disables both combos, as
    // their check boxes start unchecked.
    retranslateFilters();
    refreshEnabled();
}

// Maps a field name to a column: the _STR names listed below become calculated columns whose text
// is built from the row, and any other name is shown as stored. Most calculated columns also pass
// the stored field their text comes from. ROOMS_STR, DOORS_STR and LIFT_STR pass none, because
// their text comes from the card's details through detailsOf.
QueryColumn TCardListForm::cardColumn(const QString& field, const char* caption)
{
    using namespace CardQuery;
    const auto stored = [](const char* f) { return QString::fromLatin1(f); };
    if (field == QLatin1String("CARDTYPE_STR"))
        return QueryColumn::calculated(
            field, caption,
            [](const QSqlRecord& r) { return CardTypeName(r.value(QStringLiteral("CARDTYPE")).toInt()); },
            stored("CARDTYPE"));
    if (field == QLatin1String("STATUS_STR"))
        return QueryColumn::calculated(
            field, caption,
            [](const QSqlRecord& r) { return CardStatusName(r.value(QStringLiteral("STATUS")).toInt()); },
            stored("STATUS"));
    if (field == QLatin1String("ROOMS_STR"))
        return QueryColumn::calculated(field, caption,
                                       [this](const QSqlRecord& r) { return roomsText(r, detailsOf(r)); });
    if (field == QLatin1String("BEDNO_STR"))
        return QueryColumn::calculated(
            field, caption,
            [](const QSqlRecord& r) {
                // The same BEDNO is worded by the card's type, so both fields are read.
                return BedNoText(r.value(QStringLiteral("CARDTYPE")).toInt(),
                                 r.value(QStringLiteral("BEDNO")).toInt());
            },
            stored("BEDNO"));
    if (field == QLatin1String("UNLOCKFLAG_STR"))
        return QueryColumn::calculated(field, caption, unlockText, stored("UNLOCKFLAG"));
    if (field == QLatin1String("NOFLAG_STR"))
        return QueryColumn::calculated(field, caption, noFlagText, stored("NOFLAG"));
    if (field == QLatin1String("BREAKFAST_STR"))
        return QueryColumn::calculated(field, caption, breakfastText, stored("BREAKFAST"));
    if (field == QLatin1String("STARTTIME_STR"))
        return QueryColumn::calculated(field, caption, startTimeText, stored("STARTTIME"),
                                       stored("STARTTIME"));
    if (field == QLatin1String("ENDTIME_STR"))
        return QueryColumn::calculated(field, caption, endTimeText, stored("ENDTIME"), stored("ENDTIME"));
    if (field == QLatin1String("DOORS_STR"))
        return QueryColumn::calculated(field, caption,
                                       [this](const QSqlRecord& r) { return doorsText(r, detailsOf(r)); });
    if (field == QLatin1String("LIFT_STR"))
        return QueryColumn::calculated(field, caption,
                                       [this](const QSqlRecord& r) { return liftText(r, detailsOf(r)); });
    if (field == QLatin1String("PARKFLAG_STR"))
        return QueryColumn::calculated(
            field, caption,
            [](const QSqlRecord& r) { return ParkStateName(r.value(QStringLiteral("PARKFLAG")).toInt()); },
            stored("PARKFLAG"));
    return QueryColumn::stored(field, caption);
}

// Returns the cached details, reading them first when card n is not loaded. Example: with row 350
// at the top of the grid and 1000 rows in the model, rows 350 to 549 are read as one piece if n is
// among them. A card asked for from outside that range triggers loadAll for the whole query
// instead.
const CardQuery::Details& TCardListForm::detailsOf(const QSqlRecord& r)
{
    const qint64 n = r.value(QStringLiteral("CARDNO")).toLongLong();
    if (m_details.isLoaded(n))
        return m_details;
    // The grid asks for the rows it shows: read the details of that piece at once. A card
    // outside it (a report or an export reading every row) reads those of the whole query.
    QList<qint64> piece;
    bool inPiece = false;
    // rowAt(0) is -1 when no row lies at the top of the viewport, as in an empty grid, so qMax
    // starts the piece at row 0.
    const int top = qMax(0, grid()->rowAt(0));
    const int rows = model()->rowCount();
    // The bound stops at the model's last row, so a piece near the end is shorter than
    // DetailPiece.
    for (int i = top; i < qMin(rows, top + DetailPiece); ++i) {
        const qint64 c = model()->value(i, QStringLiteral("CARDNO")).toLongLong();
        piece << c;
        inPiece = inPiece || c == n;
    }
    if (inPiece)
        m_details.load(piece);
    else
        m_details.loadAll();
    return m_details;
}

// Resets the filters each time the form is shown: the date ranges are on today and switched off,
// the card type is preselected as Guest but off, the status is preselected as Valid and on, and
// the panel of further conditions is open.
void TCardListForm::formShow()
{
    const QDate today = Clock::now().date();
    for (TDateRange* r : {DT_ISSUE_TIME, DT_MODIFY_TIME, DT_ERASE_TIME})
        if (r) {
            r->setDates(today, today);
            r->setChecked(false);
        }
    // Filled first, so the code selected next is there to find.
    fillCodes(cb_cardtype, CardQuery::CardTypeChoices());
    selectCode(cb_cardtype, CardType::Guest);
    ck_cardtype->setChecked(false);
    if (cb_status) {
        fillCodes(cb_status, CardQuery::CardStatusChoices());
        selectCode(cb_status, CardStatus::Valid);
        ck_status->setChecked(true);
    }
    gb_query->setVisible(true);
    // The panel's visibility decides the link text, so the labels are rewritten. refreshEnabled is
    // called explicitly because setChecked emits toggled only on a change, and an unchanged check
    // would leave its combo as it was.
    retranslateFilters();
    refreshEnabled();
}

// When the code is not found, the current selection stays as it was.
bool TCardListForm::selectCode(QComboBox* combo, int code)
{
    const int at = combo->findData(code);
    if (at >= 0)
        combo->setCurrentIndex(at);
    return at >= 0;
}

// Also connected to each check box's toggled signal. cb_status is null on a form built without
// status.
void TCardListForm::refreshEnabled()
{
    cb_cardtype->setEnabled(ck_cardtype->isChecked());
    if (cb_status)
        cb_status->setEnabled(ck_status->isChecked());
}

// isHidden reflects an explicit hide even while the form itself is not shown, unlike isVisible, so
// the flip works either way. The labels are then rewritten for the new link text.
void TCardListForm::toggleConditions()
{
    gb_query->setVisible(gb_query->isHidden());
    retranslateFilters();
}

QString TCardListForm::conditionsLinkText() const
{
    return gb_query->isHidden() ? tr("更多查询条件>>") : tr("隐藏查询条件<<");
}

// isOpen is checked as well, so a current row left over from a closed query yields an empty
// record.
QSqlRecord TCardListForm::currentRecord() const
{
    const int row = currentRow();
    return isOpen() && row >= 0 ? model()->rowRecord(row) : QSqlRecord();
}

// Adds one condition per active filter. A checked filter counts only with a selected entry, so an
// empty combo adds nothing. Each date range applies itself to its column, and the room number
// counts only when it is not blank after trimming.
void TCardListForm::addConditions(QueryConditions& c) const
{
    if (ck_cardtype->isChecked() && cb_cardtype->currentIndex() >= 0)
        c.add(QStringLiteral("CARDTYPE=?"), {cb_cardtype->currentData().toInt()});
    if (cb_status && ck_status->isChecked() && cb_status->currentIndex() >= 0)
        CardQuery::addStatusCondition(c, cb_status->currentData().toInt());
    DT_ISSUE_TIME->apply(c, QStringLiteral("ISSUETIME"));
    DT_MODIFY_TIME->apply(c, QStringLiteral("MODIFYTIME"));
    if (DT_ERASE_TIME)
        DT_ERASE_TIME->apply(c, QStringLiteral("ERASETIME"));
    const QString room = ed_room->text().trimmed();
    if (!room.isEmpty())
        CardQuery::addRoomCondition(c, room);
}

bool TCardListForm::beforeOpen(const QueryConditions& c)
{
    // Gives the details cache the same WHERE text and arguments as the query about to open, so
    // details read later belong to this query's cards.
    m_details.reset(c.where(), c.args());
    // If the departments cannot be read, the query error is shown and false is returned; the
    // derived forms' beforeOpen passes that result on.
    if (!m_details.loadDepartments()) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    return true;
}

void TCardListForm::retranslateFilters()
{
    ck_cardtype->setText(tr("卡类型"));
    cb_cardtype->setAccessibleName(ck_cardtype->text());
    if (ck_status) {
        ck_status->setText(tr("卡状态"));
        cb_status->setAccessibleName(ck_status->text());
    }
    lb_room->setText(tr("房  号"));
    for (TDateRange* r : {DT_ISSUE_TIME, DT_MODIFY_TIME, DT_ERASE_TIME})
        if (r)
            r->retranslateUi();
    // Both link texts end in >> or <<, so they are HTML-escaped before going into the rich-text
    // anchor.
    lb_query->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(conditionsLinkText().toHtmlEscaped()));
    // Labels follow the language; the codes stay as item data.
    fillCodes(cb_cardtype, CardQuery::CardTypeChoices());
    if (cb_status)
        fillCodes(cb_status, CardQuery::CardStatusChoices());
}
