// The grammar of the command language and its actions. A text is a sequence of
// commands, each a keyword followed by its points and numbers; a point is <x,y>,
// <x,y,z>, a polar d<a (degrees, along the work plane's axes) or @p (relative to the
// command's previous point); a number is an expression of numbers, pi and the four
// operators, all of one precedence and grouping to the right (8 - 4 - 2 is 6).
// Every command's action runs when the command is complete; then its points and
// values are dropped, so that nothing of one command reaches the next.
#include "script/tosk_tab.h"

#include "script/ToskHelp.h"
#include "script/tosk.h"

#include "document/Draw.h"

#include <climits>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr double kPi = 3.14159265358979;

// The parse ends at a token that fits no rule (code 1) or beyond the depth limit (2).
struct ParseStop {
    int code;
};

class ToskParser {
public:
    int run()
    {
        try {
            for (;;) {
                const int t = peek();
                if (t == 0)
                    return 0;
                command();
            }
        } catch (const ParseStop& stop) {
            toskerror(stop.code == 2 ? "memory exhausted" : "syntax error");
            return stop.code;
        }
    }

private:
    // ---- tokens --------------------------------------------------------------------
    int peek()
    {
        if (!m_hasLook) {
            m_look = tosklex();
            m_lookValue = m_look == NUMBER ? toskLastNumber() : 0.0f;
            m_hasLook = true;
        }
        return m_look;
    }
    void next() { m_hasLook = false; }
    void expect(int token)
    {
        if (peek() != token)
            throw ParseStop{1};
        next();
    }
    // One more pending entry of the command being read.
    void push(int n = 1)
    {
        m_depth += n;
        if (m_depth > kToskStackLimit)
            throw ParseStop{2};
    }

    static bool isOperator(int t) { return t == '*' || t == '/' || t == '-' || t == '+'; }
    bool exprStarts() { return peek() == NUMBER || peek() == 'p'; }
    bool pointStarts() { return peek() == '<' || peek() == '@' || exprStarts(); }

    // ---- expressions ----------------------------------------------------------------
    float primary()
    {
        const int t = peek();
        if (t == NUMBER) {
            const float v = m_lookValue;
            next();
            return v;
        }
        if (t == 'p') {
            next();
            const float v = float(kPi);
            vf.push_back(v);
            return v;
        }
        throw ParseStop{1};
    }
    static float apply(float a, int op, float b)
    {
        switch (op) {
        case '/':
            return a / b;
        case '*':
            return a * b;
        case '-':
            return a - b;
        default:
            return a + b;
        }
    }
    // expr: a chain of operands and operators, folded from the right.
    float expr()
    {
        std::vector<float> values{primary()};
        std::vector<int> ops;
        while (isOperator(peek())) {
            ops.push_back(peek());
            next();
            push(2);
            values.push_back(primary());
        }
        float r = values.back();
        for (std::size_t i = ops.size(); i-- > 0;)
            r = apply(values[i], ops[i], r);
        m_depth -= int(2 * ops.size());
        return r;
    }

    // ---- points ---------------------------------------------------------------------
    // A point after its "@" marks; polar is set when its distance has been read already.
    CVector point(std::optional<float> polarDistance = std::nullopt)
    {
        int relative = 0;
        if (!polarDistance) {
            while (peek() == '@') {
                next();
                push();
                ++relative;
            }
        }
        CVector p;
        if (polarDistance) {
            p = polar(*polarDistance);
        } else if (peek() == '<') {
            next();
            const float x = expr();
            expect(',');
            const float y = expr();
            float z = 0;
            if (peek() == ',') {
                next();
                z = expr();
            }
            expect('>');
            p = CVector(x, y, z, 1);
        } else {
            p = polar(expr());
        }
        record(p);
        for (int i = 0; i < relative; ++i) {
            if (pvec.size() >= 2)
                pvec.back() = pvec.back() + pvec[pvec.size() - 2];
            setCurrent(pvec.back());
        }
        m_depth -= relative;
        return pvec.back();
    }
    // d<a: the distance has been read, the angle (degrees) follows the "<".
    CVector polar(float d)
    {
        expect('<');
        const float a = expr();
        return polarc(d, double(a) * kPi / 180, false);
    }
    void record(const CVector& p)
    {
        pvec.push_back(p);
        setCurrent(p);
    }
    static void setCurrent(const CVector& p)
    {
        if (toskTarget.drawing)
            toskTarget.drawing->setcurrPoint(p);
    }
    // A point, or a number when no "<" follows it: for the forms that take either.
    std::optional<float> pointOrNumber()
    {
        if (peek() == '<' || peek() == '@') {
            point();
            return std::nullopt;
        }
        const float e = expr();
        if (peek() == '<') {
            point(e);
            return std::nullopt;
        }
        return e;
    }
    // point points: the first point and then at least one more.
    void pointList()
    {
        point();
        do {
            point();
            push();
        } while (pointStarts());
    }

    // ---- commands -------------------------------------------------------------------
    // Drawing-object arguments taken as integers: truncated toward zero, held in range.
    static int toInt(float f)
    {
        if (!(f > float(INT_MIN)))
            return f != f ? 0 : INT_MIN;
        if (!(f < float(INT_MAX)))
            return INT_MAX;
        return int(f);
    }
    static short axis(float f) { return short(toInt(f)); }

    // "[" numbers "]": the values go to fvec in order.
    void knots()
    {
        expect('[');
        do {
            fvec.push_back(expr());
            push();
        } while (exprStarts());
        expect(']');
    }
    // The help forms: "help" alone, or followed by a keyword that has a text of its
    // own; any other keyword after "help" starts the next command.
    void help()
    {
        const std::vector<const char*>& texts = toskHelpTexts(peek());
        if (!texts.empty())
            next();
        for (const char* line : texts.empty() ? toskGeneralHelp() : texts)
            out += line;
    }
    // The rotate and scale forms: a centre point and two numbers, or two numbers.
    // True for the second form, which has no centre: the figures' own serves.
    bool centreAndTwo(std::vector<float>& v)
    {
        const std::optional<float> first = pointOrNumber();
        if (first)
            v.push_back(*first);
        v.push_back(expr());
        if (!first)
            v.push_back(expr());
        return first.has_value();
    }
    void arc(std::vector<float>& v, CDraw* d)
    {
        point();
        const std::optional<float> second = pointOrNumber();
        if (second) {
            // centre, radius, start and end angles (degrees)
            v = {*second, expr(), expr()};
            if (positiveRadius(v[0], "arc"))
                act(v, [&] { madeArc(d->AddArc(pvec[0], v[0], v[1], v[2])); });
            return;
        }
        if (!pointStarts()) {
            act(v, [&] { madeArc(d->AddArc(pvec[0], pvec[1])); });
            return;
        }
        const std::optional<float> third = pointOrNumber();
        if (third) {
            // centre, start point and the sweep in degrees, as the verb's help tells
            // the user (counterclockwise when positive)
            v = {*third};
            if (sweepWithinTurn(v[0]))
                act(v, [&] { madeArc(d->AddArc(pvec[0], pvec[1], float(double(v[0]) * std::numbers::pi / 180.0))); });
        } else {
            act(v, [&] { madeArc(d->AddArc(pvec[0], pvec[1], pvec[2])); });
        }
    }

    // An arc form whose input makes no arc added nothing: the user hears why.
    static void madeArc(bool made)
    {
        if (!made)
            out += "These values make no arc (a zero radius or sweep, equal points or points on one line): "
                   "nothing was drawn.\r\n";
    }

    // A sweep of more than a full turn, either way, draws nothing: the user hears why.
    // A sweep that is not a number goes on to the finite-number check.
    bool sweepWithinTurn(float degrees)
    {
        if (!(std::fabs(degrees) > 360.0f))
            return true;
        out += "The sweep must lie within a full turn (-360 to 360 degrees): the arc was not drawn.\r\n";
        return false;
    }

    // A radius of zero or below draws nothing: the user hears why. NaN fails too.
    bool positiveRadius(float r, const char* figure)
    {
        if (r > 0)
            return true;
        out += CString("The radius must be positive: the ") + figure + " was not drawn.\r\n";
        return false;
    }

    // A copy command that would have made too many figures made none: the user hears why.
    static void madeOrRefused(bool made)
    {
        if (!made)
            out += CString(CDraw::tooManyFiguresMessage()) + "\r\n";
    }

    // Runs a complete command's action on the drawing, unless a value is not a finite
    // number (a number beyond the single-precision range): the drawing stays as it was.
    template <typename F>
    void act(const std::vector<float>& v, F&& action)
    {
        if (!toskTarget.drawing)
            return;
        bool finite = true;
        for (float f : v)
            finite = finite && std::isfinite(f);
        for (const CVector& p : pvec)
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        if (!finite) {
            out += "A number is too large: the command was not run.\r\n";
            return;
        }
        // A command that runs out of memory leaves the drawing as it was before it.
        toskTarget.drawing->whole(action);
    }

    void command()
    {
        const int keyword = peek();
        next();
        m_depth = 2;
        CDraw* d = toskTarget.drawing;
        // Each command is one step of the undo history, whatever it makes or changes.
        const CUndoStep step(d);
        bool repaint = true;
        std::vector<float> v;  // the numeric arguments in text order
        auto numbers = [&](int n) {
            for (int i = 0; i < n; ++i)
                v.push_back(expr());
        };
        switch (keyword) {
        case TK_DELETE:
            numbers(1);
            act(v, [&] { d->deleteFigure(toInt(v[0])); });
            break;
        case TK_LINE:
            pointList();
            act(v, [&] { d->AddLine(pvec); });
            break;
        case TK_RECT:
            point();
            point();
            act(v, [&] { d->AddRectangle(pvec[0], pvec[1]); });
            break;
        case TK_CIRCLE:
            point();
            numbers(1);
            if (positiveRadius(v[0], "circle"))
                act(v, [&] { d->AddCircle(pvec[0], v[0]); });
            else
                repaint = false;
            break;
        case TK_QLINE:
            pointList();
            out += "I am drawing a qline\r\n";
            repaint = false;
            break;
        case TK_ELLIPSE:
            point();
            numbers(1);
            out += "I am drawing an ellipse\r\n";
            repaint = false;
            break;
        case TK_ARC:
            arc(v, d);
            break;
        case TK_SPLINE:
            pointList();
            act(v, [&] { d->AddSpline(pvec, true, nullptr); });
            break;
        case TK_SPLINE2:
            pointList();
            knots();
            act(fvec, [&] { d->AddSpline2(pvec, fvec, false, nullptr); });
            break;
        case TK_MOVE:
            point();
            act(v, [&] { d->Move(nullptr, pvec[0]); });
            break;
        case TK_MOVETO:
            point();
            act(v, [&] { d->MoveTo(nullptr, pvec[0]); });
            break;
        case TK_MOVENODE:
            point();
            numbers(1);
            act(v, [&] { d->Move(nullptr, toInt(v[0]), pvec[0]); });
            break;
        case TK_MOVENODETO:
            point();
            numbers(1);
            act(v, [&] { d->MoveTo(nullptr, toInt(v[0]), pvec[0]); });
            break;
        case TK_ROTATE:
        case TK_SCALE: {
            // Degrees or a factor, then the axis; about the given centre or the figures' own.
            const bool turn = keyword == TK_ROTATE;
            const bool ownCentre = centreAndTwo(v);
            act(v, [&] {
                if (ownCentre)
                    turn ? d->rotate(v[0], axis(v[1])) : d->scale(v[0], axis(v[1]));
                else
                    turn ? d->rotate(v[0], axis(v[1]), pvec[0]) : d->scale(v[0], axis(v[1]), pvec[0]);
            });
            break;
        }
        case TK_SCALE2:
            // The selection itself, by one factor on every axis about its centre, as
            // the verb's help tells.
            numbers(1);
            act(v, [&] { d->scale(v[0], 0); });
            break;
        case TK_OFFSET:
            numbers(1);
            act(v, [&] { d->Offset(v[0]); });
            break;
        case TK_BREAKCURVE:
            numbers(2);
            act(v, [&] { d->AddBreak(v[0], v[1]); });
            break;
        case TK_ANGCOPY:
        case TK_POLARCOPY: {
            point();
            numbers(4);
            const bool align = keyword == TK_POLARCOPY;
            act(v, [&] {
                madeOrRefused(d->copyRSparam2(nullptr, v[0], toInt(v[1]), toInt(v[2]), toInt(v[3]), align, pvec[0]));
            });
            break;
        }
        case TK_ARRAYCOPY:
            numbers(6);
            // A direction of more than one place at no distance would put its copies on
            // top of the figures they copy.
            if ((toInt(v[0]) > 1 && v[1] == 0) || (toInt(v[2]) > 1 && v[3] == 0) || (toInt(v[4]) > 1 && v[5] == 0)) {
                out += "The offset is zero: no copies were made on top of the figures.\r\n";
                break;
            }
            act(v, [&] {
                madeOrRefused(d->pastearray(nullptr, true, toInt(v[0]), toInt(v[2]), v[1], v[3], toInt(v[4]), v[5]));
            });
            break;
        case TK_LOOKAT:
            point();
            point();
            repaint = false;
            break;
        case TK_ROTATECAM:
        case TK_SWIVEL: {
            numbers(2);
            const bool swivel = keyword == TK_SWIVEL;
            act(v, [&] { d->rotatecam(toInt(v[0]), v[1], swivel); });
            break;
        }
        case TK_MOVECAM:
            point();
            act(v, [&] { d->translatecam(pvec[0]); });
            break;
        case TK_ZOOM:
            numbers(1);
            act(v, [&] { d->setzoomrat(v[0], nullptr); });
            break;
        case TK_HELP:
            help();
            repaint = false;
            break;
        default:
            throw ParseStop{1};
        }
        if (repaint && toskTarget.drawing && toskTarget.repaint)
            toskTarget.repaint();
        pvec.clear();
        vf.clear();
        if (keyword == TK_SPLINE2)
            fvec.clear();
    }

    int m_look = 0;
    float m_lookValue = 0;
    bool m_hasLook = false;
    int m_depth = 0;
};

}  // namespace

int toskparse()
{
    ToskParser parser;
    return parser.run();
}

void toskerror(const char* message)
{
    out += message;
}
