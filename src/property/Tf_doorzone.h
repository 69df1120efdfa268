#pragma once
#include "property/TZoneForm.h"

// "通道区域": named sets of passages that card windows offer as a shortcut.
class Tf_doorzone : public TZoneForm
{
    Q_OBJECT
public:
    explicit Tf_doorzone(QWidget* parent = nullptr);
    static const ZoneRegister Register;

protected:
    const ZoneRegister& zone() const override { return Register; }
    bool entriesFor(const QVariantList& keys, QList<TMemberList::Entry>* out) override;
    void addMembers(const QString& text) override;
    void chooseMembers() override;
};
