// The entities of a written DXF file as an independent reader sees them: each entity's
// type and its groups in the file's order, read from the ENTITIES section.
#pragma once

#include "geometry/Vector.h"
#include "support/EntitiesDxf.h"

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// One entity of a DXF file: its type and its groups in the file's order.
struct Entity {
    std::string type;
    std::vector<std::pair<int, std::string>> groups;
    double real(int code, int nth = 0) const
    {
        for (const auto& [c, v] : groups)
            if (c == code && nth-- == 0)
                return std::stod(v);
        return NAN;
    }
    std::string text(int code) const
    {
        for (const auto& [c, v] : groups)
            if (c == code)
                return v;
        return {};
    }
    CVector point(int code, int nth = 0) const { return CVector(real(code, nth), real(code + 10, nth), 0, 1); }
    bool isText() const { return type == "TEXT" || type == "MTEXT"; }
    // Every point of code (10: the vertices of a polyline, the control points of a
    // spline), then for a line its end (11).
    std::vector<CVector> points() const
    {
        std::vector<CVector> out;
        for (int nth = 0; !std::isnan(real(10, nth)); ++nth)
            out.push_back(point(10, nth));
        if (type == "LINE")
            out.push_back(point(11));
        return out;
    }
};

// The entities of types in the file's order.
inline std::vector<Entity> ofType(const std::vector<Entity>& all, const std::string& type)
{
    std::vector<Entity> out;
    for (const Entity& e : all)
        if (e.type == type)
            out.push_back(e);
    return out;
}

// The entities of the ENTITIES section of a DXF file.
inline std::vector<Entity> readEntities(const std::string& path)
{
    std::istringstream in(readWholeFile(path));
    std::vector<Entity> out;
    bool inside = false;
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        const int c = std::stoi(code);
        if (c == 2 && value == "ENTITIES") {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        if (c == 0) {
            if (value == "ENDSEC")
                break;
            out.push_back({value, {}});
        } else if (!out.empty()) {
            out.back().groups.emplace_back(c, value);
        }
    }
    return out;
}
