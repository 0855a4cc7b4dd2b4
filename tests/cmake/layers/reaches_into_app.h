#pragma once
// A header outside app/ that reaches into it: the layer check refuses it.
#include "app/shared_variables_landuo.h"
