// The transparency dialog.
#include "app/TransDlg.h"

#include "app/CameraDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

CTransDlg::CTransDlg(QWidget* parent) : CZarDialog(235, "Transparency", true, parent)
{
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName("1058");
    slider->setRange(0, 100);
    slider->setToolTip("Use the Slider to increase or decrease the opacity of the selected");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("0%", this));
    row->addWidget(slider);
    row->addWidget(new QLabel("100%", this));
    controls.form()->addRow(row);
    auto* edit = new QLineEdit(this);
    edit->setObjectName("1060");
    edit->setToolTip("Enter a value (Range 0-100");
    controls.form()->addRow(edit);
    connect(slider, &QSlider::valueChanged, this, [this] { OnHScroll(); });
    // A value typed into the box moves the slider, which applies it as a move of
    // the slider does; what is not a whole number from 0 to 100 waits for more.
    connect(edit, &QLineEdit::textEdited, this, [slider](const QString& text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && value >= 0 && value <= 100)
            slider->setValue(value);
    });
}

void CTransDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1060, m_value);
    DDV_MinMaxInt(dx, m_value, 0, 100);
    DDX_Slider(dx, 1058, m_slidev);
}

void CTransDlg::OnInitDialog()
{
    m_slidev = 100;
    m_value = 100;
    UpdateData(false);
}

void CTransDlg::OnHScroll()
{
    m_slidev = qobject_cast<QSlider*>(item(1058))->value();
    float opacity = float(m_slidev / 100.0);
    m_value = m_slidev;
    UpdateData(false);
    void* data[1] = {&opacity};
    notify("Transparency", data);
    regenerateView(*this);
}
