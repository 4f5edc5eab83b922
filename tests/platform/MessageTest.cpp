// Message boxes and trace through their sinks, the runtime-compatible random
// sequence, profile settings in an ini file and the tick count.
#include "platform/Message.h"
#include "platform/Rand.h"
#include "platform/Settings.h"
#include "platform/Tick.h"
#include "support/Patience.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include <thread>

// Each test drives one process-wide service: the message sink, the trace sink, the random state,
// the settings path or the tick counter. Because that state outlives a test, sinks are swapped
// through scope objects or reset by hand, and the settings tests leave their own file before they
// end. The random test seeds before it reads, so it does not depend on what ran earlier.
TEST(MessageTest, CaptureSinkRecordsTextAndTypeAndGivesItsAnswer)
{
    CMessageSink* before = messageSink();
    {
        CCaptureMessageSink capture;
        // Declared after capture, so it is destroyed first and the installed sink never points to
        // a dead object.
        CMessageSinkScope scope(&capture);
        EXPECT_EQ(AfxMessageBox("Cannot open file 'x.tkd'"), IDOK);
        capture.answer = IDNO;
        const CString question("Save changes?");
        EXPECT_EQ(AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
        ASSERT_EQ(capture.messages.size(), 2u);
        EXPECT_EQ(capture.messages[0], "Cannot open file 'x.tkd'");
        EXPECT_EQ(capture.types[0], MB_OK);
        EXPECT_EQ(capture.messages[1], "Save changes?");
        // The type word packs buttons and icon together: 0x03 | 0x20 = 0x23, so each mask picks
        // out one part.
        EXPECT_EQ(capture.types[1] & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_EQ(capture.types[1] & MB_ICONMASK, MB_ICONQUESTION);
    }
    EXPECT_EQ(messageSink(), before);  // the scope put the previous sink back
}

TEST(MessageTest, DefaultSinkAnswersOkWithoutAWindow)
{
    CMessageSinkScope scope(nullptr);
    testing::internal::CaptureStderr();
    // IDOK comes back although a yes/no box has no OK button, so a caller that compares with IDYES
    // or IDNO matches neither under this sink.
    EXPECT_EQ(AfxMessageBox("Display Error", MB_YESNO), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Display Error\n");
}

TEST(MessageTest, TraceFormatsInTheCLocale)
{
    CTraceCapture trace;
    TRACE("time spend to Display:%d for %d number of elements\n", 12, 3);
    // A decimal comma would give "1,5" here.
    TRACE("%.1f", 1.5);
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_EQ(trace.lines[0], "time spend to Display:12 for 3 number of elements\n");
    EXPECT_EQ(trace.lines[1], "1.5");
}

TEST(MessageTest, TraceIsOnOnlyWhileSomethingListens)
{
    // The default sink listens only when ZAR_TRACE is set; a capture always does.
    const bool byEnvironment = std::getenv("ZAR_TRACE") != nullptr;
    EXPECT_EQ(traceEnabled(), byEnvironment);
    {
        CTraceCapture trace;
        EXPECT_TRUE(traceEnabled());
        TRACE("%d", 7);
        EXPECT_EQ(trace.lines.size(), 1u);
    }
    EXPECT_EQ(traceEnabled(), byEnvironment);
    // No scope guards this sink, so the empty function below has to take it out again.
    setTraceSink([](const CString&) {});
    EXPECT_TRUE(traceEnabled());
    setTraceSink({});
    EXPECT_EQ(traceEnabled(), byEnvironment);
}

TEST(RandTest, ClassicRuntimeSequence)
{
    // Seed 1: state 0x0029E2C0 -> 0x29 = 41, then 0xC823F683 -> 0x4823 = 18467
    // (bit 31 dropped), then 0x18BE873A -> 0x18BE = 6334.
    zar_srand(1);
    EXPECT_EQ(zar_rand(), 41);
    EXPECT_EQ(zar_rand(), 18467);
    EXPECT_EQ(zar_rand(), 6334);
    zar_srand(1);
    EXPECT_EQ(zar_rand(), 41);  // the same seed starts the same sequence again
    zar_srand(0);
    // 0*214013+2531011 = 2531011 = 0x269EC3, >>16 = 0x26 = 38
    EXPECT_EQ(zar_rand(), 38);
    // ASSERT ends the test at the first value out of range instead of reporting up to 1000
    // failures.
    for (int i = 0; i < 1000; ++i) {
        const int r = zar_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, ZAR_RAND_MAX);
    }
}

TEST(SettingsTest, StringsAndIntsRoundTripThroughTheIniFile)
{
    QTemporaryDir dir;
    const std::string ini = dir.filePath("zar.ini").toStdString();
    setSettingsFile(ini.c_str());

    // Nothing has been written yet, so both reads must fall back to their defaults.
    EXPECT_EQ(GetProfileString("Paths", "Library", "Library"), "Library");
    EXPECT_EQ(GetProfileInt("View", "Grid", 10), 10);

    EXPECT_TRUE(WriteProfileString("Paths", "Library", "/home/u/lib"));
    EXPECT_TRUE(WriteProfileInt("View", "Grid", -25));
    EXPECT_TRUE(WriteProfileString("View", "Name", "not a number"));
    // The defaults from here on differ from the stored values, so a match proves that the file was
    // read.
    EXPECT_EQ(GetProfileString("Paths", "Library", ""), "/home/u/lib");
    EXPECT_EQ(GetProfileInt("View", "Grid", 10), -25);
    // Text that is no number gives the caller's default, not 0.
    EXPECT_EQ(GetProfileInt("View", "Name", 7), 7);

    // Another file holds none of it.
    const std::string other = dir.filePath("other.ini").toStdString();
    setSettingsFile(other.c_str());
    EXPECT_EQ(GetProfileInt("View", "Grid", 10), 10);
    setSettingsFile(ini.c_str());
    EXPECT_EQ(GetProfileInt("View", "Grid", 10), -25);
    setSettingsFile("");
}

// Doubles come back bit for bit; a value that is no finite number gives the default.
// A damaged file gives what it still holds readably, and a write keeps that.
TEST(SettingsTest, DoublesRoundTripAndADamagedFileKeepsWhatItHolds)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("zar.ini");
    setSettingsFile(ini.toUtf8().constData());
    // Exact comparison is meant: 1/3 written with six digits would come back as 0.333333 and fail.
    for (const double v : {0.1, 1.0 / 3.0, -2.5e-7, 7200.0}) {
        EXPECT_TRUE(WriteProfileDouble("Paper", "Scale", v));
        EXPECT_EQ(GetProfileDouble("Paper", "Scale", 1.0), v);
    }
    // 1e999 overflows a double, while "nan" and "inf" are spellings that strtod accepts, so
    // parsing without error is not enough.
    for (const char* text : {"abc", "nan", "inf", "1e999", ""}) {
        EXPECT_TRUE(WriteProfileString("Paper", "Scale", text));
        EXPECT_EQ(GetProfileDouble("Paper", "Scale", 1.5), 1.5) << text;
    }

    {
        // The block closes f, which flushes the bytes before the settings are read.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The damage sits between two good sections: a header without its closing bracket, holding
        // a byte that is never valid UTF-8, and a value that is no digit.
        f.write("[Recent]\nFile1=/plans/a.tkd\n[Paper\x01\xff\nUnit=\x02\n[Snap]\nSnapXSpacing=100\n\x00\x00garbage");
    }
    EXPECT_EQ(GetProfileString("Recent", "File1", ""), "/plans/a.tkd");
    EXPECT_EQ(GetProfileDouble("Snap", "SnapXSpacing", 5), 100.0);
    EXPECT_EQ(GetProfileInt("Paper", "Unit", 1), 1);
    WriteProfileInt("Paper", "Fit", 1);
    EXPECT_EQ(GetProfileString("Recent", "File1", ""), "/plans/a.tkd");
    EXPECT_EQ(GetProfileDouble("Snap", "SnapXSpacing", 5), 100.0);
    EXPECT_EQ(GetProfileInt("Paper", "Fit", 0), 1);
    setSettingsFile("");
}

TEST(TickTest, CountsMilliseconds)
{
    const DWORD start = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 gives 32.
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 30u);
    // The upper bound is loose because a busy machine may wake the thread late.
    EXPECT_LT(elapsed, DWORD(zar::test::kPatienceMs));
}
