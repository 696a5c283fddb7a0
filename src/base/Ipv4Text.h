#pragma once

// IPv4 addresses typed by the user.

#include <QString>

namespace qk {

class Ipv4Memory
{
public:
    QString NormalizeIPv4(const QString &text);
    // An argument of -1 takes the remembered octet.
    QString FormatIPv4(int a, int b, int c, int d);

private:
    int m_octets[4] = { 0, 0, 0, 0 };
};

} // namespace qk
