// An entities-only DXF file for the independent reader's checks: a header naming DXF 2000
// (the version the LWPOLYLINE and SPLINE entities belong to), then each figure's entity.
#pragma once

#include "figure/Figure.h"
#include "figures/DxfWriter.h"
#include "platform/StdioFile.h"

#include <cstdio>
#include <initializer_list>
#include <string>

inline void writeEntitiesDxf(const std::string& path, std::initializer_list<CFigure*> figures)
{
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    dxf::group(f, 0, "SECTION");
    dxf::group(f, 2, "HEADER");
    dxf::group(f, 9, "$ACADVER");
    dxf::group(f, 1, "AC1015");
    dxf::group(f, 0, "ENDSEC");
    dxf::group(f, 0, "SECTION");
    dxf::group(f, 2, "ENTITIES");
    for (CFigure* fig : figures)
        fig->savefiledxf(f);
    dxf::group(f, 0, "ENDSEC");
    dxf::group(f, 0, "EOF");
    f.Close();
}

// The whole text of the file at path; empty when it cannot be read.
inline std::string readWholeFile(const std::string& path)
{
    std::string text;
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (!in)
        return text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
        text.append(buf, n);
    std::fclose(in);
    return text;
}
