// A frame header that includes a screen: the layer check must refuse it.
#pragma once

#include "sales/frmgamen1.h"
