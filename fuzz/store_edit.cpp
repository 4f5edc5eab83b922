// Fuzz target: a drawing file that opens is then used the way a user would: drawn on
// an image, every figure copied and pasted, the paste undone and redone, drawn again
// and saved. A file that opens must survive all of it.
#include "FuzzSupport.h"

#include "document/Draw.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/MemFile.h"

#include <QImage>

#include <memory>
#include <string>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zarfuzz::startApplication();
    zarfuzz::resetState();
    // One drawing across inputs (building one costs more than most inputs): open
    // replaces whatever the previous input left in it.
    static CDraw* drawing = new CDraw();
    CDraw& d = *drawing;
    CMemFile in(zarfuzz::bytesOf(data, size), "fuzz.tkd");
    try {
        d.open(nullptr, in);
    } catch (const CFileException&) {
        return 0;
    }

    // The image of a small window, y up as the view prepares it.
    static QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::unique_ptr<CDC> dc = CDC::fromImage(image);
    dc->SetViewportOrg(0, 240);
    d.display(dc.get(), dc.get());

    d.vs = d.fig;
    d.copy();
    d.paste(dc.get(), P(10, 10));
    std::string cmd;
    const size_t pasted = d.cpy.size();
    for (size_t i = 0; i < pasted; ++i)
        d.undo(cmd, true);
    d.redo(dc.get(), cmd);
    d.display(dc.get(), dc.get());

    CMemFile out;
    try {
        d.save(nullptr, out);
    } catch (const CFileException&) {
    }
    return 0;
}
