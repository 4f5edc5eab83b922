// The search for the shipped data files: current folder, executable's folder,
// installed data folder, in that order.
#include "app/DataFiles.h"

#include "app/QtText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef ZAR_DATA_DIR
#define ZAR_DATA_DIR ""
#endif

std::vector<CString> dataFolders()
{
    std::vector<CString> folders{"."};
    if (QCoreApplication::instance())
        folders.push_back(fromQString(QCoreApplication::applicationDirPath()));
    if (*ZAR_DATA_DIR)
        folders.push_back(ZAR_DATA_DIR);
    return folders;
}

CString findDataPath(const char* name)
{
    for (const CString& folder : dataFolders()) {
        const QString path = QDir(toQString(folder)).filePath(QString::fromLocal8Bit(name));
        if (QFileInfo::exists(path))
            return folder == "." ? CString(name) : fromQString(path);
    }
    return name;
}
