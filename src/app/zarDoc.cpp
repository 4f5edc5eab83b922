// CZarDoc: the file commands and the automation root of the one document. Every
// file goes through the drawing view's services; the document only chooses the
// file, the format and what the document's name becomes.
#include "app/zarDoc.h"

#include "app/CommandBar.h"
#include "app/Commands.h"
#include "app/MainFrm.h"
#include "app/QtText.h"
#include "document/Draw.h"
#include "document/FileKind.h"
#include "figure/Figure.h"
#include "platform/ClassFactory.h"
#include "platform/Heap.h"
#include "platform/PathName.h"
#include "platform/StdioFile.h"
#include "view/zarView.h"
#include "platform/Message.h"
#include "view/ScrollView.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

const IID IID_IZar = {0xC613008D, 0x2320, 0x4372, {0xBD, 0xFA, 0x48, 0x02, 0x6D, 0xF7, 0x5D, 0x77}};
const CLSID CLSID_ZarDocument = {0x528F3F8F, 0xFFCB, 0x4737, {0x9F, 0xD9, 0x67, 0x34, 0xCB, 0xC4, 0x5D, 0x66}};

namespace {

// Save formats by 1-based index: 1..3 the native versions 0..2, then the exports.
const std::vector<std::pair<CString, CString>>& saveFilters()
{
    static const std::vector<std::pair<CString, CString>> f = {
        {"ToskZAR Pro 0.9(*.tkd)", "*.tkd"},  {"ToskZAR Pro 0.91(*.tkd)", "*.tkd"},
        {"ToskZAR Pro 0.92(*.tkd)", "*.tkd"}, {"DXF Format(*.dxf)", "*.dxf"},
        {"PNG Format(*.png)", "*.png"},       {"JPEG Format(*.jpeg)", "*.jpeg"},
    };
    return f;
}

const std::vector<std::pair<CString, CString>>& importFilters()
{
    static const std::vector<std::pair<CString, CString>> f = {
        {"ToskZar Files(*.tkd)", "*.tkd"},
        {"DXF Files(*.dxf)", "*.dxf"},
        {"DIB Files(*.BMP)", "*.BMP"},
        {"SVG Files(*.svg)", "*.svg"},
    };
    return f;
}

const std::vector<std::pair<CString, CString>>& openFilters()
{
    static const std::vector<std::pair<CString, CString>> f = {{"ToskZar files(*.tkd)", "*.tkd"}};
    return f;
}

constexpr int kFirstExport = 4;  // DXF; 5 PNG and 6 JPEG follow

// The suffix of a filter's pattern ("*.dxf" -> "dxf"), empty for "*.*" and the like.
QString patternSuffix(const CString& pattern)
{
    const QString p = toQString(pattern);
    if (!p.startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = p.mid(2);
    return suffix.contains(QLatin1Char('*')) ? QString() : suffix;
}

bool runQtFileDialog(const CFileDialogRequest& req, CString& path, int& filterIndex)
{
    QFileDialog dlg(QApplication::activeWindow());
    dlg.setAcceptMode(req.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(req.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A save asks below, of the name that will really be written.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, req.save);
    dlg.setOption(QFileDialog::ReadOnly, false);
    QStringList names;
    for (const auto& f : req.filters)
        names << toQString(f.first);
    dlg.setNameFilters(names);
    const int first = req.filterIndex >= 1 && req.filterIndex <= names.size() ? req.filterIndex : 0;
    if (first > 0)
        dlg.selectNameFilter(names[first - 1]);
    // A name typed without a suffix takes the chosen type's: "plan1" saved as DXF is
    // "plan1.dxf", whatever type the dialog opened with.
    auto suffixFor = [&](const QString& filter) {
        const qsizetype i = names.indexOf(filter);
        const QString s = i >= 0 ? patternSuffix(req.filters[std::size_t(i)].second) : QString();
        return s.isEmpty() ? toQString(req.defaultExt) : s;
    };
    dlg.setDefaultSuffix(first > 0 ? suffixFor(names[first - 1]) : toQString(req.defaultExt));
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [&](const QString& filter) { dlg.setDefaultSuffix(suffixFor(filter)); });
    for (;;) {
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return false;
        path = fromQString(dlg.selectedFiles().first());
        filterIndex = int(names.indexOf(dlg.selectedNameFilter())) + 1;
        if (filterIndex < 1)
            filterIndex = req.filterIndex;
        if (!req.save)
            return true;
        if (req.finalName)
            path = req.finalName(path, filterIndex);
        if (!QFileInfo::exists(toQString(path)))
            return true;
        const CString question = fileNamePart(path) + " already exists.\nDo you want to replace it?";
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
            return true;
        // No: the dialog again, as it was left, for another name.
    }
}

FileDialogRunner& fileDialogRunner()
{
    static FileDialogRunner runner = runQtFileDialog;
    return runner;
}

// A name without an extension takes the chosen filter's ("*.dxf" -> ".dxf"). An
// export never takes a drawing's name: "plan1.tkd" saved as DXF is "plan1.dxf", so
// that no file named as a drawing holds anything else.
CString withExtension(const CString& path, const CString& pattern, bool isExport)
{
    const QString suffix = patternSuffix(pattern);
    if (suffix.isEmpty())
        return path;
    const QString name = toQString(path);
    const QString has = QFileInfo(name).suffix();
    if (has.isEmpty())
        return fromQString(name + QLatin1Char('.') + suffix);
    if (isExport && has.compare(QLatin1String("tkd"), Qt::CaseInsensitive) == 0)
        return fromQString(name.left(name.size() - has.size()) + suffix);
    return path;
}

// Open reads drawings only: a DXF file or a file of any other kind is refused by
// what its first bytes hold, with a message that says what the file is, before
// the drawing reader takes it for a damaged drawing.
void refuseAllButDrawings(CFile& file, const CString& path)
{
    using zar::document::FileKind;
    unsigned char head[64];
    const UINT n = file.Read(head, sizeof head);
    file.SeekToBegin();
    switch (zar::document::fileKindOf(head, n)) {
    case FileKind::Drawing: return;
    case FileKind::Dxf:
        throw CFileException(CFileException::invalidFile, path,
                             "Cannot open '" + path +
                                 "' as a drawing: it is a DXF file, which File > Import reads into the drawing");
    case FileKind::Unknown: break;
    }
    throw CFileException(CFileException::invalidFile, path,
                         "Cannot open '" + path + "': it is not a ToskZAR drawing (.tkd)");
}

// The message of a file error, at most 255 characters as the message box takes it. A
// message that is longer for a long path shows the path's start and end around "..."
// so that the reason after it stays in view.
CString errorText(const CFileException& e)
{
    constexpr int kLongest = 255;
    CString text;
    if (!e.GetErrorMessage(text))
        text = "The file could not be accessed.";
    const std::string& all = text.str();
    const std::string& name = e.m_strFileName.str();
    const std::size_t at = name.empty() ? std::string::npos : all.find(name);
    const std::size_t rest = all.size() - name.size() + 3;
    if (all.size() <= std::size_t(kLongest) || at == std::string::npos || rest + 24 > std::size_t(kLongest))
        return text.Left(kLongest);
    // A cut never falls inside a multi-byte character.
    auto continues = [&](std::size_t i) { return i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80; };
    const std::size_t keep = std::size_t(kLongest) - rest;
    std::size_t head = keep / 3, tail = name.size() - (keep - keep / 3);
    while (head > 0 && continues(head))
        --head;
    while (continues(tail))
        ++tail;
    const std::string shown = name.substr(0, head) + "..." + name.substr(tail);
    return CString(all.substr(0, at) + shown + all.substr(at + name.size()));
}

}  // namespace

CZarDoc::CZarDoc() : m_recent(kRecentFileCount)
{
    m_objects = new CDraw();
    m_parser = makeDocumentParser(*this);
    EnableAutomation();
    AfxOleLockApp();
    m_recent.ReadList();
    markClean();
    installAutoHost();
}

CZarDoc::~CZarDoc()
{
    setAutoHost(CAutoHost());
    m_idleRedraw.reset();
    delete m_objects;
    m_objects = nullptr;
    AfxOleUnlockApp();
}

const CDispatchMap* CZarDoc::GetDispatchMap() const
{
    static const CDispatchMap map(IID_IZar, "Document", {
        ReadOnly(DispProperty("Window", &CZarDoc::GetWindow, &CZarDoc::SetWindow)),
        ReadOnly(DispProperty("Canvas", &CZarDoc::GetCanvas, &CZarDoc::SetCanvas)),
        ReadOnly(DispProperty("Utils", &CZarDoc::GetUtils, &CZarDoc::SetUtils)),
        DispMethod("Quit", &CZarDoc::Quit),
    });
    return &map;
}

void CZarDoc::setFileDialogRunner(FileDialogRunner runner)
{
    fileDialogRunner() = runner ? std::move(runner) : FileDialogRunner(runQtFileDialog);
}

CZarView* CZarDoc::activeView() const
{
    return m_frame ? m_frame->GetActiveView() : nullptr;
}

CZarView* CZarDoc::shownView() const
{
    CZarView* view = activeView();
    return view && view->getInit() ? view : nullptr;
}

// ---- document state ------------------------------------------------------------------

CString CZarDoc::GetTitle() const
{
    if (m_path.IsEmpty())
        return "Untitled";
    return fileNamePart(m_path);
}

void CZarDoc::SetPathName(const CString& path, bool addToMRU)
{
    m_path = absolutePathName(path);
    if (addToMRU)
        m_recent.Add(m_path);
    changed();
}

namespace {
uint64_t g_contentPasses = 0;
}

uint64_t CZarDoc::contentPasses()
{
    return g_contentPasses;
}

void CZarDoc::writeContent(CFile& f) const
{
    ++g_contentPasses;
    writeI32(f, int32_t(m_objects->fig.size()));
    for (CFigure* fg : m_objects->fig) {
        if (!fg)
            continue;
        writeStr(f, fg->getName());
        fg->savefile(f);
    }
    m_objects->currlayer.savefile(f, true);
    writeI32(f, int32_t(m_objects->veclayer.size()));
    for (const FLAYER& l : m_objects->veclayer)
        l.savefile(f, true);
}

CContentDigest CZarDoc::contentDigest() const
{
    if (!m_objects)
        return {};
    try {
        CDigestFile sink;
        writeContent(sink);
        return sink.digest();
    } catch (const std::exception&) {
        return {};
    }
}

CZarDoc::EditMark CZarDoc::editMark() const
{
    EditMark m;
    if (!m_objects)
        return m;
    const CDraw& d = *m_objects;
    m.revision = d.revision();
    m.figures = d.fig.size();
    m.lastFigure = d.fig.empty() ? nullptr : d.fig.back();
    m.undo = d.undoList.size();
    m.redo = d.redoList.size();
    m.layers = d.veclayer.size();
    return m;
}

bool CZarDoc::onlySelectionRecords(const EditMark& now) const
{
    const EditMark& c = m_cleanMark;
    if (now.revision != c.revision || now.figures != c.figures || now.lastFigure != c.lastFigure ||
        now.redo != c.redo || now.layers != c.layers || now.undo < c.undo)
        return false;
    // Only the records pushed since the clean state are looked at.
    const auto& records = m_objects->undoList.records();
    for (std::size_t i = c.undo; i < now.undo; ++i)
        if (records[i].name != "Memento" || records[i].added())
            return false;
    return true;
}

bool CZarDoc::seemsModified()
{
    if (!m_modified && m_objects) {
        const EditMark now = editMark();
        if (!(now == m_cleanMark) && !onlySelectionRecords(now))
            m_modified = true;
    }
    return m_modified;
}

bool CZarDoc::IsModified()
{
    if (!seemsModified() && !(contentDigest() == m_cleanDigest))
        m_modified = true;
    return m_modified;
}

void CZarDoc::SetModifiedFlag(bool modified)
{
    if (modified) {
        m_modified = true;
    } else {
        markClean();
    }
    changed();
}

void CZarDoc::markClean()
{
    m_modified = false;
    m_cleanDigest = contentDigest();
    m_cleanMark = editMark();
}

void CZarDoc::changed()
{
    if (m_changed)
        m_changed();
}

// ---- new, open, save --------------------------------------------------------------------

BOOL CZarDoc::OnNewDocument()
{
    m_objects->Init();
    // The old drawing's memory goes back to the system, not to the next drawing.
    releaseFreedHeap();
    // The first document of the run comes before the view has a window to invalidate.
    if (m_started) {
        if (CZarView* view = activeView()) {
            view->change = 1;
            view->Invalidate(true);
        }
    }
    m_started = true;
    m_path.Empty();
    markClean();
    changed();
    return TRUE;
}

BOOL CZarDoc::OnOpenDocument(const char* lpszPathName)
{
    const CString path(lpszPathName);
    CZarView* view = activeView();
    if (!view)
        return TRUE;  // loaded by the application once the main window exists
    try {
        CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
        refuseAllButDrawings(file, path);
        view->Open(1, file);
        file.Close();
    } catch (const CFileException& e) {
        AfxMessageBox(errorText(e).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The drawing the file replaced is gone; so is its memory.
    releaseFreedHeap();
    exti = 3;
    return TRUE;
}

BOOL CZarDoc::OpenDocumentFile(const char* path)
{
    if (!SaveModified())
        return FALSE;
    if (!OnOpenDocument(path))
        return FALSE;
    SetPathName(path);
    markClean();
    if (m_frame)
        m_frame->InitialUpdateFrame();
    changed();
    return TRUE;
}

void CZarDoc::writeFile(const CString& path, int kind)
{
    CZarView* view = activeView();
    if (!view)
        throw CFileException(CFileException::generic, path, "Cannot save '" + path + "': there is no drawing window");
    // The file is written beside its final name and takes that name once complete:
    // a failed save leaves the previous file as it was.
    const UINT replace = CFile::modeCreate | CFile::modeReadWrite | CFile::modeReplace;
    try {
        view->isSaving = 1;
        if (kind == 4) {
            CStdioFile file(path.c_str(), replace | CFile::typeText);
            view->Save(kind, file);
            file.Close();
        } else {
            CFile file(path.c_str(), replace | CFile::typeBinary);
            view->Save(kind, file);
            file.Close();
        }
        view->isSaving = 0;
    } catch (...) {
        view->isSaving = 0;
        throw;
    }
}

BOOL CZarDoc::DoSave(const char* lpszPathName, BOOL bReplace)
{
    CString path(lpszPathName ? lpszPathName : "");
    int kind = exti;
    if (path.IsEmpty()) {
        CFileDialogRequest req;
        req.save = true;
        req.filters = saveFilters();
        req.filterIndex = 3;
        req.finalName = [&req](const CString& typed, int index) {
            if (index < 1 || index > int(req.filters.size()))
                index = 3;
            return withExtension(typed, req.filters[size_t(index - 1)].second, index >= kFirstExport);
        };
        int chosen = req.filterIndex;
        if (!fileDialogRunner()(req, path, chosen) || path.IsEmpty())
            return FALSE;
        if (chosen < 1 || chosen > int(req.filters.size()))
            chosen = 3;
        kind = chosen;
        path = req.finalName(path, kind);
    } else if (kind < 1 || kind >= kFirstExport) {
        kind = 3;  // a save to the document's own file is always a drawing file
    }
    // What a DXF export could not hold goes in the one box that tells the outcome:
    // a second box would take the keys typed after the first.
    auto exportNotice = [this] { return m_frame ? m_frame->takeExportNotice() : std::string(); };
    try {
        writeFile(path, kind);
    } catch (const CFileException& e) {
        exportNotice();
        AfxMessageBox(errorText(e).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // An export is a copy in another format: the document stays the drawing it was,
    // with its name, its path and its modified state.
    if (kind < kFirstExport) {
        exti = kind;
        if (bReplace)
            SetPathName(path);
        markClean();
        changed();
    }
    const std::string notice = exportNotice();
    if (notice.empty())
        AfxMessageBox("File successfully saved");
    else
        AfxMessageBox(("File successfully saved\n\n" + notice).c_str(), MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

BOOL CZarDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    const CString question = "Save changes to " + GetTitle() + "?";
    switch (AfxMessageBox(question.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    case IDNO: return TRUE;
    default: break;
    }
    return writablePath(m_path) ? DoSave(m_path.c_str(), TRUE) : DoSave("", TRUE);
}

void CZarDoc::OnCloseDocument()
{
    if (m_frame)
        m_frame->closeAsked();
    else if (m_quit)
        m_quit();
}

// ---- commands --------------------------------------------------------------------------

void CZarDoc::OnFileNew()
{
    if (!SaveModified())
        return;
    OnNewDocument();
    if (m_frame)
        m_frame->InitialUpdateFrame();
}

void CZarDoc::OnFileOpen()
{
    CFileDialogRequest req;
    req.filters = openFilters();
    CString path;
    int chosen = 1;
    if (!fileDialogRunner()(req, path, chosen) || path.IsEmpty())
        return;
    OpenDocumentFile(path.c_str());
}

void CZarDoc::OnFileSave()
{
    DoSave(writablePath(m_path) ? m_path.c_str() : "", TRUE);
}

void CZarDoc::OnFileSaveAs()
{
    DoSave("", TRUE);
}

void CZarDoc::OnFileImport()
{
    CZarView* view = activeView();
    if (!view)
        return;
    CFileDialogRequest req;
    req.filters = importFilters();
    CString path;
    int chosen = 1;
    if (!fileDialogRunner()(req, path, chosen) || path.IsEmpty())
        return;
    try {
        // The file is read by what it holds: the type filter the dialog was left at
        // does not decide (a DXF name under "*.tkd" is read as DXF). A file whose
        // first bytes tell nothing goes by its extension, then by the filter.
        using zar::document::FileKind;
        FileKind kind = zar::document::fileKindOf(path);
        if (kind == FileKind::Unknown)
            kind = zar::document::fileKindOfName(path);
        if (kind == FileKind::Unknown && pathExists(path)) {
            throw CFileException(CFileException::invalidFile, path,
                                 "Invalid file '" + path + "': neither a ToskZAR drawing (.tkd) nor a DXF file (.dxf)");
        }
        if (kind == FileKind::Unknown)
            kind = chosen == 2 ? FileKind::Dxf : FileKind::Drawing;
        const size_t figures = m_objects ? m_objects->fig.size() : 0;
        if (kind == FileKind::Dxf) {
            CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
            view->import(2, file);
        } else {
            CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
            view->import(1, file);
        }
        // Figures came in: the drawing is modified, which the comparison with the
        // saved state would only find by writing every figure out again (seconds for
        // a large plan).
        if (m_objects && m_objects->fig.size() != figures)
            m_modified = true;
    } catch (const CFileException& e) {
        AfxMessageBox(errorText(e).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    changed();
}

void CZarDoc::OnAppExit()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

bool CZarDoc::OnCmdMsg(UINT id)
{
    switch (id) {
    case ID_FILE_NEW: OnFileNew(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_FILE_SAVE: OnFileSave(); return true;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); return true;
    case ID_FILE_IMPORT: OnFileImport(); return true;
    case ID_APP_EXIT: OnAppExit(); return true;
    case ID_FILE_SEND_MAIL: return true;  // no mail system: the item stays disabled
    default: break;
    }
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + UINT(kRecentFileCount)) {
        const int index = int(id - ID_FILE_MRU_FILE1);
        const CString path = m_recent[index];
        if (path.IsEmpty())
            return true;
        if (!pathExists(path)) {
            AfxMessageBox(("Cannot open file '" + path + "': it no longer exists").c_str(), MB_OK | MB_ICONEXCLAMATION);
            m_recent.Remove(index);
            changed();
            return true;
        }
        OpenDocumentFile(path.c_str());
        return true;
    }
    return false;
}

bool CZarDoc::OnUpdateCmdUI(CCmdUI* ui)
{
    switch (ui->m_nID) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE_AS:
    case ID_APP_EXIT: ui->Enable(true); return true;
    case ID_FILE_SAVE:
    case ID_FILE_IMPORT: ui->Enable(activeView() != nullptr); return true;
    case ID_FILE_SEND_MAIL: ui->Enable(false); return true;
    default: break;
    }
    if (ui->m_nID >= ID_FILE_MRU_FILE1 && ui->m_nID < ID_FILE_MRU_FILE1 + UINT(kRecentFileCount)) {
        ui->Enable(!m_recent[int(ui->m_nID - ID_FILE_MRU_FILE1)].IsEmpty());
        return true;
    }
    return false;
}

// ---- automation -------------------------------------------------------------------------

void CZarDoc::installAutoHost()
{
    CAutoHost host;
    host.drawing = [this] { return m_objects; };
    host.isVisible = [this] { return m_frame && m_frame->isVisible(); };
    host.setVisible = [this](bool show) {
        if (!m_frame)
            throw CDispatchException(E_FAIL, "The program runs without a window");
        if (show) {
            if (CZarView* view = activeView(); view && !view->getInit())
                view->OnInitialUpdate();
            m_frame->showAtStart();  // maximised, also without a window manager to do it
        } else {
            m_frame->hide();
        }
    };
    // Refresh draws the drawing afresh: figures added through automation are not in the
    // view's picture until then.
    host.refresh = [this] {
        if (CZarView* view = shownView())
            view->update();
    };
    host.changed = [this] {
        if (!m_frame)
            return;
        if (!m_idleRedraw) {
            m_idleRedraw = std::make_unique<QTimer>();
            m_idleRedraw->setSingleShot(true);
            m_idleRedraw->setInterval(kIdleRedrawMs);
            QObject::connect(m_idleRedraw.get(), &QTimer::timeout, [this] {
                if (CZarView* view = shownView())
                    view->update();
            });
        }
        m_idleRedraw->start();  // every call puts the redraw off again
    };
    host.saved = [this] { markClean(); };
    host.exportFile = [this](const CString& path, CAutoHost::Export type) {
        using Export = CAutoHost::Export;
        const int kind = type == Export::dxf ? 4 : type == Export::png ? 5 : type == Export::jpeg ? 6 : 7;
        // A window not shown yet (an automation start) lays out its view first, as
        // showing it would.
        if (CZarView* view = activeView(); view && !view->getInit())
            view->OnInitialUpdate();
        writeFile(path, kind);
        // What a DXF file could not hold is told by File > Save As; a client's export
        // leaves nothing behind for the next box.
        if (m_frame)
            m_frame->takeExportNotice();
    };
    host.selectionChanged = [this] {
        if (CZarView* view = shownView())
            view->Invalidate(true);
    };
    host.select = [this](CFigure* f, bool full) {
        if (CZarView* view = shownView())
            view->Select(f, full);
        else
            m_objects->Select(f, nullptr, full);
    };
    host.close = [this](CFigure* f) {
        if (CZarView* view = shownView())
            view->Close(f);
        else
            m_objects->Close(f, nullptr);
    };
    setAutoHost(std::move(host));
}

IDispatch* CZarDoc::GetWindow()
{
    return auto_wnd.GetIDispatch(true);
}

IDispatch* CZarDoc::GetCanvas()
{
    return auto_canvas.GetIDispatch(true);
}

IDispatch* CZarDoc::GetUtils()
{
    return auto_utils.GetIDispatch(true);
}

void CZarDoc::SetWindow(IDispatch*)
{
    SetNotSupported();
}

void CZarDoc::SetCanvas(IDispatch*)
{
    SetNotSupported();
}

void CZarDoc::SetUtils(IDispatch*)
{
    SetNotSupported();
}

void CZarDoc::Quit()
{
    // Asked for from inside a call: the answer goes back first, the window closes after.
    // A window that was never shown (an automation start) closes without a question
    // nobody would see and without keeping its layout; a shown one asks as File > Exit.
    if (m_frame) {
        CMainFrame* frame = m_frame;
        QTimer::singleShot(0, frame, [frame] {
            if (frame->isVisible())
                frame->close();
            else
                frame->closeWithoutSavingLayout();
        });
    } else if (m_quit) {
        QTimer::singleShot(0, qApp, m_quit);
    }
}
