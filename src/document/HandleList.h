// CHandleList: the handles a drawing has given out, in order, read like a vector of
// texts. A drawing keeps one per figure it made or read, and almost all of them are
// the decimal numbers of its counter, one more than the one before. The list holds
// them as runs: an entry keeps the text of its first handle and where in the list it
// begins, and a handle that is one more than the last one of a numeric run only makes
// that run longer. Any other handle (a number out of step, a text that is no plain
// decimal number such as "007", "-1" or "1A") begins an entry of its own.
#pragma once

#include "platform/ShortString.h"
#include "platform/String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CHandleList {
public:
    void push_back(const CString& h);
    // The n handles first, first + 1, ... written as decimal numbers, as as many
    // push_back of their texts.
    void appendNumbers(uint64_t first, uint64_t n);
    // Takes the last handle off; the list must not be empty.
    void pop_back();
    void clear();
    std::size_t size() const { return std::size_t(m_size); }
    bool empty() const { return m_size == 0; }
    CString operator[](std::size_t i) const;
    CString back() const;
    // The entries held, two words each: what the list costs besides itself.
    std::size_t runs() const { return m_runs.size(); }

    friend bool operator==(const CHandleList& a, const std::vector<CString>& b);

private:
    // A run of handles: the text of its first one and its place in the list. A run
    // whose text is a plain decimal number goes on to the number after it, up to the
    // next run's place (or the end of the list); any other text is a run of one.
    struct Run {
        uint64_t first;
        CShortString text;
    };
    static_assert(sizeof(Run) == 16);

    // The value of a text written as a decimal number in its shortest form ("0", "42";
    // no sign, no leading zero) that fits in 64 bits; false for any other text.
    static bool number(std::string_view s, uint64_t& value);
    // The handle at offset `at` of run r, written into buf (a text of the run's own
    // for offset 0).
    static std::string_view handle(const Run& r, uint64_t at, char (&buf)[24]);
    // The run holding position i.
    const Run& runOf(uint64_t i) const;

    std::vector<Run> m_runs;
    uint64_t m_size = 0;
    // The number a handle must be to continue the last run; 0 when no handle does
    // (no runs, a last run of a text that is no number, or one ending at the largest
    // number: zero itself never follows another number).
    uint64_t m_next = 0;
};
