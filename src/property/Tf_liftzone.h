#pragma once
#include "property/TZoneForm.h"

// "电梯区域": named sets of floor sequence numbers that card windows offer as a shortcut
// when choosing the floors a card reaches.
class Tf_liftzone : public TZoneForm
{
    Q_OBJECT
public:
    explicit Tf_liftzone(QWidget* parent = nullptr);
    static const ZoneRegister Register;

protected:
    const ZoneRegister& zone() const override { return Register; }
    bool entriesFor(const QVariantList& keys, QList<TMemberList::Entry>* out) override;
    void addMembers(const QString& text) override;
    void chooseMembers() override;
};
