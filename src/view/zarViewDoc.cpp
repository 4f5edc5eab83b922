// CZarView: the services through which the document shell and the automation objects
// reach the drawing with a prepared device context: save, open and import by the file
// kind of the document's dialogs, the picture export, the autosave on its timer, the
// tool switch that the command interpreter's "Parser" notification asks for.
#include "view/zarView.h"

#include "document/Draw.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/StandardPaths.h"
#include "view/ViewHost.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A window context prepared by the view, released however the service ends. The
// automation services prepare it only once the scroll sizes have given the view its
// mapping mode (onceMapped); before that there is nothing to map.
class PreparedDC {
public:
    enum When { always, onceMapped };
    explicit PreparedDC(CZarView& view, When when = always) : m_view(view), m_dc(view.GetDC())
    {
        if (when == always || view.GetMapMode() != 0)
            view.OnPrepareDC(m_dc);
    }
    ~PreparedDC() { m_view.ReleaseDC(m_dc); }
    PreparedDC(const PreparedDC&) = delete;
    PreparedDC& operator=(const PreparedDC&) = delete;
    CDC* get() const { return m_dc; }

private:
    CZarView& m_view;
    CDC* m_dc;
};

[[noreturn]] void fail(const CString& path, const CString& what)
{
    throw CFileException(CFileException::generic, path, what);
}

// Runs write on a new text file in the system temporary folder (name prefix "toskc")
// and answers the bytes it wrote; the temporary file is gone afterwards.
std::vector<char> writeThroughTemporary(const std::function<void(CStdioFile&)>& write)
{
    QTemporaryFile reserve(QDir::tempPath() + "/toskcXXXXXX");
    if (!reserve.open())
        fail(CString(reserve.fileTemplate().toStdString()), "Cannot create a temporary file: " +
                                                                  CString(reserve.errorString().toStdString()));
    const std::string path = reserve.fileName().toStdString();
    reserve.close();  // the name stays reserved until reserve goes
    CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeText);
    write(file);
    file.Flush();
    const uint64_t length = file.GetLength();
    if (length > uint64_t(INT_MAX))
        fail(CString(path), "The temporary file is too large");
    std::vector<char> bytes(static_cast<size_t>(length));
    file.SeekToBegin();
    if (length > 0 && file.Read(bytes.data(), UINT(length)) != UINT(length))
        fail(CString(path), "The temporary file could not be read back");
    file.Close();
    return bytes;
}

// Kinds 5 (PNG) and 6 (JPEG): the picture is the window's drawing area as the view
// shows it, the same size and the same camera, with the shown figures drawn on white
// as for printing: without the selection's marks, a rubber band or the cursor's
// crosshair, which live only on the screen image. The drawing writes the picture to
// the file's path (closing the file).
void exportPicture(CZarView& view, CDraw& d, CDC* dc, int kind, CFile& file)
{
    CRect client;
    view.GetClientRect(&client);
    const int w = std::max(1, int(client.Width())), h = std::max(1, int(client.Height()));
    CRect area = client;
    dc->DPtoLP(&area);
    area.NormalizeRect();

    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(dc, w, h);
    CBitmap* previous = mem.SelectObject(&picture);
    view.OnPrepareDC(&mem);
    RECT page{0, 0, area.Width(), -area.Height()};
    mem.FillSolidRect(&page, RGB(255, 255, 255));
    try {
        // Surfaces are shaded into the picture as on the screen.
        CMesh::Bdraw(&mem);
        d.drawforbmp(&mem);
        CMesh::Edraw(&mem);
    } catch (...) {
        CMesh::Edraw(nullptr);  // closes a frame the failure left open, drawing nothing
        if (previous)
            mem.SelectObject(previous);
        throw;
    }
    if (previous)
        mem.SelectObject(previous);
    const bool written = kind == 5   ? d.savePNG(dc, &picture, file)
                         : kind == 6 ? d.saveJPG(dc, &picture, file)
                                     : d.saveBMP(dc, &picture, file);
    if (!written)
        fail(file.GetFilePath(), CString(kind == 5   ? "Cannot write the PNG picture"
                                         : kind == 6 ? "Cannot write the JPEG picture"
                                                     : "Cannot write the BMP picture"));
}

}  // namespace

// ---- save, open, import ----------------------------------------------------------------

void CZarView::Save(int kind, CStdioFile& file)
{
    if (!m_objects || (kind != 1 && kind != 4))
        return;
    PreparedDC dc(*this);
    if (kind == 1) {
        m_objects->save(dc.get(), file);
        return;
    }
    // The DXF writer lies above the view: the host runs it. The file's drawings are in
    // the unit Paper Settings gives them: millimetres, or inches in the imperial system.
    m_objects->dxfUnits = m_mode.unit == 0 ? 1 : 4;
    if (!m_host || !m_host->saveDXF(*m_objects, dc.get(), file))
        fail(file.GetFilePath(), "The DXF export is not available");
}

void CZarView::Save(int kind, CFile& file)
{
    if (!m_objects)
        return;
    if (kind == 4) {
        // The DXF writer writes text lines; a plain file receives the same bytes.
        if (auto* text = dynamic_cast<CStdioFile*>(&file)) {
            Save(kind, *text);
            return;
        }
        const std::vector<char> bytes = writeThroughTemporary([this](CStdioFile& f) { Save(4, f); });
        file.Write(bytes.data(), UINT(bytes.size()));
        file.Flush();
        return;
    }
    if (kind < 1 || kind > 7)
        return;
    PreparedDC dc(*this);
    if (kind <= 3) {
        // The version stays in force for later saves that do not set it (the autosave).
        m_objects->version = kind - 1;
        m_objects->save(dc.get(), file);
        return;
    }
    exportPicture(*this, *m_objects, dc.get(), kind, file);
}

void CZarView::Open(int kind, CFile& file)
{
    change = 0;
    if (kind == 1 && m_objects) {
        try {
            PreparedDC dc(*this);
            m_objects->open(dc.get(), file);
        } catch (...) {
            // The drawing is as it was; the image is regenerated all the same.
            change = 1;
            Invalidate(true);
            throw;
        }
        m_objects->initlayer();
    }
    change = 1;
    Invalidate(true);
}

void CZarView::import(int kind, CStdioFile& file)
{
    if (kind == 1) {
        import(kind, static_cast<CFile&>(file));
        return;
    }
    if (kind == 2 && m_objects) {
        // The DXF reader lies above the view: the host runs it. What it read stays,
        // whatever it could not read.
        const bool empty = m_objects->fig.empty();
        {
            PreparedDC dc(*this);
            if (!m_host || !m_host->importDXF(*m_objects, dc.get(), file, false))
                fail(file.GetFilePath(), "The DXF import is not available");
        }
        // The layer list shows the file's layers as an opened drawing's are shown, with
        // those the file has off hidden.
        m_objects->initlayer();
        // A drawing received into an empty one is looked at whole, wherever the
        // sender drew it and whatever view its file set: the view is fitted as
        // Reintialize All fits it, also when it lies inside the view as a speck.
        if (empty && !m_objects->fig.empty()) {
            OnFitpage();
            return;
        }
    }
    change = 1;
    Invalidate(true);
}

void CZarView::import(int kind, CFile& file)
{
    if (kind == 1 && m_objects) {
        const bool empty = m_objects->fig.empty();
        {
            PreparedDC dc(*this);
            m_objects->import(dc.get(), file);
        }
        // A drawing brought into an empty one is looked at whole, as a DXF file is.
        if (empty && !m_objects->fig.empty()) {
            OnFitpage();
            return;
        }
    }
    change = 1;
    Invalidate(true);
}

void CZarView::update()
{
    change = 1;
    Invalidate(true);
}

// ---- timers ----------------------------------------------------------------------------

void CZarView::startAutosave()
{
    SetTimer(kAutosaveTimer, kAutosaveElapse);
}

namespace {

// This run's autosave copy: "temp000-XXXXXX.tkd" in the user's data folder, the six
// characters chosen when the run first needs the name, with "temp000-XXXXXX.lock"
// beside it. The run holds an exclusive lock on that file for as long as it lives, and
// the system drops it however the run ends: a copy whose lock nobody holds was left
// by a run that did not end normally. Process ids do not tell runs apart (the same id
// comes back, always 1 in a container).
struct RunCopy {
    CString path;  // empty: not made yet, or the data folder cannot be made
    std::string lockPath;
    int lockFd = -1;
};

RunCopy g_runCopy;

constexpr const char kCopySuffix[] = ".tkd";
constexpr const char kLockSuffix[] = ".lock";

void makeRunCopyName()
{
    const CString folder = userDataFolder();
    if (folder.IsEmpty())
        return;
    const std::string stem = folder.str() + "/" + CZarView::kAutosavePrefix + "-";
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string lock = stem + "XXXXXX" + kLockSuffix;
        const int fd = ::mkostemps(lock.data(), int(sizeof kLockSuffix - 1), O_CLOEXEC);
        if (fd < 0)
            return;
        const std::string copy = lock.substr(0, lock.size() - (sizeof kLockSuffix - 1)) + kCopySuffix;
        struct stat st {};
        // A copy of that name left by an earlier run (its lock file deleted) is not ours.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(copy.c_str(), &st) != 0) {
            g_runCopy = {CString(copy), lock, fd};
            return;
        }
        ::unlink(lock.c_str());
        ::close(fd);
    }
}

void releaseRunCopyName()
{
    if (g_runCopy.lockFd >= 0) {
        ::unlink(g_runCopy.lockPath.c_str());
        ::close(g_runCopy.lockFd);
    }
    g_runCopy = {};
}

// True when a live run holds the lock of the copy at path.
bool heldByLiveRun(const std::string& copy)
{
    const std::string lock = copy.substr(0, copy.size() - (sizeof kCopySuffix - 1)) + kLockSuffix;
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace

CString CZarView::autosavePath()
{
    if (g_runCopy.path.IsEmpty())
        makeRunCopyName();
    return g_runCopy.path;
}

std::vector<CString> CZarView::leftOverAutosaves()
{
    std::vector<CString> out;
    const CString folder = userDataFolder();
    DIR* dir = folder.IsEmpty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return out;
    const std::string prefix = std::string(kAutosavePrefix) + "-";
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, kCopySuffix) != 0)
            continue;
        const std::string path = folder.str() + "/" + name;
        struct stat st {};
        if (CString(path) == g_runCopy.path || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_size == 0 || heldByLiveRun(path))
            continue;
        out.emplace_back(path);
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
    return out;
}

bool CZarView::autosave()
{
    if (!m_objects)
        return false;
    const CString target = autosavePath();
    if (target.IsEmpty())
        return reportAutosaveFailure(target, "the user's data folder cannot be made");
    CString reason;
    try {
        const std::vector<char> bytes = writeThroughTemporary([this](CStdioFile& f) { Save(1, f); });
        // The previous autosave is replaced only by a complete new one; the copy is the
        // user's alone, whoever else may read the data folder.
        CFile out(target.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::modeReplace |
                                      CFile::modePrivate);
        out.Write(bytes.data(), UINT(bytes.size()));
        out.Close();
        autosaveFailed = 0;
        autosaveWritten = 1;
        return true;
    } catch (const CFileException& e) {
        reason = e.m_message;
    } catch (const std::exception& e) {
        reason = CString(e.what());
    }
    return reportAutosaveFailure(target, reason);
}

bool CZarView::reportAutosaveFailure(const CString& target, const CString& reason)
{
    // Reported once: the timer tries again every few minutes without a new message
    // until an autosave succeeds.
    if (!autosaveFailed)
        AfxMessageBox(CString("The automatic copy of the drawing could not be saved to ") +
                          (target.IsEmpty() ? CString(kAutosavePrefix) : target) + ": " + reason,
                      MB_OK | MB_ICONWARNING);
    autosaveFailed = 1;
    return false;
}

void CZarView::removeAutosave()
{
    if (autosaveWritten && !g_runCopy.path.IsEmpty())
        ::unlink(g_runCopy.path.c_str());
    autosaveWritten = 0;
    releaseRunCopyName();
}

void CZarView::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == kAutosaveTimer) {
        autosave();
    } else if (nIDEvent == kSnapMarkerTimer) {
        PreparedDC dc(*this);
        snap.clear(dc.get());
    }
    CScrollView::OnTimer(nIDEvent);
}

// ---- notifications ---------------------------------------------------------------------

void CZarView::SendNotify(CString sender, void** data)
{
    if (!(sender == "Parser") || !data || !data[0] || !data[1])
        return;
    CString input = *static_cast<CString*>(data[0]);
    CString output = *static_cast<CString*>(data[1]);
    input.MakeLower();
    output.MakeLower();
    // Each test stands alone: a later match overrides an earlier one ("spline"
    // contains "line").
    if (output.Find("line") >= 0)
        changeMenu(Line);
    if (output.Find("rect") >= 0)
        changeMenu(Rectangle);
    if (output.Find("spline") >= 0)
        changeMenu(polybezier);
    if (output.Find("circle") >= 0)
        changeMenu(Circle);
    if (input.Find("command:") < 0)
        return;
    changeMenu(select);
    submenu = nothing;
    if (m_objects) {
        PreparedDC dc(*this);
        m_objects->setBmode(dc.get());
    }
    change = 1;
    Invalidate(true);
}

// ---- automation services ----------------------------------------------------------------

void CZarView::Select(CFigure* figure, BYTE full)
{
    if (!m_objects)
        return;
    PreparedDC dc(*this, PreparedDC::onceMapped);
    m_objects->Select(figure, dc.get(), full != 0);
}

void CZarView::Close(CFigure* figure)
{
    if (!m_objects)
        return;
    PreparedDC dc(*this, PreparedDC::onceMapped);
    m_objects->Close(figure, dc.get());
}
