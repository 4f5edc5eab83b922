// CPaperPag: the "Paper Settings" page of the options sheet. It shows the paper
// settings controls with their template contents and keeps no values.
#pragma once

#include "view/CPaperSize.h"

#include <QWidget>

class CPaperPag : public QWidget {
public:
    explicit CPaperPag(QWidget* parent = nullptr);
    ~CPaperPag() override;
    QString caption() const { return QStringLiteral("Paper Settings"); }
    const zar::paper::PaperControls& controls() const { return m_ui; }

private:
    zar::paper::PaperControls m_ui;
};
