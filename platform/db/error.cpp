#include "platform/db/connection.h"

namespace db {

Error::Error(const QString &message, int code)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

QString Error::message() const
{
    return QString::fromStdString(what());
}

}  // namespace db
