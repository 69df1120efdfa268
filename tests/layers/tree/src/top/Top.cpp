#include "base/Base.h"
#include "mid/Mid.h"
