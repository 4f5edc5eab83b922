// Profile access over QSettings. Values are written as UTF-8 text so that the
// ini file stays readable (other bytes as a byte array); every call syncs, the
// program writes settings rarely.
#include "platform/Settings.h"

#include <QSettings>
#include <QString>

#include <cmath>
#include <memory>

namespace {

QString g_iniPath;

std::unique_ptr<QSettings> openSettings()
{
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
    s->setValue(key(section, entry), QString::number(value));
    s->sync();
    return s->status() == QSettings::NoError;
}

double GetProfileDouble(const char* section, const char* entry, double defaultValue)
{
    auto s = openSettings();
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
    s->setValue(key(section, entry), QString::number(value, 'g', 17));
    s->sync();
    return s->status() == QSettings::NoError;
}

bool DeleteProfileEntry(const char* section, const char* entry)
{
    auto s = openSettings();
    s->remove(key(section, entry));
    s->sync();
    return s->status() == QSettings::NoError;
}
