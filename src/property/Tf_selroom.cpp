/*
 * A guest-room chooser dialog with two filters: floor and room type, each a checkbox plus a combo
 * box, placed above the shared chosen and available lists. On first show, load fills both combos
 * and the chosen list, then reloadAvailable queries the available rooms for whichever filters are
 * ticked. Ticking a filter, or changing the selection of a ticked one, queries again. OK returns
 * the chosen list's keys as room-number strings, in list order.
 */
#include "property/Tf_selroom.h"

#include "common/MsgBox.h"
#include "data/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QSqlQuery>
#include <QVBoxLayout>

Tf_selroom::Tf_selroom(QWidget* parent)
    : TChooserBase("Tf_selroom", QT_TRANSLATE_NOOP("Tf_selroom", "选择客房"),
                   QT_TRANSLATE_NOOP("Tf_selroom", "所有客房"), QT_TRANSLATE_NOOP("Tf_selroom", "选择的客房"),
                   parent)
{
    setObjectName(QStringLiteral("Tf_selroom"));
    GB_OPTION = new QGroupBox(this);
    CK_FLOOR = new QCheckBox(GB_OPTION);
    CK_FLOOR->setObjectName(QStringLiteral("CK_FLOOR"));
    CB_FLOOR = new QComboBox(GB_OPTION);
    CB_FLOOR->setObjectName(QStringLiteral("CB_FLOOR"));
    CK_TYPE = new QCheckBox(GB_OPTION);
    CK_TYPE->setObjectName(QStringLiteral("CK_TYPE"));
    CB_TYPE = new QComboBox(GB_OPTION);
    CB_TYPE->setObjectName(QStringLiteral("CB_TYPE"));
    CB_FLOOR->setEnabled(false);
    CB_TYPE->setEnabled(false);
    auto* g = new QGridLayout(GB_OPTION);
    g->addWidget(CK_FLOOR, 0, 0);
    g->addWidget(CB_FLOOR, 0, 1);
    g->addWidget(CK_TYPE, 0, 2);
    g->addWidget(CB_TYPE, 0, 3);
    g->setColumnStretch(4, 1);
    extraArea()->addWidget(GB_OPTION);
    // Both combos start disabled and follow their checkbox. Each toggle reloads the available list
    // at once, so unticking a filter widens the list straight away.
    connect(CK_FLOOR, &QCheckBox::toggled, this, [this](bool on) {
        CB_FLOOR->setEnabled(on);
        reloadAvailable();
    });
    connect(CK_TYPE, &QCheckBox::toggled, this, [this](bool on) {
        CB_TYPE->setEnabled(on);
        reloadAvailable();
    });
    // A different floor or type while its filter is on shows that floor's rooms at once.
    connect(CB_FLOOR, &QComboBox::currentIndexChanged, this, [this] {
        if (CK_FLOOR->isChecked())
            reloadAvailable();
    });
    connect(CB_TYPE, &QComboBox::currentIndexChanged, this, [this] {
        if (CK_TYPE->isChecked())
            reloadAvailable();
    });
    retranslateExtra();
}

void Tf_selroom::retranslateExtra()
{
    // Does nothing while the group box pointer is null, so the labels are set only once the option
    // widgets exist.
    if (!GB_OPTION)
        return;
    GB_OPTION->setTitle(tr("选项"));
    CK_FLOOR->setText(tr("楼    层"));
    CK_TYPE->setText(tr("客房类型"));
}

void Tf_selroom::setRooms(const QStringList& lockNos)
{
    m_in = lockNos;
}

void Tf_selroom::showEvent(QShowEvent* e)
{
    TChooserBase::showEvent(e);
    if (!m_loaded)
        load();
}

void Tf_selroom::load()
{
    m_loaded = true;
    // Each combo is filled from its own table, ordered by code. The item text is the trimmed name
    // and the item data is the identifier, which reloadAvailable later reads back with
    // currentData.
    for (auto [list, sql] : {std::pair{CB_FLOOR, "SELECT FLOORID,NAME FROM Floor ORDER BY CODE"},
                             std::pair{CB_TYPE, "SELECT TYPEID,NAME FROM RoomType ORDER BY CODE"}}) {
        // Blocking signals keeps clear and addItem from firing currentIndexChanged, which would
        // otherwise run reloadAvailable once per added item while the lists are only half loaded.
        QSignalBlocker block(list);
        list->clear();
        QSqlQuery q(MYDATA->SQLDATA());
        q.setForwardOnly(true);
        if (!MYDATA->Run(q, QLatin1String(sql), {})) {
            MsgBox::error(QueryErrorText(), this);
            // If one combo's query fails, only that combo stays empty; the other combo and the
            // room lists still load.
            continue;
        }
        while (q.next())
            list->addItem(q.value(1).toString().trimmed(), q.value(0).toInt());
    }
    QList<ListEntry> chosen;
    if (!LoadChosenRooms(m_in, &chosen))
        MsgBox::error(QueryErrorText(), this);
    fill(chosenList(), chosen, false);
    // Selects the first chosen room so that a "move back" action has a target right after opening;
    // an empty chosen list is left without a selection.
    if (chosenList()->count() > 0)
        chosenList()->item(0)->setSelected(true);
    reloadAvailable();
}

void Tf_selroom::reloadAvailable()
{
    QList<ListEntry> entries;
    // An unticked filter passes 0. A ticked filter whose combo has no current item reads an
    // invalid QVariant, which also gives 0, and the next check turns that into an empty list.
    const int floor = CK_FLOOR->isChecked() ? CB_FLOOR->currentData().toInt() : 0;
    const int type = CK_TYPE->isChecked() ? CB_TYPE->currentData().toInt() : 0;
    // A ticked filter without a choice matches nothing rather than everything.
    if ((CK_FLOOR->isChecked() && floor <= 0) || (CK_TYPE->isChecked() && type <= 0)) {
        fill(availableList(), {}, true);
        return;
    }
    // m_leaveOutOccupied comes from the caller through Choose. A failed query shows the error,
    // then still fills the list with whatever entries it has.
    if (!LoadAvailableRooms(floor, type, m_leaveOutOccupied, &entries))
        MsgBox::error(QueryErrorText(), this);
    fill(availableList(), entries, true);
}

void Tf_selroom::B_OKClick()
{
    m_result.clear();
    for (const QVariant& k : chosenKeys())
        m_result << k.toString();
    accept();
}

// lockNos is both the input (the rooms shown as already chosen) and, only on OK, the output.
bool Tf_selroom::Choose(QStringList* lockNos, bool leaveOutOccupied, QWidget* parent)
{
    Tf_selroom dlg(parent);
    dlg.setRooms(*lockNos);
    dlg.setLeaveOutOccupied(leaveOutOccupied);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *lockNos = dlg.rooms();
    return true;
}
