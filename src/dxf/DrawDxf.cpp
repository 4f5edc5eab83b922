// CDraw::saveDXF: the drawing as an ASCII DXF file of two sections, the tables
// (viewport, line types, layers, text style, views, UCS, applications, dimension
// style, block records) and the entities each figure writes, then the end marker.
#include "document/Draw.h"
#include "dxf/DxfLines.h"
#include "dxf/dxf_file.h"

using namespace dxf::lines;

void CDraw::saveDXF(CDC* hdc, CStdioFile& file)
{
    (void)hdc;
    // The section frame's code lines carry no leading blanks.
    bare(file, "0");
    bare(file, "SECTION");
    bare(file, "2");
    bare(file, "TABLES");
    writedxf_table_vport(file, cam);
    writedxf_table_linetype(file);
    writedxf_table_layer(file, veclayer);
    writedxf_table_style(file);
    writedxf_table_view(file);
    writedxf_table_ucs(file);
    writedxf_table_appid(file);
    writedxf_table_dim(file);
    writedxf_table_block(file);
    bare(file, "0");
    bare(file, "ENDSEC");
    bare(file, "0");
    bare(file, "SECTION");
    bare(file, "2");
    bare(file, "ENTITIES");
    // Figure-list order, every layer alike; fit never exceeds the list, but a
    // shorter list must not be read past its end.
    for (int i = 0; i < fit && i < int(fig.size()); ++i)
        if (CFigure* f = fig[size_t(i)])
            f->savefiledxf(file);
    bare(file, "0");
    bare(file, "ENDSEC");
    bare(file, "0");
    bare(file, "EOF");
}
