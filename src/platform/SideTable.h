// CSideTable<T>: blocks of T that a few of many objects hold, kept in a table beside
// them by the owner's address, so that an owner carries at most a bit saying it holds
// one instead of a pointer. There is one table for each T, used from the thread that
// owns the objects; it is never destroyed, so an owner that outlives the other statics
// still finds it at exit.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>

template <class T>
class CSideTable {
public:
    // The block owner holds, or null.
    static T* find(const void* owner)
    {
        const auto& t = table();
        const auto it = t.find(owner);
        return it == t.end() ? nullptr : it->second.get();
    }
    // Holds block as owner's, replacing any; returns it.
    static T& keep(const void* owner, std::unique_ptr<T> block)
    {
        T& kept = *block;
        table()[owner] = std::move(block);
        return kept;
    }
    // Frees the block owner holds, if any.
    static void drop(const void* owner) { table().erase(owner); }
    // Each of the two owners takes the block the other held (or none): the entries move
    // between the keys as they stand, nothing is made.
    static void exchange(const void* a, const void* b)
    {
        if (a == b)
            return;
        auto& t = table();
        auto ofA = t.extract(a);
        auto ofB = t.extract(b);
        if (ofA) {
            ofA.key() = b;
            t.insert(std::move(ofA));
        }
        if (ofB) {
            ofB.key() = a;
            t.insert(std::move(ofB));
        }
    }

private:
    using Table = std::unordered_map<const void*, std::unique_ptr<T>>;
    static Table& table()
    {
        static Table* const kept = new Table;
        return *kept;
    }
};
