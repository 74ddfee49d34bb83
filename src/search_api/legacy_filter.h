// The fixed criteria of the older interface, judged on a fresh run.
#pragma once

#include "game_model/instance.h"
#include "search_api/request.h"

// 1 when the run meets every fixed criterion and the program, 0 otherwise.
// The Instance is a copy: locks, vouchers and streams changed here are lost.
int zarnithFilter(Instance instance, const FilterConfig& config);
