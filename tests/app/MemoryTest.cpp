// The memory of a drawing goes back to the system when the drawing goes: after a file
// of many circles is opened and drawn, File > New (and opening another file) brings the
// resident size back near what the program held before, with the heap tuned as the
// program tunes it. Under AddressSanitizer the resident size says nothing (freed memory
// waits in its quarantine); there LeakSanitizer checks that nothing of the drawing leaks.
#include "AppFixture.h"

#include "app/Commands.h"
#include "curves/Cercle.h"
#include "platform/File.h"
#include "platform/Heap.h"
#include "support/Sanitized.h"

#include <cstdio>
#include <functional>

using zar::apptest::AppTest;

namespace {

// Resident memory of this process in MiB.
double residentMiB()
{
    return residentBytes() / (1024.0 * 1024.0);
}

// A drawing of n circles in rows, saved at path by a drawing of its own.
void writeCircles(const CString& path, int n)
{
    CDraw d;
    for (int i = 0; i < n; ++i)
        d.create(new CCercle(CVector(i % 60 * 30.0, i / 60 * 30.0, 0, 1), 12.0f, false));
    d.save(nullptr, path);
}

}  // namespace

TEST_F(AppTest, FileNewAndOpeningAnotherFileGiveTheDrawingsMemoryBack)
{
    tuneHeap();
    const CString big = file("circles.tkd"), small = file("one.tkd");
    writeCircles(big, 1000);
    writeCircles(small, 1);
    releaseFreedHeap();
    const double before = residentMiB();

    struct Step {
        const char* what;
        std::function<void()> close;
    };
    const Step steps[] = {
        {"File > New", [this] { command(ID_FILE_NEW); }},
        {"opening another file", [&] { ASSERT_TRUE(doc->OpenDocumentFile(small.c_str())); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(doc->OpenDocumentFile(big.c_str()));
        ASSERT_EQ(doc->m_objects->fig.size(), 1000u);
        frame->GetActiveView()->viewport()->repaint();
        QCoreApplication::processEvents();
        const double open = residentMiB();
        s.close();
        EXPECT_LE(doc->m_objects->fig.size(), 1u);
        const double after = residentMiB();
        if (!kSanitized) {
            // Generous: a quarter of what the drawing took, plus 64 MiB of caches.
            EXPECT_LT(after - before, (open - before) / 4 + 64) << "before " << before << " MiB, open " << open
                                                                << " MiB, after " << after << " MiB";
        }
    }
}
