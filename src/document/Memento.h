// CMemento: one recorded state of a figure for undo and redo. It names the figure it
// was made for (not owned) and owns a copy of that figure taken when it was made;
// restoring copies the recorded state back into the named figure.
#pragma once

class CFigure;

class CMemento {
public:
    // Records i: a copy made by its generateCopy. A failure while copying is caught
    // and leaves the memento without a copy (getM then answers null, Restore does
    // nothing).
    explicit CMemento(CFigure* i);
    CMemento(const CMemento&) = delete;
    CMemento& operator=(const CMemento&) = delete;
    // Deletes the copy.
    virtual ~CMemento();

    // The named figure takes back the recorded state (CFigure::copy from the copy).
    void Restore();
    // A new copy of the recorded state, owned by the caller; null without a copy.
    CFigure* getM() const;
    CFigure* getF() const { return fig; }
    void setF(CFigure* l) { fig = l; }
    // The recorded state itself (owned by the memento), for the drawing's clean-up of
    // references to a deleted figure.
    CFigure* getCopy() const { return cfig; }

private:
    CFigure* fig = nullptr;   // the recorded figure; not owned
    CFigure* cfig = nullptr;  // its state when recorded; owned
};
