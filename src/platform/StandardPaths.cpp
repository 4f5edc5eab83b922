// The user's data folder through QStandardPaths, so that XDG_DATA_HOME is honoured.
#include "platform/StandardPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

// Asks Qt for the user's data folder on each call and turns failure into an empty string.
CString userDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return CString();
    const QString folder = QDir(base).filePath(QStringLiteral("TosskZAR"));
    // mkpath also makes missing parents and succeeds when the folder already exists, so repeated
    // calls work.
    if (!QDir().mkpath(folder))
        return CString();
    return CString(QDir::toNativeSeparators(folder).toUtf8().toStdString());
}

long long currentProcessId()
{
    return QCoreApplication::applicationPid();
}
