// The strict JSON module: value, reader, writers and error descriptions.
#pragma once

#include "json/describe.h"
#include "json/parse.h"
#include "json/value.h"
#include "json/write.h"
