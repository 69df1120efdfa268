#pragma once
#include "base/TF_Base.h"
