// Reading the record of the scripted message boxes that programs run by the tests keep
// (VELNOR_BOX_RECORD, see forms/automation.h).
#pragma once

#include "forms/automation.h"

#include <QString>

namespace boxscript {

inline QString escape(const QString& text) { return forms::automation::escapeRecordText(text); }
inline QString unescape(const QString& text) { return forms::automation::unescapeRecordText(text); }

}  // namespace boxscript
