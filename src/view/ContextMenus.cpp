// The items of the view's context menus. Separators are not kept. Four items carry
// the command of their text: "&Cut" the cut command, "Delete" the delete command,
// "Rotate" the rotation tool and "Rectangle" the rectangle tool.
#include "view/ContextMenus.h"

namespace {

using Items = std::vector<CMenuEntry>;

// Command ids the menus carry that are not tool commands.
constexpr UINT kCopy = 57634, kCut = 57635, kPaste = 57637, kDelete = 5138;
// Each of these ids serves more than one menu, so the named constant keeps its entries on one
// command. kSelect stands behind both "Select" and "Move".
constexpr UINT kSelect = 5043, kRotate = 5045, kRectangle = 5032;

// Returns a fresh list on each call, because the selection menu and the drawing menu each hold
// their own copy as a popup. The ids have gaps (5042, 5044, 5046, then 5115), so an entry's
// position can't be computed from its id.
Items lineStyle()
{
    return {{"Solid", 5042, {}}, {"Dot", 5044, {}}, {"Dash", 5046, {}}, {"Dash_dot", 5115, {}}, {"Dash-dot-dot", 5116, {}}};
}

Items lineWidth()
{
    return {{"Normal", 5050, {}}, {"Thin", 5051, {}}, {"Thick", 5052, {}}, {"Custom", 5053, {}}};
}

// Five entries stand on two ids: "Line" and "PolyLine" both carry 5030, the other three 5034. The
// id alone doesn't tell which text was chosen.
Items lineTools()
{
    return {{"Line", 5030, {}}, {"PolyLine", 5030, {}}, {"Square Line", 5034, {}}, {"Vertilcal Line", 5034, {}},
            {"Horizointal Line", 5034, {}}};
}

// Popups nest two levels deep here: "Draw" holds "Line", which holds the line tools, so code that
// walks the list must recurse.
Items selectMenu()
{
    return {
        {"Se&lect", kSelect, {}},
        {"Move", kSelect, {}},
        {"&Cut", kCut, {}},
        {"&Copy", kCopy, {}},
        {"&Paste", kPaste, {}},
        {"Delete", kDelete, {}},
        {"Insert Node", 5003, {}},
        {"Delete Node", 5004, {}},
        {"Break Curve or Line", 5005, {}},
        {"Close Curve or Line", 5006, {}},
        {"Line Style", 0, lineStyle()},
        {"Line Width", 0, lineWidth()},
        {"Draw", 0,
         {{"Line", 0, lineTools()},
          {"Rectangle", kRectangle, {}},
          {"Spline", 5038, {}},
          {"Circle", 5040, {}},
          {"Circle 2 point", 5076, {}},
          {"Circle 3 point", 5077, {}},
          {"Arc from center", 5078, {}},
          {"Arc 2 point", 5080, {}},
          {"Arc 3 point", 5079, {}},
          {"Text", 5000, {}}}},
        {"&Arrange", 0,
         {{"Group", 5007, {}},
          {"Ungroup", 5008, {}},
          {"Send Forward", 5010, {}},
          {"Send Backward", 5011, {}},
          {"Send to &Front", 5013, {}},
          {"Send to &Back", 5009, {}}}},
        {"Transform", 0,
         {{"Rotate", kRotate, {}},
          {"Flip horizontally", 5100, {}},
          {"Flip Vertically", 5099, {}},
          {"Mirror", 5064, {}},
          {"Mirror without copy", 5102, {}},
          {"Copy", kCopy, {}},
          {"Polar copy", 5061, {}},
          {"Parallel Copy", 5062, {}},
          {"Angular Array copy", 5060, {}},
          {"Rectangular Array copy", 5101, {}}}},
        {"Properties...", 40275, {}},
    };
}

// A flat list without popups. Id 5060 is "Angular Copy" here and "Angular Array copy" in the
// selection menu, so a changed id has to be changed in every menu that carries it.
Items rotateMenu()
{
    return {{"Se&lect", kSelect, {}},      {"Move", kSelect, {}},        {"&Copy", kCopy, {}},
            {"&Rotate", kRotate, {}},      {"&Mirror", 5064, {}},        {"Angular Copy", 5060, {}},
            {"Polar Copy", 5061, {}},      {"Parallel Copy", 5062, {}}};
}

Items drawMenu()
{
    // This is the function's own copy: the two entries appended to it give the drawing menu seven
    // line items, while the selection menu keeps five.
    Items line = lineTools();
    line.push_back({"Perpendicular ", 5047, {}});
    line.push_back({"Tangent", 5049, {}});
    return {
        {"Select", kSelect, {}},
        {"Line", 0, line},
        {"Rectangle", kRectangle, {}},
        {"Spline", 5038, {}},
        {"Circle", 5040, {}},
        {"Circle 2 point", 5076, {}},
        {"Circle 3 point", 5077, {}},
        {"Ellipse", 5081, {}},
        {"Arc from center", 5078, {}},
        {"Arc 2 point", 5080, {}},
        {"Arc 3 point", 5079, {}},
        {"Line Style", 0, lineStyle()},
        {"Line Width", 0, lineWidth()},
        {"Text", 5000, {}},
        {"Modify ", 0,
         {{"Insert Node", 5003, {}},
          {"Delete Node", 5004, {}},
          {"Break Curve or Line", 5005, {}},
          {"Close Curve or Line", 5006, {}},
          {"&Cut", kCut, {}},
          {"&Paste", kPaste, {}},
          {"&Copy", kCopy, {}},
          {"&Mirror", 5064, {}},
          {"Angular Copy", 5060, {}},
          {"&Rotate", kRotate, {}},
          {"Polar Copy", 5061, {}},
          {"Parallel Copy", 5062, {}}}},
        {"Geometry...", 5123, {}},
    };
}

}  // namespace

const std::vector<CMenuEntry>& contextMenu(int id)
{
    // All lists are built once, on the first call with whatever id, and live until the program
    // ends, so callers may keep the returned reference.
    static const Items select = selectMenu();
    static const Items rotate = rotateMenu();
    static const Items draw = drawMenu();
    // An unknown id needs a lasting object to refer to as well; a temporary empty list would be
    // gone when the function returns.
    static const Items none;
    switch (id) {
    case IDR_MENU_SELECT: return select;
    case IDR_MENU_ROTATE: return rotate;
    case IDR_MENU_DRAW: return draw;
    default: return none;
    }
}
