// CSpatialIndex: the drawing's index of figure boxes, a hash grid over world x and y.
// It tells picking and snapping which figures of the list may lie near a point, in list
// order, so that they run their hit tests on those figures alone. It keeps itself right
// by watching the mesh of every listed figure (a changed mesh is boxed again at the next
// query, a deleted figure leaves) and by comparing its copy of the list with the list
// whenever the list may have changed.
#pragma once

#include "geometry/AABB.h"
#include "geometry/Vector.h"
#include "mesh/Mesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CFigure;

class CSpatialIndex final : public CMesh::Watch {
public:
    CSpatialIndex() = default;
    CSpatialIndex(const CSpatialIndex&) = delete;
    CSpatialIndex& operator=(const CSpatialIndex&) = delete;
    // Stops watching the figures still indexed.
    ~CSpatialIndex();

    // The positions in list, ascending and below limit, of the figures whose box may
    // meet q in x and y: those whose box does, every figure the index keeps no box for
    // (groups, texts, figures without vertices) and the listed figures of extra. False
    // when the index cannot answer (a figure listed twice): the caller then asks every
    // figure, as it would without an index.
    bool near(const std::vector<CFigure*>& list, const CAABB& q, int limit, std::vector<int>& out,
              const std::vector<CFigure*>* extra = nullptr);
    // The positions in list, ascending, of the figures a paint of the area q (x and y)
    // must ask: those whose box is that of their vertices and meets q, and every other
    // figure, whose box may be of its own making. False when the index cannot answer.
    bool shown(const std::vector<CFigure*>& list, const CAABB& q, std::vector<int>& out);
    // After near or shown answered true, and until the list changes: the box of the figure at
    // list position pos as its getbox answers it (x, y and z of its vertices), made
    // from the vertices straight away instead of through the figure's getbox. False for
    // a figure the index keeps no box for, whose box may be of its own making (any
    // class but the line family's) or whose mesh changed since: the caller asks the
    // figure.
    bool boxOf(int pos, CAABB& b) const;
    // The world box (x and y) outside which no vertex can lie within pixels of p in the
    // current view, for the hit tests that measure in pixels. False when the view
    // cannot be turned back into such a box (perspective, a view in which depth moves
    // the pixel, a degenerate camera, a point far off screen).
    static bool pixelReach(const CVector& p, double pixels, CAABB& q);

    // The list has just gained its last figure: taken in at once when the index was in
    // step with the list before.
    void appended(const std::vector<CFigure*>& list);
    // The list may have changed in any way (order, replaced slots): the next query
    // compares it with the index's copy.
    void listChanged() { m_listDirty = true; }
    // Whether f may be in the list: false means it certainly is not, provided the
    // list only grew through appended since the last query or notice.
    bool mayHold(const std::vector<CFigure*>& list, const CFigure* f) const;
    // Reads the list now if it may have changed since the index last read it, so that
    // mayHold answers for it and the appends that follow are taken in one at a time
    // (the first creation after an open or an undo reads the list once instead of
    // every creation searching it).
    void follow(const std::vector<CFigure*>& list);

    // How many changes of watched meshes were reported so far: a cheap sign that
    // figures were edited.
    uint64_t meshChanges() const { return m_meshChanges; }

    // CMesh::Watch.
    void meshChanged(void* cookie) override;
    void meshGone(void* cookie) override;

private:
    enum Kind { kNew, kGrid, kWide, kLoose, kGone, kFree };
    // The width of an entry's list position: a list of more figures than it holds is
    // one the index cannot answer for (the callers then ask every figure).
    static constexpr unsigned kPosBits = 28;
    static constexpr std::size_t kMaxFigures = (std::size_t(1) << (kPosBits - 1)) - 1;
    // One for every figure of the drawing: 28 bytes. The box is the broad phase's: in
    // single precision, rounded outward so that it holds the vertices' box (every
    // caller tests the figure itself after), and without depth, which the queries never
    // look at.
    struct Entry {
    private:
        // The figure's address with the three flags in its low bits (a figure is
        // aligned to eight bytes at least, so those bits of its address are 0), in two
        // halves, so that the entry is aligned to four bytes and takes 28.
        uint32_t m_figLow = 0, m_figHigh = 0;
        uint64_t figBits() const { return uint64_t(m_figHigh) << 32 | m_figLow; }
        void setFigBits(uint64_t b)
        {
            m_figLow = uint32_t(b);
            m_figHigh = uint32_t(b >> 32);
        }

    public:
        CFigure* fig() const { return reinterpret_cast<CFigure*>(uintptr_t(figBits() & ~uint64_t(kFlagMask))); }
        void setFig(CFigure* f) { setFigBits(uint64_t(reinterpret_cast<uintptr_t>(f)) | (figBits() & kFlagMask)); }
        bool dirty() const { return m_figLow & kDirty; }
        bool vertexBox() const { return m_figLow & kVertexBox; }  // the box is the one the figure's getbox answers
        bool packed() const { return m_figLow & kPacked; }        // a grid entry held in the packed cells, not in m_later
        void setDirty(bool b) { setFlag(kDirty, b); }
        void setVertexBox(bool b) { setFlag(kVertexBox, b); }
        void setPacked(bool b) { setFlag(kPacked, b); }

        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // holds the box of the vertices, world
        // Position in the list at the last reading; a reading has met the figure when
        // its copy of the list holds the entry there.
        int pos : kPosBits = -1;
        Kind kind : 3 = kFree;
        bool mark : 1 = false;  // taken by the query under way (cleared before it answers)

    private:
        static constexpr uint32_t kDirty = 1, kVertexBox = 2, kPacked = 4, kFlagMask = 7;
        void setFlag(uint32_t flag, bool b) { m_figLow = b ? m_figLow | flag : m_figLow & ~flag; }
    };
    static_assert(sizeof(Entry) <= 28, "an index entry is held for every figure");
    // The entries, in blocks of a fixed count that never move: the store grows a block
    // at a time, so that it holds at most one block more than the figures need, where a
    // vector that doubles its room would hold up to as many again.
    class EntryStore {
    public:
        std::size_t size() const { return m_size; }
        Entry& operator[](std::size_t i) { return m_blocks[i >> kShift][i & kMask]; }
        const Entry& operator[](std::size_t i) const { return m_blocks[i >> kShift][i & kMask]; }
        // Appends an entry of the start values.
        void emplace_back()
        {
            if (m_size == m_blocks.size() << kShift)
                m_blocks.push_back(std::make_unique<Entry[]>(std::size_t(1) << kShift));
            (*this)[m_size] = Entry{};
            ++m_size;
        }

    private:
        static constexpr unsigned kShift = 9;  // 512 entries a block
        static constexpr std::size_t kMask = (std::size_t(1) << kShift) - 1;
        std::vector<std::unique_ptr<Entry[]>> m_blocks;
        std::size_t m_size = 0;
    };

    // Brings the copy of the list and every changed box up to date.
    void sync(const std::vector<CFigure*>& list);
    void readList(const std::vector<CFigure*>& list);
    // Whether the index's copy of the list is the first n figures of list, as far as
    // the notices tell: same length, same last figure, no change announced.
    bool inStepWith(const std::vector<CFigure*>& list, std::size_t n) const;
    int newEntry(CFigure* f);
    void markDirty(int id);
    void dropEntry(int id);
    void rebox(int id);
    void place(int id);
    void unplace(int id);
    // The index of id's figure, when the figure's mesh is watched by this index.
    int idOf(const CFigure* f) const;
    void regrid();
    // The cells cx0..cx1 by cy0..cy1 held within the packed cells' rectangle.
    struct CellRange {
        int64_t x0, x1, y0, y1;
    };
    CellRange packedRange(int64_t cx0, int64_t cx1, int64_t cy0, int64_t cy1) const;
    int64_t cellOf(double c) const;
    static uint64_t key(int64_t cx, int64_t cy);
    static void eraseId(std::vector<int>& v, int id);

    EntryStore m_entries;
    std::vector<int> m_free;           // ids of free entries
    std::vector<int> m_order;          // entry ids in list order (-1: a null slot)
    // Ids first to end - 1, in the order they were marked.
    struct IdRun {
        int first, end;
    };
    // The entries whose box must be read again, as runs of consecutive ids: the
    // figures made one after another since the last query are one run, not a list
    // of them all.
    std::vector<IdRun> m_dirty;
    std::vector<int> m_wide;           // boxes over too many cells
    std::vector<int> m_loose;          // figures without a box of their own
    // The grid as read in bulk: the cells of a rectangle of m_gw by m_gh cells from
    // (m_gx, m_gy), row after row; cell c holds the ids m_ids[m_start[c]] up to
    // m_ids[m_start[c + 1]], where kTakenOut marks one taken out since. Four bytes an
    // id and a cell, no list or node of its own for any cell.
    static constexpr uint32_t kTakenOut = UINT32_MAX;
    std::vector<uint32_t> m_start;
    std::vector<uint32_t> m_ids;
    int64_t m_gx = 0, m_gy = 0, m_gw = 0, m_gh = 0;
    std::size_t m_takenOut = 0;        // ids of m_ids marked kTakenOut
    // The grid entries placed since the bulk reading (a new, moved or edited figure),
    // by cell: read into the packed cells again once they grow many.
    std::unordered_map<uint64_t, std::vector<int>> m_later;
    std::size_t m_laterCount = 0;      // entries in m_later
    double m_cell = 0;                 // cell side, world units; 0 before the first grid
    std::size_t m_placed = 0;          // entries in cells or wide
    std::size_t m_ownBoxes = 0;        // of those, the entries whose figure's box is its own
    std::size_t m_gridFor = 0;         // m_placed when the cell side was chosen
    bool m_listDirty = true;
    uint64_t m_meshChanges = 0;
    // The index cannot answer for the list of the last reading: it held a figure twice,
    // or more figures than kMaxFigures.
    bool m_twice = false;
};
