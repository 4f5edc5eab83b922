// Message box and trace dispatch. The sinks are process-wide, like the one
// message loop of the program.
#include "platform/Message.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Sends message boxes and trace lines to replaceable process-wide sinks, with stderr as the
// fallback. A box goes to the installed sink, or to the stderr one while the pointer is null. A
// trace line is formatted only once traceEnabled has agreed.
class StderrMessageSink : public CMessageSink {
public:
    int show(const CString& text, UINT) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return IDOK;
    }
};

StderrMessageSink g_stderrSink;
CMessageSink* g_messageSink = nullptr;

bool defaultTraceEnabled()
{
    // Read once, on the first call; later changes to ZAR_TRACE go unnoticed.
    static const bool enabled = std::getenv("ZAR_TRACE") != nullptr;
    return enabled;
}

TraceSink& traceSink()
{
    static TraceSink sink;
    return sink;
}

}  // namespace

void setMessageSink(CMessageSink* sink)
{
    g_messageSink = sink;
}

CMessageSink* messageSink()
{
    return g_messageSink;
}

int cancellingReply(UINT type)
{
    // The mask drops the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24, masked 0x04, so IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

int AfxMessageBox(const char* text, UINT type, UINT)
{
    CMessageSink* sink = g_messageSink ? g_messageSink : &g_stderrSink;
    return sink->show(CString(text), type);
}

void setTraceSink(TraceSink sink)
{
    traceSink() = std::move(sink);
}

bool traceEnabled()
{
    return traceSink() ? true : defaultTraceEnabled();
}

void TRACE(const char* fmt, ...)
{
    if (!traceEnabled())
        return;
    CString text;
    va_list args;
    va_start(args, fmt);
    text.FormatV(fmt, args);
    va_end(args);
    // Without a sink, ZAR_TRACE must be set to get here.
    if (traceSink())
        traceSink()(text);
    else
        std::fputs(text.c_str(), stderr);
}

CTraceCapture::CTraceCapture()
{
    // The lambda keeps this, so the object must stay in place while installed.
    setTraceSink([this](const CString& s) { lines.push_back(s); });
}

CTraceCapture::~CTraceCapture()
{
    setTraceSink({});
}
