// DragFeedback: selects a figure's own geometric pen and a solid brush of its fill
// colour into a device context for the duration of a drag step, optionally in not-XOR
// mix mode (drawing twice erases), and puts the context's pen, brush and mode back.
#pragma once

#include "figure/Figure.h"
#include "platform/DC.h"

class DragFeedback {
public:
    // dc may be null: then nothing is selected and nothing needs restoring.
    DragFeedback(CDC* dc, const CFigure& f, bool notXor) : m_dc(dc)
    {
        if (!m_dc)
            return;
        int style = f.lstyle;
        // A user dash style read from a file comes without its pattern: solid then.
        if ((style & PS_STYLE_MASK) == PS_USERSTYLE && !f.hasUserStyle())
            style = (style & ~PS_STYLE_MASK) | PS_SOLID;
        const LOGBRUSH penDesc = f.penBrush();
        if (f.hasUserStyle())
            m_pen.CreatePen(style, f.lwidth, &penDesc, int(f.styleCount()), f.styleDashes());
        else
            m_pen.CreatePen(style, f.lwidth, &penDesc);
        m_brush.CreateSolidBrush(f.bcolor);
        m_oldPen = m_dc->SelectObject(&m_pen);
        m_oldBrush = m_dc->SelectObject(&m_brush);
        if (notXor) {
            m_oldRop = m_dc->SetROP2(R2_NOTXORPEN);
            m_setRop = true;
        }
    }
    ~DragFeedback()
    {
        if (!m_dc)
            return;
        if (m_setRop)
            m_dc->SetROP2(m_oldRop);
        m_dc->SelectObject(m_oldPen);
        m_dc->SelectObject(m_oldBrush);
    }
    DragFeedback(const DragFeedback&) = delete;
    DragFeedback& operator=(const DragFeedback&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CBrush m_brush;
    CPen* m_oldPen = nullptr;
    CBrush* m_oldBrush = nullptr;
    int m_oldRop = 0;
    bool m_setRop = false;
};
