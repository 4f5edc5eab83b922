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
    // The texts met last, by length and end bytes: a file of many figures names the
    // same few (class tags, a layer) again and again, which then cost a compare of
    // the text instead of its hash.
    struct Recent {
        const std::string* text = nullptr;
        uint32_t id = 0;
    };
    static Recent recent[16];
    Recent& r = recent[(s.size() * 7 + uint8_t(s.front()) + uint8_t(s.back())) & 15];
    if (r.text && *r.text == s)
        return r.id;
    if (const auto it = numbers.find(s); it != numbers.end()) {
        r = {&it->first, it->second};
        return it->second;
    }
    const uint32_t id = next++;
    const std::string** block = s_blocks[id >> kBlockBits];
    if (!block)
        block = s_blocks[id >> kBlockBits] = new const std::string*[std::size_t(1) << kBlockBits]();
    const std::string* text = &numbers.emplace(std::string(s), id).first->first;
    block[id & kBlockMask] = text;
    r = {text, id};
    return id;
}
