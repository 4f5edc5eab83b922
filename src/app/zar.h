// CZarApp: the application object. It reads the command line, registers or
// unregisters the automation server (a D-Bus service of the session bus), starts
// either as an automation server without a window or with the main frame, the
// document and the view, and ends the program. CCommandLineInfo is its reading
// of the command line; CAboutDlg the about box.
#pragma once

#include "platform/String.h"
#include "platform/Types.h"

#include <QApplication>
#include <QDialog>

#include <memory>

class CDBusAutomationServer;
class CMainFrame;
class COleObjectFactory;
class CZarDoc;
class QMenu;
#include <QStringList>

#include <vector>

// What the command line asks for. A switch starts with '-' or '/' and is matched in
// any case; on this system '/' also starts every absolute path, so a word after '/'
// is a switch only when it is one of the known switches.
class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FileNothing, AppUnregister };

    // args without the program name, as the bytes the system passed: a file name
    // keeps them (a name that is not valid UTF-8 still opens).
    void ParseCommandLine(const std::vector<CString>& args);
    void ParseCommandLine(const QStringList& args);

    ShellCommand m_nShellCommand = FileNew;
    bool m_bRunEmbedded = false;   // "Embedding"
    bool m_bRunAutomated = false;  // "Automation"
    bool m_bShowSplash = true;     // no embedding or automation start
    bool m_bShowHelp = false;      // "--help", "-help", "-h" or "-?": print usage() and end
    CString m_strFileName;

    // The command line's options as "zar --help" prints them.
    static const char* usage();
};

// The about box: the program's name, version and notices.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

class CZarApp : public QApplication {
public:
    CZarApp(int& argc, char** argv);
    ~CZarApp() override;
    CZarApp(const CZarApp&) = delete;
    CZarApp& operator=(const CZarApp&) = delete;

    // The start-up; false ends the program before the event loop (the registration
    // switches, or a failure).
    BOOL InitInstance();
    // Tears down what InitInstance built; returns the program's exit code.
    int ExitInstance();
    // Handles "RegServer" and "UnregServer"; false when the program is not to run.
    BOOL InitATL();

    void OnAppAbout();
    void ShowTipOfTheDay();
    void ShowTipAtStartup();
    // The application's own commands (about box, tip of the day).
    bool OnCmdMsg(UINT id);
    // Every event is one request of the user's: one that runs out of memory (a menu
    // command, a paste, an import, a copy, a drag) leaves the drawing as it was, says
    // so, and the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;

    CZarDoc* document() const { return m_doc; }
    CMainFrame* mainFrame() const { return m_frame.get(); }
    // The main window has closed: the program ends, even when that happened during the
    // start (a client's "Quit" while the tip of the day was up), before the event loop.
    bool ending() const { return m_ending; }

    // The D-Bus activation file of the automation server in the user's data folder:
    // $XDG_DATA_HOME (else ~/.local/share) /dbus-1/services/org.toskzar.ToskZAR.service.
    static CString activationFilePath();
    // Writes the activation file starting program with the automation switch.
    static bool writeActivationFile(const CString& program, CString* error = nullptr);
    static bool removeActivationFile(CString* error = nullptr);
    // Tells the user where the autosave copies of runs that did not end normally are
    // (a message naming each file, to open with File > Open); nothing when there are
    // none. The normal start calls it once its window shows.
    static void tellOfLeftOverAutosaves();
    // Appends "Sen&d..." and a separator before the last item of the File menu,
    // unless the menu already holds that item.
    static void addSendItem(QMenu* fileMenu);

    int m_bATLInited = 0;

private:
    // The arguments after the program's path, as the system passed them.
    std::vector<CString> m_args;

    BOOL startAutomationServer();
    BOOL startWithWindow(const CCommandLineInfo& cmdInfo);
    // The document and its main frame, not shown.
    void makeDocumentAndFrame();
    // Ends the program once its main window has closed: dialogs still open (the start-up
    // tip, a message) are dismissed and every event loop is left.
    void endAfterTheFrameClosed();
    // Serves the document's objects on the session bus. An automation start that cannot
    // fails (false); a start withWindow tells why on standard error and goes on without
    // serving (true).
    bool serveOnBus(bool withWindow);
    // What a start with a window says when it cannot serve: another program holds the
    // name, or there is no session bus.
    static CString busRefusal(const CString& error);

    CZarDoc* m_doc = nullptr;  // owned; its one reference is the application's
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<COleObjectFactory> m_factory;
    std::unique_ptr<CDBusAutomationServer> m_server;
    DWORD m_activeCookie = 0;
    int m_exitCode = 0;
    bool m_ending = false;
};
