// The text table of the commands: one row per command id, in id order of the
// bars and menus that carry them.
#include "app/Commands.h"

#include <algorithm>
#include <vector>

namespace {

// Both public functions read the rows through here, so they share one list. Keeping it inside a
// function means it is built at the first call, whenever that comes; a table at namespace scope
// could still be empty if the start-up code of another source file asked for a command before this
// file's own statics had been set up.
const std::vector<CommandText>& table()
{
    // Each row gives its values by position: the id, the text in menu form, a phrase telling what
    // the command does, and a short name. In the menu form & marks the letter to press and a tab
    // parts the text from its shortcut, as in "&Open...\tCtrl+O"; it is empty for some commands,
    // such as 5138. All three texts are plain literals, so two of them in the wrong order would
    // still compile. An id should stand in one row only, because the search stops at the first
    // match and would not reach a second.
    static const std::vector<CommandText> rows = {
        // File, edit, print, help.
        {57600, "&New\tCtrl+N", "Create a new drawing", "New"},
        {57601, "&Open...\tCtrl+O", "Open an existing drawing", "Open"},
        {57603, "&Save\tCtrl+S", "Save the drawing", "Save"},
        {57604, "Save &As...", "Save the drawing under a new name or format", "Save As"},
        {5136, "Import", "Add the figures of a drawing or DXF file", "Import"},
        {57606, "P&rint Setup...", "Change the printer and printing options", "Print Setup"},
        {57607, "&Print...\tCtrl+P", "Print the drawing", "Print"},
        {57609, "Print Pre&view", "Show the printed page", "Print Preview"},
        {57612, "Sen&d...", "Send the drawing by mail", "Send"},
        {57665, "E&xit", "Quit the program", "Exit"},
        {57643, "&Undo\tCtrl+Z", "Undo the last action", "Undo"},
        {57644, "&Redo\tCtrl+Y", "Redo the action undone", "Redo"},
        {57634, "&Copy\tCtrl+C", "Copy the selection", "Copy"},
        {57635, "Cu&t\tCtrl+X", "Cut the selection", "Cut"},
        {57637, "&Paste\tCtrl+V", "Paste", "Paste"},
        {5138, "", "Delete the selection", "Delete"},
        {5133, "&Layer\tCtrl+L", "Show or hide the layer bar", "Layer"},
        {40273, "", "Show or hide the library bar", "Library"},
        {40275, "Properties...", "Properties of the selection", "Properties"},
        {57664, "&About ToskZar...", "Program information and version", "About"},
        {57667, "&Help Topics", "Help topics", "Help Topics"},
        {5153, "Tip of the Day...", "Show a tip", "Tip of the Day"},
        // Drawing tools.
        {5030, "Line", "Draw a line or a polyline", "Line 2 points or PolyLine"},
        {5032, "Rectangle", "Draw a rectangle", "Rectangle (Reshape-able Rectangle"},
        {5034, "Square Line", "Draw an orthogonal line", "Orthogonal  line"},
        {5038, "Spline", "Draw a B-spline", "B-Spline"},
        {5040, "Circle", "Draw a circle from its centre", " Circle from center"},
        {5047, "Perpendicular ", "Draw a perpendicular line", "Perpendicular"},
        {5000, "Text", "Write a text", "Text"},
        {5137, "Insert Image", "Insert a picture", "Insert Image"},
        {5043, "Se&lect", "Select figures", "Rectangle Selection"},
        {40143, "Modify Selected Object", "Edit the nodes of the selection", "Modify Select"},
        // Zoom and camera.
        {5017, "Normal Size", "Zoom to the normal size", "Normal Size"},
        {5086, "Zoom Out", "Zoom out", "Zoom Out"},
        {5087, "Zoom In", "Zoom in", "Zoom In"},
        {5018, "Reintialize All", "Fit the drawing", "Reintialize All"},
        {40129, "Walk in", "Walk the camera", "Walk in"},
        {40130, "Rotation", "Turn the camera", "Camera Rotation"},
        {40282, "Swivel", "Swivel the camera", "Swivel"},
        {40142, "Perspective", "Perspective view", "Perspective"},
        // Fill, transparency, smoothing.
        {40196, "", "Fill a closed area", "Fill"},
        {40197, "Transparency", "Transparency of the selection", "Transparency"},
        {40234, "Luminosity", "Lighting", "Luminosity"},
        {40233, "Surface Smoothing", "Smooth the surface", "Surface Smoothing"},
        // Dimensions.
        {5091, "Horizontal", "Horizontal dimension", "Horizontal Dimension"},
        {5094, "Vertical", "Vertical dimension", "Vertical Dimension"},
        {5095, "Free Dimension", "Free dimension", " Free Dimension"},
        {5092, "Outer Arrow", "Outer arrow dimension", "Outer arrow with extension Dimension"},
        {5128, "", "Horizontal outer arrow dimension", " Horizontal Outer Arrow Dimension"},
        {5127, "", "Vertical outer arrow dimension", " Vertical Outer Arrow Dimension"},
        {5093, "Angular", "Angular dimension", "Angular Dimension"},
        {5097, "Radial", "Radius dimension", "Radius Dimension"},
        {5096, "Diameter", "Diameter dimension", "Diameter Dimension"},
        // Snapping.
        {5027, "", "Snapping on or off", "Snapping"},
        {40218, "", "Snap in the front plane", "Front plane"},
        {40219, "", "Snap in the left plane", "Left plane"},
        {40220, "", "Snap in the top plane", "Top plane"},
        {40306, "", "Snap settings", "Snap settings"},
        {5019, "", "Snap to the mid point", "Mid point"},
        {5020, "", "Snap to the end point", "End point"},
        {5021, "", "Snap perpendicular", "Perpendicular"},
        {5022, "", "Snap to the intersection", "Intersection"},
        {5023, "", "Snap to the centre", "Center"},
        {5024, "", "Snap to the nearest point", "Nearest"},
        {5025, "", "Snap tangent", "Tangent"},
        {5026, "", "Snap to the quadrant", "Quadrant"},
        // Circles and arcs.
        {5077, "Circle 3 point", "Circle through three points", "sSnap to endpoint or Begin Point"},
        {5076, "Circle 2 point", "Circle through two points", "Circle 2 point"},
        {5081, "Ellipse", "Draw an ellipse", "Ellipse"},
        {5078, "Arc from center", "Arc from its centre", "Arcform Center "},
        {5080, "Arc 2 point", "Arc through two points", "Arc 3 point"},
        {5079, "Arc 3 point", "Arc through three points", "Arc 2 point"},
        // Modifying.
        {5003, "Insert Node", "Insert a node", "Insert Node"},
        {5004, "Delete Node", "Delete a node", "Delete Node"},
        {5005, "Break Curve or Line", "Break a curve or a line", "Break Curve or Line"},
        {5006, "Close Curve or Line", "Close a curve or a line", "Close Curve or Line"},
        {5007, "Group", "Group the selection", "Group"},
        {5008, "Ungroup", "Ungroup the selection", "Ungroup"},
        {5013, "Send to &Front", "Bring to the front", "Send to Front"},
        {5009, "Send to &Back", "Send to the back", "Send to Back"},
        {5010, "Send Forward", "Bring one step forward", "Send Forward"},
        {5011, "Send Backward", "Send one step backward", "Send Backward"},
        {5125, "Fillet", "Round a corner", " Create a  Fillet"},
        {5126, "Chamfer", "Cut a corner", "Chamfer"},
        {5161, "Trim", "Trim figures", " Trim objetcs or entities"},
        {5084, "", "Change the font", "Change Font"},
        {40322, "Snap", "Snap and grid settings", "Snap"},
        {5053, "Custom", "Custom line width", "Custom"},
        // Transformation.
        {5045, "&Rotate", "Rotate the selection", " Free Rotate "},
        {40268, "", "Scale the selection", " Free Scale "},
        {5064, "&Mirror", "Mirror with a copy", "Mirror with copy"},
        {5102, "Mirror without copy", "Mirror without a copy", "Mirror without copy"},
        {5129, "", "Symmetric copy without the original", "Symmetric copy"},
        {5059, "Symmetric copy", "Symmetric copy", " Symmetric copy"},
        {5060, "Angular Copy", "Angular copy", "Angular copy"},
        {5061, "Polar Copy", "Polar copy", "Polar Copy"},
        {5101, "Rectangular Array copy", "Rectangular array copy", " Rectangular Array copy"},
        {5062, "Parallel Copy", "Parallel copy", "Parallel Copy"},
        {5100, "Flip horizontally", "Flip horizontally", "Flip Horizontal"},
        {5099, "Flip Vertically", "Flip vertically", "Flip Vertical"},
        // Surfaces.
        {40133, "Loft Surface", "Loft surface", "Loft Surface"},
        {40136, "Extrusion Surface", "Extrusion surface", "Extrusion Surface"},
        {40278, "extrude following a curve", "Extrude along a curve", "extrude following a curve"},
        {40279, "Create general cylinder", "General cylinder", "Create general cylinder"},
        {40135, "Revolved Surface", "Revolved surface", "Revolved Surface"},
        // Views.
        {40147, "Top", "View from the top", "Top"},
        {40148, "Bottom", "View from the bottom", "Bottom"},
        {40149, "Front", "View from the front", "Front"},
        {40150, "Back", "View from the back", "Back"},
        {40151, "Left", "View from the left", "Left"},
        {40152, "Right", "View from the right", "Right"},
        {40160, "South-East", "South-east view", "SE"},
        {40159, "South-West", "South-west view", "SW"},
        {40158, "North-West", "North-west view", "NW"},
        {40156, "North-East", "North-east view", "NE"},
        {40235, "Camera Setting", "Camera settings", "Camera Setting"},
        // Text editing.
        {40288, "", "Align the paragraph left", "Left"},
        {40289, "", "Centre the paragraph", "Center"},
        {40290, "", "Align the paragraph right", "Right"},
        {40291, "", "Justify the paragraph", "Justify"},
        {40292, "", "Bold", "Bold"},
        {40293, "", "Italic", "Italic"},
        {40294, "", "Underline", "Underline"},
        // Bar toggles.
        {5148, "Standard  Bar", "Show or hide the standard bar", "Standard Bar"},
        {5152, "Drawing  Bar", "Show or hide the drawing bar", "Drawing Bar"},
        {40299, "Create Surface Bar", "Show or hide the surface bar", "Create Surface Bar"},
        {5150, "Modifying Bar", "Show or hide the modifying bar", "Modifying Bar"},
        {5143, "Transformation Bar", "Show or hide the transformation bar", "Transformation Bar"},
        {5151, "Text Editing Bar", "Show or hide the text bar", "Text Editing Bar"},
        {40300, "Surface Editing 1 Bar", "Show or hide the fill bar", "Surface Editing 1 Bar"},
        {5145, "Dimension Bar", "Show or hide the dimension bar", "Dimension Bar"},
        {40120, "Snapping Bar", "Show or hide the snapping bar", "Snapping Bar"},
        {5147, "&Information Bar", "Show or hide the information bar", "Information Bar"},
        {5159, "Library", "Show or hide the library bar", "Library"},
        {40121, "Layer", "Show or hide the layer bar", "Layer"},
        {40326, "Command", "Show or hide the command console", "Command"},
        {5146, "Color Bar", "Show or hide the colour bar", "Color Bar"},
        {40295, "Pattern -Texture Bar", "Show or hide the texture bar", "Pattern -Texture Bar"},
        {5144, "&Zoom Bar", "Show or hide the zoom bar", "Zoom Bar"},
        {40298, "View Bar", "Show or hide the view bar", "View Bar"},
        {59393, "&Status Bar", "Show or hide the status bar", "Status Bar"},
        {5154, "&Show ToolBars", "Show or hide all bars", "Show ToolBars"},
    };
    // Returned by reference to a constant list that lasts until the program ends. No row is added
    // or removed after it is built, so references and pointers to its rows stay valid through the
    // run, and callers may keep them.
    return rows;
}

}  // namespace

// Gives the whole list in table order for callers that walk through every command. That order
// follows the groups of bars and menus and not the size of the ids: 57604 is followed by 5136 and
// then 57606. A caller that needs the ids ascending has to sort a copy of its own.
const std::vector<CommandText>& commandTexts() { return table(); }

// Finds a command's row by its id, the one value that tells the commands apart. The texts cannot
// serve for that, since some repeat: 5133 and 40121 both carry the short name "Layer" and the same
// phrase. The result points into the shared table, so the caller must not delete it, and it is
// null for an id without a row.
const CommandText* commandText(UINT id)
{
    // The reference matters here. With a plain auto this would be a local copy of the whole list,
    // and the pointer returned below would lead into memory freed at the end of the function.
    const auto& rows = table();
    // Goes through the rows one by one, because the ids are not sorted and a binary search would
    // miss some of them. For 57601 the first row, 57600, does not match and the second does, so
    // the search ends after two comparisons; an id near the end, such as 59393, passes nearly the
    // whole table, and an unknown one passes all of it.
    const auto it = std::find_if(rows.begin(), rows.end(), [id](const CommandText& r) { return r.id == id; });
    // The end position holds no row and must not be dereferenced, so it is tested first and turned
    // into null: id 0 stands in no row and gives null. A command whose menu text is empty still
    // has a row, so for 5138 the caller gets a valid pointer and has to check the text itself
    // before using it as a menu entry.
    return it == rows.end() ? nullptr : &*it;
}
