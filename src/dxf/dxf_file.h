// The ASCII DXF writers of the drawing: the nine tables of the export's TABLES
// section, and the HEADER/CLASSES and block-definition writers that stand beside it
// (complete, constant text, not called by the export). Group lines as in DxfWriter.h.
#pragma once

#include "figure/Records.h"

#include <vector>

class CCAM;
class CStdioFile;

// Tables of the TABLES section, each from its "TABLE" opening to its "ENDTAB".
// The viewport takes the camera origin and zoom and the global view's width.
void writedxf_table_vport(CStdioFile& init_dxf, CCAM& cam);
void writedxf_table_linetype(CStdioFile& init_dxf);
// One LAYER record per layer, in order, with its name and line type; the record
// handles are "C0", "C1", ... by position (see dxf_file.cpp).
void writedxf_table_layer(CStdioFile& init_dxf, std::vector<FLAYER>& veclayer);
void writedxf_table_style(CStdioFile& init_dxf);
void writedxf_table_view(CStdioFile& init_dxf);
void writedxf_table_ucs(CStdioFile& init_dxf);
void writedxf_table_appid(CStdioFile& init_dxf);
void writedxf_table_dim(CStdioFile& init_dxf);
void writedxf_table_block(CStdioFile& init_dxf);

// A HEADER section (249 variables, version "AC1024") followed by a CLASSES section.
void initdxf(CStdioFile& init_dxf);
// The BLOCK/ENDBLK pairs of "*Model_Space" and "*Paper_Space", without the BLOCKS
// section's own lines.
void writedxf_block_init(CStdioFile& init_dxf);
