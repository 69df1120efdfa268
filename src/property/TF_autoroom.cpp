/*
 * Runs a wizard that generates guest-room, office or meeting-room locks for one floor over a range
 * of lock numbers. The constructor builds three pages, fills the floor, room-type and department
 * lists from the database, and checks the radio button for the requested kind. leavePage validates
 * the area page and the range page; leaving the range page asks LockCandidates for the rows of the
 * shared list. finish inserts the ticked rows through InsertGeneratedLock. The kind is never
 * stored; it is read back from the radio buttons each time it is needed.
 */
#include "property/TF_autoroom.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "property/PropertyStore.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

TF_autoroom::TF_autoroom(int kind, QWidget* parent)
    : TWizardBase("TF_autoroom", QT_TRANSLATE_NOOP("TF_autoroom", "门锁生成向导"),
                  {QT_TRANSLATE_NOOP("TF_autoroom", "门锁向导"), QT_TRANSLATE_NOOP("TF_autoroom", "区域信息"),
                   QT_TRANSLATE_NOOP("TF_autoroom", "门锁信息"),
                   QT_TRANSLATE_NOOP("TF_autoroom", "完成设置")},
                  parent)
{
    setObjectName(QStringLiteral("TF_autoroom"));
    auto* p1 = new QWidget(this);
    RB_ROOM = new QRadioButton(p1);
    RB_ROOM->setObjectName(QStringLiteral("RB_ROOM"));
    RB_OFFICE = new QRadioButton(p1);
    RB_OFFICE->setObjectName(QStringLiteral("RB_OFFICE"));
    RB_MEETING = new QRadioButton(p1);
    RB_MEETING->setObjectName(QStringLiteral("RB_MEETING"));
    // Hidden otherwise, so the meeting-room choice can only be checked when kind 3 was passed in.
    RB_MEETING->setVisible(kind == 3); // only when the meeting-room window opens the wizard
    auto* l1 = new QVBoxLayout(p1);
    l1->addWidget(RB_ROOM);
    l1->addWidget(RB_OFFICE);
    l1->addWidget(RB_MEETING);
    l1->addStretch();

    auto* p2 = new QWidget(this);
    CB_FLOOR = new QComboBox(p2);
    CB_FLOOR->setObjectName(QStringLiteral("CB_FLOOR"));
    CB_ROOMTYPE = new QComboBox(p2);
    CB_ROOMTYPE->setObjectName(QStringLiteral("CB_ROOMTYPE"));
    CB_DEPARTMENT = new QComboBox(p2);
    CB_DEPARTMENT->setObjectName(QStringLiteral("CB_DEPARTMENT"));
    auto* l2 = new QFormLayout(p2);
    for (auto& l : m_labels)
        l = new QLabel(this);
    l2->addRow(m_labels[0], CB_FLOOR);
    l2->addRow(m_labels[1], CB_ROOMTYPE);
    // Although hidden and outside any layout, this list is still filled by loadLists with its
    // first row current, and finish passes that row's id as the department.
    CB_DEPARTMENT->hide(); // offices get the first department by code

    auto* p3 = new QWidget(this);
    ED_FROM = new QLineEdit(p3);
    ED_FROM->setObjectName(QStringLiteral("ED_FROM"));
    ED_TO = new QLineEdit(p3);
    ED_TO->setObjectName(QStringLiteral("ED_TO"));
    for (QLineEdit* e : {ED_FROM, ED_TO}) {
        e->setMaxLength(4);
        // The pattern also accepts an empty field, so an empty range is caught in leavePage rather
        // than by the validator.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), e));
        // Routes each field's focus-out through eventFilter, which pads its text.
        e->installEventFilter(this);
    }
    SE_STEP = new QSpinBox(p3);
    SE_STEP->setObjectName(QStringLiteral("SE_STEP"));
    SE_STEP->setRange(1, 5);
    SE_STEP->setValue(1);
    auto* range = new QHBoxLayout;
    range->addWidget(ED_FROM);
    range->addWidget(m_labels[3]);
    range->addWidget(ED_TO);
    auto* l3 = new QFormLayout(p3);
    l3->addRow(m_labels[2], range);
    l3->addRow(m_labels[4], SE_STEP);

    addPage(p1);
    addPage(p2);
    addPage(p3);
    setListHeader({QT_TRANSLATE_NOOP("TF_autoroom", "房号"), QT_TRANSLATE_NOOP("TF_autoroom", "名称"),
                   QT_TRANSLATE_NOOP("TF_autoroom", "楼层")},
                  QT_TRANSLATE_NOOP("TF_autoroom", "您将生成以下门锁信息："));
    // Switching kinds toggles two buttons, so kindChanged runs twice; it only sets enabled states,
    // so running it again changes nothing.
    connect(RB_ROOM, &QRadioButton::toggled, this, &TF_autoroom::kindChanged);
    connect(RB_OFFICE, &QRadioButton::toggled, this, &TF_autoroom::kindChanged);
    connect(RB_MEETING, &QRadioButton::toggled, this, &TF_autoroom::kindChanged);
    (kind == 2 ? RB_OFFICE : kind == 3 ? RB_MEETING : RB_ROOM)->setChecked(true);
    loadLists();
    kindChanged();
    retranslatePages();
    showPage(0);
}

void TF_autoroom::retranslatePages()
{
    if (!m_labels[0])
        return;
    RB_ROOM->setText(tr("生成客房门锁"));
    RB_OFFICE->setText(tr("生成办公室门锁"));
    RB_MEETING->setText(tr("生成会议室门锁"));
    m_labels[0]->setText(tr("楼层"));
    m_labels[1]->setText(tr("客房类型"));
    m_labels[2]->setText(tr("门锁序号从"));
    m_labels[3]->setText(tr("到"));
    m_labels[4]->setText(tr("房号递增为"));
}

int TF_autoroom::kind() const
{
    // Falls back to 1 whenever neither the office nor the meeting-room button is checked.
    return RB_OFFICE->isChecked() ? 2 : RB_MEETING->isChecked() ? 3 : 1;
}

void TF_autoroom::kindChanged()
{
    // The room type applies only to guest rooms and the department only to offices.
    CB_ROOMTYPE->setEnabled(kind() == 1);
    CB_DEPARTMENT->setEnabled(kind() == 2);
}

void TF_autoroom::loadLists()
{
    // Pairs each list with its query; every query returns id, name and code, in that column order.
    struct L
    {
        QComboBox* list;
        const char* sql;
    };
    for (const L& l : {L{CB_FLOOR, "SELECT FLOORID,NAME,CODE FROM Floor ORDER BY CODE"},
                       L{CB_ROOMTYPE, "SELECT TYPEID,NAME,CODE FROM RoomType ORDER BY CODE"},
                       L{CB_DEPARTMENT, "SELECT ZONEID,NAME,CODE FROM Department ORDER BY CODE"}}) {
        QSqlQuery q(MYDATA->SQLDATA());
        q.setForwardOnly(true);
        // A failed query shows the error and moves on to the next list, leaving this one empty;
        // leavePage then stops at an empty floor list, or at an empty room-type list for guest
        // rooms.
        if (!MYDATA->Run(q, QLatin1String(l.sql), {})) {
            MsgBox::error(QueryErrorText(), this);
            continue;
        }
        while (q.next()) {
            // The trimmed name is shown, the id is the item data that currentData returns, and the
            // code is kept under UserRole + 1, where buildList reads the floor code.
            l.list->addItem(q.value(1).toString().trimmed(), q.value(0).toInt());
            l.list->setItemData(l.list->count() - 1, q.value(2).toString().trimmed(), Qt::UserRole + 1);
        }
        // The first row is selected when there is one, otherwise -1, which is the value leavePage
        // tests for.
        l.list->setCurrentIndex(l.list->count() ? 0 : -1);
    }
}

bool TF_autoroom::eventFilter(QObject* o, QEvent* e)
{
    // Leaving a range field: one or three digits get a leading "0".
    if (e->type() == QEvent::FocusOut && (o == ED_FROM || o == ED_TO)) {
        // The test above limits o to the two range fields, so the cast always names a QLineEdit.
        auto* ed = static_cast<QLineEdit*>(o);
        ed->setText(PadLockRangeField(ed->text()));
    }
    // Passes the event on, so the padding never swallows the focus change.
    return TWizardBase::eventFilter(o, e);
}

bool TF_autoroom::leavePage(int index)
{
    if (index == 1) {
        if (CB_FLOOR->currentIndex() < 0) {
            MsgBox::info(tr("请选择楼层！"), this);
            CB_FLOOR->setFocus();
            return false;
        }
        // A room type is required only for guest rooms.
        if (kind() == 1 && CB_ROOMTYPE->currentIndex() < 0) {
            MsgBox::info(tr("请选择房间类型！"), this);
            CB_ROOMTYPE->setFocus();
            return false;
        }
    }
    if (index == 2) {
        // Padded here as well, so leaving the page does not depend on a focus-out having reached
        // the filter first.
        ED_FROM->setText(PadLockRangeField(ED_FROM->text()));
        ED_TO->setText(PadLockRangeField(ED_TO->text()));
        for (QLineEdit* e : {ED_FROM, ED_TO}) {
            if (e->text().isEmpty()) {
                MsgBox::info(tr("请输入门锁序号范围！"), this);
                e->setFocus();
                return false;
            }
        }
        // The comparison is numeric after padding. For example, a start of "120" becomes "0120"
        // and an end of "0115" gives 115 < 120, so the end field is refused.
        if (ED_TO->text().toInt() < ED_FROM->text().toInt()) {
            MsgBox::info(tr("请正确输入房号！"), this);
            ED_TO->setFocus();
            return false;
        }
        // Leaving the range page succeeds only if the candidate list could be built.
        return buildList();
    }
    return true;
}

bool TF_autoroom::buildList()
{
    list()->clear();
    QStringList numbers;
    // The floor code is read from UserRole + 1, where loadLists stored it.
    const QString code = CB_FLOOR->currentData(Qt::UserRole + 1).toString();
    // If the candidate query fails, the wizard shows the error and closes, as the floor wizard
    // does.
    if (!LockCandidates(code, ED_FROM->text(), ED_TO->text(), SE_STEP->value(), &numbers)) {
        MsgBox::error(QueryErrorText(), this);
        reject();
        return false;
    }
    const QString floorName = CB_FLOOR->currentText();
    QList<QTreeWidgetItem*> items;
    for (const QString& n : numbers) {
        // The lock number fills both the number column and the name column, and the floor name
        // fills the third column; finish reads back only column 0.
        auto* it = new QTreeWidgetItem({n, n, floorName});
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, Qt::Checked);
        items << it;
    }
    list()->addTopLevelItems(items);
    return true;
}

void TF_autoroom::postGenerated()
{
    // The notice is chosen by the current kind and sent only when at least one lock went in.
    if (m_inserted > 0)
        PostDataChanged(kind() == 2   ? Msg::OfficesGenerated
                        : kind() == 3 ? Msg::MeetingRoomsGenerated
                                      : Msg::RoomsGenerated);
}

void TF_autoroom::finish()
{
    QList<QTreeWidgetItem*> ticked;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        if (list()->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked << list()->topLevelItem(i);
    if (ticked.isEmpty())
        return;
    showProgress(true);
    progress()->setMaximum(ticked.size());
    // The ids are read once before the loop, whatever the kind. If a list is empty, currentData is
    // an invalid QVariant, and toInt turns it into 0.
    const int floorId = CB_FLOOR->currentData().toInt();
    const int roomType = CB_ROOMTYPE->currentData().toInt();
    const int department = CB_DEPARTMENT->currentData().toInt();
    m_inserted = 0;
    int done = 0;
    for (QTreeWidgetItem* it : ticked) {
        const QString lockNo = it->text(0);
        setProgressText(tr("正在生成门锁:%1").arg(lockNo));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // kind() is read again for each row, but user input is excluded during the loop, so the
        // radio buttons cannot change underneath it.
        switch (InsertGeneratedLock(lockNo, kind(), floorId, roomType, department)) {
        case GenerateResult::Inserted:
            ++m_inserted;
            break;
        case GenerateResult::Skipped:
            break;
        case GenerateResult::NoFreeId:
            // Stops here; what was inserted stays and the wizard stays open.
            postGenerated();
            MsgBox::info(tr("门锁数量达到系统容量！"), this);
            showProgress(false);
            return;
        // Both failures report UpdateErrorText and close the wizard, unlike NoFreeId, which keeps
        // it open.
        case GenerateResult::IdFailed:
        case GenerateResult::InsertFailed:
            postGenerated();
            MsgBox::error(UpdateErrorText(), this);
            reject();
            return;
        }
        progress()->setValue(++done);
    }
    postGenerated();
    progress()->setValue(progress()->maximum());
    if (MsgBox::ask(tr("已成功生成门锁信息！\r\r是否继续生成门锁?"), this)) {
        showProgress(false);
        // Continuing returns to the area page rather than the first page, so the chosen kind is
        // kept.
        showPage(1);
    } else {
        accept();
    }
}
