/*
 * Implements the lift-controller window, with a port plan on top and a port map below. The plan
 * controls and apply work only while browsing. Apply checks the plan, has ApplyLiftPlan rebuild
 * the stored map, reloads it and posts LiftControllersChanged. The map is edited in memory in
 * m_rows between edit and save or cancel. m_editing makes showMap build either text cells or
 * per-row floor lists, and it decides which buttons are enabled. Data is loaded once, on the first
 * show, and closing is refused while editing.
 */
#include "property/Tf_liftpara.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/WindowParts.h"
#include "data/Database.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

Tf_liftpara::Tf_liftpara(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tf_liftpara"));
    setAttribute(Qt::WA_DeleteOnClose);
    LB_TITLE = NewWindowTitle(this);
    auto mk = [this](const char* name) { return NewToolButton(this, name); };
    B_EDIT = mk("B_EDIT");
    B_SAVE = mk("B_SAVE");
    B_EXIT = mk("B_EXIT");
    B_APPLY = new QPushButton(this);
    B_APPLY->setObjectName(QStringLiteral("B_APPLY"));
    auto* top = new QHBoxLayout;
    top->addWidget(LB_TITLE);
    top->addStretch();
    for (QPushButton* b : {B_EDIT, B_SAVE, B_EXIT})
        top->addWidget(b);

    CB_PORTS = new QComboBox(this);
    CB_PORTS->setObjectName(QStringLiteral("CB_PORTS"));
    // A port count of 0 disables the plan fields in portCountChanged.
    for (int p : {0, 16, 32, 48, 64})
        CB_PORTS->addItem(QString::number(p), p);
    auto spin = [this](const char* name, int low, int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        // All spin boxes share the upper bound of 128; portCountChanged lowers the first port's
        // maximum to the port count.
        s->setRange(low, 128);
        s->setValue(value);
        return s;
    };
    SE_FLOORS = spin("SE_FLOORS", 0, 16);
    SE_PORT = spin("SE_PORT", 1, 1);
    SE_FLOOR = spin("SE_FLOOR", 1, 1);
    auto* plan = new QHBoxLayout;
    QWidget* fields[4] = {CB_PORTS, SE_FLOORS, SE_PORT, SE_FLOOR};
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(this);
        plan->addWidget(m_labels[i]);
        plan->addWidget(fields[i]);
    }
    plan->addWidget(B_APPLY);
    plan->addStretch();

    m_map = new QTableWidget(this);
    m_map->setObjectName(QStringLiteral("LV_PORTS"));
    // One column for each Column value; those values index the cells below.
    m_map->setColumnCount(6);
    // No cell is typed into; floors use combo boxes, and flags change by click.
    m_map->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_map->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_map->verticalHeader()->hide();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(top);
    l->addLayout(plan);
    l->addWidget(m_map, 1);
    l->addWidget(StatusBar1);

    connect(CB_PORTS, qOverload<int>(&QComboBox::currentIndexChanged), this, &Tf_liftpara::portCountChanged);
    connect(B_APPLY, &QPushButton::clicked, this, &Tf_liftpara::apply);
    // One button switches between edit and cancel, and refreshButtons relabels it to match.
    connect(B_EDIT, &QPushButton::clicked, this, [this] { m_editing ? cancel() : edit(); });
    connect(B_SAVE, &QPushButton::clicked, this, &Tf_liftpara::save);
    connect(B_EXIT, &QPushButton::clicked, this, &QWidget::close);
    connect(m_map, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // Only the two flag columns react to clicks; toggleFlag checks the editing mode and the
        // row's floor itself.
        if (column == ColGuestDisabled || column == ColDefault)
            toggleFlag(row, column);
    });
    connect(m_map->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tf_liftpara::titleClicked);
    retranslateUi();
    // Sets the enabled state of the plan fields and the first-port maximum for the initial port
    // count.
    portCountChanged();
    refreshButtons();
}

void Tf_liftpara::retranslateUi()
{
    setWindowTitle(tr("电梯控制器"));
    LB_TITLE->setText(tr("电梯控制器"));
    m_labels[0]->setText(tr("电梯控制器端口数"));
    m_labels[1]->setText(tr("控制楼层数"));
    m_labels[2]->setText(tr("端口"));
    m_labels[3]->setText(tr("控制楼层序号"));
    B_APPLY->setText(tr("应用"));
    B_SAVE->setText(tr("保存"));
    B_EXIT->setText(tr("退出"));
    m_map->setHorizontalHeaderLabels(
        {tr("序号"), tr("控制板"), tr("端口"), tr("楼层序号"), tr("禁止客人卡"), tr("默认授权")});
    refreshButtons();
}

void Tf_liftpara::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}

void Tf_liftpara::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Loads only on the first show; later shows keep the in-memory map, including unsaved edits.
    if (!m_loaded)
        load();
}

void Tf_liftpara::load()
{
    m_loaded = true;
    LiftPlan p;
    bool exists = false;
    // A failed read shows an error, and a missing plan leaves the fields at their defaults.
    if (!LoadLiftPlan(&p, &exists)) {
        MsgBox::error(QueryErrorText(), this);
    } else if (exists) {
        const int at = CB_PORTS->findData(p.ports);
        // A stored port count that is not in the list falls back to the first item, 0.
        CB_PORTS->setCurrentIndex(at >= 0 ? at : 0);
        SE_FLOORS->setValue(p.floors);
        SE_PORT->setValue(p.firstPort);
        SE_FLOOR->setValue(p.firstFloor);
    }
    // The map is read even if the plan failed, so the grid can still show rows.
    if (!LoadPortMap(&m_rows))
        MsgBox::error(QueryErrorText(), this);
    showMap();
}

LiftPlan Tf_liftpara::plan() const
{
    return {CB_PORTS->currentData().toInt(), SE_FLOORS->value(), SE_PORT->value(), SE_FLOOR->value()};
}

void Tf_liftpara::portCountChanged()
{
    const int ports = CB_PORTS->currentData().toInt();
    for (QSpinBox* s : {SE_FLOORS, SE_PORT, SE_FLOOR})
        s->setEnabled(ports != 0 && !m_editing);
    if (ports == 0)
        return;
    // The floor count may not exceed the port count; for example, with 16 ports, 20 floors becomes
    // 16.
    if (SE_FLOORS->value() > ports)
        SE_FLOORS->setValue(ports);
    // The port count bounds the first port; the first floor keeps 1..128.
    SE_PORT->setMaximum(ports);
}

void Tf_liftpara::apply()
{
    if (m_editing)
        return;
    const LiftPlan p = plan();
    // The plan is checked before anything is written, and each refusal moves focus to the field
    // concerned.
    switch (CheckLiftPlan(p)) {
    case LiftPlanCheck::TooManyFloors:
        MsgBox::info(tr("受控楼层数量不能多于电梯控制器端口数量！"), this);
        SE_FLOORS->setFocus();
        return;
    case LiftPlanCheck::PortBeyond:
        MsgBox::info(tr("起始控制端口不能大于端口数量！"), this);
        SE_PORT->setFocus();
        return;
    case LiftPlanCheck::Ok:
        break;
    }
    // The two failures get different error texts; on either, m_rows and the grid stay as they
    // were.
    switch (ApplyLiftPlan(p)) {
    case ApplyResult::Applied:
        break;
    case ApplyResult::PlanFailed:
        MsgBox::error(UpdateErrorText(), this);
        return;
    case ApplyResult::MapFailed:
        MsgBox::error(DeleteErrorText(), this);
        return;
    }
    // The rebuilt map is read back and shown, then LiftControllersChanged is posted.
    if (!LoadPortMap(&m_rows))
        MsgBox::error(QueryErrorText(), this);
    showMap();
    PostDataChanged(Msg::LiftControllersChanged);
}

void Tf_liftpara::showMap()
{
    m_map->clearContents();
    m_map->setRowCount(int(m_rows.size()));
    auto item = [](const QString& text) { return new QTableWidgetItem(text); };
    for (int r = 0; r < m_rows.size(); ++r) {
        const PortRow& p = m_rows.at(r);
        m_map->setItem(r, ColPort, item(QString::number(p.port)));
        m_map->setItem(r, ColBoard, item(PortBoardText(p.port)));
        m_map->setItem(r, ColBoardPort, item(QString::number(PortOnBoard(p.port))));
        if (m_editing) {
            // In edit mode the floor cell is a list, "无" (0) followed by 1..64; a floor outside
            // that range shows as "无".
            auto* list = new QComboBox;
            list->addItem(tr("无"), 0);
            for (int i = 1; i <= 64; ++i)
                list->addItem(QString::number(i), i);
            const int at = list->findData(p.floor);
            list->setCurrentIndex(at >= 0 ? at : 0);
            connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this,
                    [this, r, list] { setRowFloor(r, list->currentData().toInt()); });
            m_map->setCellWidget(r, ColFloor, list);
        } else {
            // Outside editing, floor 0 is shown as "无".
            m_map->setItem(r, ColFloor, item(p.floor ? QString::number(p.floor) : tr("无")));
        }
        // Check pictures only for ports that serve a floor.
        for (int c : {ColGuestDisabled, ColDefault}) {
            auto* it = item(QString());
            // A row without a floor gets no check state, so no check box is drawn.
            if (p.floor != 0)
                it->setCheckState((c == ColGuestDisabled ? p.guestDisabled : p.byDefault) ? Qt::Checked
                                                                                          : Qt::Unchecked);
            // Without ItemIsUserCheckable the view cannot change the check state itself; only
            // toggleFlag and titleClicked do.
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_map->setItem(r, c, it);
        }
    }
    // The buttons follow the editing state after every rebuild.
    refreshButtons();
}

void Tf_liftpara::setRowFloor(int row, int floor)
{
    if (!m_editing || row < 0 || row >= m_rows.size())
        return;
    m_rows[row].floor = floor;
    for (int c : {ColGuestDisabled, ColDefault}) {
        QTableWidgetItem* it = m_map->item(row, c);
        // Choosing no floor removes the check box; choosing a floor shows the row's kept flags
        // again, because a floor change does not reset them.
        if (floor == 0)
            it->setData(Qt::CheckStateRole, QVariant());
        else
            it->setCheckState((c == ColGuestDisabled ? m_rows[row].guestDisabled : m_rows[row].byDefault)
                                  ? Qt::Checked
                                  : Qt::Unchecked);
    }
}

void Tf_liftpara::toggleFlag(int row, int column)
{
    // Clicks outside editing, on an out-of-range row or on a row without a floor are ignored.
    if (!m_editing || row < 0 || row >= m_rows.size() || m_rows[row].floor == 0)
        return;
    bool& flag = column == ColGuestDisabled ? m_rows[row].guestDisabled : m_rows[row].byDefault;
    flag = !flag;
    m_map->item(row, column)->setCheckState(flag ? Qt::Checked : Qt::Unchecked);
}

void Tf_liftpara::titleClicked(int column)
{
    if (!m_editing || m_rows.isEmpty() || (column != ColGuestDisabled && column != ColDefault))
        return;
    auto flagOf = [column](PortRow& r) -> bool& {
        return column == ColGuestDisabled ? r.guestDisabled : r.byDefault;
    };
    // The first row's flag decides the value for every row: if it is set, the click clears the
    // column, otherwise it sets it.
    const bool on = !flagOf(m_rows[0]);
    for (int r = 0; r < m_rows.size(); ++r) {
        // Rows without a floor get the flag as well, but their cell keeps no check box.
        flagOf(m_rows[r]) = on;
        if (m_rows[r].floor != 0)
            m_map->item(r, column)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void Tf_liftpara::edit()
{
    // An empty map cannot be edited.
    if (m_editing || m_rows.isEmpty())
        return;
    m_editing = true;
    showMap();
    // Disables the plan fields now that m_editing is set.
    portCountChanged();
}

void Tf_liftpara::cancel()
{
    if (!m_editing)
        return;
    m_editing = false;
    // Unsaved changes are dropped by reading the stored map back.
    if (!LoadPortMap(&m_rows))
        MsgBox::error(QueryErrorText(), this);
    showMap();
    portCountChanged();
}

void Tf_liftpara::save()
{
    if (!m_editing)
        return;
    if (!SavePortMap(m_rows)) {
        // The store refused the map: the changes are dropped and the stored map shown again.
        MsgBox::error(UpdateErrorText(), this);
        cancel();
        return;
    }
    // Editing ends before the reload, so showMap builds text cells again.
    m_editing = false;
    if (!LoadPortMap(&m_rows))
        MsgBox::error(QueryErrorText(), this);
    showMap();
    portCountChanged();
    PostDataChanged(Msg::LiftControllersChanged);
}

void Tf_liftpara::refreshButtons()
{
    B_EDIT->setText(m_editing ? tr("取消") : tr("编辑"));
    // Edit is offered only when there are rows; while editing the button acts as cancel and stays
    // enabled.
    B_EDIT->setEnabled(m_editing || !m_rows.isEmpty());
    B_SAVE->setEnabled(m_editing);
    B_APPLY->setEnabled(!m_editing);
    B_EXIT->setEnabled(!m_editing);
    CB_PORTS->setEnabled(!m_editing);
    StatusBar1->showMessage(m_editing ? tr("编辑") : tr("浏览"));
}

int Tf_liftpara::queryClose()
{
    // Returns 1 to allow closing and 0 to keep the window open.
    if (!m_editing)
        return 1;
    const auto answer = MsgBox::show(tr("是否保存所做的更改?"), MsgBox::Question,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    if (answer == QMessageBox::Cancel)
        return 0;
    if (answer == QMessageBox::Yes)
        save();
    else
        cancel();
    // Both save and cancel clear m_editing, so any answer other than cancel returns 1.
    return m_editing ? 0 : 1;
}

bool Tf_liftpara::event(QEvent* e)
{
    if (e->type() == Msg::QueryCloseChild) {
        // Answers a QueryCloseChild message by writing into the event's result field, and marks
        // the event handled.
        static_cast<WindowMessage*>(e)->result = queryClose();
        return true;
    }
    return QWidget::event(e);
}

void Tf_liftpara::closeEvent(QCloseEvent* e)
{
    if (m_editing) {
        e->ignore(); // refuses quietly while the map is being edited
        return;
    }
    e->accept();
}
