// CMemento: a figure's recorded state, kept as a copy of the figure.
#include "document/Memento.h"

#include "figure/Figure.h"

#include <exception>

CMemento::CMemento(CFigure* i) : fig(i)
{
    if (!i)
        return;
    try {
        cfig = i->generateCopy();
    } catch (const std::exception&) {
        cfig = nullptr;
    }
}

CMemento::~CMemento()
{
    delete cfig;
}

void CMemento::Restore()
{
    if (fig && cfig)
        fig->copy(cfig);
}

CFigure* CMemento::getM() const
{
    return cfig ? cfig->generateCopy() : nullptr;
}
