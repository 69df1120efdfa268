#include "top/TF_Top.h"

#include <QMessageBox>
