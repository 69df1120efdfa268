/*
 * Provides a dialog for choosing passages by identifier. Choose passes in the current ids through
 * setDoors and runs the dialog modally. The chosen and available lists load once, on first show,
 * through LoadPassagesById. OK copies the chosen keys into m_result and accepts, and Choose writes
 * doors() back into ids only on acceptance, leaving them unchanged on cancel.
 */
#include "property/Tf_seldoor.h"

#include "common/MsgBox.h"
#include "data/Database.h"
#include "property/RegisterStore.h"

Tf_seldoor::Tf_seldoor(QWidget* parent)
    : TChooserBase("Tf_seldoor", QT_TRANSLATE_NOOP("Tf_seldoor", "选择通道"),
                   QT_TRANSLATE_NOOP("Tf_seldoor", "所有通道"), QT_TRANSLATE_NOOP("Tf_seldoor", "选择的通道"),
                   parent)
{
    setObjectName(QStringLiteral("Tf_seldoor"));
}

void Tf_seldoor::showEvent(QShowEvent* e)
{
    TChooserBase::showEvent(e);
    // m_loaded makes the lists load on the first show only, after the ids were set.
    if (!m_loaded)
        load();
}

void Tf_seldoor::load()
{
    m_loaded = true;
    QList<ListEntry> chosen, available;
    // If the first load fails the second does not run. The error is shown, and whatever entries
    // were read still fill both lists.
    if (!LoadPassagesById(m_in, true, &chosen) || !LoadPassagesById(m_in, false, &available))
        MsgBox::error(QueryErrorText(), this);
    fill(chosenList(), chosen, false);
    fill(availableList(), available, true);
}

void Tf_seldoor::B_OKClick()
{
    m_result.clear();
    for (const QVariant& k : chosenKeys())
        m_result << k.toInt();
    accept();
}

bool Tf_seldoor::Choose(QList<int>* ids, QWidget* parent)
{
    Tf_seldoor dlg(parent);
    dlg.setDoors(*ids);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *ids = dlg.doors();
    return true;
}
