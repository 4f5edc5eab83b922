// Fuzz target: the input is a script of edits made through the drawing's own commands
// (figures added, grouped, moved, deleted, undone, pasted; the camera panned, turned and
// zoomed by any float). The drawing it leaves must save and open again from its file
// with the same figures and camera.
#include "FuzzSupport.h"

#include "document/Draw.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "support/DrawingEdits.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::vector<uint8_t> saved(CDraw& d)
{
    CMemFile out;
    d.save(nullptr, out);
    return out.bytes();
}

[[noreturn]] void broken(const char* what, const CString& detail = CString())
{
    std::fprintf(stderr, "draw_edit: %s %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zarfuzz::startApplication();
    zarfuzz::resetState();
    // Long scripts make big drawings without reaching anything new.
    if (size > 4096)
        return 0;
    CDraw d;
    zar::edits::Script script(data, size);
    zar::edits::apply(d, script);
    std::vector<uint8_t> first;
    try {
        first = saved(d);
    } catch (const CFileException& e) {
        broken("the edited drawing did not save:", e.m_message);
    }
    // The view as the save leaves it (it applies the camera it writes).
    const std::vector<CVector> shown = zar::edits::shownPoints();
    CDraw back;
    CMemFile in(first, "edited.tkd");
    try {
        back.open(nullptr, in);
    } catch (const CFileException& e) {
        broken("the saved drawing did not open:", e.m_message);
    }
    std::string difference;
    if (!zar::edits::sameDrawing(d, back, shown, difference))
        broken("the opened drawing differs from the one saved:", CString(difference));
    return 0;
}
