// The forms toolkit: everything at once.
#pragma once

#include "forms/application.h"
#include "forms/basics.h"
#include "forms/control.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/form.h"
#include "forms/instance.h"
#include "forms/link.h"
#include "forms/msgbox.h"
#include "forms/printing.h"
#include "forms/screen.h"
#include "forms/services.h"
