// The user-session harness: the child shows the main frame on the X display and
// drives it through xdotool; the parent starts Xvfb and runs the child (XvfbUser.h).
#include "XvfbUser.h"

#include "app/CommandBar.h"
#include "app/Commands.h"
#include "app/LayerBar.h"
#include "app/TextDialog.h"
#include "figures/Rectangle.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Settings.h"
#include "render/Render.h"
#include "support/PrintedPage.h"
#include "support/Xvfb.h"
#include "surfaces/FFD.h"
#include "view/PaperPag.h"
#include "view/ScrollView.h"
#include "view/ViewFixture.h"
#include "view/zarView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace zar::xvfbuser {

namespace {

// Set by runOnXvfb in the child's environment alone. Only its presence is tested, so the value "1"
// has no meaning of its own.
constexpr const char* kChildVariable = "ZAR_XVFB_USER_CHILD";

// Menu texts carry "&" before their shortcut letter and may be padded with blanks; with both
// stripped, " &Trim " and "Trim" compare equal.
QString plainText(QString s)
{
    return s.remove('&').trimmed();
}

// A click on a control of a modal dialog, as the pointer gives it.
void clickControl(QWidget* root, int id)
{
    // Dialog controls carry their numeric id, written in decimal, as their object name.
    QWidget* w = root->findChild<QWidget*>(QString::number(id));
    ASSERT_NE(w, nullptr) << "no control " << id;
    // Six pixels in from the left edge at mid height lands on a check box's own square, even where
    // the widget is much wider than its label.
    const QPoint g = w->mapToGlobal(QPoint(6, w->height() / 2));
    ASSERT_TRUE(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
    waitMs(150);
}

// New text in an edit of a modal dialog: a triple click selects what is there, then
// the keys.
void typeInto(QWidget* root, int id, const QString& text)
{
    // Only a QLineEdit with this id is found; another kind of widget under the same number fails
    // the test here.
    auto* e = root->findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(e, nullptr) << "no edit " << id;
    const QPoint g = e->mapToGlobal(QPoint(e->width() / 2, e->height() / 2));
    ASSERT_TRUE(
        xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "--repeat", "3", "1"}));
    waitMs(100);
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", text}));
    waitMs(100);
}

// A missing button reads as unchecked. A caller that wanted it checked then goes on to
// clickControl, which reports the absent control.
bool checked(QWidget* root, int id)
{
    auto* b = root->findChild<QAbstractButton*>(QString::number(id));
    return b && b->isChecked();
}

}  // namespace

bool onDisplay()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The parent's half: start a server, run this same executable again on it with the given filter,
// and judge the run by its exit code and its output. The child gets timeoutMs milliseconds before
// it is killed.
void runOnXvfb(const char* filter, int timeoutMs)
{
    // A child whose filter also matches the launching test stops here instead of starting a
    // further server and child.
    if (onDisplay())
        GTEST_SKIP() << "already on the display";
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QProcess xvfb;
    const QString display = zar::xvfb::startXvfb(xvfb, QSize(1280, 1024));
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    // Replaces whatever platform plugin the parent runs with, so that the child opens real X
    // windows.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(kChildVariable, "1");
    child.setProcessEnvironment(env);
    // Failure texts on stderr and the test log on stdout come back as one stream, which the checks
    // below search and print.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    const bool finished = child.waitForFinished(timeoutMs);
    if (!finished) {
        // The second wait lets the killed process end, so that what it wrote up to then can still
        // be read and shown.
        child.kill();
        child.waitForFinished(5000);
    }
    const QString out = QString::fromLocal8Bit(child.readAll());
    // The server is stopped before the first check of the result, because a failing ASSERT returns
    // at once and would pass over this call.
    zar::xvfb::stopXvfb(xvfb);
    ASSERT_TRUE(finished) << "the child did not finish\n" << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ]")) << out.toStdString();
    // GoogleTest exits with 0 when tests are skipped, so the exit code alone would let a child
    // that tested nothing count as a success.
    EXPECT_FALSE(out.contains("[  SKIPPED ]")) << "a test was skipped on the display\n" << out.toStdString();
    // The child's own lines, so that a passing run still shows what it did.
    std::printf("%s", out.toLocal8Bit().constData());
}

CVector P(double x, double y)
{
    return CVector(x, y, 0, 1);
}

// Distance in x and y only; a difference in z does not count.
double planeDistance(const CVector& a, const CVector& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Blocks until xdotool has exited and is true only for exit code 0; a program that cannot be
// started gives a negative code. Qt handles the resulting input only afterwards, when events are
// processed, which is why callers wait after a call.
bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

void waitMs(int ms)
{
    zar::xvfb::waitMs(ms);
}

// Counts pixels with a gray value below 100. A null rectangle, which includes one of zero width
// and height, means the whole image; others are clipped to the image, and one wholly outside it
// gives 0. QRect's bottom and right are inclusive, hence the <= in the loops.
int inkPixels(const QImage& img, const QRect& within)
{
    const QRect r = within.isNull() ? img.rect() : within & img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                ++n;
    return n;
}

// Counts pixels near the handle blue (42, 112, 219), each channel at most 29 away, so red 13 to
// 71, green 83 to 141 and blue 190 to 248. The exact colour has gray 104, just over the limit of
// inkPixels, but darker shades in this range count as ink too.
int handlePixels(const QImage& img, const QRect& within)
{
    const QRect r = within.isNull() ? img.rect() : within & img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (std::abs(qRed(c) - 42) < 30 && std::abs(qGreen(c) - 112) < 30 && std::abs(qBlue(c) - 219) < 30)
                ++n;
        }
    return n;
}

// True when some mesh edge passes within 3 units of p, seen along z, since only x and y are
// compared. The figure must have a mesh.
bool edgeOver(CFigure* f, const CVector& p)
{
    for (const auto& [id, e] : f->getMesh()->edges()) {
        const CVector a = e->VertexPos(0), b = e->VertexPos(1);
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // Position of p's foot on the edge, as a fraction of its length. For an edge from (-300,
        // 0) to (100, 0) and p = (-120, 0) it is 180 * 400 / 160000 = 0.45, with a distance of 0.
        // An edge with no length in x and y gives 0 / 0, a NaN that fails the comparisons below,
        // so it never matches.
        const double along = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (len * len);
        const double off = std::fabs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / len;
        // The ends are excluded, so a point exactly on a node is not over the edges that meet
        // there.
        if (along > 0 && along < 1 && off < 3.0)  // the pointer lands on whole pixels
            return true;
    }
    return false;
}

// The smallest rectangle around the pixels that inkPixels would count, in image coordinates.
// Without ink it stays null, because uniting with a null rectangle just yields the other one.
QRect inkBox(const QImage& img, const QRect& within)
{
    const QRect r = within.isNull() ? img.rect() : within & img.rect();
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Only counts by event type; returning false lets the event go on to the viewport as if no filter
// were there.
bool UserTest::EventCounter::eventFilter(QObject*, QEvent* e)
{
    ++seen[int(e->type())];
    return false;
}

// Sets up the process state, a settings file in the test's own folder and the scripted file
// dialogs before the frame is made. A skip or failure here still leads to TearDown, which has to
// cope with members not yet created.
void UserTest::SetUp()
{
    if (!onDisplay())
        GTEST_SKIP() << "runs on the X display that its suite's OnXvfb test starts";
    zar::viewtest::resetProcessState();
    ASSERT_TRUE(m_dir.isValid());
    setSettingsFile(file("settings.ini").c_str());
    m_sink = std::make_unique<CMessageSinkScope>(&m_messages);
    // Each file dialog takes the next queued answer. An empty queue or an empty path returns false
    // and leaves path and index as they were. The lambda holds this, so TearDown has to take it
    // out again.
    CZarDoc::setFileDialogRunner([this](const CFileDialogRequest&, CString& path, int& index) {
        if (m_answers.empty())
            return false;
        const Answer a = m_answers.front();
        m_answers.pop_front();
        if (a.path.IsEmpty())
            return false;
        path = a.path;
        index = a.filterIndex;
        return true;
    });
    start();
}

// Shared by SetUp and restart, so both begin with the same window. It expects no frame or document
// to be alive, since it overwrites m_doc without deleting it.
void UserTest::start()
{
    // What the program's start installs, then its window start without the splash
    // screen and the tip.
    CTextDi::install();
    CFFD::install();
    CRender::install();
    m_doc = new CZarDoc();
    m_frame = std::make_unique<CMainFrame>(m_doc);
    m_doc->OnNewDocument();
    m_frame->InitialUpdateFrame();
    // Fits inside the 1280 by 1024 screen that runOnXvfb asks for, so the pointer can reach the
    // whole frame.
    m_frame->setGeometry(0, 0, 1200, 900);
    m_frame->show();
    m_frame->LoadAditionalAccelerators();
    QWindow* w = m_frame->windowHandle();
    // A widget has a window handle only once its native window exists, so this can be asked for
    // only after show().
    ASSERT_NE(w, nullptr);
    QElapsedTimer t;
    t.start();
    while (!w->isExposed() && t.elapsed() < zar::test::kPatienceMs)
        waitMs(20);
    ASSERT_TRUE(w->isExposed()) << "the main frame did not show";
    m_frame->activateWindow();
    view().setFocus();
    // From here on the events reaching the viewport are counted; pointer() and waitForEvent() need
    // this counter.
    m_counter = std::make_unique<EventCounter>();
    viewport()->installEventFilter(m_counter.get());
    settle(300);
}

// Leaves through the program's own exit command and starts again in the same process, so a test
// can see what was kept in the settings file. References to the view, drawing or figures taken
// before the call are dead after it.
void UserTest::restart()
{
    constexpr UINT kExit = 57665;
    command(kExit);
    QElapsedTimer t;
    t.start();
    while (m_frame->isVisible() && t.elapsed() < 60000)
        waitMs(20);
    ASSERT_FALSE(m_frame->isVisible()) << "File > Exit left the main frame open";
    // The filter comes off while the viewport still exists, and the frame goes before the document
    // it was built on. TearDown keeps the same order.
    viewport()->removeEventFilter(m_counter.get());
    m_counter.reset();
    m_frame.reset();
    delete m_doc;
    m_doc = nullptr;
    // What a new process starts with; the settings file and the test's folder stay.
    zar::viewtest::resetProcessState();
    start();
}

CLayerD& UserTest::layerBar()
{
    auto* bar = dynamic_cast<CLayerD*>(frame().m_wndlaydia);
    EXPECT_NE(bar, nullptr);
    return *bar;
}

void UserTest::TearDown()
{
    // After a skipped or failed SetUp there may be no counter or frame, and viewport() needs the
    // frame.
    if (m_counter && m_frame)
        viewport()->removeEventFilter(m_counter.get());
    m_counter.reset();
    // Leave no button held for the next test.
    if (onDisplay())
        xdotool({"mouseup", "1"});
    m_frame.reset();
    delete m_doc;
    m_doc = nullptr;
    // The installed runner refers to this fixture, which is about to be destroyed.
    CZarDoc::setFileDialogRunner({});
    CLayerad::setRunner({});
    m_sink.reset();
    setSettingsFile("");
    zar::viewtest::resetProcessState();
}

CZarView& UserTest::view()
{
    return *m_frame->GetActiveView();
}

CDraw& UserTest::drawing()
{
    return *m_doc->m_objects;
}

QWidget* UserTest::viewport()
{
    return view().viewport();
}

// Triggers the action directly, without the pointer. If the command opens a modal dialog, the call
// returns only when that dialog closes, so whatever answers it must be queued with later()
// beforehand.
void UserTest::command(UINT id)
{
    QAction* a = m_frame->commandAction(id);
    ASSERT_NE(a, nullptr) << "no action for command " << id;
    a->trigger();
    settle();
}

// Finds the command by its menu text or tip, compared through plainText. Exactly one entry with an
// action in this frame must match; an unknown or ambiguous text fails the test and triggers
// nothing.
void UserTest::command(const QString& text)
{
    const QString wanted = plainText(text);
    std::vector<UINT> found;
    for (const CommandText& c : commandTexts())
        if ((plainText(c.menu) == wanted || plainText(c.tip) == wanted) && m_frame->commandAction(c.id))
            found.push_back(c.id);
    ASSERT_EQ(found.size(), 1u) << "\"" << text.toStdString() << "\" names " << found.size() << " commands";
    command(found.front());
}

// Processes events until one of this type has been counted or the time is up. All counts are
// cleared on the way out, so the next wait starts from nothing and an event can't be waited for
// twice.
bool UserTest::waitForEvent(int type, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (m_counter->seen[type] == 0 && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (m_counter->seen[type] == 0)
            waitMs(5);
    }
    const bool got = m_counter->seen[type] > 0;
    m_counter->seen.clear();
    return got;
}

void UserTest::pointer(const QStringList& args, int awaitedType, bool sure)
{
    // Clearing before the input is sent keeps an earlier event of the same type from ending the
    // wait too soon.
    m_counter->seen.clear();
    ASSERT_TRUE(xdotool(args)) << "xdotool " << args.join(' ').toStdString();
    // An event the view is sure to get is waited for as long as a loaded machine takes
    // to deliver it; one it may not get (a move onto the pixel the pointer is on, a
    // press outside the view or under a popup) only a little.
    waitForEvent(awaitedType, sure ? zar::test::kPatienceMs : awaitedType == QEvent::MouseMove ? 400 : 3000);
    settle(20);
}

// Whether input at this screen point reaches the viewport: it must lie inside it, with no modal
// dialog or popup open and no other widget on top.
bool UserTest::viewGets(QPoint global)
{
    return viewport()->rect().contains(viewport()->mapFromGlobal(global)) && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget() && QApplication::widgetAt(global) == viewport();
}

void UserTest::moveAt(QPoint p)
{
    const QPoint g = viewport()->mapToGlobal(p);
    // The server reports no motion when the pointer is already on the target pixel, so such a move
    // gets only the short wait.
    const bool moves = QCursor::pos() != g;
    pointer({"mousemove", QString::number(g.x()), QString::number(g.y())}, QEvent::MouseMove, moves && viewGets(g));
}

// The move comes first because xdotool presses the button wherever the pointer happens to be.
void UserTest::pressAt(QPoint p)
{
    moveAt(p);
    pointer({"mousedown", "1"}, QEvent::MouseButtonPress, viewGets(viewport()->mapToGlobal(p)));
}

void UserTest::releaseAt(QPoint p)
{
    moveAt(p);
    pointer({"mouseup", "1"}, QEvent::MouseButtonRelease, viewGets(viewport()->mapToGlobal(p)));
}

void UserTest::clickAt(QPoint p)
{
    pressAt(p);
    releaseAt(p);
}

void UserTest::dragAt(QPoint from, QPoint to, int steps)
{
    pressAt(from);
    // A first step of one pixel comes before the even ones. From (100, 100) to (150, 100) in 10
    // steps the pointer then visits x = 105, 110 and so on up to 150, and the release happens on
    // the last point.
    moveAt(from + QPoint(1, 1));
    for (int i = 1; i <= steps; ++i)
        moveAt(from + (to - from) * i / steps);
    releaseAt(to);
}

// Viewport pixel of a drawing point under the view's present mapping. A result kept across a zoom,
// scroll or change of view no longer fits; world() goes the other way.
QPoint UserTest::pixel(const CVector& w)
{
    CDC* dc = view().GetDC();
    // Gives the device context the view's mapping, which LPtoDP needs to convert by.
    view().OnPrepareDC(dc);
    CVector v = w;
    CPoint lp = CPoint(v);
    dc->LPtoDP(&lp);
    view().ReleaseDC(dc);
    return QPoint(lp.x, lp.y);
}

QRect UserTest::around(CFigure* f)
{
    const CAABB b = f->getbox(nullptr);
    const QPoint lo = pixel(P(b.min.x, b.min.y)), hi = pixel(P(b.max.x, b.max.y));
    // The drawing's y may run against the screen's, which would leave lo below hi, so the
    // rectangle is normalized before it grows by 20 pixels on each side.
    return QRect(lo, hi).normalized().adjusted(-20, -20, 20, 20);
}

// X reports the wheel as buttons, 4 for up and 5 for down. The checks are EXPECT so that ctrl is
// let go even when the click fails; otherwise it would stay held for later input.
void UserTest::ctrlWheel(QPoint p, const char* button)
{
    moveAt(p);
    EXPECT_TRUE(xdotool({"keydown", "ctrl"}));
    EXPECT_TRUE(xdotool({"click", button}));
    EXPECT_TRUE(xdotool({"keyup", "ctrl"}));
    settle(200);
}

CVector UserTest::world(QPoint px)
{
    CDC* dc = view().GetDC();
    view().OnPrepareDC(dc);
    CPoint p(px.x(), px.y());
    dc->DPtoLP(&p);
    view().ReleaseDC(dc);
    return CVector(p);
}

// Sends key names separated by blanks, one after the other: "Prior Prior Next" is three strokes,
// while "ctrl+z" is one chord. Literal text goes through type(), which keeps its blanks.
void UserTest::key(const QString& keys)
{
    m_frame->activateWindow();
    ASSERT_TRUE(xdotool(QStringList{"key", "--delay", "30"} + keys.split(' ', Qt::SkipEmptyParts)));
    settle(100);
}

void UserTest::type(const QString& text)
{
    m_frame->activateWindow();
    ASSERT_TRUE(xdotool({"type", "--delay", "30", text}));
    settle(100);
}

void UserTest::console(const QString& text)
{
    auto* bar = dynamic_cast<CParseDlg*>(frame().comd_dlg);
    ASSERT_NE(bar, nullptr);
    // The command is sent only for a hidden bar.
    if (!bar->isVisible())
        command(40326);
    QWidget* field = bar->field();
    const QPoint end(field->width() - 8, field->height() / 2);
    const QPoint g = field->mapToGlobal(end);
    // The click gives the field the keyboard focus, without which the typed text would go
    // elsewhere in the frame.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
    settle(100);
    ASSERT_TRUE(xdotool({"type", "--delay", "20", text}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    settle(200);
}

// Opens a tabbed modal sheet and has fill work on it from inside the sheet's own event loop, ms
// milliseconds after queuing. fill must end by closing the sheet, because command(id) does not
// return before that.
void UserTest::sheet(UINT id, int ms, const char* what, std::function<void(QWidget*, QTabWidget*)> fill)
{
    later(ms, [what, fill] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr) << what << " does not show";
        auto* tabs = shown->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr) << what << " has no pages";
        fill(shown, tabs);
    });
    command(id);
    settle(200);
}

void UserTest::paperSettings(std::function<void(CPaperPag&)> act)
{
    constexpr UINT kOptions = 5107;
    sheet(kOptions, 400, "the options sheet", [act](QWidget* shown, QTabWidget* tabs) {
        tabs->setCurrentIndex(1);
        auto* page = dynamic_cast<CPaperPag*>(tabs->widget(1));
        ASSERT_NE(page, nullptr);
        act(*page);
        shown->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

// Prints through the program's print command into a PDF in the test's folder and returns the page
// as an image at dpi. printable receives the printer's paint area in pixels at the same
// resolution, so the two can be compared directly.
QImage UserTest::printPage(const char* name, int dpi, QRect& printable)
{
    constexpr UINT kPrint = 57607;
    const QString base(file(name).c_str());
    const QString pdf = base + ".pdf";
    QPrinter& printer = CView::applicationPrinter();
    // The application's printer is set to the PDF before the command runs, so the print dialog
    // only has to be accepted.
    zar::testsupport::setUpA4Pdf(printer, pdf);
    printable = printer.pageLayout().paintRectPixels(dpi);
    later(400, [] {
        auto* dlg = dynamic_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr) << "no print dialog";
        dlg->accept();
    });
    command(kPrint);
    settle(200);
    const QImage page = zar::testsupport::renderPdfPage(pdf, base, dpi);
    EXPECT_FALSE(page.isNull()) << "pdftoppm failed";
    return page;
}

// For a tool that asks for a length when chosen: the answer is typed over the dialog's preset
// value and confirmed with Return. length is kept as a pointer, so the text must live until the
// dialog is answered.
void UserTest::toolWithLength(UINT tool, const char* length)
{
    later(400, [length] {
        if (QWidget* dlg = QApplication::activeModalWidget())
            dlg->activateWindow();
        xdotool({"key", "--delay", "30", "ctrl+a"});
        xdotool({"type", "--delay", "30", length});
        xdotool({"key", "Return"});
    });
    command(tool);
    settle(200);
}

std::string UserTest::consoleLog()
{
    auto* bar = dynamic_cast<CParseDlg*>(frame().comd_dlg);
    return bar ? bar->m_log.c_str() : std::string();
}

// Brings the sheet to the given settings. Clicking a check box toggles it, so its state is read
// first and it is clicked only when it differs from the wanted one.
void UserTest::snapSheet(const SheetSettings& s)
{
    constexpr UINT kSnapSheet = 40322;
    sheet(kSnapSheet, 500, "the snap sheet", [s](QWidget* d, QTabWidget* tabs) {
        // Lookups start from the page, not the sheet, because both pages have a control 1109 and a
        // search from the sheet could find the wrong one.
        QWidget* grid = d->findChild<QWidget*>("4015");
        ASSERT_NE(grid, nullptr);
        if (checked(grid, 1109) != s.gridSnap)
            clickControl(grid, 1109);
        typeInto(grid, 1121, QString::number(s.spacing));
        typeInto(grid, 1122, QString::number(s.spacing));
        clickControl(grid, 1123);  // "Grid Snap"
        // With a spacing of zero or less the shown grid stays as it is.
        if (s.gridShown > 0) {
            if (!checked(grid, 1018))
                clickControl(grid, 1018);  // "Grid On"
            typeInto(grid, 1010, QString::number(s.gridShown));
        }
        // The real pointer can only hit controls on the visible page, so the second page is
        // brought forward before its boxes are clicked.
        tabs->setCurrentIndex(1);
        waitMs(150);
        QWidget* object = d->findChild<QWidget*>("4013");
        ASSERT_NE(object, nullptr);
        if (checked(object, 1109) != s.objectSnap)
            clickControl(object, 1109);
        // End point is wanted only together with object snap: with objectSnap false and endPoint
        // true the box is to be off.
        if (checked(object, 1112) != (s.objectSnap && s.endPoint))
            clickControl(object, 1112);
        if (checked(object, 1025) != s.tangent)
            clickControl(object, 1025);  // "Tangent"
        if (checked(object, 1019) != s.intersection)
            clickControl(object, 1019);  // "Intersection"
        if (checked(object, 1024) != s.nearest)
            clickControl(object, 1024);  // "Nearest"
        if (checked(object, 1022) != s.perpendicular)
            clickControl(object, 1022);  // "Perpendicular"
        if (checked(object, 1020) != s.center)
            clickControl(object, 1020);  // "Center"
        if (checked(object, 1113) != s.midpoint)
            clickControl(object, 1113);  // "MidPoint"
        clickControl(d, IDOK);
    });
}

bool UserTest::magnetOn()
{
    return view().snap_menu != 0;
}

// The command toggles, so it is sent only when the present state differs from the wanted one.
void UserTest::magnet(bool on)
{
    constexpr UINT kMagnet = 5027;
    if (magnetOn() != on)
        command(kMagnet);
    ASSERT_EQ(magnetOn(), on);
}

// Escape ends the polyline after its first segment, and the selection tool is then active again,
// so later clicks add no points.
void UserTest::lineTool(const CVector& a, const CVector& b)
{
    command(5030);
    dragWorld(a, b);
    key("Escape");
    command(5043);
}

// Like lineTool, but returns the new line, or null unless the drawing grew by exactly one figure.
CLine* UserTest::drawLine(const CVector& a, const CVector& b)
{
    const std::size_t before = drawing().fig.size();
    command(5030);
    dragWorld(a, b, 6);
    key("Escape");
    command(5043);
    if (drawing().fig.size() != before + 1)
        return nullptr;
    return dynamic_cast<CLine*>(drawing().fig.back());
}

CRectangle* UserTest::rectangle(const CVector& a, const CVector& b)
{
    constexpr UINT kRectangleTool = 5032;
    const std::size_t before = drawing().fig.size();
    command(kRectangleTool);
    dragWorld(a, b);
    EXPECT_EQ(drawing().fig.size(), before + 1) << "the rectangle tool made no figure";
    return drawing().fig.size() > before ? dynamic_cast<CRectangle*>(drawing().fig.back()) : nullptr;
}

// Runs fn from the event loop, including that of a modal dialog. The frame is the timer's context,
// so a call still pending when the frame is destroyed is dropped.
void UserTest::later(int ms, std::function<void()> fn)
{
    QTimer::singleShot(ms, m_frame.get(), std::move(fn));
}

// Without a dialog after 400 ms nothing happens, and ids with no matching edit are passed over.
// The texts are set directly and only Return comes from the keyboard. The vector is copied but the
// strings are not, so they must outlive the delay.
void UserTest::fillNextDialog(std::vector<std::pair<int, const char*>> fields)
{
    later(400, [fields] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg)
            return;
        dlg->activateWindow();
        for (const auto& [id, text] : fields)
            if (auto* field = dlg->findChild<QLineEdit*>(QString::number(id)))
                field->setText(text);
        xdotool({"key", "Return"});
    });
}

void UserTest::settle(int ms)
{
    QCoreApplication::processEvents();
    waitMs(ms);
    QCoreApplication::processEvents();
}

// Grabs the viewport's area from the screen itself, so anything lying over it is in the picture.
// The image's origin is the viewport's top left corner, so results of pixel() and around() can be
// used on it directly. It is saved to disk only when a name is given and ZAR_XVFB_SHOTS names a
// folder.
QImage UserTest::screenshot(const char* name)
{
    settle(250);
    const QPoint tl = viewport()->mapToGlobal(QPoint(0, 0));
    const QSize s = viewport()->size();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, tl.x(), tl.y(), s.width(), s.height()).toImage();
    const QString folder = qEnvironmentVariable("ZAR_XVFB_SHOTS");
    if (name && !folder.isEmpty()) {
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        shot.save(folder + "/" + QString::fromLatin1(t ? t->name() : "shot") + "-" + QString::fromLatin1(name) + ".png");
    }
    return shot;
}

QString UserTest::statusText()
{
    return m_frame->statusBar()->currentMessage();
}

std::vector<CVector> UserTest::points(CFigure* f)
{
    std::vector<CVector> out;
    for (CVertex* v : f->getMesh()->getVertexList())
        out.push_back(v->v);
    return out;
}

CString UserTest::file(const char* name) const
{
    return CString((m_dir.path() + "/" + name).toStdString());
}

// Writes the text to a file in the test's folder and imports it through the program's command.
// False means the file could not be written; whether the import made any figures is for the caller
// to check.
bool UserTest::importDxf(const char* name, const char* dxf)
{
    QFile f(QString::fromStdString(file(name).toStdString()));
    if (!f.open(QIODevice::WriteOnly) || f.write(dxf) < 0)
        return false;
    // Closing flushes the data before the program opens the file.
    f.close();
    constexpr UINT kImport = ID_FILE_IMPORT;
    // The answer has to be queued before the command, whose file dialog takes it from the queue.
    answerFileDialog(file(name));
    command(kImport);
    settle(400);
    return true;
}

}  // namespace zar::xvfbuser
