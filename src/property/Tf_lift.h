#pragma once
#include "property/TRegisterForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TTimeRow;

// "电梯管理": the lifts, each with its kind, fire-signal behaviour, time ranges, spare relays
// and the first controller port it uses; what a setting card programs into a controller.
class Tf_lift : public TRegisterForm
{
    Q_OBJECT
public:
    explicit Tf_lift(QWidget* parent = nullptr);

    QComboBox* codeList() const { return CB_CODE; }
    QLineEdit* nameEdit() const { return ED_NAME; }
    QComboBox* kindList() const { return CB_KIND; }
    QComboBox* fireList() const { return CB_FIRE; }
    QComboBox* startPortList() const { return CB_PORT; }
    QCheckBox* relayBox() const { return CK_RELAY; }
    QComboBox* relay1List() const { return CB_RELAY1; }
    QComboBox* relay2List() const { return CB_RELAY2; }
    TTimeRow* autoOpenRow() const { return m_autoOpen; }
    TTimeRow* openRow() const { return m_open; }

    // "1-a; 2-b" for the spare relays packed in DISABLETIME; empty for 0.
    static QString SpareRelayText(int value);

protected:
    QString selectSql() const override { return QStringLiteral("SELECT * FROM Lift ORDER BY CODE"); }
    QString tableName() const override { return QStringLiteral("Lift"); }
    QString keyField() const override { return QStringLiteral("LIFTID"); }
    QString codeField() const override { return QStringLiteral("CODE"); }
    int changeCode() const override;
    bool mayInsert() override;
    void prepareInsert() override;
    void loadForEdit(const QSqlRecord& record) override;
    bool saveRow(bool inserting, QString* code) override;
    void focusFirstField(bool inserting) override;
    void retranslatePanel() override;

private:
    QComboBox* CB_CODE;
    QLineEdit* ED_NAME;
    QComboBox* CB_KIND;
    QComboBox* CB_FIRE;
    QComboBox* CB_PORT;
    QCheckBox* CK_RELAY;
    QComboBox* CB_RELAY1;
    QComboBox* CB_RELAY2;
    QLabel* LB_RELAY2;
    TTimeRow* m_autoOpen;
    TTimeRow* m_open;
    QLabel* m_labels[5] = {};
    QVariantMap m_original;
    int m_newId = 0;
};
