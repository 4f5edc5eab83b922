// The program's embedded bitmaps: those added at run time, then Qt's resources.
#include "platform/Resource.h"

#include <QFile>

#include <utility>

namespace {

// Numbers and names share one map through this text: a bitmap added as 12 is also found as "12",
// and adding either replaces the other.
CString numberName(UINT id)
{
    CString s;
    s.Format("%u", id);
    return s;
}

}  // namespace

CResourceModule& CResourceModule::program()
{
    // Made at the first call, so it is ready even for code that runs while other static objects
    // are being set up.
    static CResourceModule m;
    return m;
}

const CResourceModule& CResourceModule::of(HINSTANCE h)
{
    return h ? *h : program();
}

void CResourceModule::addBitmap(UINT id, std::vector<BYTE> bytes)
{
    addBitmap(numberName(id), std::move(bytes));
}

void CResourceModule::addBitmap(const CString& name, std::vector<BYTE> bytes)
{
    added[name] = std::move(bytes);
}

void CResourceModule::removeBitmap(UINT id)
{
    removeBitmap(numberName(id));
}

void CResourceModule::removeBitmap(const CString& name)
{
    // An unknown name is no error. Once an added bitmap is gone, a Qt resource of the same name is
    // found again.
    added.erase(name);
}

bool CResourceModule::bitmap(UINT id, std::vector<BYTE>& bytes) const
{
    return bitmap(numberName(id).c_str(), bytes);
}

// Each false return comes before bytes is touched, so the caller's old content stays on failure.
bool CResourceModule::bitmap(const char* name, std::vector<BYTE>& bytes) const
{
    if (!name || !*name)
        return false;
    const auto it = added.find(CString(name));
    if (it != added.end()) {
        bytes = it->second;
        return true;
    }
    // A resource path is built only from a plain name: no folder steps.
    const QString n = QString::fromUtf8(name);
    if (n.contains('/') || n.contains('\\'))
        return false;
    QFile f(":/bitmaps/" + n + ".bmp");
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    bytes.assign(data.begin(), data.end());
    return true;
}
