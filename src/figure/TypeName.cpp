// CTypeName: the one table of shared texts, filled as texts are first assigned and kept
// for the program's life (a few dozen tags and the drawing's layer names).
#include "figure/TypeName.h"

#include <functional>
#include <string>
#include <unordered_map>

const std::string& CTypeName::emptyText()
{
    static const std::string none;
    return none;
}

namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

}  // namespace

uint32_t CTypeName::intern(std::string_view s)
{
    if (s.empty())
        return 0;
    // The kept texts and their numbers; a text in a node of the map never moves.
    static std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> numbers;
    static uint32_t next = 1;
    if (const auto it = numbers.find(s); it != numbers.end())
        return it->second;
    const uint32_t id = next++;
    const std::string** block = s_blocks[id >> kBlockBits];
    if (!block)
        block = s_blocks[id >> kBlockBits] = new const std::string*[std::size_t(1) << kBlockBits]();
    block[id & kBlockMask] = &numbers.emplace(std::string(s), id).first->first;
    return id;
}
