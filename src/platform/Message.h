// Message boxes and the debug trace of the drawing code. Both go through
// replaceable sinks: the platform layer never opens a window itself; the
// application installs a sink that shows a real dialog, tests install a capture.
#pragma once

#include "platform/String.h"
#include "platform/Tick.h"
#include "platform/Types.h"

#include <functional>
#include <vector>

// Buttons (low nibble) and icon (next nibble) of a message box.
constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TYPEMASK = 0x0F;
constexpr UINT MB_ICONMASK = 0xF0;

// The button the user chose.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class CMessageSink {
public:
    virtual ~CMessageSink() = default;
    // Shows the text with the buttons and icon of type; returns the button chosen.
    virtual int show(const CString& text, UINT type) = 0;
};

// Installs the sink used by AfxMessageBox (not owned); nullptr restores the
// default, which writes the text to stderr and answers IDOK.
void setMessageSink(CMessageSink* sink);
CMessageSink* messageSink();

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT help = 0);

// The button of a box of type that changes nothing: Cancel, else No, else OK. It is
// the answer of a box nobody could press.
int cancellingReply(UINT type);

// Records every message and answers with `answer` (IDOK unless a test sets it).
class CCaptureMessageSink : public CMessageSink {
public:
    int show(const CString& text, UINT type) override
    {
        messages.push_back(text);
        types.push_back(type);
        return answer;
    }

    std::vector<CString> messages;
    std::vector<UINT> types;
    int answer = IDOK;
};

// Installs a sink for the lifetime of the scope and puts the previous one back.
class CMessageSinkScope {
public:
    explicit CMessageSinkScope(CMessageSink* sink) : m_previous(messageSink()) { setMessageSink(sink); }
    ~CMessageSinkScope() { setMessageSink(m_previous); }
    CMessageSinkScope(const CMessageSinkScope&) = delete;
    CMessageSinkScope& operator=(const CMessageSinkScope&) = delete;

private:
    CMessageSink* m_previous;
};

// Debug trace: printf-style, C locale. Developer output only, never shown to
// the user. The default sink drops it unless ZAR_TRACE is set in the
// environment, then it goes to stderr.
using TraceSink = std::function<void(const CString&)>;
void setTraceSink(TraceSink sink);  // an empty function restores the default
// True when a trace line would go anywhere (a sink is installed, or ZAR_TRACE is
// set for the default one). Drawing code asks it before timing or formatting
// anything for the trace, so that a redraw with tracing off pays nothing for it.
bool traceEnabled();
void TRACE(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Collects the trace for the lifetime of the scope (tests).
class CTraceCapture {
public:
    CTraceCapture();
    ~CTraceCapture();
    CTraceCapture(const CTraceCapture&) = delete;
    CTraceCapture& operator=(const CTraceCapture&) = delete;

    std::vector<CString> lines;
};
