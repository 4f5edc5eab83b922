// CLibS: the composite figure (group, block, library symbol) that owns an ordered
// list of child figures and stands in the drawing as one figure. Most operations are
// handed to every child in list order; the group's own common part keeps the box,
// handles, selection and rotation state that make the children act as one.
#pragma once

#include "figure/Figure.h"

#include <cstdint>
#include <string>
#include <vector>

class CLibS : public CFigure {
public:
    // Builds the child figure of one FIGTYPE from the record at the file's position;
    // the caller owns the result. File errors pass as CFileException.
    using Reader = CFigure* (*)(CFile& file, CDC* hdc);
    // FIGTYPE codes of the drawing file, chosen by the class-name tag.
    static constexpr int32_t kFigTypeCount = 11;
    // Deepest nesting of groups a record may hold; deeper records are refused as corrupt
    // rather than exhausting the stack.
    static constexpr int kMaxNesting = 64;
    // How deep the groups of f are nested: 0 for a figure that is not a group, 1 for a
    // group of plain figures, one more than its deepest member otherwise. A group whose
    // nesting passes kMaxNesting is never made, since its record could not be read.
    static int nesting(const CFigure* f);

    // An empty group, name "CLibS".
    CLibS();
    // An empty block or symbol: libname and the information name become name.
    explicit CLibS(const CString& name);
    // An empty group, then the record LIBRECORD read by openfile.
    CLibS(CFile& file, CDC* hdc);
    // Full copies: the common part, both names, the per-child flags and a copy of
    // every child (never the same child objects).
    CLibS(const CLibS& other);
    CLibS& operator=(const CLibS& other);
    // Deletes every child (through its own destructor) and the per-child flags.
    ~CLibS() override;

    // ---- the child list ------------------------------------------------------------------
    // Appends el's generateCopy (the caller keeps el) marked as a group member.
    void add(CFigure* el);
    // The base's add (point lists of another figure) stays reachable for const figures.
    using CFigure::add;
    // Make this group a copy of v: a copy of each of v's children replaces the old
    // children, then the common part. The names are not copied (a copy of a block is a
    // plain group).
    void Copy(CLibS& v);
    void copy(CLibS* v);
    // When f is a group, the same as copy(CLibS*); otherwise the common part only. The
    // undo of the drawing restores figures through this slot, so a group gets its
    // children back with it.
    void copy(const CFigure* f) override;
    // Deletes every child.
    void init();
    // Copies of the children as free figures (not group members); the caller owns them.
    std::vector<CFigure*> degroup();
    // Child i, or null when i is not a child's index.
    CFigure* getEl(int i) const;
    int getnblibelemt() const { return iter; }
    std::string getLibName() const { return libname.toStdString(); }
    // Reads LIBRECORD into this group (its former children are deleted first). On a
    // file error the group is left empty and the CFileException passes on.
    void openfile(CFile& file, CDC* hdc);

    // Kept for completeness; nothing in the drawing uses them.
    // The group takes ownership of the figures of l, which replace (and delete) its
    // children.
    void create(std::vector<CFigure*> l, int n);
    void copy(std::vector<CFigure*> l, int n);
    // el (now owned by the group) replaces, and deletes, child pos; an index outside
    // the list deletes el and changes nothing.
    void update(CFigure* el, int pos);
    // Entry i of the per-child flags; 0 when there are none.
    uint8_t getsel(int i) const;
    void setMult(bool b);
    bool rotateSM(CDC* dc, int sens, CVector prev, CVector cur);
    // Moves this group so that point u2 of its child f1 lands on point u1 of f's child f2.
    void connectTo(CLibS* f, int f1, int f2, float u1, float u2);

    // ---- virtual operations of the figure, in slot order -----------------------------------
    CMesh* Clip0(CFigure* f) override;
    // The child distance of least magnitude, with its sign (the later child on a tie);
    // 100000 for an empty group.
    float Min_dist_toEdge(CVector v) override;
    // f must be a group with as many children (a copy of this one); otherwise nothing.
    void OffsetMesh(float u, CFigure* f) override;
    void UpdateMesh() override;
    // Hands b to every child; the group's own box stays.
    void setbox(CAABB b) override;
    // A new plain CLibS filled by copy(this); derived groups keep their tag on it.
    CFigure* generateCopy() override;
    // Moves the group so that the centre of its box lies on v, the children keeping
    // their relative places.
    void TranslateTo(CVector v) override;
    void editobj(CVector point) override;
    CFigure* copy2(float d, CFigure* f) override;
    void scale(double u, short sens) override;
    // Every child turns about the group's rotation centre.
    void rotate(double u, short sens) override;
    // Moves every child; the group's box follows at its next updatecore.
    void Translate(CVector v) override;
    void Scale(int sens, CVector prev, CVector cur) override;
    // The union of the children's boxes.
    CAABB getbox(CDC* hdc) override;
    // A group or placement snaps onto its members' own points: the first member (in
    // member order, groups within groups too) that finds a point of the mode wins. It
    // has no snap points of its own. The classes built on groups (dimensions, chamfers)
    // keep the figure's own snap.
    bool fsnap(CVector& v, CVector& vl, const char* snapmode, CDC* hdc) override;
    void setLibstatusV(bool b) override;
    void setselectmode(SELECT s) override;
    bool inRegion(CVector point) override;
    void setLibstatus(bool b) override;
    void setrecselect(int t) override;
    void setmultcore(bool b) override;
    bool takeinfo(CVector p) override;
    void setTransref(bool b) override;
    // The first non-empty pick record of the children.
    std::vector<CVector> getSelectvec(CVector p) override;
    void setReflineP(CVector begin, CVector end) override;
    void setcore(std::vector<CVector> l) override;
    void clear() override;
    void setLcolor(CDC* dc, COLORREF line, COLORREF fill) override;
    // The members lose their fill with the group: a group's colours are its members'.
    void unfill(CDC* dc) override;
    void moveRotCenter(CDC* dc, CVector prev, CVector cur) override;
    void setRotClick(bool b) override;
    // box = union of the children's boxes, then the handle points.
    void updatecore() override;
    void drawinit(CDC* dc, CVector a, CVector b) override;
    // A press on any child selects the whole group; a press on a handle of the group's
    // box arms every child with the group's box, handle and rotation centre.
    bool PtinRegion(CVector point) override;
    void draw(CDC* hdc) override;
    // Passes over one LIBRECORD; answers the file position after it.
    int64_t Readfile(CFile& f) override;
    // Reads LIBRECORD (with the shared device context).
    void openfile(CFile& f) override;
    // Writes LIBRECORD.
    void savefile(CFile& f) override;
    // The entities of the children in list order, nothing of the group itself.
    void savefiledxf(CStdioFile& f) override;
    void setInit() override;
    void setMultselect(bool b) override;
    void breakcurve(CVector v1, CVector v2) override;
    void closecurve(CVector point, CDC* hdc) override;
    void createvec() override;
    void setRotateCenter(CVector c) override;
    void Rotate(int sens, CVector prev, CVector cur) override;
    void Rotate(CVector cur) override;
    void drawTrans(CDC* hdc) override;
    // The mouse drag of the whole group, with its box drawn in NOT-XOR.
    void translate(CWnd* wnd, CDC* dc, CVector prev, CVector cur) override;
    void setLayer(FLAYER& l) override;

    using CFigure::connectTo;
    using CFigure::create;
    using CFigure::draw;
    using CFigure::editobj;
    using CFigure::openfile;
    using CFigure::rotateSM;
    using CFigure::savefile;
    using CFigure::setcore;
    using CFigure::Translate;

    // ---- the FIGTYPE codes of children ---------------------------------------------------
    // Sets the reader of one FIGTYPE (0 to 10); null removes it. Figures registers 0
    // (line), 1 (rectangle), 2 (construction line) and 5 (group); the libraries above
    // register the curves, texts, images and dimensions. False for a code outside the
    // table.
    static bool registerReader(int32_t figtype, Reader reader);
    static Reader reader(int32_t figtype);
    // Puts the readers back to the ones figures registers (tests call it).
    static void resetReaders();
    // The FIGTYPE a figure is stored under: for the line, rectangle, construction line
    // and group classes themselves the code of their own record, whatever tag they keep
    // (a dimension's copy is a plain group, an image's copy a line); for any other class
    // the code of its tag; -1 when the tag has none.
    static int32_t figtypeOf(const CFigure& f);
    // Reads the record of one FIGTYPE into a new figure. A code outside the table or
    // without a reader is a corrupt file (CFileException).
    static CFigure* readFigure(int32_t figtype, CFile& file, CDC* hdc);
    // The kind of f in the user's words ("line", "circle", "text", ...), for messages;
    // "figure" when its tag has no FIGTYPE.
    static CString kindName(const CFigure& f);

    // ---- members, in declaration order --------------------------------------------------
    CString libname;               // block or symbol name; empty for a user group
    CString libfunct;              // second stored text; empty unless read from a file
    std::vector<CFigure*> elem;    // the children, in order; owned
    int iter = 0;                  // number of children, always elem.size()
    uint8_t* sel = nullptr;        // optional per-child flags, iter entries (new[]); owned

private:
    // Deletes the children and empties the list.
    void deleteChildren();
    // Replaces the children by copies of src (made first, so src may be this list).
    void copyChildren(const std::vector<CFigure*>& src);
    // Common part and children of v, not the names.
    void copyGroup(const CLibS& v);
};
