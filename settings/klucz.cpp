/*
 * Passes both calls on to KluczPersist, and turns any std::exception that escapes them into a
 * logged error under the klucz location. The caller then gets false with an empty message.
 */
#include "settings/klucz.h"
#include "platform/core/reasons.h"
#include "settings/kluczpersist.h"
#include "shell/functions.h"

bool klucz::GetCurrentKey(std::shared_ptr<kluczProps> &keyProps, QString &strMsg)
{
    strMsg.clear();
    try {
        return KluczPersist::GetCurrentKey(keyProps, strMsg);
    } catch (const std::exception &) {
        Functions::LogErr(0, reasons::caught().logText,
                          Functions::Location(QStringLiteral("klucz"), QStringLiteral("GetCurrentKey")));
        // Cleared again because a message may already have been written before the exception.
        strMsg.clear();
        return false;
    }
}

bool klucz::SetDataInst4CurrentKey(QString &strMsg)
{
    strMsg.clear();
    try {
        return KluczPersist::SetDataInst4CurrentKey(strMsg);
    } catch (const std::exception &) {
        Functions::LogErr(0, reasons::caught().logText,
                          Functions::Location(QStringLiteral("klucz"), QStringLiteral("SetDataInst4CurrentKey")));
        strMsg.clear();
        return false;
    }
}
