#pragma once
#include "property/TChooserBase.h"

// "选择通道": picks passages by number (DOORID) for passage zones and card windows.
class Tf_seldoor : public TChooserBase
{
    Q_OBJECT
public:
    explicit Tf_seldoor(QWidget* parent = nullptr);
    void setDoors(const QList<int>& ids) { m_in = ids; }
    QList<int> doors() const { return m_result; } // after OK, in the chosen list's order
    void load();
    static bool Choose(QList<int>* ids, QWidget* parent = nullptr);

protected:
    void B_OKClick() override;
    void showEvent(QShowEvent* e) override;

private:
    QList<int> m_in, m_result;
    bool m_loaded = false;
};
