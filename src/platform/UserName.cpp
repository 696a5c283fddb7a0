#include "platform/UserName.h"

#include <QByteArray>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qk {

QString CurrentUserName()
{
    const uid_t uid = geteuid();
    // getpwuid_r, not getpwuid: the application and its tests may ask from more than one thread.
    passwd entry {};
    passwd *found = nullptr;
    QByteArray buffer(16384, '\0');
    if (getpwuid_r(uid, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found && found->pw_name
        && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    for (const char *name : { "USER", "LOGNAME" }) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QString::number(uid);
}

} // namespace qk
