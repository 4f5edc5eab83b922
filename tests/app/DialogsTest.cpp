// The dialogs of the view's commands, driven through their widgets while they run:
// each command reaches the drawing with what was typed, Cancel changes nothing, the
// exchanges refuse what does not fit and keep the dialog open, and the modeless
// camera and light dialogs and the transparency slider act as they move.
#include "AppFixture.h"

#include "annotation/DimA.h"
#include "app/CameraDlg.h"
#include "app/ParamDialogs.h"
#include "app/SnapDlg.h"
#include "app/TransDlg.h"
#include "document/LightState.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <functional>
#include <string>

using zar::apptest::AppTest;
using V = CZarView;

namespace {

QWidget* child(QWidget* root, int id) { return root->findChild<QWidget*>(QString::number(id)); }

void type(QWidget* root, int id, const char* text)
{
    auto* e = qobject_cast<QLineEdit*>(child(root, id));
    ASSERT_NE(e, nullptr) << "no edit " << id;
    e->setFocus();
    e->selectAll();
    e->setText(QString::fromUtf8(text));  // as a paste: no key filter sees it
}

void press(QWidget* root, int id)
{
    auto* b = qobject_cast<QAbstractButton*>(child(root, id));
    ASSERT_NE(b, nullptr) << "no button " << id;
    b->click();
}

// OK as the dialog's button, or as Enter in a dialog without one.
void confirm(QWidget* d)
{
    if (child(d, IDOK)) {
        press(d, IDOK);
        return;
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d, &enter);
}

// Types text into the edit a key at a time, as the user does, so that its validator
// sees every key; after each key, after(the text typed so far).
void keys(QWidget* root, int id, const char* text, const std::function<void(const std::string&)>& after = {})
{
    auto* e = qobject_cast<QLineEdit*>(child(root, id));
    ASSERT_NE(e, nullptr) << "no edit " << id;
    e->setFocus();
    std::string typed;
    for (const char* c = text; *c; ++c) {
        typed += *c;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(*c)));
        QApplication::sendEvent(e, &key);
        if (after)
            after(typed);
    }
}

void cancel(QWidget* d) { static_cast<QDialog*>(d)->reject(); }

// Runs act on the next modal dialog once it shows.
void whenModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr) << "no dialog shows";
        act(d);
    });
}

class DialogsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        view = frame->GetActiveView();
        draw = view->GetDrawing();
    }
    // A line drawn with the line tool across the view, then selected.
    CFigure* selectedLine()
    {
        view->OnCmdMsg(5030);
        drag(QPoint(100, 150), QPoint(300, 150));
        view->OnCmdMsg(5043);
        drag(QPoint(200, 150), QPoint(200, 150));
        EXPECT_TRUE(draw->getselect());
        return draw->fig.back();
    }

public:
    // A click of the current tool at a view point.
    void clickView(QPoint at) { drag(at, at); }

    V* view = nullptr;
    CDraw* draw = nullptr;
};

}  // namespace

// ---- the commands and their drawing calls ---------------------------------------------------

TEST_F(DialogsTest, EachCommandReachesTheDrawingWithTheDialogsValuesAndCancelChangesNothing)
{
    struct Row {
        UINT id;
        const char* name;
        std::function<void(QWidget*)> fill;    // types the values
        std::function<void(DialogsTest&, CFigure*)> check;  // the drawing after OK
    };
    const std::vector<Row> rows = {
        {5060, "angular copy", [](QWidget* d) { type(d, 1026, "90"); type(d, 1027, "3"); },
         [](DialogsTest& t, CFigure*) { EXPECT_EQ(t.draw->fig.size(), 4u); }},
        // The picked line turns about a centre on itself, so the copies that keep its
        // orientation would lie on it: the tool waits for the press that gives the
        // centre, and copies about it.
        {5061, "polar copy", [](QWidget* d) { type(d, 1026, "45"); type(d, 1027, "2"); },
         [](DialogsTest& t, CFigure*) {
             EXPECT_EQ(t.draw->fig.size(), 1u);
             EXPECT_EQ(t.view->menu, V::copyanglin);
             t.clickView(QPoint(200, 300));
             EXPECT_EQ(t.draw->fig.size(), 3u);
             EXPECT_EQ(t.view->menu, V::select);
         }},
        {5101, "rectangular array", [](QWidget* d) { type(d, 1029, "2"); type(d, 1028, "3"); type(d, 1002, "50"); type(d, 1015, "40"); },
         [](DialogsTest& t, CFigure*) { EXPECT_EQ(t.draw->fig.size(), 6u); }},
        {5131, "offset array", [](QWidget* d) { type(d, 1029, "3"); type(d, 1028, "2"); type(d, 1002, "10"); type(d, 1015, "20"); },
         [](DialogsTest& t, CFigure*) { EXPECT_EQ(t.draw->fig.size(), 6u); }},
        {5126, "chamfer", [](QWidget* d) { type(d, 1030, "7"); },
         [](DialogsTest&, CFigure*) { EXPECT_DOUBLE_EQ(CDimA::la, 7.0); }},
        {5125, "fillet", [](QWidget* d) { type(d, 1030, "12"); },
         [](DialogsTest&, CFigure*) { EXPECT_DOUBLE_EQ(CDimA::ra, 12.0); }},
        {5053, "custom width", [](QWidget* d) { type(d, 1000, "4.5"); },
         [](DialogsTest&, CFigure* f) { EXPECT_EQ(f->lwidth, 4); }},
        {40275, "properties",
         [](QWidget* d) { type(d, 1055, "Ann"); type(d, 1053, "beam"); type(d, 1057, "25"); },
         [](DialogsTest&, CFigure* f) {
             EXPECT_EQ(f->getInfo().author, CString("Ann"));
             EXPECT_EQ(f->getInfo().name, CString("beam"));
             EXPECT_DOUBLE_EQ(f->getInfo().cost, 25.0);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        draw->Init();
        CDimA::la = CDimA::ra = 0;
        CFigure* line = selectedLine();
        ASSERT_EQ(draw->fig.size(), 1u);
        const std::size_t undo = draw->undoList.size();
        const FINFO info = line->getInfo();

        // Cancel after typing: the drawing and its undo history stay as they were.
        whenModal([&r](QWidget* d) {
            r.fill(d);
            cancel(d);
        });
        view->OnCmdMsg(r.id);
        EXPECT_EQ(draw->fig.size(), 1u);
        EXPECT_EQ(draw->undoList.size(), undo);
        EXPECT_EQ(CDimA::la, 0.0);
        EXPECT_EQ(CDimA::ra, 0.0);
        EXPECT_EQ(line->lwidth, 1);
        EXPECT_EQ(line->getInfo().author, info.author);

        whenModal([&r](QWidget* d) {
            r.fill(d);
            confirm(d);
            EXPECT_FALSE(d->isVisible());
        });
        view->OnCmdMsg(r.id);
        r.check(*this, line);
    }
}

TEST_F(DialogsTest, CancelledArraysKeepTheirToolAndConfirmedOnesGoBackToSelect)
{
    selectedLine();
    for (UINT id : {5060u, 5101u}) {
        whenModal(cancel);
        view->OnCmdMsg(id);
        EXPECT_NE(view->menu, V::select) << id;
    }
    whenModal([](QWidget* d) {
        type(d, 1027, "1");
        confirm(d);
    });
    view->OnCmdMsg(5060);
    EXPECT_EQ(view->menu, V::select);
}

// ---- validation ------------------------------------------------------------------------------

TEST_F(DialogsTest, OutOfRangeOrNonNumericEntriesAreRefusedAndTheDialogStaysOpen)
{
    struct Case {
        std::function<CZarDialog*()> make;
        int edit;
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        // Confirmed with its start values, "Choose Angle" fails the copy count 0.
        {[] { return new CArrayAngle; }, 0, "", "Please enter an integer between 1 and 1000."},
        {[] { return new CArrayAngle; }, 1027, "1001", "Please enter an integer between 1 and 1000."},
        {[] { auto* d = new CArrayAngle; d->m_nbcopy = 2; return d; }, 1029, "0.5",
         "Please enter a number between 1 and 1000."},
        {[] { auto* d = new CArrayAngle; d->m_nbcopy = 2; return d; }, 1028, "12x", "Please enter an integer."},
        {[] { return new CRecArray; }, 1002, "4.5", "Please enter an integer."},
        {[] { return new CNumCopy; }, 1000, "ten", "Please enter a number."},
        {[] { return new CChamfD; }, 1030, "3-", "Please enter a number."},
        {[] { return new CChamfD; }, 1030, "-2.5", "Please enter a length greater than 0."},
        {[] { return new CChamfD; }, 1030, "0", "Please enter a length greater than 0."},
        {[] { return new CCustomWidth; }, 1000, "1e999", "Please enter a number."},
        {[] { return new CThickD; }, 1066, "", "Please enter a number."},
        {[] { return new CSmoothD; }, 1068, "99999999999", "Please enter an integer."},
        {[] { return new COBJEdit; }, 1057, "12,5", "Please enter a number."},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CZarDialog> d(c.make());
        SCOPED_TRACE(d->windowTitle().toStdString() + " " + c.text);
        messages.messages.clear();
        bool stayed = false;
        whenModal([&](QWidget* w) {
            if (c.edit)
                type(w, c.edit, c.text);
            confirm(w);
            stayed = w->isVisible();
            cancel(w);
        });
        EXPECT_EQ(d->DoModal(), IDCANCEL);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0], CString(c.message));
    }
}

TEST_F(DialogsTest, DialogsStartWithTheirValuesAndShowOnlyWhatTheCallerAsked)
{
    // "Smooth" confirmed at once passes -1 three times.
    CSmoothDFields smooth;
    smooth.m_us = 5;
    whenModal(confirm);
    ASSERT_TRUE(frame->askSmooth(smooth));
    EXPECT_EQ(smooth.m_us, 5);
    EXPECT_EQ(smooth.m_vs, -1);
    EXPECT_EQ(smooth.m_ws, -1);

    // "Thickness/Cap": Cancel hands nothing back; the extrusion row only with ext.
    for (int ext : {0, 1}) {
        CThickDFields thick;
        thick.ext = ext;
        bool shown = false;
        whenModal([&](QWidget* d) {
            shown = child(d, 1101)->isVisible() && child(d, 1100)->isVisible();
            type(d, 1066, "8");
            press(d, 1095);
            cancel(d);
        });
        EXPECT_FALSE(frame->askThickness(thick));
        EXPECT_EQ(shown, ext != 0);
        EXPECT_EQ(thick.m_thickness, 0.0f);
        EXPECT_EQ(thick.m_ctop, 0);
    }

    // "Cap" opens with its first method chosen; "Polygon" and "Top" come back.
    CDlgCapFields cap;
    bool gridChosen = false;
    whenModal([&](QWidget* d) {
        gridChosen = qobject_cast<QRadioButton*>(child(d, 1098))->isChecked();
        press(d, 1099);
        press(d, 1097);
        confirm(d);
    });
    ASSERT_TRUE(frame->askCap(cap));
    EXPECT_TRUE(gridChosen);
    EXPECT_EQ(cap.m_style, 0);
    EXPECT_EQ(cap.m_ctop, 1);
    EXPECT_EQ(cap.m_cbot, 0);
    whenModal(confirm);
    CDlgCapFields fresh;
    ASSERT_TRUE(frame->askCap(fresh));
    EXPECT_EQ(fresh.m_style, 1);
}

// ---- snap settings -------------------------------------------------------------------------------

TEST_F(DialogsTest, TheSnapSheetCopiesEveryFieldToTheSnapEngineAndBack)
{
    CSnap& s = draw->snappy;
    struct Edit {
        int id;
        const char* text;
        float CSnap::*field;
        float value;
    };
    const std::vector<Edit> edits = {
        {1005, "15", &CSnap::m_angle, 15},          {1010, "11", &CSnap::m_gridxspacing, 11},
        {1011, "12", &CSnap::m_gridyspacing, 12},   {1009, "2.5", &CSnap::m_polardistance, 2.5f},
        {1007, "-3", &CSnap::m_xbase, -3},          {1008, "4", &CSnap::m_ybase, 4},
        {1121, "6", &CSnap::m_snapxspacing, 6},     {1122, "7", &CSnap::m_snapyspacing, 7},
    };
    // The engine's start values show on the pages; every field is typed anew.
    whenModal([&](QWidget* d) {
        QWidget* grid = child(d, 4015);
        EXPECT_EQ(qobject_cast<QLineEdit*>(child(grid, 1010))->text(), "5");
        EXPECT_FALSE(qobject_cast<QCheckBox*>(child(grid, 1109))->isChecked());
        for (const Edit& e : edits)
            type(grid, e.id, e.text);
        press(grid, 1018);
        press(grid, 1109);
        QWidget* object = child(d, 4013);
        press(object, 1114);  // "Select All"
        press(object, 1021);  // then "Extension" off again
        confirm(d);
    });
    view->OnCmdMsg(40322);
    for (const Edit& e : edits)
        EXPECT_FLOAT_EQ(s.*e.field, e.value) << e.id;
    EXPECT_EQ(s.m_gridon, 1);
    EXPECT_EQ(s.m_snapongrid, 1);
    EXPECT_EQ(s.m_snaponobj, 1);
    EXPECT_EQ(s.m_trackingon, 1);
    EXPECT_EQ(s.m_appint, 1);
    EXPECT_EQ(s.m_exten, 0);

    // Opened again it shows what the first OK stored; a float edit that is not a
    // number keeps the sheet open on its page and Cancel then stores nothing.
    messages.messages.clear();
    bool stayed = false;
    whenModal([&](QWidget* d) {
        QWidget* grid = child(d, 4015);
        EXPECT_EQ(qobject_cast<QLineEdit*>(child(grid, 1009))->text(), "2.5");
        EXPECT_TRUE(qobject_cast<QCheckBox*>(child(child(d, 4013), 1110))->isChecked());
        press(child(d, 4013), 1115);  // "Cancel All"
        type(grid, 1010, "wide");
        confirm(d);
        stayed = d->isVisible();
        EXPECT_EQ(d->findChild<QTabWidget*>()->currentIndex(), 0);
        cancel(d);
    });
    view->OnCmdMsg(40322);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], CString("Please enter a number."));
    EXPECT_FLOAT_EQ(s.m_gridxspacing, 11);
    EXPECT_EQ(s.m_appint, 1);
}

// ---- camera, light and transparency ----------------------------------------------------------------

TEST_F(DialogsTest, TheCameraSliderSendsCameraAndTheViewFollows)
{
    view->OnCmdMsg(40235);
    CCameraDlg* cam = frame->camdlg();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->isVisible());
    EXPECT_EQ(view->menu, V::camset);
    auto* fov = qobject_cast<QSlider*>(child(cam, 1089));
    view->change = 0;
    fov->setValue(60);
    EXPECT_EQ(qobject_cast<QLabel*>(child(cam, 1090))->text(), "60");
    EXPECT_FLOAT_EQ(draw->cam.getfov(), 60.0f);
    EXPECT_EQ(view->change, 1);

    // A far plane typed goes to the drawing's camera at once.
    auto* far = qobject_cast<QLineEdit*>(child(cam, 1087));
    far->setFocus();
    far->selectAll();
    for (QChar ch : QString("900")) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(far, &k);
    }
    EXPECT_FLOAT_EQ(draw->cam.getfarplane(), 900.0f);

    // The drawing's answer of 45.9 degrees shows 45.
    float p[3] = {0, 0, 10}, t[3] = {0, 0, 0}, planes[2] = {900, 1}, f45[1] = {45.9f};
    void* echo[4] = {p, t, planes, f45};
    cam->SendNotify("Camera", echo);
    EXPECT_EQ(fov->value(), 45);
    EXPECT_EQ(qobject_cast<QLabel*>(child(cam, 1090))->text(), "45");
}

TEST_F(DialogsTest, CameraSetClicksFillTheDialogAndTheSecondPointsTheDrawingsCamera)
{
    view->OnCmdMsg(40235);
    CCameraDlg* cam = frame->camdlg();
    ASSERT_NE(cam, nullptr);
    // The view's picks go into the dialog itself.
    EXPECT_EQ(view->camdlg, static_cast<CCameraPick*>(cam));
    ASSERT_EQ(cam->pv, 0);
    const CVector targetBefore = draw->cam.gettarget();
    auto shown = [cam](int id) { return qobject_cast<QLineEdit*>(child(cam, id))->text().toDouble(); };

    // The first click gives the position: the dialog shows it and sends nothing yet.
    drag(QPoint(120, 140), QPoint(120, 140));
    EXPECT_EQ(cam->pv, 1);
    EXPECT_NEAR(shown(1085), cam->m_xp, 1e-3);
    EXPECT_NEAR(shown(1086), cam->m_yp, 1e-3);
    EXPECT_NEAR(shown(1002), cam->m_zp, 1e-3);
    EXPECT_EQ(draw->cam.gettarget().x, targetBefore.x);
    EXPECT_EQ(draw->cam.gettarget().y, targetBefore.y);
    const float xp = cam->m_xp, yp = cam->m_yp;

    // The second gives the target, and the drawing looks from the one at the other.
    drag(QPoint(300, 260), QPoint(300, 260));
    EXPECT_EQ(cam->pv, 0);
    EXPECT_NE(cam->m_xt, xp);  // another pixel, another point
    EXPECT_NE(cam->m_yt, yp);
    // The camera keeps its points in the work plane's frame; the dialog shows the world.
    CVector eye = draw->cam.getcamor(), target = draw->cam.gettarget();
    eye.world();
    target.world();
    EXPECT_NEAR(eye.x, xp, 1e-3);
    EXPECT_NEAR(eye.y, yp, 1e-3);
    EXPECT_NEAR(target.x, shown(1003), 1e-3);
    EXPECT_NEAR(target.y, shown(1004), 1e-3);
    EXPECT_NEAR(target.z, shown(1005), 1e-3);

    // A sequence left after its first click: the next one, after the command again,
    // gives the target.
    drag(QPoint(150, 150), QPoint(150, 150));
    EXPECT_EQ(cam->pv, 1);
    view->OnCmdMsg(40235);
    drag(QPoint(200, 100), QPoint(200, 100));
    EXPECT_EQ(cam->pv, 0);
    EXPECT_NEAR(draw->cam.gettarget().x, cam->m_xt, 1e-3);
}

TEST_F(DialogsTest, TheLightSlidersSendLightWithTheValuesShown)
{
    // From a black light, so that each swatch shows the one channel moved.
    CLightState::M_spec = CLightState::G_amb = CLightState::S_diff = CCVector();
    view->OnCmdMsg(40234);
    CLightD* light = frame->lightdlg();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->isVisible());
    struct Move {
        int slider, value;
        std::function<double()> sent;
        int text;
        const char* shown;
    };
    const std::vector<Move> moves = {
        {1069, 255, [] { return CLightState::M_spec.r; }, 1078, "1.000000"},
        {1069, 0, [] { return CLightState::M_spec.r; }, 1078, "0.000000"},
        {1072, 51, [] { return CLightState::G_amb.r; }, 1081, "51"},
        {1085, 102, [] { return CLightState::S_diff.b; }, 1089, "102"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.slider);
        view->change = 0;
        qobject_cast<QSlider*>(child(light, m.slider))->setValue(m.value);
        EXPECT_NEAR(m.sent(), m.value / 255.0, 1e-6);
        EXPECT_EQ(qobject_cast<QLabel*>(child(light, m.text))->text(), m.shown);
        EXPECT_EQ(view->change, 1);
    }
    EXPECT_EQ(light->m_sl->colour(), RGB(0, 0, 0));
    EXPECT_EQ(light->m_al->colour(), RGB(51, 0, 0));
    EXPECT_EQ(light->m_dl->colour(), RGB(0, 0, 102));
    CLightState::reset();
}

TEST_F(DialogsTest, TheLightAndCameraPositionsTakeNegativeNumbersKeyByKeyAndRefuseLetters)
{
    CLightState::reset();
    view->OnCmdMsg(40234);
    CLightD* light = frame->lightdlg();
    ASSERT_NE(light, nullptr);
    auto edit = [](QWidget* d, int id) { return qobject_cast<QLineEdit*>(child(d, id)); };
    messages.messages.clear();
    struct Entry {
        int id;
        const char* typed;
        std::function<float()> sent;
        double value;
    };
    const std::vector<Entry> entries = {
        {1084, "-12.5", [] { return CLightState::lsou.x; }, -12.5},
        {1002, "-3", [] { return CLightState::lsou.y; }, -3},
        {1003, "-0.25", [] { return CLightState::lsou.z; }, -0.25},
        {1084, "+4e-1", [] { return CLightState::lsou.x; }, 0.4},
    };
    for (const Entry& en : entries) {
        SCOPED_TRACE(en.typed);
        edit(light, en.id)->clear();
        const float before = en.sent();
        keys(light, en.id, en.typed, [&](const std::string& typed) {
            // Every key is taken; a sign alone sends nothing yet.
            EXPECT_EQ(edit(light, en.id)->text().toStdString(), typed);
            if (typed.size() == 1) {
                EXPECT_FLOAT_EQ(en.sent(), before);
            }
        });
        EXPECT_FLOAT_EQ(en.sent(), float(en.value));
        // Letters are refused and change nothing.
        keys(light, en.id, "xa");
        EXPECT_EQ(edit(light, en.id)->text().toStdString(), en.typed);
        EXPECT_FLOAT_EQ(en.sent(), float(en.value));
    }
    EXPECT_TRUE(messages.messages.empty());

    // The camera's position takes a negative number in the same way.
    view->OnCmdMsg(40235);
    CCameraDlg* cam = frame->camdlg();
    ASSERT_NE(cam, nullptr);
    edit(cam, 1085)->clear();
    keys(cam, 1085, "-40");
    EXPECT_FLOAT_EQ(cam->m_xp, -40.0f);
    EXPECT_TRUE(messages.messages.empty());
    CLightState::reset();
}

TEST_F(DialogsTest, TheTransparencySliderSetsTheSelectionsOpacityInPercentSteps)
{
    CFigure* line = selectedLine();
    int shownAtOpen = -1;
    std::vector<double> seen;
    messages.messages.clear();
    whenModal([&](QWidget* d) {
        auto* slider = qobject_cast<QSlider*>(child(d, 1058));
        shownAtOpen = slider->value();
        EXPECT_EQ(qobject_cast<QLineEdit*>(child(d, 1060))->text(), "100");
        EXPECT_DOUBLE_EQ(line->fillAlpha(), 1.0);
        for (int v : {25, 0, 99}) {
            slider->setValue(v);
            seen.push_back(line->fillAlpha());
        }
        EXPECT_EQ(qobject_cast<QLineEdit*>(child(d, 1060))->text(), "99");
        // 150 typed is refused on OK; the dialog stays.
        type(d, 1060, "150");
        confirm(d);
        EXPECT_TRUE(d->isVisible());
        cancel(d);
    });
    view->OnCmdMsg(40197);
    EXPECT_EQ(shownAtOpen, 100);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.25, 1e-6);
    EXPECT_NEAR(seen[1], 0.0, 1e-6);
    EXPECT_NEAR(seen[2], 0.99, 1e-6);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], CString("Please enter an integer between 0 and 100."));
    // Closing keeps the opacity sent.
    EXPECT_NEAR(line->fillAlpha(), 0.99, 1e-6);
}
