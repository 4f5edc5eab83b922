// CGridPag: the "Grid" page of the options sheet: the show-grid box and the two grid
// spacings, each checked against its range when the page is read. The sheet opens it
// on the drawing's grid; nothing reads the values after the sheet closes.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

constexpr int IDD_GRIDPAGE = 117;
constexpr int IDC_SHOWGRID = 1017, IDC_GRIDVERT = 1000, IDC_GRIDHO = 1001;

class CGridPag : public QWidget {
public:
    explicit CGridPag(QWidget* parent = nullptr);
    ~CGridPag() override;

    // save false: members to controls; true: controls to members, refusing a spacing
    // outside its range (a message; the members keep their values).
    bool UpdateData(bool save);
    // The sheet's OK for this page: the data exchange must accept the page.
    bool OnKillActive() { return UpdateData(true); }
    // Shows a drawing's grid: the show-grid box, and the spacings (drawing units) as
    // whole numbers within the page's ranges, so that the page takes them back as
    // they are shown.
    void setGrid(bool shown, double horizontal, double vertical);
    QString caption() const { return QStringLiteral("Grid"); }

    QCheckBox* m_sgrid = nullptr;  // 1017 "Show Grid"
    int m_gridvert = 0;            // 1000, 1 to 2147483647
    int m_gridho = 0;              // 1001, 1 to 10,000,000

    QLineEdit* vertEdit() const { return m_vert; }
    QLineEdit* horzEdit() const { return m_horz; }

private:
    QLineEdit* m_vert = nullptr;
    QLineEdit* m_horz = nullptr;
};
