// CTypeName: the one table of shared texts, filled as texts are first assigned and kept
// for the program's life (a few dozen tags and the drawing's layer names).
#include "figure/TypeName.h"

#include <string>
#include <unordered_set>

const std::string& CTypeName::emptyText()
{
    static const std::string none;
    return none;
}

const std::string* CTypeName::intern(std::string_view s)
{
    if (s.empty())
        return &emptyText();
    static std::unordered_set<std::string> texts;
    return &*texts.emplace(s).first;
}
