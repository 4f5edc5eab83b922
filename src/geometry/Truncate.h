// The held truncation lives with the other pixel conversions in the platform layer.
#pragma once

#include "platform/Truncate.h"
