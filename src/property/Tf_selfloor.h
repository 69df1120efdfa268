#pragma once
#include "property/TChooserBase.h"

// "选择楼层": picks floors by identifier (zones, at most 32) or by sequence number (lift
// zones, no limit).
class Tf_selfloor : public TChooserBase
{
    Q_OBJECT
public:
    enum Mode
    {
        ById,
        BySequence
    };
    explicit Tf_selfloor(QWidget* parent = nullptr);

    void setMode(Mode m) { m_mode = m; }
    Mode mode() const { return m_mode; }
    // In: FLOORID values (ById) or FLOOR sequence numbers (BySequence).
    void setFloors(const QList<int>& values) { m_in = values; }
    // Out, after OK, in the order of the chosen list.
    QList<int> floors() const { return m_result; }
    void load();

    static bool Choose(Mode mode, QList<int>* values, QWidget* parent = nullptr);
    static constexpr int MaxFloorsById = 32;

protected:
    void refreshButtons() override;
    void B_OKClick() override;
    void showEvent(QShowEvent* e) override;

private:
    Mode m_mode = ById;
    QList<int> m_in, m_result;
    bool m_loaded = false;
};
