// The modeless camera dialog "Camera" and light dialog "Light": one of each, made at
// the view's first initial update. Every change the user makes is sent at once to
// the dialog's observers (the drawing) as "Camera" or "Light", and the view the
// dialog was shown for regenerates. The camera dialog also hears the drawing's
// "Camera" answer and shows its values.
#pragma once

#include "app/DataExchange.h"
#include "figure/Observer.h"
#include "figure/Subject.h"
#include "view/EditDialogs.h"

#include <QWidget>

// A colour swatch: a control filled with one colour.
class CColourSwatch : public QWidget {
public:
    CColourSwatch(int id, QWidget* parent);
    void fill(COLORREF c);
    COLORREF colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    COLORREF m_colour = 0;
};

// Marks the view the subject belongs to for regeneration and repaints it.
void regenerateView(CSubject& s);

class CCameraDlg : public CZarDialog, public CSubject, public CObserver, public CCameraFields {
public:
    explicit CCameraDlg(QWidget* parent = nullptr);

    // Field of view range 1-180, then the members in the controls.
    void updatepara();
    // After a camera-set click stored its point: the other point is next; with both
    // picked, "Camera" goes out.
    void updateviewpara() override;
    // The controls into the members, then "Camera" to every observer and the view
    // regenerates. A text that is not a number is refused and nothing is sent.
    void sendNotify();
    // The drawing's "Camera": position, target, planes and field of view shown.
    void SendNotify(CString sender, void** data) override;
    // The field-of-view slider moved.
    void OnHScroll();

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CLightD : public CZarDialog, public CSubject, public CLightFields {
public:
    explicit CLightD(QWidget* parent = nullptr);

    // The value texts from the slider values, the members in the controls and the
    // swatches painted.
    void updatepara();
    // A slider moved: texts, swatches, controls, then "Light" and the regeneration.
    void OnHScroll();
    // A light position typed: "Light" and the regeneration; texts and swatches stay.
    // Nothing is sent, and nothing refused, while a position is part-way typed.
    void OnChangeEditL();

    CColourSwatch* m_dl = nullptr;  // diffuse, 1086
    CColourSwatch* m_sl = nullptr;  // specular, 1075
    CColourSwatch* m_al = nullptr;  // ambient, 1077

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void setTexts();
    void paintSwatches();
    void send();
};
