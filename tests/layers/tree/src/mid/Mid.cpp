#include "mid/Mid.h"

#include <QPageLayout>
