#pragma once
#include "cards/guest/GuestIssue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimeEdit;
class QLineEdit;
class QTreeWidget;
class QWidget;

// The ticked lists of the card windows (passages, lift floors, zones, floors, offices and
// the setting cards' lists) and the small fields around them, built one way.
namespace CheckList {
enum Role
{
    IdRole = Qt::UserRole,
    ByteRole,
    ValueRole,
    DefaultRole,
    FloorRole, // Floor.FLOOR of a floor entry
    CodeRole,
    NameRole,
    CountRole
};

QListWidgetItem* addItem(QListWidget* list, const QString& text, bool ticked);
// The IdRole values of the items (of the ticked ones only).
QSet<QString> keys(const QListWidget* list, bool tickedOnly);
QList<QListWidgetItem*> tickedItems(const QListWidget* list);
QList<AccessItem> tickedAccess(const QListWidget* list);
// A reload keeps the ticks of entries still listed; new entries take their default.
void fillAccess(QListWidget* list, const QList<AccessItem>& items);
void fillZones(QListWidget* list, const QList<ZoneItem>& zones);
void setAll(QListWidget* list, const std::function<Qt::CheckState(QListWidgetItem*)>& f);
Qt::CheckState inverted(QListWidgetItem* it);
// Trees with a check box in column 0 (the setting cards' lock, passage, lift and target lists).
void setAll(QTreeWidget* tree, const std::function<Qt::CheckState(Qt::CheckState)>& f);

QTimeEdit* timePicker(const char* name, const QTime& t);
QLineEdit* field(const char* name, bool readOnly, int maxLength = 0);

// A group box of passages or lift floors: the choice buttons "全部选取", "反向选取",
// "全部取消", "默认授权" (appended to *buttons, texts set by the window), the list and the
// zone list below it. Ticking a zone ticks its members (door: passages, else lift floors).
QGroupBox* accessPanel(QWidget* owner, const char* name, QListWidget* list, QListWidget* zones, bool door,
                       QList<QPushButton*>* buttons);
} // namespace CheckList
