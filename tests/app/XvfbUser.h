// The program as a user drives it on a real X server. The main frame with its
// document and view is shown as `zar` shows it at start-up (without the splash screen
// and the tip of the day), and the test moves the pointer, presses and releases the
// button and types keys through xdotool, so the events reach the view through the
// X server, Qt's event translation and the frame's focus, as a hand's do. The test
// then reads the drawing's figures (CDraw) and the pixels the server shows.
//
// Writing a test with it:
//
//   #include "XvfbUser.h"
//
//   namespace {
//   using zar::xvfbuser::UserTest;
//
//   // The tests that run on the display: named <Suite> with the fixture UserTest
//   // (or a fixture derived from it). Outside the display the shared test main
//   // leaves out every suite that has a <Suite>OnXvfb beside it.
//   class LineUser : public UserTest {};
//
//   TEST_F(LineUser, DragDrawsALine)
//   {
//       command(5030);                       // the Line tool, as its menu item chooses it
//       dragWorld(CVector(-100, 0, 0, 1), CVector(100, 0, 0, 1));
//       ASSERT_EQ(drawing().fig.size(), 1u);
//       EXPECT_NEAR(points(drawing().fig[0]).front().x, -100, 2);
//       const QImage shot = screenshot();    // the view's viewport as the server shows it
//       EXPECT_GT(inkPixels(shot), 100);
//   }
//
//   // The one test ctest runs: it starts Xvfb and runs the suite above on it in a
//   // child copy of the test program (skipped when Xvfb or xdotool is missing).
//   TEST(LineUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("LineUser.*"); }
//   }  // namespace
//
// Coordinates: the `...At` calls take viewport pixels of the view (what a mouse
// event's position is), the `...World` calls take drawing points and go through the
// view's current camera, so a test can aim at a figure's end or a line's middle.
// Every pointer call waits until the view has received the X event it causes (or a
// short time when the server sends none, as for a move onto the same pixel), then lets
// the view's queued work run. A modal dialog that a step opens blocks the step: hand
// what the user does in it to `later` before the step (keys typed once it shows).
//
// ZAR_XVFB_DISPLAY picks the display number (":N" without the colon); without it
// Xvfb chooses a free one (-displayfd). ZAR_XVFB_SHOTS names a folder for the named
// screenshots of a run.
#pragma once

#include "app/MainFrm.h"
#include "app/zarDoc.h"
#include "document/Draw.h"
#include "platform/Message.h"

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFigure;
class CLayerD;
class CLine;
class CRectangle;
class CPaperPag;
class CZarView;
class QTabWidget;
class QWidget;

namespace zar::xvfbuser {

// True in the child copy of the test program that runs on the X display.
bool onDisplay();

// Parent side: starts Xvfb, runs this test program on it with --gtest_filter=filter,
// and fails when the child fails, times out or runs no test. Skips when Xvfb or
// xdotool is not installed.
void runOnXvfb(const char* filter, int timeoutMs = 300000);

// Runs xdotool with args; false when it failed.
bool xdotool(const QStringList& args);

// Runs the event loop for ms milliseconds.
void waitMs(int ms);

// A drawing point in the front plane, and the distance of two in that plane.
CVector P(double x, double y);
double planeDistance(const CVector& a, const CVector& b);

// The pixels of img darker than grey level 100 (the drawing's lines on the white page).
int inkPixels(const QImage& img, const QRect& within = QRect());
// Whether some edge of a figure's mesh passes within 3 drawing units of p (x and y).
bool edgeOver(CFigure* f, const CVector& p);
// The pixels of the selection handles' blue (0x2A70DB) in img, within the rectangle.
int handlePixels(const QImage& img, const QRect& within = QRect());
// The box of those pixels; empty when there are none.
QRect inkBox(const QImage& img, const QRect& within = QRect());

// What the user sets in the snap sheet (Tools > Snap).
struct SheetSettings {
    bool gridSnap = true;     // "Snap On" of the "Snap And Grid" page, with "Grid Snap"
    int spacing = 100;        // both snap spacings
    bool objectSnap = false;  // "Object Snap On" with "EndPoint" on the "Object Snap" page
    bool endPoint = true;     // "EndPoint" with "Object Snap On" (false: that switch alone)
    bool tangent = false;     // "Tangent" on the "Object Snap" page
    bool intersection = false;   // "Intersection" on the "Object Snap" page
    bool nearest = false;        // "Nearest" on the "Object Snap" page
    bool perpendicular = false;  // "Perpendicular" on the "Object Snap" page
    bool center = false;         // "Center" on the "Object Snap" page
    bool midpoint = false;       // "MidPoint" on the "Object Snap" page
    int gridShown = 0;           // above 0: "Grid On" with this grid spacing; 0: left as it is
};

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- the program --------------------------------------------------------
    // File > Exit, then the program started again as at the test's start: a new
    // document and main frame, the process-wide state as a new run has it, the same
    // settings file and test folder.
    void restart();
    CMainFrame& frame() { return *m_frame; }
    CZarDoc& document() { return *m_doc; }
    CZarView& view();
    CDraw& drawing();
    // The widget that receives the view's mouse events.
    QWidget* viewport();
    // The frame's layer bar (its "Add Layer" dialog answered by a runner a test sets
    // is the real one again after each test).
    CLayerD& layerBar();

    // Chooses command id as its menu item or toolbar button does (the frame's action).
    void command(UINT id);
    // The same by the command's menu text or tool tip (mnemonics left out), which must
    // name one command.
    void command(const QString& text);

    // ---- the pointer, in viewport pixels ------------------------------------
    void moveAt(QPoint p);
    void pressAt(QPoint p);
    void releaseAt(QPoint p);
    void clickAt(QPoint p);
    // A press at from, steps moves with the button held (the first one pixel on, as
    // a hand's is), a release at to.
    void dragAt(QPoint from, QPoint to, int steps = 4);

    // ---- the pointer, at drawing points -------------------------------------
    QPoint pixel(const CVector& world);   // the viewport pixel showing a drawing point
    CVector world(QPoint p);              // the drawing point under a viewport pixel
    void moveWorld(const CVector& w) { moveAt(pixel(w)); }
    void pressWorld(const CVector& w) { pressAt(pixel(w)); }
    void releaseWorld(const CVector& w) { releaseAt(pixel(w)); }
    void clickWorld(const CVector& w) { clickAt(pixel(w)); }
    void dragWorld(const CVector& from, const CVector& to, int steps = 4) { dragAt(pixel(from), pixel(to), steps); }
    // The viewport pixels of a figure's box in the front plane and 20 round it: where
    // its selection marks lie.
    QRect around(CFigure* f);
    // One notch of the wheel with Ctrl held, the pointer at p: "4" zooms in, "5" out.
    void ctrlWheel(QPoint p, const char* button);

    // ---- the keyboard ------------------------------------------------------
    // xdotool key names ("Escape", "Return", "ctrl+z"), sent to the focused window.
    void key(const QString& keys);
    // Text typed character by character.
    void type(const QString& text);
    // Runs fn once the event loop turns after ms (a modal dialog's keys, see above).
    void later(int ms, std::function<void()> fn);
    // The next modal dialog's line edits named by their control ids take the texts
    // (as a paste puts them in), then Enter accepts it.
    void fillNextDialog(std::vector<std::pair<int, const char*>> fields);

    // A line drawn with the line tool from a to b (Escape ends the polyline), then the
    // select tool.
    void lineTool(const CVector& a, const CVector& b);
    // The same by a drag of six moves: the line made, or null when the tool made none.
    CLine* drawLine(const CVector& a, const CVector& b);
    // A rectangle by the rectangle tool, a drag from corner a to corner b: the figure it
    // made (null, and a failure, when it made none).
    CRectangle* rectangle(const CVector& a, const CVector& b);
    // Types a command into the console (shown first when hidden) and runs it with
    // Enter; the console's log of what it answered.
    void console(const QString& text);
    // Chooses a tool whose command asks a length first (fillet, chamfer) and types
    // length into that dialog once it shows.
    void toolWithLength(UINT tool, const char* length);
    std::string consoleLog();

    // ---- paper and print -----------------------------------------------------
    // Tools > Options: the Paper Settings page answered by act, then OK.
    void paperSettings(std::function<void(CPaperPag&)> act);
    // File > Print, the print dialog accepted, to the PDF file <name>.pdf in the test's
    // folder on A4 (support/PrintedPage.h); its first page rendered at dpi beside it
    // (null when that fails, a test failure). printable: the printable area on it.
    QImage printPage(const char* name, int dpi, QRect& printable);

    // ---- snapping ----------------------------------------------------------
    // Tools > Snap: the sheet filled in as s says, by clicks where a box must change
    // and typing into the spacings, then OK.
    void snapSheet(const SheetSettings& s);
    // Whether the magnet of the snapping bar shows on.
    bool magnetOn();
    // The magnet clicked until it shows on (or off).
    void magnet(bool on);

    // ---- waiting and reading ----------------------------------------------
    // Waits until the viewport has received an event of type t since the last call
    // that consumed events (true), or timeoutMs passed (false).
    bool waitForEvent(int type, int timeoutMs = 3000);
    // Lets queued work and painting run.
    void settle(int ms = 60);
    // The view's viewport as the X server shows it now. With ZAR_XVFB_SHOTS set to a
    // folder, a named shot is also written there as <test>-<name>.png, to look at.
    QImage screenshot(const char* name = nullptr);
    // The messages the program showed in message boxes, captured.
    CCaptureMessageSink& messages() { return m_messages; }
    // The status bar's current text.
    QString statusText();

    // ---- the drawing -------------------------------------------------------
    // The vertices of a figure's mesh (its points) in the mesh's order.
    static std::vector<CVector> points(CFigure* f);
    // The figures of class T in the drawing, in drawing order.
    template <class T>
    std::vector<T*> figuresOf()
    {
        std::vector<T*> out;
        for (CFigure* f : drawing().fig)
            if (auto* t = dynamic_cast<T*>(f))
                out.push_back(t);
        return out;
    }

    // A path in the test's temporary folder.
    CString file(const char* name) const;
    // The next file dialog answers path (empty: the user cancels).
    void answerFileDialog(const CString& path, int filterIndex = 1) { m_answers.push_back({path, filterIndex}); }
    // Writes dxf to name in the test's folder and brings it in by File > Import, as the
    // user picks it in the file dialog; false when the file cannot be written.
    bool importDxf(const char* name, const char* dxf);
    // File > Save As to name in the test's folder, as the user picks it in the file
    // dialog.
    void saveAs(const char* name)
    {
        constexpr UINT kSaveAs = 57604;
        answerFileDialog(file(name));
        command(kSaveAs);
        settle(200);
    }
    // File > Save As in the DXF format to name in the test's folder, as the user
    // picks it in the file dialog.
    void saveAsDxf(const char* name)
    {
        constexpr UINT kSaveAs = 57604;
        constexpr int kDxfFilter = 4;  // "DXF Format(*.dxf)"
        answerFileDialog(file(name), kDxfFilter);
        command(kSaveAs);
        settle(200);
    }
    // File > Save As to name in the test's folder, then File > Open of that file, as
    // the user picks them in the file dialogs; the view has settled after the open.
    void saveAndReopen(const char* name)
    {
        constexpr UINT kSaveAs = 57604, kOpen = 57601;
        answerFileDialog(file(name));
        command(kSaveAs);
        answerFileDialog(file(name));
        command(kOpen);
        settle(300);
    }

private:
    struct Answer {
        CString path;
        int filterIndex = 1;
    };
    // Counts the events the viewport receives, by type.
    class EventCounter : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* e) override;
        std::map<int, int> seen;
    };
    // Runs xdotool with args and waits for the viewport's event of awaitedType: as long
    // as a hang takes when the view is sure to get it, a moment otherwise.
    void pointer(const QStringList& args, int awaitedType, bool sure);
    // Whether the pointer at global pixel g is over the viewport itself, with no modal
    // dialog or popup taking its events.
    bool viewGets(QPoint global);
    // Chooses command id, which shows a sheet with pages, and once it shows (after ms)
    // hands it and its pages to fill, which closes it; what names it in failures.
    void sheet(UINT id, int ms, const char* what, std::function<void(QWidget*, QTabWidget*)> fill);
    // The document and the shown main frame, as the program starts them.
    void start();

    QTemporaryDir m_dir;
    CCaptureMessageSink m_messages;
    std::unique_ptr<CMessageSinkScope> m_sink;
    std::deque<Answer> m_answers;
    CZarDoc* m_doc = nullptr;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<EventCounter> m_counter;
};

}  // namespace zar::xvfbuser
