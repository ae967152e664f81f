// The shared helper functions of the configurator.
#pragma once

#include "classification.h"
#include "conversions.h"
#include "file_checksum.h"
