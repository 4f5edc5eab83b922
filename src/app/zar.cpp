// CZarApp: start-up in its four forms (register, unregister, automation server,
// normal start with the main window) and shut-down.
#include "app/zar.h"

#include "app/TextDialog.h"

#include "app/Commands.h"
#include "app/MainFrm.h"
#include "app/QtText.h"
#include "app/Splash.h"
#include "app/TipDialog.h"
#include "app/zarDoc.h"
#include "document/Draw.h"
#include "platform/ClassFactory.h"
#include "platform/DBusAutomation.h"
#include "platform/Heap.h"
#include "platform/Message.h"
#include "platform/Settings.h"
#include "render/Render.h"
#include "surfaces/FFD.h"
#include "view/zarView.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <clocale>
#include <cstdio>
#include <new>
#include <utility>

namespace {

constexpr const char* kSendText = "Sen&d...";

// The whole command line as one text, the program's path first.
CString wholeCommandLine(const QStringList& args)
{
    return fromQString(args.join(' '));
}

}  // namespace

// ---- command line ----------------------------------------------------------------------

void CCommandLineInfo::ParseCommandLine(const QStringList& args)
{
    std::vector<CString> bytes;
    for (const QString& arg : args)
        bytes.push_back(fromQString(arg));
    ParseCommandLine(bytes);
}

void CCommandLineInfo::ParseCommandLine(const std::vector<CString>& args)
{
    for (const CString& bytes : args) {
        const QString arg = toQString(bytes);
        const bool dash = arg.startsWith('-');
        const bool slash = arg.startsWith('/');
        const QString word = arg.mid(1);
        if (dash || slash) {
            if (word.compare("Embedding", Qt::CaseInsensitive) == 0) {
                m_bRunEmbedded = true;
                m_bShowSplash = false;
                continue;
            }
            if (word.compare("Automation", Qt::CaseInsensitive) == 0) {
                m_bRunAutomated = true;
                m_bShowSplash = false;
                continue;
            }
            if (word.compare("Unregister", Qt::CaseInsensitive) == 0 ||
                word.compare("Unregserver", Qt::CaseInsensitive) == 0) {
                m_nShellCommand = AppUnregister;
                continue;
            }
            if (word.compare("p", Qt::CaseInsensitive) == 0) {
                m_nShellCommand = FilePrint;
                continue;
            }
            if (word.compare("RegServer", Qt::CaseInsensitive) == 0)
                continue;
            if (dash && (word == "-help" || word == "help" || word == "h" || word == "?")) {
                m_bShowHelp = true;
                continue;
            }
            // Any other word after '-' is an unknown switch; after '/' it is a path.
            if (dash)
                continue;
        }
        if (m_strFileName.IsEmpty()) {
            m_strFileName = bytes;
            if (m_nShellCommand == FileNew)
                m_nShellCommand = FileOpen;
        }
    }
}

const char* CCommandLineInfo::usage()
{
    return "Usage: zar [option] [file.tkd]\n"
           "Starts ToskZAR with its window, on the drawing file named or on a new drawing.\n"
           "Scripts reach the drawing the window shows over the session bus (service\n"
           "org.toskzar.ToskZAR), unless another running ToskZAR serves them already.\n"
           "\n"
           "Options (a switch starts with '-' or '/' and is matched in any case):\n"
           "  -Automation    start for scripts: the window is made hidden (no splash screen, no\n"
           "                 tip of the day) until a script sets the Window's Visible\n"
           "  -Embedding     the same, as a client that starts the program asks for it\n"
           "  -RegServer     register the program with the session bus, so that a script\n"
           "                 calling org.toskzar.ToskZAR starts it with -Automation, and end\n"
           "  -UnregServer   remove that registration and end (also -Unregister)\n"
           "  --help         print these options and end (also -help, -h, -?)\n";
}

// ---- about box -------------------------------------------------------------------------

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About  ToskZAR");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("ToskZAR Version 0.91"));
    layout->addWidget(new QLabel("A drafting and modelling program for lines, curves, surfaces and text."));
    layout->addWidget(new QLabel("Drawings are stored in .tkd files; DXF, PNG and JPEG are written too."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// ---- application -----------------------------------------------------------------------

CZarApp::CZarApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // Qt's own arguments() are decoded text; the file names keep their bytes.
    for (int i = 1; i < argc; ++i)
        m_args.emplace_back(argv[i]);
    setApplicationName("ToskZAR");
    setApplicationDisplayName("ToskZAR");
    // The program ends when its main frame has closed or an automation client quits.
    setQuitOnLastWindowClosed(false);
}

CZarApp::~CZarApp()
{
    ExitInstance();
}

bool CZarApp::notify(QObject* receiver, QEvent* event)
{
    holdMemoryReserve();
    CDraw* drawing = m_doc ? m_doc->m_objects : nullptr;
    try {
        if (!drawing)
            return QApplication::notify(receiver, event);
        bool handled = false;
        drawing->whole([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    } catch (const std::bad_alloc&) {
        constexpr const char* kRefused = "Not enough memory to finish the command. The drawing is as it was before it.";
        // Told once the event is over: the box runs a loop of its own.
        if (m_frame && m_frame->isVisible())
            QTimer::singleShot(0, m_frame.get(), [] { AfxMessageBox(kRefused, MB_OK | MB_ICONEXCLAMATION); });
        else
            std::fprintf(stderr, "%s\n", kRefused);
        return true;
    }
}

CString CZarApp::activationFilePath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + "/.local/share";
    return fromQString(base + "/dbus-1/services/" + QString::fromLatin1(CDBusAutomationServer::kServiceName) +
                       ".service");
}

bool CZarApp::writeActivationFile(const CString& program, CString* error)
{
    const QString path = toQString(activationFilePath());
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = "Cannot create the folder of " + activationFilePath();
        return false;
    }
    QString exec = QFileInfo(toQString(program)).absoluteFilePath();
    // The bus splits the Exec line like a shell: a path with blanks is quoted.
    if (exec.contains(' ') || exec.contains('"') || exec.contains('\\'))
        exec = '"' + exec.replace('\\', "\\\\").replace('"', "\\\"") + '"';
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        const QString content = QString("[D-BUS Service]\nName=%1\nExec=%2 -Automation\n")
                                    .arg(QString::fromLatin1(CDBusAutomationServer::kServiceName), exec);
        file.write(content.toUtf8());
        if (file.commit())
            return true;
    }
    if (error)
        *error = "Cannot write " + activationFilePath() + ": " + fromQString(file.errorString());
    return false;
}

bool CZarApp::removeActivationFile(CString* error)
{
    QFile file(toQString(activationFilePath()));
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = "Cannot remove " + activationFilePath() + ": " + fromQString(file.errorString());
    return false;
}

void CZarApp::addSendItem(QMenu* fileMenu)
{
    if (!fileMenu)
        return;
    const QList<QAction*> items = fileMenu->actions();
    for (QAction* a : items)
        if (a->text() == kSendText)
            return;
    QAction* last = items.isEmpty() ? nullptr : items.last();
    QAction* separator = new QAction(fileMenu);
    separator->setSeparator(true);
    fileMenu->insertAction(last, separator);
    QAction* send = new QAction(kSendText, fileMenu);
    send->setData(ID_FILE_SEND_MAIL);
    send->setEnabled(false);  // no mail system is offered
    fileMenu->insertAction(separator, send);
}

BOOL CZarApp::InitATL()
{
    m_bATLInited = TRUE;
    const ServerSwitch sw = parseServerSwitch(wholeCommandLine(arguments()).c_str());
    if (sw == ServerSwitch::none)
        return TRUE;

    CString error;
    bool ok = true;
    if (sw == ServerSwitch::unregServer) {
        ok = removeActivationFile(&error);
        COleObjectFactory::UpdateRegistryAll(false);
    } else {
        ok = writeActivationFile(fromQString(applicationFilePath()), &error);
        COleObjectFactory::UpdateRegistryAll(true);
    }
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        m_exitCode = 1;
    }
    m_bATLInited = FALSE;
    return FALSE;
}

BOOL CZarApp::InitInstance()
{
    std::setlocale(LC_ALL, "");
    CTextDi::install();
    CFFD::install();  // the deformation lattice of curves and surfaces
    // Surface meshes register with the drawing's renderer from the first drawing on.
    CRender::install();
    CCommandLineInfo cmdInfo;
    cmdInfo.ParseCommandLine(m_args);
    CSplashWnd::EnableSplashScreen(cmdInfo.m_bShowSplash);
    // The document class for clients: every client of this copy of the program gets
    // the one document. It exists before the registration switches run, so that they
    // write and remove its entry too.
    m_factory = std::make_unique<COleObjectFactory>(
        CLSID_ZarDocument, "ToskZAR.Document",
        [this]() -> CCmdTarget* {
            if (!m_doc)
                return nullptr;
            m_doc->AddRef();  // the client's reference
            return m_doc;
        },
        true);
    if (!InitATL())
        return FALSE;

    if (cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated)
        return startAutomationServer();

    // The class registration in the settings serves this program's own clients; the
    // session bus learns of the program only from "-RegServer" (InitATL).
    COleObjectFactory::UpdateRegistryAll(true);
    return startWithWindow(cmdInfo);
}

BOOL CZarApp::startAutomationServer()
{
    // The main frame exists from the start, hidden: a client shows it through the
    // Window's Visible, which runs the view's first update then.
    makeDocumentAndFrame();
    return serveOnBus(false) ? TRUE : FALSE;
}

void CZarApp::makeDocumentAndFrame()
{
    m_doc = new CZarDoc();
    m_frame = std::make_unique<CMainFrame>(m_doc);
    m_frame->setAppCommandHandler([this](UINT id) { return OnCmdMsg(id); });
    m_frame->setClosedHandler([this] { endAfterTheFrameClosed(); });
    m_doc->OnNewDocument();
}

void CZarApp::endAfterTheFrameClosed()
{
    m_ending = true;
    // A dialog's own loop would keep the program alive without a window: before the
    // main loop runs, quit() has no loop to leave, so the start checks ending() too.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            d->reject();
    QCoreApplication::exit(0);
}

bool CZarApp::serveOnBus(bool withWindow)
{
    // Clients of every start make Windows and reach the document through the factories.
    COleObjectFactory::RegisterAll();
    RegisterActiveObject(m_doc->GetIDispatch(false), CLSID_ZarDocument, &m_activeCookie);
    // Every call of a client is one undo step: the automation objects' call scope
    // (setAutoHost) opens it.
    m_server = std::make_unique<CDBusAutomationServer>();
    if (!m_server->start()) {
        const CString why = m_server->lastError();
        m_server.reset();
        if (!withWindow) {
            std::fprintf(stderr, "Cannot serve automation: %s\n", why.c_str());
            m_exitCode = 1;
            return false;
        }
        // The window works without the bus; the user hears why scripts cannot reach it.
        std::fprintf(stderr, "%s\n", busRefusal(why).c_str());
        return true;
    }
    // The document and the objects it embeds keep named paths, so that a client can
    // address them without asking for them first.
    const std::pair<const char*, CCmdTarget*> named[] = {
        {"Document", m_doc},
        {"Document/Window", &m_doc->auto_wnd},
        {"Document/Canvas", &m_doc->auto_canvas},
        {"Document/Canvas/Drawing", &m_doc->auto_canvas.auto_draw},
        {"Document/Canvas/Drawing/DrawingCollection", &m_doc->auto_canvas.auto_draw.m_coll},
        {"Document/Canvas/Edit", &m_doc->auto_canvas.auto_edit},
        {"Document/Utils", &m_doc->auto_utils},
    };
    for (const auto& [name, object] : named)
        m_server->exportObject(name, object->GetIDispatch(false));
    return true;
}

CString CZarApp::busRefusal(const CString& error)
{
    if (error.Find("cannot own the name") != -1)
        return CString("ToskZAR: another ToskZAR already serves scripts on the session bus (") +
               CDBusAutomationServer::kServiceName + "); this one runs without serving them";
    return "ToskZAR: scripts cannot reach this program (" + error + "); it runs without serving them";
}

BOOL CZarApp::startWithWindow(const CCommandLineInfo& cmdInfo)
{
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::AppUnregister) {
        COleObjectFactory::UpdateRegistryAll(false);
        removeActivationFile();
        return FALSE;
    }
    makeDocumentAndFrame();
    m_frame->InitialUpdateFrame();

    m_frame->showAtStart();
    // Scripts reach the drawing this window shows, as they reach an automation start's.
    serveOnBus(true);
    // A file that cannot be opened has said why in its message; the program goes on
    // with the empty drawing, as after a failed File > Open.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen)
        m_doc->OpenDocumentFile(cmdInfo.m_strFileName.c_str());
    // The keys add-ins asked for go behind the frame's own.
    m_frame->LoadAditionalAccelerators();
    m_frame->setAcceptDrops(true);
    ShowTipAtStartup();
    addSendItem(m_frame->fileMenu());
    if (!m_ending)
        tellOfLeftOverAutosaves();
    return TRUE;
}

void CZarApp::tellOfLeftOverAutosaves()
{
    const std::vector<CString> copies = CZarView::leftOverAutosaves();
    if (copies.empty())
        return;
    CString text = copies.size() == 1 ? "ToskZAR did not end normally before: a copy of its unsaved drawing is kept in\n"
                                      : "ToskZAR did not end normally before: copies of its unsaved drawings are kept in\n";
    for (const CString& c : copies)
        text += c + "\n";
    text += copies.size() == 1 ? "Open it with File > Open to get the work back; it stays until you delete it."
                               : "Open them with File > Open to get the work back; they stay until you delete them.";
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
}

int CZarApp::ExitInstance()
{
    if (m_server) {
        m_server->stop();
        m_server.reset();
    }
    if (m_activeCookie) {
        RevokeActiveObject(m_activeCookie);
        m_activeCookie = 0;
    }
    if (m_factory) {
        m_factory->Revoke();
        m_factory.reset();
    }
    m_frame.reset();
    delete m_doc;
    m_doc = nullptr;
    m_bATLInited = 0;
    return m_exitCode;
}

bool CZarApp::OnCmdMsg(UINT id)
{
    switch (id) {
    case ID_APP_ABOUT: OnAppAbout(); return true;
    case ID_TIP_OF_THE_DAY: ShowTipOfTheDay(); return true;
    default: return false;
    }
}

void CZarApp::OnAppAbout()
{
    CAboutDlg dlg(m_frame.get());
    dlg.exec();
}

void CZarApp::ShowTipOfTheDay()
{
    CTipDlg dlg(m_frame.get());
    dlg.exec();
}

void CZarApp::ShowTipAtStartup()
{
    CCommandLineInfo cmdInfo;
    cmdInfo.ParseCommandLine(m_args);
    if (!cmdInfo.m_bShowSplash)
        return;
    CTipDlg dlg(m_frame.get());
    if (dlg.m_bStartup)
        dlg.exec();
}
