// The modal transparency dialog "Transparency": a slider from "0%" to "100%" whose
// every move sends "Transparency" with the opacity (position / 100) to the dialog's
// observers, the figures the command registered, and regenerates the view. The edit
// shows the value; a whole number from 0 to 100 typed into it moves the slider.
#pragma once

#include "app/DataExchange.h"
#include "figure/Subject.h"

class CTransDlg : public CZarDialog, public CSubject {
public:
    explicit CTransDlg(QWidget* parent = nullptr);
    void OnHScroll();

    int32_t m_value = 0;
    int32_t m_slidev = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;
};
