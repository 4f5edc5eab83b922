// CZarView: the initial update, which runs once a document is attached to the view
// and again after every new or opened document. It starts the autosave timer, wires
// the view to the program around it (main frame, command interpreter, dialogs), reads
// the symbol library from the "Library" folder of the start directory, fills the
// layer list and gives the drawing the window and page sizes.
#include "view/zarView.h"

#include "platform/RichText.h"

#include "document/Draw.h"
#include "document/ListCtrl.h"
#include "platform/DC.h"
#include "view/Preferences.h"
#include "view/ViewHost.h"

#include <QDir>

#include <algorithm>

void CZarView::registerOnce(CSubject& s, CObserver* o)
{
    if (o && std::find(s.observers.begin(), s.observers.end(), o) == s.observers.end())
        s.RegisterInterest(o);
}

void CZarView::dropRepeatedObservers(CSubject& s)
{
    std::vector<CObserver*> unique;
    for (CObserver* o : s.observers)
        if (std::find(unique.begin(), unique.end(), o) == unique.end())
            unique.push_back(o);
    if (unique.size() == s.observers.size())
        return;
    // Unregister takes every entry of an observer; registering the survivors again in
    // their first order leaves each once.
    for (CObserver* o : unique)
        s.Unregister(o);
    for (CObserver* o : unique)
        s.RegisterInterest(o);
}

void CZarView::OnInitialUpdate()
{
    // 1. The autosave timer (restarted by every run).
    startAutosave();
    TMF = kAutosaveTimer;

    // 2, 3. The main frame's bars observe the view and the drawing, the view observes
    // the command interpreter. A repeated run registers nobody twice: the console
    // would otherwise run each command once per run.
    if (m_host) {
        m_host->initObjects(*this, m_objects);
        dropRepeatedObservers(*this);
        if (m_objects)
            dropRepeatedObservers(*m_objects);
        if (CSubject* parser = m_host->parser())
            registerOnce(*parser, this);
    }

    // 4. A context in the view's mapping mode at zoom 1.
    CDC* dc = GetDC();
    dc->SetMapMode(int(m_mode.map_mode));
    zoomrat = 1.0;
    CRect client;
    GetClientRect(&client);
    OnPrepareDC(dc);
    // The page, the dimension formats and the snapping the user left in the last run,
    // once per view: File > New and File > Open keep what the view holds.
    if (!initOK) {
        zar::preferences::load(*this, m_objects, dc);
        OnPrepareDC(dc);
    }

    // 5. The view fills the frame's client area: the frame lays it out.

    // 6. The drawing's classes that draw reach the view through it.
    if (m_objects)
        m_objects->setWnd(this);
    // The texts' in-place editors open over the drawing area.
    CTxtED::setParentWindow(viewport());

    // 7. The library is read from the start directory: the first run records it, a
    // later run goes back to it.
    if (strcurrPath.IsEmpty())
        strcurrPath = CString(QDir::currentPath().toStdString());
    else
        QDir::setCurrent(QString::fromStdString(strcurrPath.toStdString()));

    // 8, 9. The block and drawing files of the symbol library.
    if (m_host)
        m_host->initLibrary(dc, libraryFiles("*.dxf"), libraryFiles("*.tkd"));

    if (m_objects) {
        // 10. The layer list.
        if (m_host && m_host->layerList())
            m_objects->initlayer(*m_host->layerList());
        else
            m_objects->initlayer();
        // 11, 12. The light and camera dialogs and the drawing observe each other.
        if (m_host) {
            m_host->initDialogs(*m_objects);
            dropRepeatedObservers(*m_objects);
        }

        // 13. The screen and page sizes of the drawing, in logical units.
        client = logicalClient(dc);
        m_objects->setpixel(client.Width(), client.Height());
        m_objects->setPage(m_mode.Sg);

        // 14, 15. The scroll size covers the client area and the page; both boxes
        // start in the middle.
        setScrollFromPage(client, m_objects->getPage());
        centreScrollBoxes();
    }

    // 16. The first paint regenerates the picture.
    ReleaseDC(dc);
    change = 1;
    Invalidate(true);
    initOK = 1;

    // 17. The command console binds itself to the document.
    notify("ViewInit", nullptr);
}
