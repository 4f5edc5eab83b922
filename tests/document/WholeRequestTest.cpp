// A request that runs out of memory half-way leaves the drawing as it was before it:
// CDraw::whole takes back what the request appended, recorded, deleted or moved, and
// hands the failure on. The failure is thrown by the request itself after its work,
// where a real one would come from an allocation.
#include "StoreFixture.h"

#include "platform/Heap.h"
#include "support/ProcessStatus.h"

#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <string>

namespace {

using WholeRequestTest = StoreTest;

TEST_F(WholeRequestTest, ARequestThatRunsOutOfMemoryLeavesTheDrawingAsItWas)
{
    const struct {
        const char* name;
        std::function<void(CDraw&)> work;
    } requests[] = {
        {"a line added", [](CDraw& d) { d.AddLine(5, 5, 50, 20); }},
        {"a line added without its undo record",
         [](CDraw& d) {
             d.AddLine(5, 5, 50, 20);
             d.undoList.pop();
         }},
        {"figures of an action of adding", [](CDraw& d) {
             d.beginAdding();
             d.AddLine({StoreTest::P(0, 0), StoreTest::P(3, 3)});
             d.AddRectangle(1, 1, 9, 9);
         }},
        {"an array of copies", [](CDraw& d) {
             d.Select(d.fig[0], nullptr, true);
             ASSERT_TRUE(d.pastearray(nullptr, true, 3, 4, 20, 20, 1, 0));
         }},
        {"the selection deleted", [](CDraw& d) {
             d.Select(d.fig[1], nullptr, true);
             d.deleteObject(nullptr);
         }},
        {"a figure moved after its state was recorded", [](CDraw& d) {
             d.forundo(d.fig[0], "Memento");
             d.Move(d.fig[0], StoreTest::P(30, -10));
         }},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        reset();
        CDraw d;
        d.AddLine(0, 0, 100, 40);
        d.AddRectangle(10, 10, 60, 35);
        const Bytes before = fileOf(d);
        const std::size_t records = d.undoList.size();
        bool refused = false;
        try {
            d.whole([&] {
                r.work(d);
                throw std::bad_alloc();
            });
        } catch (const std::bad_alloc&) {
            refused = true;
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(d.fig.size(), 2u);
        EXPECT_EQ(d.undoList.size(), records);
        EXPECT_EQ(fileOf(d), before);
        // The next figure takes the handle the refused request would have taken.
        d.AddLine(1, 2, 3, 4);
        EXPECT_EQ(d.fig.back()->gethandle(), "2");
    }
}

// A request that does not run out of memory keeps all it did.
TEST_F(WholeRequestTest, ARequestThatEndsKeepsItsWork)
{
    CDraw d;
    d.whole([&] { d.AddLine(0, 0, 100, 40); });
    ASSERT_EQ(d.fig.size(), 1u);
    EXPECT_EQ(d.undoList.size(), 1u);
}

// A figure's name as a plan's author writes it.
const CString kName("door of room 12 on the third floor of the east wing, fire-rated, opening outwards to the stair");

// What the child of the test below did.
struct FilledAndSaved {
    bool refused = false;   // a request ran out of memory and was refused
    bool saved = false;
    uint64_t figures = 0;   // the drawing's figures when it was saved
    char error[200] = {};   // the save's message when it failed
};

// A drawing that grew until a request ran out of memory, in a child process whose
// address space may grow by 400 MB, is saved whole: the save needs no memory that
// grows with the drawing, only the reserve the refusal left. Its lines are named, so
// that the file's index (which holds the names) is far larger than the reserve. The
// file opens again with every figure.
TEST_F(WholeRequestTest, ADrawingThatFilledTheMemoryIsSavedWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString path((dir.path() + "/full.tkd").toStdString());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        FilledAndSaved out;
        holdMemoryReserve();
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(zar::test::statusBytes("VmSize:") + (int64_t(400) << 20));
        ::setrlimit(RLIMIT_AS, &limit);
        {
            CDraw d;
            try {
                for (int batch = 0; batch < 100000; ++batch)
                    d.whole([&] {
                        for (int i = 0; i < 2000; ++i) {
                            d.AddLine(i, batch, i + 10, batch + 5);
                            d.fig.back()->extras().myinfo.name = kName;
                        }
                    });
            } catch (const std::bad_alloc&) {
                out.refused = true;
            }
            out.figures = d.fig.size();
            try {
                d.save(nullptr, path);
                out.saved = true;
            } catch (const std::exception& e) {
                std::strncat(out.error, e.what(), sizeof out.error - 1);
            }
            [[maybe_unused]] const ssize_t n = ::write(fds[1], &out, sizeof out);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    FilledAndSaved got;
    const ssize_t n = ::read(fds[0], &got, sizeof got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(n, ssize_t(sizeof got));
    EXPECT_TRUE(got.refused);
    EXPECT_GT(got.figures, 100000u);
    ASSERT_TRUE(got.saved) << got.error;

    reset();
    CDraw back;
    CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
    back.open(nullptr, file);
    EXPECT_EQ(back.fig.size(), got.figures);
}

}  // namespace
