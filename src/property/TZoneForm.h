#pragma once
#include "property/RegisterStore.h"
#include "property/TMemberList.h"
#include "property/TRegisterForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;

// What a zone register gives: a named set of members (floors, passages, floor numbers)
// kept in a member table and shown in the grid as one column.
struct ZoneRegister
{
    const char* table;     // "FloorZone"
    const char* keyColumn; // "ZONEID" (numbered) or "CODE"
    int idKind;            // NextId kind, 0 for code-keyed zones
    int changeCode;
    MemberTable members;
    const char* nameCaption;   // grid caption of the name
    const char* memberCaption; // grid caption of the members
    const char* memberTextSql; // (owner key, member text) of every zone, ordered
    int maxMembers;            // 0: no limit
    const char* tooManyText;   // over maxMembers
    const char* noMembersText; // none chosen; nullptr: a zone may be empty
    const char* fullText;      // no free identifier
    const char* inUseSql;      // counts the cards using the zone; nullptr: no rule
};

// Register windows of zones: "代    码：", "名    称：" and the member list; the save and the
// deletion take the zone and its members together.
class TZoneForm : public TRegisterForm
{
    Q_OBJECT
public:
    QLineEdit* codeEdit() const { return ED_CODE; }
    QLineEdit* nameEdit() const { return ED_NAME; }
    TMemberList* memberList() const { return m_members; }

protected:
    TZoneForm(const char* context, const char* title, const TMemberList::Captions& captions, int fieldLength,
              bool sorted, QWidget* parent);
    virtual const ZoneRegister& zone() const = 0;
    // The list entries of the given members, in the list's order; false after a message.
    virtual bool entriesFor(const QVariantList& keys, QList<TMemberList::Entry>* out) = 0;
    // "添加…": parses the text, looks the members up and adds them; shows its own messages.
    virtual void addMembers(const QString& text) = 0;
    virtual void chooseMembers() = 0;
    // Shows the refusal of a parse (when any) after the pieces before it were added.
    void showRefusal(const struct MemberParse& parse);

    QString selectSql() const override;
    QString tableName() const override { return QLatin1String(zone().table); }
    QString keyField() const override { return QLatin1String(zone().keyColumn); }
    QString codeField() const override { return QStringLiteral("CODE"); }
    int changeCode() const override { return zone().changeCode; }
    void refreshLookups() override;
    void prepareInsert() override;
    void loadForEdit(const QSqlRecord& record) override;
    bool saveRow(bool inserting, QString* code) override;
    bool mayDelete(const QSqlRecord& record) override;
    bool deleteRow(const QSqlRecord& record) override;
    void focusFirstField(bool inserting) override;
    void retranslatePanel() override;
    void pageChanged(int page) override;
    void setZoneColumns();

private:
    QLineEdit* ED_CODE;
    QLineEdit* ED_NAME;
    QLabel* m_labels[2] = {};
    QGroupBox* m_group;
    TMemberList* m_members;
    QVariantMap m_original;
    QHash<QString, QString> m_memberTexts;
};
