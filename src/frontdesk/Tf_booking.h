#pragma once
#include "frontdesk/Booking.h"
#include "property/TRegisterForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTimeEdit;

// The booking grids' columns (booking, reception and query windows), captions in the
// Tf_booking context; rooms gives the "房号" text of a booking number.
QList<TRegisterModel::Column> BookingColumns(const std::function<QString(const QString&)>& rooms);

// "客房预订": records, changes and deletes bookings. Starts empty; "查询" lists the bookings
// still in state 1 of an arrival day and/or a name.
class Tf_booking : public TRegisterForm
{
    Q_OBJECT
public:
    explicit Tf_booking(QWidget* parent = nullptr);

    // Runs the query with the filter bar's values.
    void B_QUERYClick();
    QPushButton* queryButton() const { return B_QUERY; }
    QCheckBox* arrivalFilter() const { return CK_DATE; }
    QDateEdit* arrivalFilterDate() const { return DT_DATE; }
    QLineEdit* nameFilter() const { return ED_FILTERNAME; }
    // Edit panel.
    QLineEdit* nameEdit() const { return ED_CUSTNAME; }
    QLineEdit* telEdit() const { return ED_TELNO; }
    QLineEdit* mobileEdit() const { return ED_MOBILE; }
    QDateEdit* arrivalEdit() const { return DT_FIRST; }
    QDateEdit* departureEdit() const { return DT_LAST; }
    QTimeEdit* holdEdit() const { return TM_HOLD; }
    QComboBox* remarksList() const { return CB_REMARKS; }
    QRadioButton* groupButton() const { return RB_GROUP; }
    QComboBox* breakfastList() const { return CB_BREAKFAST; }
    QPlainTextEdit* roomsEdit() const { return ED_ROOMS; }
    QString roomsText(const QString& sn) const { return m_roomTexts.value(sn); }
    void B_SELROOMClick();

protected:
    QString selectSql() const override;
    SqlArgs selectArgs() const override { return m_args; }
    QString tableName() const override { return QStringLiteral("Booking"); }
    QString keyField() const override { return QStringLiteral("SN"); }
    QString codeField() const override { return QStringLiteral("SN"); }
    int changeCode() const override;
    void prepareInsert() override;
    void loadForEdit(const QSqlRecord& record) override;
    bool saveRow(bool inserting, QString* code) override;
    bool deleteRow(const QSqlRecord& record) override;
    void focusFirstField(bool inserting) override;
    void retranslatePanel() override;
    void buttonsRefreshed(bool editing) override;

private:
    BookingFilter currentFilter() const;
    void loadRoomTexts();
    QWidget* focusFor(BookingRefusal r) const;

    QPushButton* B_QUERY;
    QCheckBox* CK_DATE;
    QDateEdit* DT_DATE;
    class QLabel* LB_FILTERNAME;
    QLineEdit* ED_FILTERNAME;
    QLineEdit* ED_CUSTNAME;
    QLineEdit* ED_TELNO;
    QLineEdit* ED_MOBILE;
    QDateEdit* DT_FIRST;
    QDateEdit* DT_LAST;
    QTimeEdit* TM_HOLD;
    QComboBox* CB_REMARKS;
    QRadioButton* RB_SINGLE;
    QRadioButton* RB_GROUP;
    QComboBox* CB_BREAKFAST;
    QPlainTextEdit* ED_ROOMS;
    QPushButton* B_SELROOM;
    class QLabel* m_labels[10] = {};
    bool m_queried = false;
    QString m_where;
    SqlArgs m_args;
    QString m_editing; // SN of the booking being edited
    QHash<QString, QString> m_roomTexts;
};
