// CTipDlg: the tips reader, its profile entries and the dialog's look.
#include "app/TipDialog.h"

#include "app/DataFiles.h"
#include "app/QtText.h"
#include "platform/Message.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

constexpr const char* kSection = "Tip";
constexpr int kLine = 1000;  // a longer line goes on as the next tip

// The creation time of the file as text; where the file system keeps no creation
// time, its inode, which a new file also changes and an edit in place keeps.
CString creationStamp(const CString& path)
{
    const QFileInfo info(toQString(path));
    const QDateTime born = info.birthTime();
    if (born.isValid())
        return fromQString(born.toString("ddd MMM d HH:mm:ss yyyy"));
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return CString();
    return fromQString(QString("inode %1").arg(qulonglong(st.st_ino)));
}

// The bulb drawn beside "Did you know...".
QPixmap bulb()
{
    QPixmap pm(32, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 0), 1.5));
    p.setBrush(QColor(255, 220, 60));
    p.drawEllipse(QRectF(4, 2, 24, 24));
    p.setBrush(QColor(160, 160, 170));
    p.setPen(QPen(QColor(90, 90, 100), 1));
    p.drawRect(QRectF(10, 25, 12, 10));
    p.drawLine(QPointF(10, 29), QPointF(22, 29));
    p.drawLine(QPointF(10, 32), QPointF(22, 32));
    p.setPen(QPen(QColor(255, 255, 255), 2));
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock: this
    // quarter runs from twelve to nine o'clock, a highlight at the upper left.
    p.drawArc(QRectF(9, 7, 10, 10), 90 * 16, 90 * 16);
    return pm;
}

}  // namespace

// m_check, m_text and m_frame start without a parent; the layouts hand them to the dialog or the
// frame, which then delete them.
CTipDlg::CTipDlg(QWidget* pParent, const CString& path)
    : QDialog(pParent), m_check(new QCheckBox("&Show Tips on StartUp")), m_text(new QLabel), m_frame(new QWidget)
{
    setWindowTitle("Tip of the Day");
    setObjectName("TipDialog");
    m_frame->setObjectName("TipArea");
    m_frame->setMinimumSize(360, 150);
    auto* inner = new QVBoxLayout(m_frame);
    // The margins keep the text clear of the bulb and heading that paintEvent draws here: the bulb
    // ends at 8 + 32 = 40 across and 4 + 40 = 44 down.
    inner->setContentsMargins(52, 48, 12, 12);
    m_text->setObjectName("TipText");
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_text->setAutoFillBackground(true);
    QPalette white = m_text->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    m_text->setPalette(white);
    inner->addWidget(m_text);

    auto* next = new QPushButton("&Next Tip");
    auto* close = new QPushButton("&Close");
    close->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] { OnNextTip(); });
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addLayout(buttons);

    // The first tip: from the stored position, or from the start of a new file.
    m_bStartup = GetProfileInt(kSection, "StartUp", 0) == 0;
    long pos = GetProfileInt(kSection, "FilePos", 0);
    const CString file = path.IsEmpty() ? findDataPath(kTipsFile) : path;
    m_pStream = std::fopen(file.c_str(), "r");
    if (!m_pStream) {
        m_strTip = kNoFile;
    } else {
        const CString stamp = creationStamp(file);
        // A first run has no stored stamp, so a stamp found now differs and reading starts at 0.
        // The position kept for an old file could fall inside a line of a new one.
        if (stamp != GetProfileString(kSection, "TimeStamp", "")) {
            pos = 0;
            WriteProfileString(kSection, "TimeStamp", stamp.c_str());
        }
        // On failure m_strTip stays empty, and the dialog still opens after the message.
        if (pos < 0 || std::fseek(m_pStream, pos, SEEK_SET) != 0)
            AfxMessageBox(kTrouble, MB_OK | MB_ICONWARNING);
        else
            GetNextTipString(m_strTip);
    }
    UpdateData(false);
}

CTipDlg::~CTipDlg()
{
    if (m_pStream) {
        // The position lies just behind the last line read, so the next dialog goes on with what
        // follows it; without an open file the stored value stays.
        WriteProfileInt(kSection, "FilePos", int(std::ftell(m_pStream)));
        std::fclose(m_pStream);
    }
}

void CTipDlg::GetNextTipString(CString& strNext)
{
    if (!m_pStream) {
        strNext = kNoFile;
        return;
    }
    // At most one pass round the file: a file without a tip line ends the search.
    bool wrapped = false;
    char line[kLine];
    for (;;) {
        // fgets takes at most 999 characters and leaves the rest of a longer line for the next
        // call.
        if (!std::fgets(line, kLine, m_pStream)) {
            // The first end of file leads back to the start, the second gives up. A search begun
            // in the middle thus still finds the tips before that point.
            if (wrapped) {
                strNext = kNoTip;
                return;
            }
            wrapped = true;
            // Clears a read error too, which fseek alone would leave set.
            std::clearerr(m_pStream);
            if (std::fseek(m_pStream, 0, SEEK_SET) != 0) {
                AfxMessageBox(kTrouble, MB_OK | MB_ICONWARNING);
                strNext = kTrouble;
                return;
            }
            continue;
        }
        const char c = line[0];
        if (c == ' ' || c == '\t' || c == ';' || c == '\n' || c == '\r' || c == '\0')
            continue;
        // The line break stays in strNext; UpdateData trims it for the label.
        strNext = line;
        return;
    }
}

void CTipDlg::OnNextTip()
{
    GetNextTipString(m_strTip);
    UpdateData(false);
}

void CTipDlg::OnOK()
{
    // The box must be read first, since the stored switch is taken from m_bStartup. Leaving with
    // Escape does not come through here and stores no switch.
    UpdateData(true);
    accept();
    // Stored inverted, so that a missing entry, read as 0, means that tips are shown.
    WriteProfileInt(kSection, "StartUp", m_bStartup ? 0 : 1);
}

void CTipDlg::UpdateData(bool save)
{
    if (save) {
        m_bStartup = m_check->isChecked();
        return;
    }
    m_check->setChecked(m_bStartup);
    m_text->setText(toQString(m_strTip).trimmed());
}

void CTipDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    const QRect r = m_frame->geometry();
    // The frame is a plain widget that paints no background of its own, so what the dialog paints
    // beneath it shows through.
    p.fillRect(r, Qt::white);
    const QPixmap b = bulb();
    p.drawPixmap(r.topLeft() + QPoint(8, 4), b);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    p.setFont(f);
    p.drawText(QRect(r.left() + 52, r.top() + 4, r.width() - 60, b.height()), Qt::AlignVCenter | Qt::AlignLeft,
               kDidYouKnow);
}
