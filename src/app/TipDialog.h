// CTipDlg: the tip of the day. Each opening shows the next tip line of "tips.txt"
// (lines starting with a blank, a tab or ';', and empty lines, are skipped; after the
// last tip the first follows); the read position and the start-up switch are kept
// in the profile section "Tip", so the tips go on across runs.
#pragma once

#include "platform/String.h"
#include "platform/Types.h"

#include <QDialog>

#include <cstdio>

class QCheckBox;
class QLabel;

class CTipDlg : public QDialog {
public:
    static constexpr const char* kTipsFile = "tips.txt";
    static constexpr const char* kDidYouKnow = "Did you know...";                                  // 4002
    static constexpr const char* kNoFile = "Tips file does not exist in the prescribed directory";  // 4003
    static constexpr const char* kTrouble = "Trouble reading the tips file";                        // 4004
    static constexpr const char* kNoTip = "The tips file holds no tip.";

    // The tips file is searched beside the program's other data when path is empty.
    explicit CTipDlg(QWidget* pParent = nullptr, const CString& path = CString());
    ~CTipDlg() override;

    void OnNextTip();
    // Close: takes the check box and stores "StartUp" (1 when tips are switched off).
    void OnOK();
    void GetNextTipString(CString& strNext);

    BOOL m_bStartup = TRUE;
    CString m_strTip;
    std::FILE* m_pStream = nullptr;
    QCheckBox* startupBox() const { return m_check; }
    QLabel* tipLabel() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void UpdateData(bool save);

    QCheckBox* m_check;
    QLabel* m_text;
    QWidget* m_frame;
};
