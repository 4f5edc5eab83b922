// The camera and light dialogs.
#include "app/CameraDlg.h"

#include "view/zarView.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>

// Builds two forms of number edits and sliders and turns a change in them into float arrays for
// the dialogs' observers. A control's signal leads to a handler that pulls the controls into the
// fields with UpdateData(true), then calls notify and regenerateView; a failed pull ends it with
// nothing sent. Code that sets the fields itself has to push them with UpdateData(false), because
// the next pull overwrites them from the controls. Control ids are unique within one dialog only:
// 1003 is Target X for the camera but Z for the light.
CColourSwatch::CColourSwatch(int id, QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(id));
    setMinimumSize(24, 16);
}

void CColourSwatch::fill(COLORREF c)
{
    m_colour = c;
    // update() only queues a paint event, so several fills in a row can end in one repaint with
    // the last colour.
    update();
}

void CColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour)));
}

void regenerateView(CSubject& s)
{
    // A subject with no view, or with a view of another class, gives null here and the call does
    // nothing.
    if (auto* v = dynamic_cast<CZarView*>(s.getview())) {
        v->change = 1;
        v->Invalidate(true);
    }
}

namespace {

QSlider* slider(QWidget* owner, int id, int lo, int hi)
{
    auto* s = new QSlider(Qt::Horizontal, owner);
    s->setObjectName(QString::number(id));
    // Setting the range can move the value: a new slider stands at 0, so a range of 1 to 180 lifts
    // it to 1 and emits valueChanged. Callers therefore connect their handlers afterwards.
    s->setRange(lo, hi);
    return s;
}

// The camera's and the light's number edits, each a coordinate or a plane distance
// that may be negative.
constexpr std::initializer_list<int> kCameraEdits = {1085, 1086, 1002, 1003, 1004, 1005, 1087, 1088};
constexpr std::initializer_list<int> kLightEdits = {1084, 1002, 1003};

QLabel* valueText(QWidget* owner, int id)
{
    auto* l = new QLabel(owner);
    l->setObjectName(QString::number(id));
    return l;
}

}  // namespace

// ---- camera -----------------------------------------------------------------------------------

CCameraDlg::CCameraDlg(QWidget* parent) : CZarDialog(253, "Camera", true, parent)
{
    auto* where = new QLabel("Camera position", this);
    where->setObjectName("1092");
    where->setToolTip("Using the mouse click your specified Camera position \nand Click again to specify you "
                      "Target Position\n(What you which to Look At)");
    controls.form()->addRow(where);
    const std::pair<int, const char*> edits[] = {{1085, "X:"}, {1086, "Y:"}, {1002, "Z:"},
                                                 {1003, "Target X:"}, {1004, "Target Y:"}, {1005, "Target Z:"}};
    for (auto [id, label] : edits)
        controls.edit(id, label);
    auto* setting = new QLabel("Camera Setting", this);
    setting->setObjectName("1094");
    setting->setToolTip("Specify your Camera Setting,\n by Specifying you Far and Near Plane");
    controls.form()->addRow(setting);
    controls.edit(1087, "Far plane:");
    controls.edit(1088, "Near plane:");
    // Each key sends the camera once the edits read as numbers; a number part-way
    // typed ("-" before a negative one) waits for the rest without a message.
    for (int id : kCameraEdits) {
        // The look-up is by id, so this loop has to follow the creation of all eight edits.
        auto* e = qobject_cast<QLineEdit*>(item(id));
        takeNumbersOnly(e);
        // textEdited fires for the user's typing but not for setText, so values written by the
        // program do not come back through here.
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (numbersTyped(kCameraEdits))
                sendNotify();
        });
    }
    QSlider* fov = slider(this, 1089, 1, 180);
    fov->setToolTip("Use the slider to increase or decrease your Field Of View");
    controls.form()->addRow("Field of view:", fov);
    controls.form()->addRow("", valueText(this, 1090));
    connect(fov, &QSlider::valueChanged, this, [this] { OnHScroll(); });
}

// One list serves both directions, controls to fields and fields to controls, so a new field needs
// its control's id here once.
void CCameraDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1085, m_xp);
    DDX_Text(dx, 1003, m_xt);
    DDX_Text(dx, 1086, m_yp);
    DDX_Text(dx, 1004, m_yt);
    DDX_Text(dx, 1002, m_zp);
    DDX_Text(dx, 1005, m_zt);
    DDX_Text(dx, 1087, m_fp);
    DDX_Text(dx, 1088, m_np);
    DDX_Text(dx, 1090, m_sfov);
    DDX_Slider(dx, 1089, m_fov);
}

void CCameraDlg::updatepara()
{
    // The range is set before the exchange because QSlider clamps a position to the range it has
    // at that moment.
    qobject_cast<QSlider*>(item(1089))->setRange(1, 180);
    UpdateData(false);
}

void CCameraDlg::updateviewpara()
{
    // pv flips between the two points: from 0 the first click makes it 1 and sends nothing, the
    // second makes it 0 again and sends.
    pv = pv ? 0 : 1;
    // The clicked point must reach the edits before sendNotify, whose pull would otherwise replace
    // it with the old text.
    UpdateData(false);
    if (pv == 0)
        sendNotify();
}

void CCameraDlg::sendNotify()
{
    if (!UpdateData(true))
        return;
    float position[3] = {m_xp, m_yp, m_zp};
    float target[3] = {m_xt, m_yt, m_zt};
    float planes[2] = {m_fp, m_np};
    float fov[1] = {float(m_fov)};
    // The slots hold 3, 3, 2 and 1 floats, the far plane ahead of the near one. They point at
    // locals, so an observer must copy what it wants to keep.
    void* data[4] = {position, target, planes, fov};
    notify("Camera", data);
    regenerateView(*this);
}

// Takes the same four-slot layout that sendNotify builds. Other senders and packets with a null
// slot are ignored; the array lengths are not checked.
void CCameraDlg::SendNotify(CString sender, void** data)
{
    if (sender != "Camera" || !data || !data[0] || !data[1] || !data[2] || !data[3])
        return;
    const auto* p = static_cast<const float*>(data[0]);
    const auto* t = static_cast<const float*>(data[1]);
    const auto* planes = static_cast<const float*>(data[2]);
    const auto* fov = static_cast<const float*>(data[3]);
    m_xp = p[0], m_yp = p[1], m_zp = p[2];
    m_xt = t[0], m_yt = t[1], m_zt = t[2];
    m_fp = planes[0];
    m_np = planes[1];
    // The slider works in whole degrees, so a fraction is cut off: 45.7 becomes 45.
    m_fov = int32_t(fov[0]);
    m_sfov.Format("%d", m_fov);
    UpdateData(false);
}

void CCameraDlg::OnHScroll()
{
    if (!UpdateData(true))
        return;
    // The text is made after the pull, which brings in the new m_fov, and before the push that
    // shows it.
    m_sfov.Format("%d", m_fov);
    UpdateData(false);
    sendNotify();
}

// ---- light --------------------------------------------------------------------------------------

CLightD::CLightD(QWidget* parent) : CZarDialog(252, "Light", true, parent)
{
    controls.edit(1084, "X:");
    controls.edit(1002, "Y:");
    controls.edit(1003, "Z:");
    for (int id : kLightEdits) {
        auto* e = qobject_cast<QLineEdit*>(item(id));
        takeNumbersOnly(e);
        connect(e, &QLineEdit::textEdited, this, [this] { OnChangeEditL(); });
    }
    struct Row {
        int slider, text;
        const char* label;
    };
    // The swatch pointer is taken by reference, so the call fills the member itself, which
    // paintSwatches later uses.
    auto group = [this](const char* title, CColourSwatch*& swatch, int swatchId, std::initializer_list<Row> rows) {
        swatch = new CColourSwatch(swatchId, this);
        controls.form()->addRow(title, swatch);
        for (const Row& r : rows) {
            QSlider* s = slider(this, r.slider, 0, 255);
            // A new slider already stands at 0, within 0 to 255, so no signal runs the handler
            // while later controls are still missing.
            connect(s, &QSlider::valueChanged, this, [this] { OnHScroll(); });
            controls.form()->addRow(r.label, s);
            // A text id of 0 means a row without a value label.
            if (r.text)
                controls.form()->addRow("", valueText(this, r.text));
        }
    };
    group("Specular", m_sl, 1075, {{1069, 1078, "Intensity"}, {1070, 1079, "Glossiness"}});
    group("Ambient", m_al, 1077, {{1072, 1081, "Red"}, {1073, 1082, "Green"}, {1074, 1083, "Blue"}});
    group("Diffuse", m_dl, 1086, {{1076, 1087, "Red"}, {1080, 1088, "Green"}, {1085, 1089, "Blue"}});
    item(1069)->setToolTip("Slider through the Bar to increase and decrease the Specular Light intensity");
    item(1070)->setToolTip("Slider through the Bar to increase and decrease the Specular Light Glossiness/Shiningness");
}

void CLightD::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1002, m_y);
    DDX_Text(dx, 1084, m_x);
    DDX_Text(dx, 1003, m_z);
    DDX_Slider(dx, 1074, m_ab);
    DDX_Slider(dx, 1073, m_ag);
    DDX_Slider(dx, 1072, m_ar);
    DDX_Slider(dx, 1070, m_sg);
    DDX_Slider(dx, 1069, m_sr);
    DDX_Text(dx, 1083, m_sab);
    DDX_Text(dx, 1082, m_sag);
    DDX_Text(dx, 1081, m_sar);
    DDX_Text(dx, 1079, m_ssg);
    DDX_Text(dx, 1078, m_ssr);
    DDX_Slider(dx, 1085, m_db);
    DDX_Slider(dx, 1080, m_dg);
    DDX_Slider(dx, 1076, m_dr);
    DDX_Text(dx, 1087, m_sdr);
    DDX_Text(dx, 1088, m_sdg);
    DDX_Text(dx, 1089, m_sdb);
}

// Specular values are shown as fractions of 255, so 128 reads 0.501961; ambient and diffuse
// channels keep their whole numbers.
void CLightD::setTexts()
{
    m_ssr.Format("%f", m_sr / 255.0);
    m_ssg.Format("%f", m_sg / 255.0);
    m_sar.Format("%d", m_ar);
    m_sag.Format("%d", m_ag);
    m_sab.Format("%d", m_ab);
    m_sdr.Format("%d", m_dr);
    m_sdg.Format("%d", m_dg);
    m_sdb.Format("%d", m_db);
}

// Specular has a single level, so its swatch is a grey, and the glossiness does not affect it.
void CLightD::paintSwatches()
{
    m_sl->fill(RGB(m_sr, m_sr, m_sr));
    m_al->fill(RGB(m_ar, m_ag, m_ab));
    m_dl->fill(RGB(m_dr, m_dg, m_db));
}

void CLightD::updatepara()
{
    setTexts();
    UpdateData(false);
    paintSwatches();
}

void CLightD::send()
{
    // One specular level for the three channels, then the gloss.
    const float level = float(m_sr / 255.0);
    // Slider steps are scaled to 0 to 1, so 51 gives 0.2. The gloss travels as the fourth float of
    // the specular array.
    float specular[4] = {level, level, level, float(m_sg / 255.0)};
    float ambient[3] = {float(m_ar / 255.0), float(m_ag / 255.0), float(m_ab / 255.0)};
    float diffuse[3] = {float(m_dr / 255.0), float(m_dg / 255.0), float(m_db / 255.0)};
    float position[3] = {m_x, m_y, m_z};
    void* data[4] = {specular, ambient, diffuse, position};
    notify("Light", data);
    regenerateView(*this);
}

// The pull covers the position edits too, so a position that cannot be read also holds back a
// slider's change.
void CLightD::OnHScroll()
{
    if (!UpdateData(true))
        return;
    setTexts();
    paintSwatches();
    UpdateData(false);
    send();
}

// The fields are not pushed back, which would rewrite the text under the user's cursor. The
// numbersTyped test comes first so that UpdateData never sees unfinished text.
void CLightD::OnChangeEditL()
{
    // A position part-way typed ("-", "-.", "1e") waits for the rest without a message.
    if (numbersTyped(kLightEdits) && UpdateData(true))
        send();
}
