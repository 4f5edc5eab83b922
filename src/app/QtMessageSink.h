// Message boxes of the running program: the platform's message sink shown as
// a modal Qt message box with the buttons and icon the caller asked for.
#pragma once

#include "platform/Message.h"

class CQtMessageSink : public CMessageSink {
public:
    int show(const CString& text, UINT type) override;
};
