// Profile access over QSettings. Values are written as UTF-8 text so that the
// ini file stays readable (other bytes as a byte array); every call syncs, the
// program writes settings rarely. A settings file that is no plain file (a named
// pipe would hold the reader until something writes to it) is passed over: the
// defaults are read, nothing is written, and standard error says so once.
#include "platform/Settings.h"

#include "platform/File.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fcntl.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

QString g_iniPath;
// The file last found to be no plain file, told once.
QString g_toldPath;

// The files QSettings reads for the program's own settings: the user's and the
// system's, each for the program and for its organisation.
QStringList settingsFiles()
{
    if (!g_iniPath.isEmpty())
        return {g_iniPath};
    QStringList files;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        files << folder + QStringLiteral("/TosskZAR/TosskZAR.conf");
        files << folder + QStringLiteral("/TosskZAR.conf");
    }
    return files;
}

// True when one of the settings files exists but is no plain file; opened without
// waiting, so a named pipe is found without blocking.
bool settingsPassedOver()
{
    for (const QString& file : settingsFiles()) {
        const QByteArray path = file.toLocal8Bit();
        CString refusal;
        std::FILE* fp = openPlainStream(path.constData(), O_RDONLY, "rb", refusal);
        if (fp) {
            std::fclose(fp);
            continue;
        }
        if (refusal.IsEmpty())
            continue;
        if (g_toldPath != file) {
            g_toldPath = file;
            std::fprintf(stderr, "Settings file '%s' is passed over (%s); the defaults are used.\n",
                         path.constData(), refusal.c_str());
        }
        return true;
    }
    return false;
}

// Null when the settings file is passed over.
std::unique_ptr<QSettings> openSettings()
{
    if (settingsPassedOver())
        return nullptr;
    if (!g_iniPath.isEmpty())
        return std::make_unique<QSettings>(g_iniPath, QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("TosskZAR"), QStringLiteral("TosskZAR"));
}

QString key(const char* section, const char* entry)
{
    return QString::fromUtf8(section ? section : "") + QLatin1Char('/') + QString::fromUtf8(entry ? entry : "");
}

}  // namespace

void setSettingsFile(const char* path)
{
    g_iniPath = QString::fromUtf8(path ? path : "");
}

CString GetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    auto s = openSettings();
    if (!s)
        return CString(defaultValue);
    const QVariant v = s->value(key(section, entry));
    if (!v.isValid())
        return CString(defaultValue);
    if (v.typeId() == QMetaType::QByteArray)
        return CString(v.toByteArray().toStdString());
    return CString(v.toString().toUtf8().toStdString());
}

bool WriteProfileString(const char* section, const char* entry, const char* value)
{
    auto s = openSettings();
    if (!s)
        return false;
    // Bytes that are not UTF-8 (a file name from another system) are kept as bytes.
    const QByteArray bytes(value ? value : "");
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes)
        s->setValue(key(section, entry), text);
    else
        s->setValue(key(section, entry), bytes);
    s->sync();
    return s->status() == QSettings::NoError;
}

int GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    auto s = openSettings();
    if (!s)
        return defaultValue;
    const QVariant v = s->value(key(section, entry));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : defaultValue;
}

bool WriteProfileInt(const char* section, const char* entry, int value)
{
    auto s = openSettings();
    if (!s)
        return false;
    s->setValue(key(section, entry), QString::number(value));
    s->sync();
    return s->status() == QSettings::NoError;
}

double GetProfileDouble(const char* section, const char* entry, double defaultValue)
{
    auto s = openSettings();
    if (!s)
        return defaultValue;
    const QVariant v = s->value(key(section, entry));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : defaultValue;
}

bool WriteProfileDouble(const char* section, const char* entry, double value)
{
    auto s = openSettings();
    if (!s)
        return false;
    s->setValue(key(section, entry), QString::number(value, 'g', 17));
    s->sync();
    return s->status() == QSettings::NoError;
}

bool DeleteProfileEntry(const char* section, const char* entry)
{
    auto s = openSettings();
    if (!s)
        return false;
    s->remove(key(section, entry));
    s->sync();
    return s->status() == QSettings::NoError;
}
