#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qk::test {

// Folder of checked-in fixtures (tests/fixtures).
QString fixturePath(const QString &relative);
// The shipped data folder (data/).
QString shippedDataPath(const QString &relative);
QByteArray readBytes(const QString &path);
bool writeBytes(const QString &path, const QByteArray &bytes);

// A temporary folder that also points XDG_DATA_HOME and XDG_CONFIG_HOME at
// itself while it lives, so no test touches the real home folder.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldData;
    QByteArray m_oldConfig;
};

} // namespace qk::test
