#include "branches/oddzial.h"
#include "branches/oddzialpersist.h"
#include "shell/functions.h"
#include "shell/global.h"

bool oddzial::Load(std::shared_ptr<oddzialProps> &props, QString &msg)
{
    msg.clear();
    try {
        if (Global::gUIVersion == 0)
            return oddzialPersist::Load(props, msg);
        return oddzialPersist::LoadFromUmowa(props, msg);
    } catch (const std::exception &e) {
        Functions::LogErr(0, QString::fromUtf8(e.what()), Functions::Location(QStringLiteral("oddzial"), QStringLiteral("Load")));
        return false;
    }
}
