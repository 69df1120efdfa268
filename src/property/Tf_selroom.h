#pragma once
#include "property/TChooserBase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

// "选择客房": picks guest rooms for card and booking windows. Offers only guest rooms that
// are not locked, not under maintenance, not parent locks and, when asked, without a valid
// guest card.
class Tf_selroom : public TChooserBase
{
    Q_OBJECT
public:
    explicit Tf_selroom(QWidget* parent = nullptr);

    // In: the caller's rooms and whether occupied rooms are left out.
    void setRooms(const QStringList& lockNos);
    void setLeaveOutOccupied(bool on) { m_leaveOutOccupied = on; }
    // Out, after OK: the chosen room numbers (empty when everything was moved back).
    QStringList rooms() const { return m_result; }
    // Fills both lists (done on first show).
    void load();
    void reloadAvailable();
    QCheckBox* floorFilter() const { return CK_FLOOR; }
    QComboBox* floorList() const { return CB_FLOOR; }
    QCheckBox* typeFilter() const { return CK_TYPE; }
    QComboBox* typeList() const { return CB_TYPE; }

    // Runs the dialog; on OK replaces *lockNos and returns true, on cancel leaves it alone.
    static bool Choose(QStringList* lockNos, bool leaveOutOccupied, QWidget* parent = nullptr);

protected:
    void B_OKClick() override;
    void retranslateExtra() override;
    void showEvent(QShowEvent* e) override;

private:
    QGroupBox* GB_OPTION;
    QCheckBox* CK_FLOOR;
    QComboBox* CB_FLOOR;
    QCheckBox* CK_TYPE;
    QComboBox* CB_TYPE;
    QStringList m_in, m_result;
    bool m_leaveOutOccupied = false;
    bool m_loaded = false;
};
