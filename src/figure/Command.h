// CCommand: an object with one Execute operation; the base of the snap engine and
// its snap modes and of the command-language verbs and parser.
#pragma once

class CCommand {
public:
    CCommand() = default;
    // Empty in the base.
    virtual void Execute();
    virtual ~CCommand() = default;
};
