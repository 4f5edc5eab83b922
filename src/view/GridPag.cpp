// The "Grid" options page: the show-grid box and two spacings with their ranges.
#include "view/GridPag.h"

#include "platform/Message.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The limits are 64-bit so that a typed number is compared with them before it is narrowed to int.
constexpr int64_t kVertMax = 2147483647;
constexpr int64_t kHorzMax = 10000000;

// A spacing rounded to a whole number within [1, hi]; 1 for a spacing that is no number.
int pageSpacing(double spacing, int64_t hi)
{
    // The negated test also catches NaN, for which the comparison is false; 0.4 and -5 give 1 too.
    if (!(spacing >= 1))
        return 1;
    // Limited before rounding, so lround gets only values whose result fits an int. With hi
    // 10000000, 12.5 becomes 13 and 25000000 becomes 10000000.
    if (spacing >= double(hi))
        return int(hi);
    return int(std::lround(spacing));
}

// The spacing in edit as an int within [lo, hi]; a message and false otherwise.
bool readSpacing(QLineEdit* edit, int64_t lo, int64_t hi, int& out)
{
    bool ok = false;
    // Parsed as 64 bits so that 3000000000 gets the range message below. "12.5" and an empty box
    // fail here instead.
    const qlonglong v = edit->text().trimmed().toLongLong(&ok);
    if (!ok) {
        AfxMessageBox("Please enter an integer.", MB_ICONEXCLAMATION);
        edit->setFocus();
        return false;
    }
    if (v < lo || v > hi) {
        const std::string text = "Please enter an integer between " + std::to_string(lo) + " and " + std::to_string(hi) + ".";
        AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
        edit->setFocus();
        return false;
    }
    out = int(v);
    return true;
}

}  // namespace

CGridPag::CGridPag(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QGridLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Grid settings"), this);
    auto* grid = new QGridLayout(group);
    m_sgrid = new QCheckBox(QStringLiteral("Show Grid"), group);
    m_vert = new QLineEdit(group);
    m_horz = new QLineEdit(group);
    grid->addWidget(m_sgrid, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Horizontal spacing"), group), 1, 0);
    grid->addWidget(m_horz, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Vertical  spacing"), group), 2, 0);
    grid->addWidget(m_vert, 2, 1);
    outer->addWidget(group, 0, 0);
    // Both boxes show 0 until setGrid runs, and 0 is below the range that a reading accepts.
    UpdateData(false);
}

CGridPag::~CGridPag() = default;

bool CGridPag::UpdateData(bool save)
{
    if (!save) {
        m_vert->setText(QString::number(m_gridvert));
        m_horz->setText(QString::number(m_gridho));
        return true;
    }
    int vert = 0, horz = 0;
    // The first refused box ends the test, so one message appears. The members are set only after
    // both pass: 20 vertical with 0 horizontal changes neither.
    if (!readSpacing(m_vert, 1, kVertMax, vert) || !readSpacing(m_horz, 1, kHorzMax, horz))
        return false;
    m_gridvert = vert;
    m_gridho = horz;
    return true;
}

void CGridPag::setGrid(bool shown, double horizontal, double vertical)
{
    // The check box is set directly because UpdateData leaves it alone; the spacings go through
    // the members, which UpdateData then copies into the boxes.
    m_sgrid->setChecked(shown);
    m_gridho = pageSpacing(horizontal, kHorzMax);
    m_gridvert = pageSpacing(vertical, kVertMax);
    UpdateData(false);
}
