// CPaperPag: the "Paper Settings" page of the options sheet. It holds the paper
// settings controls and their handlers (a CCPaperSize shown as a page), so the sheet
// presets, edits and hands back the same values as the page set-up.
#pragma once

#include "view/CPaperSize.h"

#include <QWidget>

class CPaperPag : public QWidget {
public:
    explicit CPaperPag(QWidget* parent = nullptr);
    ~CPaperPag() override;
    QString caption() const { return QStringLiteral("Paper Settings"); }
    const zar::paper::PaperControls& controls() const { return m_settings->controls(); }
    // The page's values and handlers.
    CCPaperSize& settings() { return *m_settings; }

    // Shows values (preset as the page set-up presets its dialog) in the controls.
    void present(const CCPaperSize& values);
    // Reads the controls into values; false (with the box's message) when a unit box
    // is refused, and values stay as they were.
    bool readInto(CCPaperSize& values);

private:
    CCPaperSize* m_settings;  // owned as a child widget
};
