// The ASCII DXF writers of the drawing: the HEADER and CLASSES sections, the nine
// tables of the TABLES section, the block definitions and the objects. Group lines
// as in DxfWriter.h.
#pragma once

#include "figure/Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CAABB;
class CCAM;
class CStdioFile;

// The extents of what an export writes: the smallest box about every figure's box.
struct DxfExtents {
    bool valid = false;
    double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
    // Grows the extents by b; an empty box or one not of finite numbers adds nothing.
    void add(const CAABB& b);
};

// Tables of the TABLES section, each from its "TABLE" opening to its "ENDTAB".
// The viewport takes the camera origin and zoom and the global view's width.
void writedxf_table_vport(CStdioFile& init_dxf, CCAM& cam);
void writedxf_table_linetype(CStdioFile& init_dxf);
// The same with a record for each line type the layers name that the fixed records
// do not hold (by name, whatever its case), so that every layer names one of the table.
void writedxf_table_linetype(CStdioFile& init_dxf, const std::vector<FLAYER>& layers);
// One LAYER record per layer, in order, with its name, colour index (7 when it has
// none; negative when the layer is hidden) and line type ("CONTINUOUS" when it has
// none or the table does not hold it); the record handles are writedxf_layer_handle
// of the position.
void writedxf_table_layer(CStdioFile& init_dxf, std::vector<FLAYER>& veclayer);
// The handle of the LAYER record at index of the layer list: "C0", "C1", ...
std::string writedxf_layer_handle(std::size_t index);
// One record of the STYLE table: a style of the drawing, or a font face a text names
// (its own font file, no fixed height, width 1).
struct DxfStyleRecord {
    std::string name, handle, font;
    double height = 0, widthFactor = 1;
};
// The "Standard" style, then the records in their order.
void writedxf_table_style(CStdioFile& init_dxf, const std::vector<DxfStyleRecord>& styles = {});
void writedxf_table_view(CStdioFile& init_dxf);
void writedxf_table_ucs(CStdioFile& init_dxf);
void writedxf_table_appid(CStdioFile& init_dxf);
void writedxf_table_dim(CStdioFile& init_dxf);
void writedxf_table_block(CStdioFile& init_dxf);

// The records of the export's OBJECTS section, without the section's own lines: the
// root dictionary "C" and the empty group dictionary "D" it names.
void writedxf_objects(CStdioFile& init_dxf);

// A HEADER section (249 variables, version "AC1024") followed by a CLASSES section.
// $HANDSEED is "BA", above every fixed handle of the tables, blocks and objects;
// $CLAYER is "0".
void initdxf(CStdioFile& init_dxf);
// The same with $HANDSEED the given handle and $CLAYER the given layer name: the
// export names the handle after its last entity and the drawing's current layer,
// one its LAYER table holds.
// With extents, $EXTMIN/$EXTMAX are the drawing's extents and $LIMMIN/$LIMMAX their
// x and y; without (an empty drawing), the format's values for no extents and an A3
// sheet of limits. The paper-space limits are always the A3 sheet, (0, 0) to (420, 297).
// units is $INSUNITS (4 millimetres, 1 inches).
void initdxf(CStdioFile& init_dxf, std::uint64_t handseed, const std::string& currentLayer = "0",
             const DxfExtents* extents = nullptr, int units = 4);
// The BLOCK/ENDBLK pairs of "*Model_Space" and "*Paper_Space", without the BLOCKS
// section's own lines (handles "20", "21", "7A", "7B").
void writedxf_block_init(CStdioFile& init_dxf);
