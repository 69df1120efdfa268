#pragma once
#include "forms/TQueryForm.h"

// "通道查询": the passages with their settings. The grid stays empty until "查询".
class Tf_doorinfo : public TQueryForm
{
    Q_OBJECT
public:
    explicit Tf_doorinfo(QWidget* parent = nullptr);
    ReportDef reportDef() const override;
};
