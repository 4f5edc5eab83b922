// COperation: an empty polymorphic base kept for completeness of the class set;
// nothing constructs it.
#pragma once

class COperation {
public:
    COperation() = default;
    virtual ~COperation() = default;
};
