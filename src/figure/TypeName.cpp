// CTypeName: the one table of tag texts, filled as tags are first assigned and kept
// for the program's life (there are a few dozen).
#include "figure/TypeName.h"

#include <string>
#include <unordered_set>

const char* CTypeName::intern(const char* s)
{
    if (!s || !*s)
        return "";
    static std::unordered_set<std::string> texts;
    return texts.insert(s).first->c_str();
}
