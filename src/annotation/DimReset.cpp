// CDim and CDimL: the reset of a dimension for a new placement, and the pass over a
// stored dimension entry (its figure type, then its record).
#include "annotation/Dim.h"
#include "annotation/DimL.h"

#include "platform/File.h"

#include <string>

namespace {

constexpr int32_t kDimType = 8;   // FIGTYPE of CDim
constexpr int32_t kDimLType = 10; // FIGTYPE of CDimL

// Reads the entry's FIGTYPE: a type other than want means the entry is not this
// kind's, and its record cannot be passed over as one.
void expectType(CFile& file, int32_t want)
{
    const int32_t type = readI32(file);
    if (type != want)
        throw CFileException(CFileException::invalidFile, file.GetFilePath(),
                             "Invalid file '" + file.GetFilePath() + "': a dimension entry of figure type " +
                                 CString(std::to_string(type).c_str()));
}

// Passes over an entry of the dimension class D, FIGTYPE type: the type, then a record
// read into a scratch figure. The position after it.
template <class D>
int64_t passOver(CFile& file, int32_t type, CDC* hdc)
{
    expectType(file, type);
    D passed(file, hdc);
    return int64_t(file.GetPosition());
}

}  // namespace

void CDim::initL()
{
    pline.initL();
    v1line.initL();
    v2line.initL();
    text.initL();
    state = false;
}

int64_t CDim::ReadFike(CFile& file)
{
    return passOver<CDim>(file, kDimType, getDC());
}

void CDimL::initL()
{
    pline.initL();
    pl1.initL();
    pl2.initL();
    v1line.initL();
    v2line.initL();
    text2.initL();
    state = false;
}

int64_t CDimL::ReadFike(CFile& file)
{
    return passOver<CDimL>(file, kDimLType, getDC());
}
