#pragma once
#include "property/TZoneForm.h"

// "区域管理": floor zones (the floors a floor card opens) and cleaning zones (the floors a
// cleaning card opens) on two pages.
class Tf_zone : public TZoneForm
{
    Q_OBJECT
public:
    enum Page
    {
        FloorZones,
        MaidZones
    };
    explicit Tf_zone(QWidget* parent = nullptr);
    static const ZoneRegister& Register(int page);

protected:
    const ZoneRegister& zone() const override { return Register(qMax(page(), 0)); }
    bool entriesFor(const QVariantList& keys, QList<TMemberList::Entry>* out) override;
    void addMembers(const QString& text) override;
    void chooseMembers() override;
};
