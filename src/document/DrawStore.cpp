// CDraw: the native drawing file (.tkd). The frame (header, index, camera record, the
// figures as FIGTYPE and record, current layer, layer list) is written and read here;
// every figure record is the figure's own, read back through the FIGTYPE readers that
// the group figure keeps (CLibS::registerReader), so drawing and group read alike.
//
// Writing goes to the file a piece at a time; a save to a path writes a new file that
// replaces the old one only once it is complete, so a failure never leaves half a file
// in its place. The older layout builds all its records before it writes a byte.
// Reading goes through a window of the file's bytes (the figures, not the file, take
// the memory) and checks it against its size into a separate set of figures and layers, and only a file read to its last byte replaces
// (open) or extends (import) the drawing: a damaged file leaves the drawing as it was.
#include "document/Draw.h"
#include "document/FileKind.h"

#include "annotation/Dim.h"
#include "annotation/DimA.h"
#include "annotation/DimLinks.h"
#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "figures/LibS.h"
#include "mesh/Mesh.h"
#include "platform/BlockPool.h"
#include "platform/File.h"
#include "platform/Heap.h"
#include "platform/MemFile.h"
#include "platform/WindowFile.h"
#include "surfaces/FFD.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kLastVersion = zar::document::kLastDrawingVersion;
// DOCHEADER: i32 version, i32 figure count.
constexpr uint64_t kHeaderSize = 8;
// An index entry without its name: u32 pos, i32 name length, i32 FIGTYPE.
constexpr uint64_t kIndexEntryFixed = 12;
// LAYERRECORD without its name: i32 name length, i32 handle, u8 on, u8 clear, u8 lock.
constexpr uint64_t kLayerFixed = 11;
// The least a figure takes: its index entry, its FIGTYPE and its record (every record
// holds at least the common figure record, far longer than these four bytes).
constexpr uint64_t kFigureLeast = kIndexEntryFixed + 4 + 4;

// The figure records read and write the drawing's version through the mesh, which
// takes it from a view hook when one is installed and from its document version
// otherwise. For the length of one save or read the version of the file in hand is
// the document version and the hook is set aside (while a file is read the drawing's
// own version is still the old one); both come back afterwards.
class RecordVersion {
public:
    explicit RecordVersion(int version) : m_hook(CMesh::versionHook), m_version(CMesh::defaultVersion)
    {
        CMesh::versionHook = nullptr;
        CMesh::setDocumentVersion(version);
    }
    ~RecordVersion()
    {
        CMesh::versionHook = m_hook;
        CMesh::setDocumentVersion(m_version);
    }
    RecordVersion(const RecordVersion&) = delete;
    RecordVersion& operator=(const RecordVersion&) = delete;

private:
    int (*m_hook)(CZarView*);
    int m_version;
};

[[noreturn]] void refuse(const CString& path, const std::string& what)
{
    throw CFileException(CFileException::invalidFile, path,
                         "Invalid file '" + path + "': not a readable drawing (" + CString(what) + ")");
}

[[noreturn]] void cannotSave(const CString& path, int cause, const CString& what)
{
    throw CFileException(cause, path, "Cannot save '" + path + "': " + what);
}

// What a drawing file holds, read and checked before the drawing takes it over.
struct StoredDrawing {
    StoredDrawing() = default;
    StoredDrawing(StoredDrawing&& o) noexcept
        : version(o.version), figures(std::exchange(o.figures, {})), camera(std::move(o.camera)),
          currlayer(o.currlayer), layers(std::move(o.layers)), dimensions(o.dimensions)
    {
    }
    StoredDrawing& operator=(StoredDrawing&&) = delete;
    // The figures not yet taken over go with it.
    ~StoredDrawing()
    {
        for (CFigure* f : figures)
            delete f;
    }

    int version = 0;
    // Owned while they are here. A list of plain pointers, like the drawing's own, so
    // that an open hands the whole list over instead of copying it into a second one.
    std::vector<CFigure*> figures;
    std::vector<uint8_t> camera;  // the CAMRECORD, already known to read
    FLAYER currlayer;
    std::vector<FLAYER> layers;
    // Whether a figure read is a dimension, whose measured figures are found again
    // once the drawing holds the figures (a drawing without any is not walked).
    bool dimensions = false;

    // f, just read, joins the figures.
    void take(CFigure* f)
    {
        figures.push_back(f);
        // Asked once for each run of figures of one class (a drawing is mostly long
        // runs of lines).
        if (!f)
            return;
        if (const std::type_info& cls = typeid(*f); &cls != m_lastClass) {
            m_lastClass = &cls;
            dimensions = dimensions || dynamic_cast<CDimLinks*>(f) != nullptr;
        }
    }

private:
    const std::type_info* m_lastClass = nullptr;
};

// The readers of every figure family above the figures library, before each save and
// read: a drawing is read the same by the program, by automation without a window and
// by any tool built on the libraries.
void registerFigureReaders()
{
    CBezier::registerReaders();  // curves, in the drawing and inside groups
    CCercle::registerReaders();  // circles, arcs and ellipses, likewise
    CTextZar::registerReaders();  // texts, likewise
    CDim::registerReaders();  // general and linear dimensions, likewise
    CDimA::registerReaders();  // angular dimensions, likewise
    CFFD::install();  // the deformation lattice a curve or surface record may carry
}

void checkRoom(CFile& file, uint64_t need, const std::string& what)
{
    if (need > file.GetRemaining())
        refuse(file.GetFilePath(), what + " does not fit in the file");
}

// The CAMRECORD into d, proved by a copy of the drawing's camera cam before the
// drawing's own camera takes it.
void readCamera(CFile& file, CCAM& cam, StoredDrawing& d)
{
    d.camera.resize(CAMRECORD_SIZE);
    readExact(file, d.camera.data(), CAMRECORD_SIZE);
    std::unique_ptr<CFigure> probe(cam.generateCopy());
    CMemFile record(d.camera, file.GetFilePath().c_str());
    probe->openfile(record);
}

// The current layer, the layer count and the layers, which end the file.
void readLayers(CFile& file, StoredDrawing& d)
{
    const CString path = file.GetFilePath();
    d.currlayer.openfile(file, true);
    const int32_t m = readI32(file);
    if (m < 0)
        refuse(path, "layer count " + std::to_string(m));
    checkRoom(file, uint64_t(m) * kLayerFixed, "a count of " + std::to_string(m) + " layers");
    d.layers.reserve(size_t(m));
    for (int32_t i = 0; i < m; ++i) {
        FLAYER l;
        l.openfile(file, true);
        d.layers.push_back(l);
    }
    if (file.GetRemaining() != 0)
        refuse(path, std::to_string(file.GetRemaining()) + " bytes follow the layer list");
}

// DOCHEADER from the file's start: the version into d (0 to the last one, or 0 alone
// for the older layout) and the figure count, answered.
int32_t readHeader(CFile& file, StoredDrawing& d, bool olderLayout)
{
    const CString path = file.GetFilePath();
    registerFigureReaders();
    file.SeekToBegin();
    if (file.GetLength() < kHeaderSize + CAMRECORD_SIZE + kLayerFixed + 4)
        refuse(path, "too short for a drawing");
    d.version = readI32(file);
    if (olderLayout && d.version != 0)
        refuse(path, "version " + std::to_string(d.version) + " in the older layout, which holds version 0 only");
    if (d.version < 0 || d.version > kLastVersion)
        refuse(path, "unknown version " + std::to_string(d.version));
    const int32_t n = readI32(file);
    if (n < 0)
        refuse(path, "figure count " + std::to_string(n));
    return n;
}

// The index of a drawing as its figure entries are checked against it: it is read
// before them, so it is held while every figure is read. Each entry takes its type in
// a byte and its position as the distance from the one before, seven bits a byte
// (zigzag, so that a damaged index going backwards still reads back as it stands):
// about three bytes a figure instead of eight.
class CheckedIndex {
public:
    // Room for n entries whose figures take about spread bytes each, so that the list
    // is allocated once for a drawing of figures of one size.
    CheckedIndex(std::size_t n, uint64_t spread)
    {
        std::size_t step = 1;
        for (uint64_t z = spread << 1; z >= 0x80; z >>= 7)
            ++step;
        m_bytes.reserve(n * (1 + step) + 16);
    }
    // type: one the figure readers know (below 256).
    void push(uint32_t pos, int32_t type)
    {
        // Grown by a quarter where the estimate falls short, not doubled.
        if (m_bytes.capacity() - m_bytes.size() < 11)
            m_bytes.reserve(m_bytes.capacity() + m_bytes.capacity() / 4 + 16);
        m_bytes.push_back(uint8_t(type));
        const int64_t step = int64_t(pos) - int64_t(m_lastIn);
        m_lastIn = pos;
        uint64_t z = (uint64_t(step) << 1) ^ uint64_t(step >> 63);
        do {
            const uint8_t low = uint8_t(z & 0x7f);
            z >>= 7;
            m_bytes.push_back(z ? uint8_t(low | 0x80) : low);
        } while (z);
    }
    // The next entry in the order pushed.
    void next(uint32_t& pos, int32_t& type)
    {
        type = m_bytes[m_at++];
        uint64_t z = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t b = m_bytes[m_at++];
            z |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                break;
        }
        const int64_t step = int64_t(z >> 1) ^ -int64_t(z & 1);
        m_lastOut = uint32_t(int64_t(m_lastOut) + step);
        pos = m_lastOut;
    }

private:
    std::vector<uint8_t> m_bytes;
    std::size_t m_at = 0;
    uint32_t m_lastIn = 0, m_lastOut = 0;
};
static_assert(CLibS::kFigTypeCount <= 256, "a figure type is held in a byte");

// Reads the file from its start into d. cam is the drawing's camera: a copy of it
// proves the camera record before the drawing's own camera takes it.
void readFrame(CFile& file, CDC* hdc, CCAM& cam, StoredDrawing& d)
{
    const CString path = file.GetFilePath();
    const int32_t n = readHeader(file, d, false);
    checkRoom(file, uint64_t(n) * kFigureLeast + CAMRECORD_SIZE + kLayerFixed + 4,
              "a count of " + std::to_string(n) + " figures");

    RecordVersion records(d.version);

    // The index is redundant with the figure entries; it must agree with them.
    CheckedIndex index(size_t(n), n > 0 ? file.GetRemaining() / uint64_t(n) : 0);
    std::string scratch;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t pos = readU32(file);
        readStrView(file, scratch);  // the name, which the figure's own record tells again
        const int32_t type = readI32(file);
        if (type < 0 || type >= CLibS::kFigTypeCount)
            refuse(path, "index entry " + std::to_string(i) + " has figure type " + std::to_string(type));
        index.push(pos, type);
    }

    readCamera(file, cam, d);

    d.figures.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint32_t pos = 0;
        int32_t type = 0;
        index.next(pos, type);
        const uint64_t at = file.GetPosition();
        if (at != pos)
            refuse(path, "figure " + std::to_string(i) + " starts at " + std::to_string(at) +
                             ", its index entry says " + std::to_string(pos));
        const int32_t code = readI32(file);
        if (code != type)
            refuse(path, "figure " + std::to_string(i) + " has type " + std::to_string(code) +
                             ", its index entry says " + std::to_string(type));
        // Room for every figure is reserved above, so the push cannot fail and lose it.
        d.take(CLibS::readFigure(code, file, hdc));
    }

    readLayers(file, d);
}

// The older layout (version 0 only): header, camera record, index of positions counted
// from the first figure entry and names, the figure entries, the layers.
void readFrame00(CFile& file, CDC* hdc, CCAM& cam, StoredDrawing& d)
{
    const CString path = file.GetFilePath();
    const int32_t n = readHeader(file, d, true);
    // An entry of the older index: u32 pos and the name (i32 length and its bytes).
    checkRoom(file, uint64_t(n) * (8 + 8) + CAMRECORD_SIZE + kLayerFixed + 4,
              "a count of " + std::to_string(n) + " figures");
    RecordVersion records(d.version);
    readCamera(file, cam, d);
    std::vector<uint32_t> pos(static_cast<size_t>(n));
    std::string scratch;
    for (int32_t i = 0; i < n; ++i) {
        pos[size_t(i)] = readU32(file);
        readStrView(file, scratch);
    }
    const uint64_t first = file.GetPosition();
    d.figures.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t at = file.GetPosition() - first;
        if (at != pos[size_t(i)])
            refuse(path, "figure " + std::to_string(i) + " starts at " + std::to_string(at) +
                             ", its index entry says " + std::to_string(pos[size_t(i)]));
        const int32_t code = readI32(file);
        if (code < 0 || code >= CLibS::kFigTypeCount)
            refuse(path, "figure " + std::to_string(i) + " has figure type " + std::to_string(code));
        // Room for every figure is reserved above, so the push cannot fail and lose it.
        d.take(CLibS::readFigure(code, file, hdc));
    }
    readLayers(file, d);
}

// readFrame with every failure as a file error: a record that asks for more than the
// memory can give is as unreadable as one that ends early.
using FrameReader = void (*)(CFile&, CDC*, CCAM&, StoredDrawing&);

StoredDrawing readStored(CFile& file, CDC* hdc, CCAM& cam, FrameReader read = &readFrame)
{
    StoredDrawing d;
    // The figures and their chains are made one after another on this thread.
    const CBlockPool::Hold pool;
    try {
        if (auto* memory = dynamic_cast<CMemFile*>(&file)) {
            read(*memory, hdc, cam, d);
        } else {
            // Through a window of the file's bytes, named like it: the records are read
            // from memory that knows the file's length, not through a system call per
            // count checked, and only a few megabytes of the file are held at once.
            // Index positions are 32-bit, so no drawing file is longer than that.
            CWindowFile window(file);
            if (window.GetLength() > UINT32_MAX)
                refuse(file.GetFilePath(), "longer than a drawing file can be");
            read(window, hdc, cam, d);
        }
    } catch (const CFileException&) {
        throw;
    } catch (const std::exception& e) {
        refuse(file.GetFilePath(), e.what());
    }
    return d;
}

}  // namespace

// ---- writing ---------------------------------------------------------------------------

namespace {

// The records of a save are built in memory a piece at a time; each piece goes to the
// file once it holds kPiece bytes. A save thus never holds the whole file in memory,
// and a drawing that filled the memory can still be saved.
constexpr std::size_t kPiece = std::size_t(1) << 20;

// The file being written: a piece in memory, and the bytes that went out before it.
// Without a file the full pieces are kept, in order, until writeKept hands them to the
// file where they belong; they are never copied into one buffer.
class PieceWriter {
public:
    // sent is where the first piece goes, counted from the start of the file's contents.
    PieceWriter(CFile* file, const CString& label, uint64_t sent = 0)
        : m_file(file), m_piece(std::vector<uint8_t>{}, label.c_str()), m_sent(sent)
    {
        m_piece.reserve(kRoom);
    }
    CMemFile& piece() { return m_piece; }
    // Where the next byte goes, counted from the start of the file's contents.
    uint64_t position() const { return m_sent + m_piece.GetPosition(); }
    // Sends the piece when it is full (all of it with force).
    void send(bool force = false)
    {
        const std::size_t n = m_piece.bytes().size();
        if (n == 0 || (!force && n < kPiece))
            return;
        if (m_file) {
            m_file->Write(m_piece.bytes().data(), UINT(n));
            // The disk writes this piece while the next is built.
            m_file->startWriteBack();
            m_piece.SetLength(0);
            m_piece.Seek(0, CFile::begin);
        } else {
            m_kept.push_back(m_piece.takeBytes());
            m_piece.reserve(kRoom);
        }
        m_sent += n;
    }
    // The kept pieces into file, in order; each is let go once written.
    void writeKept(CFile& file)
    {
        for (std::vector<uint8_t>& bytes : m_kept) {
            file.Write(bytes.data(), UINT(bytes.size()));
            file.startWriteBack();
            std::vector<uint8_t>().swap(bytes);
        }
        m_kept.clear();
    }

private:
    // A piece is sent once a record takes it past kPiece: the room above it spares the
    // regrowing for all records but the largest.
    static constexpr std::size_t kRoom = kPiece + kPiece / 4;

    CFile* m_file;
    CMemFile m_piece;
    uint64_t m_sent;
    std::vector<std::vector<uint8_t>> m_kept;
};

// Told the position and FIGTYPE of each figure entry as it is written.
using EntryWritten = std::function<void(size_t figure, uint32_t position, int32_t code)>;

void writeFigures(CDraw& d, CDC* hdc, PieceWriter& out, const EntryWritten& written, const CString& label);

// The index of a save into the room left for it at the file's start, built a piece
// at a time beside the figures: each full piece goes to its place in the room, and
// the figures' writing goes on where it was. So the save holds no list of positions.
class IndexWriter {
public:
    IndexWriter(CFile& file, uint64_t at, const CString& label)
        : m_file(file), m_piece(std::vector<uint8_t>{}, label.c_str()), m_at(at)
    {
        m_piece.reserve(kPiece + kPiece / 4);
    }
    CMemFile& piece() { return m_piece; }
    // Writes the piece into its place when it is full (all of it with force).
    void send(bool force = false)
    {
        const std::size_t n = m_piece.bytes().size();
        if (n == 0 || (!force && n < kPiece))
            return;
        const uint64_t back = m_file.GetPosition();
        m_file.Seek(int64_t(m_at), CFile::begin);
        m_file.Write(m_piece.bytes().data(), UINT(n));
        m_file.Seek(int64_t(back), CFile::begin);
        m_at += n;
        m_piece.SetLength(0);
        m_piece.Seek(0, CFile::begin);
    }

private:
    CFile& m_file;
    CMemFile m_piece;
    uint64_t m_at;
};

// The current layer, the layer count and the layers, which end the file.
void writeLayers(const CDraw& d, CFile& out)
{
    d.currlayer.savefile(out, true);
    writeI32(out, int32_t(d.veclayer.size()));
    for (const FLAYER& l : d.veclayer)
        l.savefile(out, true);
}

// Index positions are 32-bit: no drawing file is longer.
void checkLength(uint64_t length, const CString& label)
{
    if (length > UINT32_MAX)
        cannotSave(label, CFileException::generic, "the drawing is too large for the drawing file");
}

// The name of a figure's index entry.
const CString& indexName(const CFigure* f)
{
    static const CString none;
    return f ? f->extrasView().myinfo.name : none;
}

// The length of DOCHEADER and the index, which follows from the figures' names alone.
uint64_t headerLength(const CDraw& d)
{
    uint64_t n = kHeaderSize;
    for (const CFigure* f : d.fig)
        n += kIndexEntryFixed + uint64_t(indexName(f).GetLength());
    return n;
}

// The whole drawing file into file, from the position it is at. The header's length
// follows from the figures' names alone, so the camera, the figures and the layers are
// written after the room it takes, and the header, with the figures' positions, into
// that room a piece at a time as the figures are written: each byte is written once,
// and the save needs no memory that grows with the drawing. label names the target in
// error messages.
void writeFile(CDraw& d, CDC* hdc, CFile& file, const CString& label)
{
    if (d.version < 0 || d.version > kLastVersion)
        cannotSave(label, CFileException::generic, CString("unknown file version " + std::to_string(d.version)));
    RecordVersion records(d.version);
    registerFigureReaders();

    // Keeping the drawing is what the memory reserve is for.
    const CSpendMemoryReserve spend;
    const uint64_t start = file.GetPosition();
    try {
        const uint64_t room = headerLength(d);
        checkLength(room, label);
        // Named like the target: a record that refuses to be written names the user's file.
        IndexWriter index(file, start, label);
        writeI32(index.piece(), d.version);
        writeI32(index.piece(), int32_t(d.fig.size()));
        file.Seek(int64_t(start + room), CFile::begin);
        PieceWriter out(&file, label, room);
        d.cam.savefile(out.piece());
        writeFigures(d, hdc, out, [&](size_t i, uint32_t position, int32_t code) {
            CRecordWriter w(index.piece());
            w.u32(position);
            w.str(indexName(d.fig[i]));
            w.i32(code);
            w.send();
            index.send();
        }, label);
        writeLayers(d, out.piece());
        checkLength(out.position(), label);
        out.send(true);
        index.send(true);
        file.Seek(0, CFile::end);
    } catch (const CFileException&) {
        throw;
    } catch (const std::exception& e) {
        cannotSave(label, CFileException::generic, e.what());
    }
}

}  // namespace

namespace {

// The figure entries of the drawing (FIGTYPE and record each) into out, with the
// position of each entry in pos; label names the target in error messages.
// A figure's entry, its FIGTYPE code and its record, into piece.
void writeEntry(CFigure& f, int32_t code, CDC* hdc, CMemFile& piece)
{
    writeI32(piece, code);
    // A raster image writes its picture through the device context; its copies
    // are line figures with the image's tag and write the line's record.
    if (f.name == "CImage" && typeid(f) != typeid(CLine))
        f.savefile(hdc, piece);
    else
        f.savefile(piece);
}

void writeFigures(CDraw& d, CDC* hdc, PieceWriter& out, const EntryWritten& written, const CString& label)
{
    for (size_t i = 0; i < d.fig.size(); ++i) {
        CFigure* f = d.fig[i];
        const int32_t code = f ? CLibS::figtypeOf(*f) : -1;
        // A record without a reader could never be read back, and records carry
        // no length to pass over it: such a figure cannot be stored.
        if (code < 0 || !CLibS::reader(code))
            cannotSave(label, CFileException::generic,
                       "the drawing holds a figure of kind '" + (f ? CLibS::kindName(*f) : CString("figure")) +
                           "' that the drawing file cannot store");
        // Index positions are 32-bit.
        checkLength(out.position(), label);
        const uint32_t position = uint32_t(out.position());
        writeEntry(*f, code, hdc, out.piece());
        written(i, position, code);
        out.send();
    }
}

// The older layout, version 0, into file. The index, which comes before the figure
// entries, holds their positions, so the entries are built first, in pieces held in
// memory; the header, camera and index are built next, and only then is anything
// written: a record that fails leaves the file as it was. The pieces then go to the
// file as they are, after the index, without being copied into one buffer.
void writeFile00(CDraw& d, CDC* hdc, CFile& file, const CString& label)
{
    RecordVersion records(0);
    registerFigureReaders();
    const size_t n = d.fig.size();
    std::vector<uint32_t> pos(n);
    try {
        PieceWriter figures(nullptr, label);
        writeFigures(d, hdc, figures, [&pos](size_t i, uint32_t position, int32_t) { pos[i] = position; }, label);
        figures.send(true);
        // Header, camera record and index, and after the figures the layers.
        CMemFile head(std::vector<uint8_t>{}, label.c_str());
        CMemFile layers(std::vector<uint8_t>{}, label.c_str());
        writeI32(head, 0);
        writeI32(head, int32_t(n));
        d.cam.savefile(head);
        CRecordWriter index(head);
        for (size_t i = 0; i < n; ++i) {
            index.u32(pos[i]);
            index.str(indexName(d.fig[i]));
        }
        index.send();
        writeLayers(d, layers);
        checkLength(head.GetLength() + figures.position() + layers.GetLength(), label);
        file.Write(head.bytes().data(), UINT(head.bytes().size()));
        figures.writeKept(file);
        file.Write(layers.bytes().data(), UINT(layers.bytes().size()));
    } catch (const CFileException&) {
        throw;
    } catch (const std::exception& e) {
        cannotSave(label, CFileException::generic, e.what());
    }
}

}  // namespace

void CDraw::save00(CDC* hdc, CFile& file)
{
    writeFile00(*this, hdc, file, file.GetFilePath());
    file.Flush();
}

void CDraw::save(CDC* hdc, CFile& file)
{
    writeFile(*this, hdc, file, file.GetFilePath());
    file.Flush();
}

uint64_t CDraw::fileBytes(CDC* hdc, const std::vector<CFigure*>& figures)
{
    RecordVersion records(version);
    registerFigureReaders();
    CMemFile scratch(std::vector<uint8_t>{}, "");
    uint64_t n = 0;
    for (CFigure* f : figures) {
        if (!f)
            continue;
        scratch.SetLength(0);
        scratch.Seek(0, CFile::begin);
        writeEntry(*f, CLibS::figtypeOf(*f), hdc, scratch);
        n += kIndexEntryFixed + uint64_t(indexName(f).GetLength()) + scratch.GetLength();
    }
    return n;
}

uint64_t CDraw::fileBytes(CDC* hdc)
{
    CMemFile layers(std::vector<uint8_t>{}, "");
    writeLayers(*this, layers);
    return kHeaderSize + CAMRECORD_SIZE + fileBytes(hdc, fig) + layers.GetLength();
}

void CDraw::save(CDC* hdc, const CString& path)
{
    // The file takes the target's place only once it is complete and on the disk; a
    // failure (the file's or a record's) leaves the previous file as it was.
    CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::modeReplace);
    writeFile(*this, hdc, out, path);
    out.Close();
}

// ---- reading ---------------------------------------------------------------------------

namespace {

// A figure read from a file, at the end of the list, takes the next handle in the
// log, as every figure of an open or an import; an imported one with a bare "create"
// record (undo takes the last figure). An opened drawing is where its history starts:
// undo never takes away what the file held. The handle is the decimal text of the
// count, as "%d" writes it.
void logSettled(CDraw& draw, bool recorded)
{
    if (recorded)
        draw.undoList.push("create");
    draw.vhan.push_back(CString(std::to_string(draw.count)));
    ++draw.sfit;
    ++draw.count;
    draw.Bminus = true;
}

void settle(CDraw& draw, CFigure* f, bool recorded)
{
    f->setcorevecor();
    logSettled(draw, recorded);
}

// f joins the end of the list, then settles as above.
void takeIn(CDraw& draw, CFigure* f, bool recorded)
{
    draw.fig.push_back(f);
    draw.fit = int(draw.fig.size());
    settle(draw, f, recorded);
}

// The drawing takes over what was read: nothing can fail from here on, the previous
// drawing goes and the file's comes in.
void adopt(CDraw& draw, StoredDrawing& d)
{
    draw.Init();
    draw.candraw = false;
    draw.version = d.version;
    CMemFile camera(d.camera);
    draw.cam.openfile(camera);
    draw.cam.adoptRecordedFrame();
    // The list read becomes the drawing's (Init left it empty): a drawing of a million
    // figures never holds two lists of them at once.
    draw.fig = std::exchange(d.figures, {});
    // Each figure settles as above, all at once: their handles are a run of the
    // counter's numbers. The handle centre they all set is the last one's.
    const std::size_t n = draw.fig.size();
    if (draw.count >= 0 && n > 0 && uint64_t(n) <= uint64_t(INT32_MAX - draw.count)) {
        draw.vhan.appendNumbers(uint64_t(draw.count), n);
        draw.sfit += int(n);
        draw.count += int(n);
        draw.Bminus = true;
    } else {
        for (std::size_t i = 0; i < n; ++i)
            logSettled(draw, false);
    }
    if (!draw.fig.empty())
        draw.fig.back()->setcorevecor();
    draw.fit = int(draw.fig.size());
    // The current layer keeps its line type and colour, which the file does not hold.
    draw.currlayer.name = d.currlayer.name;
    draw.currlayer.handle = d.currlayer.handle;
    draw.currlayer.on = d.currlayer.on;
    draw.currlayer.clear = d.currlayer.clear;
    draw.currlayer.lock = d.currlayer.lock;
    draw.veclayer = std::move(d.layers);
    if (d.dimensions)
        draw.reassociateDimensions();
    draw.candraw = true;
}

}  // namespace

void CDraw::open(CDC* hdc, CFile& file)
{
    StoredDrawing d = readStored(file, hdc, cam);
    adopt(*this, d);
}

void CDraw::open00(CDC* hdc, CFile& file)
{
    StoredDrawing d = readStored(file, hdc, cam, &readFrame00);
    adopt(*this, d);
}

void CDraw::import(CDC* hdc, CFile& file)
{
    StoredDrawing d = readStored(file, hdc, cam);

    version = d.version;
    const std::size_t first = fig.size();
    // The import is one step: one undo takes every figure it brought.
    const std::size_t mark = undoList.size();
    for (CFigure*& owned : d.figures) {
        CFigure* f = std::exchange(owned, nullptr);
        std::string handle = std::to_string(count);
        f->setHandle(handle);
        takeIn(*this, f, true);
    }
    undoList.joinFrom(mark);
    // The current layer takes the file's name and keeps its own handle and flags.
    currlayer.name = d.currlayer.name;
    // The drawing's layers stay, so its own figures stay on listed layers; the
    // file's layers that the drawing lacks (by name) are added after them.
    for (const FLAYER& l : d.layers) {
        bool known = false;
        for (const FLAYER& have : veclayer)
            known = known || have.name == l.name;
        if (!known)
            veclayer.push_back(l);
    }
    // The file's dimensions follow the file's figures, as after an open.
    if (d.dimensions)
        reassociateDimensions(first);
    candraw = true;
}
