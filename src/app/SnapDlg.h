// The snap settings sheet "Snap and grid settings": the pages "Snap And Grid",
// "Object Snap" and "Polar Tracking" on the value classes the snap engine reads and
// fills (document/SnapPages.h), their controls named by their ids. OK takes every
// page's fields (a float edit that is not a number keeps the sheet open on its page);
// Cancel takes none.
#pragma once

#include "app/DataExchange.h"
#include "document/SnapPages.h"

#include <QWidget>

#include <vector>

class QTabWidget;

// A page of the sheet: its controls and their exchange.
class CPropertyPage : public QWidget {
public:
    CPropertyPage(int resource, const char* caption);
    bool UpdateData(bool save);
    QWidget* item(int id) const;
    QString caption() const { return m_caption; }

protected:
    virtual void DoDataExchange(CDataExchange& dx) = 0;
    CControlForm controls;

private:
    QString m_caption;
};

class CSnapGridDlg : public CPropertyPage, public CSnapGridPage {
public:
    CSnapGridDlg();

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CSnapObjectDlg : public CPropertyPage, public CSnapObjectPage {
public:
    CSnapObjectDlg();
    // All twelve switches on, or all off, shown at once.
    void OnButtonselectall();
    void OnButtoncancelall();
    // Appends the twelve switches as named integer values (the caller owns them).
    void getValue(std::vector<CProperty*>& val) override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void setAll(int value);
};

class CPolarTrackDlg : public CPropertyPage, public CPolarTrackPage {
public:
    CPolarTrackDlg();
    int m_addangle = 0;
    int m_polartrackon = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CSnapDlg : public QDialog {
public:
    explicit CSnapDlg(const char* caption, QWidget* parent = nullptr, int selectPage = 0);
    void AddPage(CPropertyPage* page);
    // Shows the pages' fields and runs the sheet; IDOK or IDCANCEL.
    int DoModal();
    void accept() override;
    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs;
    std::vector<CPropertyPage*> m_pages;
    int m_first;
};
