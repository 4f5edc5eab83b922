// CFigureLayer: a figure's copy of the record of the layer it lies on (FLAYER). Nearly
// every figure of a drawing lies on one of a few layers and holds the same fields as its
// neighbours, so each distinct record is kept once, for the program's life, and a figure
// holds its number: four bytes instead of the fields. It reads, writes and is stored as
// FLAYER is, field for field; a setter changes one field of this figure's copy alone.
#pragma once

#include "figure/Records.h"
#include "figure/TypeName.h"

#include <cstddef>
#include <cstdint>

class CFile;
class CRecordWriter;

class CFigureLayer {
public:
    // A distinct record, never changed or freed once made: the FLAYER a figure hands
    // out, with its two names also as shared texts.
    struct Record : FLAYER {
        CTypeName nameText, lineTypeText;
    };

    // The record a figure starts with: no name, on, shown and unlocked.
    CFigureLayer() = default;
    CFigureLayer(const FLAYER& l) { *this = l; }
    CFigureLayer& operator=(const FLAYER& l);
    const FLAYER& record() const { return kept(); }
    operator const FLAYER&() const { return kept(); }

    const CTypeName& name() const { return kept().nameText; }          // figures and layers are matched by it
    const CTypeName& line_type() const { return kept().lineTypeText; }  // line type name
    int handle() const { return kept().handle; }
    int line_color() const { return kept().line_color; }
    bool on() const { return kept().on; }        // set on the current layer and in each figure's copy
    bool lock() const { return kept().lock; }    // the layer is locked
    bool clear() const { return kept().clear; }  // the layer is hidden

    void setName(const CTypeName& n);
    void setLineType(const CTypeName& t);
    void setHandle(int h);
    void setLineColor(int c);
    void setOn(bool b);
    void setLock(bool b);
    void setClear(bool b);

    // The forms of FLAYER (Records.h): the same bytes, the same checks.
    void savefile(CFile& f, bool withLock = true) const;
    void savefile(CRecordWriter& out, bool withLock = true) const;
    void openfile(CFile& f, bool withLock = true);
    int64_t Readfile(CFile& f, bool withLock = true) const;

    // The distinct records kept so far, the start record included.
    static std::size_t kinds();

private:
    // The fields of a record, the names by their shared numbers.
    struct Fields {
        uint32_t name = 0, lineType = 0;
        int32_t handle = 0, lineColor = 0;
        bool on = true, lock = false, clear = false;
        bool operator==(const Fields&) const = default;
    };
    Fields fields() const;
    // This copy on the record of its fields with one of them changed.
    template <class T>
    void setField(T Fields::*member, T value);
    // The number of the record of these fields, made when first asked.
    static uint32_t number(const Fields& f);
    // The records are numbered in the order they are first asked for (0 is the start
    // record) and kept in fixed blocks that never move once made, as CTypeName keeps
    // its texts.
    static constexpr unsigned kBlockBits = 12;
    static constexpr uint32_t kBlockMask = (uint32_t(1) << kBlockBits) - 1;
    static constexpr std::size_t kBlocks = std::size_t(1) << (32 - kBlockBits);
    static const Record& start();
    const Record& kept() const { return m_id ? *s_blocks[m_id >> kBlockBits][m_id & kBlockMask] : start(); }
    static inline const Record** s_blocks[kBlocks] = {};
    uint32_t m_id = 0;
};
