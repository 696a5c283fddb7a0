/*
 * The path helpers join a relative name onto data folders fixed at build time, and readBytes and
 * writeBytes wrap QFile. TempHome points XDG_DATA_HOME and XDG_CONFIG_HOME at its temporary folder
 * and puts the old values back when it is destroyed.
 */
#include "TestFiles.h"

#include <QFile>

namespace qk::test {

QString fixturePath(const QString &relative)
{
    return QStringLiteral(KESTRELIX_TEST_DATA_DIR "/") + relative;
}

QString shippedDataPath(const QString &relative)
{
    return QStringLiteral(KESTRELIX_SHIPPED_DATA_DIR "/") + relative;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A file that is missing or cannot be read gives empty bytes, the same result as an empty
    // file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Only a write of every byte counts as success.
    return f.write(bytes) == bytes.size();
}

TempHome::TempHome()
    : m_oldData(qgetenv("XDG_DATA_HOME"))
    , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
}

TempHome::~TempHome()
{
    // Restores the values read in the constructor, in the same order they were replaced.
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

} // namespace qk::test
