/*
 * A floor chooser dialog built on the shared two-list chooser: it fills the chosen and available
 * lists from the floor numbers it was given, and on OK hands back the chosen list's keys as
 * integers. Choose runs it modally and writes the result back only when the user accepts. The mode
 * has to be set before the dialog is first shown, because the lists load once, on first show.
 */
#include "property/Tf_selfloor.h"

#include "common/MsgBox.h"
#include "data/Database.h"

#include <QListWidget>
#include <QPushButton>

Tf_selfloor::Tf_selfloor(QWidget* parent)
    : TChooserBase("Tf_selfloor", QT_TRANSLATE_NOOP("Tf_selfloor", "选择楼层"),
                   QT_TRANSLATE_NOOP("Tf_selfloor", "所有楼层"),
                   QT_TRANSLATE_NOOP("Tf_selfloor", "选择的楼层"), parent)
{
    setObjectName(QStringLiteral("Tf_selfloor"));
}

void Tf_selfloor::showEvent(QShowEvent* e)
{
    TChooserBase::showEvent(e);
    if (!m_loaded)
        load();
}

void Tf_selfloor::load()
{
    m_loaded = true;
    QList<ListEntry> chosen, available;
    // The && stops at the first failed load, so if the chosen list's query fails the available
    // list is never queried. One error box covers both failures, and both lists are still filled
    // with whatever was loaded.
    const bool ok =
        m_mode == ById
            ? LoadFloorsById(m_in, true, &chosen) && LoadFloorsById(m_in, false, &available)
            : LoadFloorsBySequence(m_in, true, &chosen) && LoadFloorsBySequence(m_in, false, &available);
    if (!ok)
        MsgBox::error(QueryErrorText(), this);
    fill(chosenList(), chosen, false);
    fill(availableList(), available, true);
}

void Tf_selfloor::refreshButtons()
{
    TChooserBase::refreshButtons();
    // The 32-floor limit applies only by identifier. With 30 floors chosen and 5 available, Select
    // All is turned off because 35 reaches the limit, while Select stays on until 32 are chosen.
    if (m_mode != ById)
        return;
    const int chosen = chosenList()->count();
    if (chosen >= MaxFloorsById)
        selectButton()->setEnabled(false);
    if (chosen + availableList()->count() >= MaxFloorsById)
        selectAllButton()->setEnabled(false);
}

void Tf_selfloor::B_OKClick()
{
    m_result.clear();
    for (const QVariant& k : chosenKeys())
        m_result << k.toInt();
    accept();
}

bool Tf_selfloor::Choose(Mode mode, QList<int>* values, QWidget* parent)
{
    Tf_selfloor dlg(parent);
    dlg.setMode(mode);
    dlg.setFloors(*values);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *values = dlg.floors();
    return true;
}
