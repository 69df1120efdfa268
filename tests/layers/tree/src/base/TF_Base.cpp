#include "base/TF_Base.h"
#include "ui_TF_Base.h"

#include <QDialog>
