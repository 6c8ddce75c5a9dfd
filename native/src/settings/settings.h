// The settings records, their defaults, readers and writers.
#pragma once

#include "settings/defaults.h"
#include "settings/read.h"
#include "settings/records.h"
#include "settings/write.h"
