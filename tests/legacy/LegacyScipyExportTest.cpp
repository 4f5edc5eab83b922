// The knot insertion, refinement, repeated-insertion point and interpolation of the
// older knot routines, written out for an independent check: check_knots_scipy.py
// compares every case with scipy.interpolate (insert, BSpline, make_interp_spline).
// The cases go to $ZAR_LEGACY_OUT/knots.json (set by ctest), else to the temporary
// folder.
#include "legacy/LegacyKnots.h"

#include "figure/FigureFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using LegacyScipyExportTest = FigureTest;

// Seventeen significant digits bring a double back unchanged when the text is read, so the checker
// works on the very knots used here: 1.0 / 3 is written as 0.33333333333333331. An empty vector
// gives [].
std::string list(const std::vector<double>& v)
{
    std::ostringstream s;
    s.precision(17);
    s << '[';
    for (std::size_t i = 0; i < v.size(); ++i)
        s << (i ? ", " : "") << v[i];
    s << ']';
    return s.str();
}

// Writes the first count points as [x, y, z] triples and leaves the weight out. The count is
// separate from the vector's size because callers pass the number of points a routine should have
// produced; it must not exceed p.size().
std::string points(const std::vector<CVector>& p, std::size_t count)
{
    std::ostringstream s;
    s.precision(17);
    s << '[';
    for (std::size_t i = 0; i < count; ++i)
        s << (i ? ", " : "") << '[' << p[i].x << ", " << p[i].y << ", " << p[i].z << ']';
    s << ']';
    return s.str();
}

// A JSON object of named fields, written in order.
struct Object {
    // The text grows in s and never holds the closing brace, so fields can still be added after a
    // call to str(). At least one field is needed, since the opening brace comes with the first.
    std::ostringstream s;
    bool first = true;
    // The value goes in as it stands, so it must already be JSON, such as the result of list() or
    // points(). Returning the object lets a whole case be built in one chained expression.
    Object& field(const char* name, const std::string& value)
    {
        s << (first ? "{" : ", ") << '"' << name << "\": " << value;
        first = false;
        return *this;
    }
    // Integers such as the degree also come here by conversion, and print without a decimal point:
    // 3 is written as 3.
    Object& field(const char* name, double value)
    {
        std::ostringstream v;
        v.precision(17);
        v << value;
        return field(name, v.str());
    }
    std::string str() const { return s.str() + "}"; }
};

// Joins items that are already JSON, one to a line so that cases are easy to find in the file. No
// items gives [].
std::string array(const std::vector<std::string>& items)
{
    std::string s = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        s += (i ? ",\n  " : "\n  ") + items[i];
    return s + "]";
}

TEST_F(LegacyScipyExportTest, WritesCasesForAnIndependentCheck)
{
    const char* dir = std::getenv("ZAR_LEGACY_OUT");
    // A variable that is set but empty counts as unset; otherwise the path would be empty.
    const fs::path out = dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "zar_legacy_knots";
    fs::create_directories(out);

    // A curve of degree p needs points + p + 1 knots: the cubic has 6 points and 10 knots, the
    // quadratic 5 points and 8 knots. Changing one list means changing the other.
    const std::vector<CVector> cubic = {P(0, 0, 0), P(1, 2.5, 0.5), P(2.2, -1, 0), P(3.5, 2, -1.5), P(4.4, 0.3, 0.25),
                                        P(5.1, 1.7, 0)};
    const std::vector<double> cubicKnots = {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
    const std::vector<CVector> quad = {P(0, 1), P(1, 3), P(2.5, -0.5, 1), P(3, 2), P(4.5, 0.5)};
    const std::vector<double> quadKnots = {0, 0, 0, 0.25, 0.6, 1, 1, 1};

    // Knot insertion with control points: inside a span, up to full multiplicity, at
    // an existing knot.
    struct Insert {
        // The pointers refer to the shared curves above, which stay constant; the loop copies them
        // before each call. h is the number of times t is inserted.
        int p;
        const std::vector<CVector>* pts;
        const std::vector<double>* knots;
        double t;
        int h;
    };
    // No case takes a knot beyond multiplicity p. For example 1/3 is in the cubic's knots once,
    // and h = 2 brings it to 3.
    const Insert inserts[] = {{3, &cubic, &cubicKnots, 0.5, 1},   {3, &cubic, &cubicKnots, 0.5, 3},
                              {3, &cubic, &cubicKnots, 1.0 / 3, 2}, {3, &cubic, &cubicKnots, 0.1, 2},
                              {2, &quad, &quadKnots, 0.25, 1},    {2, &quad, &quadKnots, 0.8, 2}};
    std::vector<std::string> ins, insU;
    for (const Insert& c : inserts) {
        std::vector<double> U = *c.knots;
        std::vector<CVector> Pv = *c.pts;
        // The routines take the index of the last point, not the count. It is read before the call
        // because insertknot changes Pv in place.
        const int n = int(Pv.size()) - 1;
        ASSERT_TRUE(legacy::insertknot(c.t, c.h, c.p, U, Pv, n));
        ins.push_back(Object()
                          .field("p", c.p)
                          .field("t", c.t)
                          .field("h", c.h)
                          .field("U", list(*c.knots))
                          .field("P", points(*c.pts, c.pts->size()))
                          .field("U2", list(U))
                          .field("P2", points(Pv, std::size_t(n + c.h) + 1))
                          .str());
        // The knots-only routine starts again from the original knots, as U already holds the
        // inserted ones. It is given no points, so this case has no P2.
        std::vector<double> K = *c.knots;
        legacy::insertknotU(c.t, c.h, c.p, K, n);
        insU.push_back(Object()
                           .field("p", c.p)
                           .field("t", c.t)
                           .field("h", c.h)
                           .field("U", list(*c.knots))
                           .field("P", points(*c.pts, c.pts->size()))
                           .field("U2", list(K))
                           .str());
    }

    // Refinement to a finer knot vector.
    std::vector<std::string> oslo;
    {
        // T must hold every knot of the curve at least as often as the curve does. Writing 1.0 / 3
        // and 2.0 / 3 as the same expressions as in cubicKnots makes them equal to the last bit.
        const std::vector<double> T = {0, 0, 0, 0, 0.2, 1.0 / 3, 0.5, 0.5, 2.0 / 3, 0.8, 1, 1, 1, 1};
        std::vector<CVector> Pv = cubic;
        // The last two arguments are the last point indices before and after: 14 knots less degree
        // 3 less 1 leave 10 points, so 9. Pv goes in with the old points and comes back with the
        // new ones.
        ASSERT_TRUE(legacy::Oslo(3, cubicKnots, T, Pv, 5, 9));
        oslo.push_back(Object()
                           .field("p", 3)
                           .field("U", list(cubicKnots))
                           .field("P", points(cubic, cubic.size()))
                           .field("U2", list(T))
                           .field("P2", points(Pv, 10))
                           .str());
        const std::vector<double> Tq = {0, 0, 0, 0.1, 0.25, 0.25, 0.6, 0.9, 1, 1, 1};
        std::vector<CVector> Q = quad;
        // Here 11 knots less 2 less 1 leave 8 points, so the last index is 7.
        ASSERT_TRUE(legacy::Oslo(2, quadKnots, Tq, Q, 4, 7));
        oslo.push_back(Object()
                           .field("p", 2)
                           .field("U", list(quadKnots))
                           .field("P", points(quad, quad.size()))
                           .field("U2", list(Tq))
                           .field("P2", points(Q, 8))
                           .str());
    }

    // Interpolation at chord-like parameters on averaged knots, cubic and quadratic.
    std::vector<std::string> interp;
    {
        const std::vector<CVector> data = {P(0, 0, 1), P(1, 2), P(2.5, 2.2, -1), P(4, 0.5), P(5, -1, 0.5), P(7, 0),
                                           P(8, 1.5, 2)};
        const std::vector<double> x = {0, 0.12, 0.3, 0.45, 0.62, 0.85, 1};
        const int n = int(data.size()) - 1;
        // The same data and parameters serve both degrees; only the knots averaged from them
        // differ.
        for (int p : {3, 2}) {
            std::vector<double> U;
            legacy::Knot_deBoor(n, p, x, U);
            // INT_curveI gets the parameters behind p leading zeros, so x[i] stands at T[p + i].
            // The file gets the plain x instead.
            std::vector<double> T(std::size_t(p), 0.0);
            T.insert(T.end(), x.begin(), x.end());
            std::vector<CVector> Pv;
            ASSERT_TRUE(legacy::INT_curveI(data, n, p, U, T, Pv));
            interp.push_back(Object()
                                 .field("p", p)
                                 .field("U", list(U))
                                 .field("x", list(x))
                                 .field("points", points(data, data.size()))
                                 .field("P", points(Pv, data.size()))
                                 .str());
        }
    }

    // Points by repeated insertion, strictly inside spans.
    std::vector<std::string> boor;
    // None of these values is a knot of either curve, and together they reach every span of both:
    // 0.5 and 0.61 share the cubic's middle span but lie on either side of the quadratic's knot
    // 0.6.
    for (double t : {0.05, 0.2, 0.5, 0.61, 0.9, 0.999}) {
        const CVector c = legacy::insert_Boor(t, 3, cubicKnots, cubic, 5);
        boor.push_back(Object()
                           .field("p", 3)
                           .field("t", t)
                           .field("U", list(cubicKnots))
                           .field("P", points(cubic, cubic.size()))
                           .field("point", points({c}, 1))
                           .str());
        const CVector q = legacy::insert_Boor(t, 2, quadKnots, quad, 4);
        boor.push_back(Object()
                           .field("p", 2)
                           .field("t", t)
                           .field("U", list(quadKnots))
                           .field("P", points(quad, quad.size()))
                           .field("point", points({q}, 1))
                           .str());
    }

    // The top-level keys are the names of the routines, so the checker can pick its comparison by
    // key. A failed ASSERT above leaves the test before this point, and no new file is written.
    std::ofstream f(out / "knots.json");
    f << "{\"insertknot\": " << array(ins) << ",\n\"insertknotU\": " << array(insU) << ",\n\"Oslo\": " << array(oslo)
      << ",\n\"INT_curveI\": " << array(interp) << ",\n\"insert_Boor\": " << array(boor) << "}\n";
    // A file that could not be opened also fails here, because the stream keeps its error state
    // through the output.
    ASSERT_TRUE(f.good());
}

}  // namespace
