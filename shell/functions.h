#pragma once
// The shared utility routines every subsystem uses: SQL literals and value conversions,
// the error log and the general helpers; the message box is the windows' (shell/msgbox.h).
#include "shell/functions_copy.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/functions_util.h"
