// CDimLinks: what a dimension keeps of the figures it measures, shared by the general
// dimension and the linear dimension with outer arrows: per measured figure the pick
// records taken on it, and per record the measured end it anchors. The dimension
// observes those figures (as a figure); this side keeps and reads the records.
#pragma once

#include "geometry/Vector.h"
#include "platform/String.h"

#include <map>
#include <vector>

class CFigure;
class CSubject;

class CDimLinks {
public:
    virtual ~CDimLinks();

    // Records f and its pick record as a driving parameter (no duplicate records).
    void drivingParam(CFigure* f, std::vector<CVector> vv);
    // Makes f a measured figure of the dimension with the pick record taken on it:
    // the dimension observes f and follows it (a reopened drawing's dimensions are
    // associated again this way, from their anchors).
    virtual void associate(CFigure* f, const std::vector<CVector>& record) = 0;
    // The points where the dimension meets the figures it measures, as its children
    // show them.
    virtual std::vector<CVector> anchors() = 0;

    // Per measured figure, the pick records taken on it; figures not owned. An entry
    // whose figure has gone (no longer among the subjects observed) is dropped.
    std::map<CFigure*, std::vector<std::vector<CVector>>> d_params;
    // Per measured figure and record, the end the record anchors: 0 the first measured
    // point, 1 the second (set when a linear dimension is built, from the nearer of the
    // two to the recorded hit).
    std::map<CFigure*, std::vector<int>> d_ends;

protected:
    // Drops the associations whose figure is not among observed.
    void dropGone(const std::vector<CSubject*>& observed);
    // Sets d_ends from the measured points first and second.
    void assignEnds(CVector first, CVector second);
    // Puts first and second where the line records taken on f anchor them on f now
    // (only the ends picked on f move); false when f anchors neither.
    bool reanchor(CFigure* f, CVector& first, CVector& second) const;
    // The figure a notification tells of when it is the "move" of a figure this
    // dimension measures (data: that figure, the device context), else null. Drops
    // the gone associations first.
    CFigure* movedMeasured(const CString& message, void** data, const std::vector<CSubject*>& observed);
};
