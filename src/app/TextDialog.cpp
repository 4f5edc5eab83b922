// CTextDi: the field exchanges m_text as Latin-1 bytes, the text figure's characters;
// a line break comes back as one carriage return, the paragraph mark of the text.
#include "app/TextDialog.h"

#include "annotation/TextZar.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CTextDi::CTextDi(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Enter your text");
    auto* layout = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName("text");
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CTextDi::settext(CString s)
{
    pnew = true;
    m_text = s;
    CString shown = s;
    shown.Replace("\r\n", "\n");
    shown.Replace('\r', '\n');
    m_edit->setPlainText(QString::fromLatin1(shown.c_str(), shown.GetLength()));
}

int CTextDi::DoModal()
{
    if (exec() != QDialog::Accepted)
        return 2;
    // Characters outside Latin-1 cannot be stored in the text: they become '?'.
    const QString t = m_edit->toPlainText();
    std::string bytes;
    for (const QChar c : t) {
        if (c == QChar('\n'))
            bytes += '\r';
        else
            bytes += c.unicode() > 0xFF ? '?' : char(uint8_t(c.unicode()));
    }
    m_text = CString(bytes);
    return 1;
}

void CTextDi::install()
{
    CTextZar::textDialog = [](CString& s) {
        CTextDi dlg;
        dlg.settext(s);
        if (dlg.DoModal() != 1)
            return false;
        s = dlg.m_text;
        return true;
    };
}
