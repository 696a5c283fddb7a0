#pragma once

#include <QStringList>

#include "platform/ShellService.h"

namespace qk::test {

// Records what the code asked the desktop to open.
class FakeShellService : public ShellService
{
public:
    QStringList urls;
    QStringList files;
    bool answer = true;

    bool openUrl(const QString &url) override
    {
        urls << url;
        return answer;
    }
    bool openFile(const QString &path) override
    {
        files << path;
        return answer;
    }
};

} // namespace qk::test
