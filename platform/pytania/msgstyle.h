#pragma once
// The message box's styles and answers, by name. Plain values: a piece below the windows
// that is given its questions (ui::Pytania) names a style and compares the answer without
// reaching the message box itself (platform/ui/messageservice.h, for the windows).

namespace ui {

// Message-box styles as the program passes them: the sum of a button set (0 OK,
// 3 Yes/No/Cancel, 4 Yes/No), an icon (16 critical, 32 question, 48 exclamation,
// 64 information) and a default button (0 first, 256 second, 512 third).
// Results: 1 OK, 2 Cancel, 6 Yes, 7 No; 0 when no box could be shown.
// The button sets 1 (OK/Cancel), 2 (Abort/Retry/Ignore) and 5 (Retry/Cancel) are mapped too,
// with the results 3 Abort, 4 Retry and 5 Ignore.
enum MsgResult { MsgNone = 0, MsgOk = 1, MsgCancel = 2, MsgAbort = 3, MsgRetry = 4, MsgIgnore = 5,
                 MsgYes = 6, MsgNo = 7 };

// The styles the program shows, by name; call sites pass these, never the sums above.
enum MsgStyle : int {
    MsgPlain = 0,                       // OK, no icon
    MsgCritical = 16,                   // OK, stop icon
    MsgWarning = 48,                    // OK, exclamation icon
    MsgInformation = 64,                // OK, information icon
    MsgQuestionYesNo = 36,              // Yes/No, Yes is the default
    MsgQuestionYesNoDefaultNo = 292,    // Yes/No, No is the default (deletions)
    MsgWarningYesNoDefaultNo = 308,     // Yes/No, exclamation icon, No is the default (a step to think over)
    MsgQuestionYesNoCancel = 35,        // Yes/No/Cancel, Yes is the default (save on close)
};

}  // namespace ui
