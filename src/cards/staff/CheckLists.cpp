/*
 * Builds and reads the check-box lists of the card windows and the small input fields around them.
 * Each list item keeps its data under the CheckList roles: IdRole is the key that the keys,
 * fillAccess and fillZones functions match on, and the byte, value and default roles feed
 * tickedAccess back into AccessItem values. accessPanel wires four bulk-tick buttons and a zone
 * list to a passage or lift-floor list, so that ticking a zone pushes its tick state onto the
 * member items of the main list.
 */
#include "cards/staff/CheckLists.h"

#include "common/MsgBox.h"
#include "data/Database.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Looks up the members of the zone (door zones or lift zones by the door flag) and gives every
// list item whose IdRole is among them the zone's own check state. A failed lookup shows the query
// error and changes no tick.
void tickZoneMembers(QListWidgetItem* zone, QListWidget* list, bool door, QWidget* owner)
{
    QList<int> members;
    const QString code = zone->data(CheckList::IdRole).toString();
    if (!(door ? DoorZoneMembers(code, &members) : LiftZoneMembers(code, &members))) {
        MsgBox::error(QueryErrorText(), owner);
        return;
    }
    // Items are matched by their integer IdRole, so a member missing from the list is simply
    // skipped.
    for (int i = 0; i < list->count(); ++i)
        if (members.contains(list->item(i)->data(CheckList::IdRole).toInt()))
            list->item(i)->setCheckState(zone->checkState());
}
} // namespace

namespace CheckList {

QListWidgetItem* addItem(QListWidget* list, const QString& text, bool ticked)
{
    // Constructing with the list as parent adds the item at the end and hands ownership to the
    // list.
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// IdRole values are read back as strings, so integer ids and zone codes land in one key set.
QSet<QString> keys(const QListWidget* list, bool tickedOnly)
{
    QSet<QString> out;
    for (int i = 0; i < list->count(); ++i)
        if (!tickedOnly || list->item(i)->checkState() == Qt::Checked)
            out.insert(list->item(i)->data(IdRole).toString());
    return out;
}

QList<QListWidgetItem*> tickedItems(const QListWidget* list)
{
    QList<QListWidgetItem*> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i);
    return out;
}

QList<AccessItem> tickedAccess(const QListWidget* list)
{
    QList<AccessItem> out;
    for (const QListWidgetItem* it : tickedItems(list))
        out.append({it->data(IdRole).toInt(), it->data(ByteRole).toInt(), it->data(ValueRole).toInt(),
                    it->data(DefaultRole).toBool(), it->text()});
    return out;
}

void fillAccess(QListWidget* list, const QList<AccessItem>& items)
{
    // Ticks are remembered by key before the list is cleared. An entry listed before keeps its old
    // tick, and only an entry new to the list takes byDefault: an unticked passage stays unticked
    // on reload even when it is a default one.
    const QSet<QString> known = keys(list, false), ticked = keys(list, true);
    list->clear();
    for (const AccessItem& a : items) {
        const QString key = QString::number(a.id);
        QListWidgetItem* it = addItem(list, a.text, known.contains(key) ? ticked.contains(key) : a.byDefault);
        it->setData(IdRole, a.id);
        it->setData(ByteRole, a.byteId);
        it->setData(ValueRole, a.byteValue);
        it->setData(DefaultRole, a.byDefault);
    }
}

void fillZones(QListWidget* list, const QList<ZoneItem>& zones)
{
    const QSet<QString> ticked = keys(list, true);
    // Signals are blocked because a tick set here would otherwise reach tickZoneMembers and
    // overwrite the ticks of the members in the main list.
    list->blockSignals(true);
    list->clear();
    for (const ZoneItem& z : zones)
        addItem(list, z.name, ticked.contains(z.code))->setData(IdRole, z.code);
    list->blockSignals(false);
}

// f receives each item and returns its new state, which lets one loop do all, none, invert and
// defaults.
void setAll(QListWidget* list, const std::function<Qt::CheckState(QListWidgetItem*)>& f)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(f(list->item(i)));
}

Qt::CheckState inverted(QListWidgetItem* it)
{
    return it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
}

// Only top-level items are touched, and f maps the old state of column 0 to the new one.
void setAll(QTreeWidget* tree, const std::function<Qt::CheckState(Qt::CheckState)>& f)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = tree->topLevelItem(i);
        it->setCheckState(0, f(it->checkState(0)));
    }
}

QTimeEdit* timePicker(const char* name, const QTime& t)
{
    auto* e = new QTimeEdit(t);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    return e;
}

QLineEdit* field(const char* name, bool readOnly, int maxLength)
{
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    // A maxLength of 0 or less leaves the editor's own limit in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QGroupBox* accessPanel(QWidget* owner, const char* name, QListWidget* list, QListWidget* zones, bool door,
                       QList<QPushButton*>* buttons)
{
    auto* box = new QGroupBox;
    box->setObjectName(QLatin1String(name));
    auto* v = new QVBoxLayout(box);
    auto* bar = new QHBoxLayout;
    // Four actions, in the order select all, invert, clear all and defaults. The buttons are
    // appended to *buttons in this same order, so the window must set their texts in that order.
    const QList<std::function<void()>> actions{
        [list] { setAll(list, [](QListWidgetItem*) { return Qt::Checked; }); },
        [list] { setAll(list, inverted); },
        [list] { setAll(list, [](QListWidgetItem*) { return Qt::Unchecked; }); },
        [list] {
            setAll(list, [](QListWidgetItem* it) {
                return it->data(DefaultRole).toBool() ? Qt::Checked : Qt::Unchecked;
            });
        }};
    for (const auto& act : actions) {
        auto* b = new QPushButton;
        // Using owner as the connection context ends the connection when the owner is destroyed.
        QObject::connect(b, &QPushButton::clicked, owner, act);
        bar->addWidget(b);
        *buttons << b;
    }
    bar->addStretch();
    v->addLayout(bar);
    // The main list gets three parts of the height and the zone list one.
    v->addWidget(list, 3);
    v->addWidget(zones, 1);
    QObject::connect(zones, &QListWidget::itemChanged, owner,
                     [list, door, owner](QListWidgetItem* it) { tickZoneMembers(it, list, door, owner); });
    return box;
}

} // namespace CheckList
