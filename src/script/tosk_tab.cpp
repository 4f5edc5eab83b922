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

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979;

// The parse ends at a token that fits no rule (code 1) or beyond the depth limit (2);
// what names what the command expected where it stopped.
struct ParseStop {
    int code;
    const char* what = nullptr;
};

constexpr const char* kCommandName = "a command name such as line, circle, arc";
constexpr const char* kPoint = "a point such as <0,0> (or a distance and an angle: 5<30)";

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
            toskerror(stop.code == 2 ? "memory exhausted" : syntaxError(stop.what).c_str());
            return stop.code;
        }
    }

private:
    // ---- tokens --------------------------------------------------------------------
    int peek()
    {
        if (!m_hasLook) {
            m_look = tosklex();
            m_lookValue = m_look == NUMBER ? toskLastNumber() : 0.0;
            m_lookStart = toskTokenStart();
            m_lookEnd = toskTokenEnd();
            m_hasLook = true;
        }
        return m_look;
    }
    void next()
    {
        peek();
        m_consumed = m_lookEnd;
        m_hasLook = false;
    }
    [[noreturn]] void fail(const char* what) { throw ParseStop{1, what}; }
    void expect(int token, const char* what)
    {
        if (peek() != token)
            fail(what);
        next();
    }

    // ---- where a command went wrong ------------------------------------------------
    // An argument of the command begins at the next token; want tells what it must be.
    void beginArg(const char* want)
    {
        m_want = want;
        m_prevArg = m_arg;
        m_arg = (peek(), m_lookStart);
    }
    // "syntax error at 'circel': a command name such as line, circle, arc", or at the
    // end of the text "syntax error after '<0,0>': a radius"; in a text of several
    // lines (a pasted block, a file) the line too: "syntax error in line 3 at ...".
    std::string syntaxError(const char* what)
    {
        const std::string& text = toskInput();
        const bool atEnd = peek() == 0;
        std::size_t from = m_lookStart, to = m_lookEnd;
        if (atEnd) {
            from = m_consumed > m_arg ? m_arg : m_prevArg;
            to = m_consumed;
        } else if (std::isalpha(static_cast<unsigned char>(text[from]))) {
            // A misspelt word reads as single letters: the whole word is quoted.
            to = from;
            while (to < text.size() && (std::isalnum(static_cast<unsigned char>(text[to])) || text[to] == '_'))
                ++to;
        }
        std::string quoted = text.substr(from, to > from ? to - from : 0);
        while (!quoted.empty() && (quoted.back() == ' ' || quoted.back() == '\r' || quoted.back() == '\n'))
            quoted.pop_back();
        std::string message = "syntax error";
        if (text.find('\n') != std::string::npos) {
            const auto before = text.begin() + std::ptrdiff_t(std::min(from, text.size()));
            const auto line = std::count(text.begin(), before, '\n');
            message += " in line " + std::to_string(line + 1);
        }
        if (!quoted.empty())
            message += (atEnd ? " after '" : " at '") + quoted + "'";
        else if (atEnd)
            message += " at the end";
        if (what)
            message += std::string(": ") + what;
        return message;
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
    double primary()
    {
        const int t = peek();
        if (t == NUMBER) {
            const double v = m_lookValue;
            next();
            return v;
        }
        if (t == 'p') {
            next();
            const double v = kPi;
            vf.push_back(v);
            return v;
        }
        fail(m_number ? m_number : m_want);
    }
    static double apply(double a, int op, double b)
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
    double expr()
    {
        std::vector<double> values{primary()};
        std::vector<int> ops;
        while (isOperator(peek())) {
            ops.push_back(peek());
            next();
            push(2);
            values.push_back(primary());
        }
        double r = values.back();
        for (std::size_t i = ops.size(); i-- > 0;)
            r = apply(values[i], ops[i], r);
        m_depth -= int(2 * ops.size());
        return r;
    }

    // ---- points ---------------------------------------------------------------------
    // A point after its "@" marks; polar is set when its distance has been read already.
    CVector point(std::optional<double> polarDistance = std::nullopt)
    {
        int relative = 0;
        if (!polarDistance) {
            while (peek() == '@') {
                next();
                push();
                ++relative;
            }
        }
        // Nothing of a point here: the argument is missing.
        if (!polarDistance && !relative && !pointStarts())
            fail(m_want);
        CVector p;
        if (polarDistance) {
            p = polar(*polarDistance);
        } else if (peek() == '<') {
            next();
            const double x = coordinate("the x of the point, a number");
            expect(',', "',' and the y of the point, as in <0,0>");
            const double y = coordinate("the y of the point, a number");
            double z = 0;
            if (peek() == ',') {
                next();
                z = coordinate("the z of the point, a number");
            }
            expect('>', "'>' closing the point, as in <0,0>");
            p = CVector(x, y, z, 1);
        } else {
            p = polar(coordinate(kPoint));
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
    // One number of a point; the argument's own description stays for what follows.
    double coordinate(const char* what)
    {
        const char* outer = std::exchange(m_number, what);
        const double v = expr();
        m_number = outer;
        return v;
    }
    // d<a: the distance has been read, the angle (degrees) follows the "<".
    CVector polar(double d)
    {
        expect('<', kPoint);
        const double a = coordinate("the angle of the point in degrees, a number");
        return polarc(d, a * kPi / 180, false);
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
    std::optional<double> pointOrNumber()
    {
        if (peek() == '<' || peek() == '@') {
            point();
            return std::nullopt;
        }
        const double e = expr();
        if (peek() == '<') {
            point(e);
            return std::nullopt;
        }
        return e;
    }
    // point points: the first point and then at least one more.
    void pointList()
    {
        beginArg("the first point, such as <0,0>");
        point();
        do {
            beginArg("another point, such as <10,0>");
            point();
            push();
        } while (pointStarts());
    }
    // The next argument, a point or a number, and what it is to the command.
    void pointArg(const char* want)
    {
        beginArg(want);
        point();
    }
    double numberArg(const char* want)
    {
        beginArg(want);
        return expr();
    }

    // ---- commands -------------------------------------------------------------------
    // Drawing-object arguments taken as integers: truncated toward zero, held in range.
    static int toInt(double f)
    {
        if (!(f > double(INT_MIN)))
            return f != f ? 0 : INT_MIN;
        if (!(f < double(INT_MAX)))
            return INT_MAX;
        return int(f);
    }
    static short axis(double f) { return short(toInt(f)); }

    // "[" numbers "]": the values go to fvec in order.
    void knots()
    {
        beginArg("the knots in brackets, such as [0 0 1 1]");
        expect('[', m_want);
        do {
            fvec.push_back(coordinate("a knot, a number"));
            push();
        } while (exprStarts());
        expect(']', "another knot or ']' closing the knots");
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
    bool centreAndTwo(std::vector<double>& v, const char* amount)
    {
        beginArg("a centre point such as <0,0>, or the amount");
        const std::optional<double> first = pointOrNumber();
        if (first)
            v.push_back(*first);
        v.push_back(numberArg(first ? "the axis, a number" : amount));
        if (!first)
            v.push_back(numberArg("the axis, a number"));
        return first.has_value();
    }
    void arc(std::vector<double>& v, CDraw* d)
    {
        pointArg("the centre or first point of the arc, such as <0,0>");
        beginArg("a radius, or the arc's next point such as <10,0>");
        const std::optional<double> second = pointOrNumber();
        if (second) {
            // centre, radius, start and end angles (degrees)
            v = {*second};
            v.push_back(numberArg("the start angle in degrees"));
            v.push_back(numberArg("the end angle in degrees"));
            if (positiveRadius(v[0], "arc"))
                act(v, [&] { madeArc(d->AddArc(pvec[0], v[0], v[1], v[2])); });
            return;
        }
        if (!pointStarts()) {
            act(v, [&] { madeArc(d->AddArc(pvec[0], pvec[1])); });
            return;
        }
        beginArg("the sweep in degrees, or the arc's last point");
        const std::optional<double> third = pointOrNumber();
        if (third) {
            // centre, start point and the sweep in degrees, as the verb's help tells
            // the user (counterclockwise when positive)
            v = {*third};
            if (sweepWithinTurn(v[0]))
                act(v, [&] { madeArc(d->AddArc(pvec[0], pvec[1], float(v[0] * std::numbers::pi / 180.0))); });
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
    bool sweepWithinTurn(double degrees)
    {
        if (!(std::fabs(degrees) > 360.0))
            return true;
        out += "The sweep must lie within a full turn (-360 to 360 degrees): the arc was not drawn.\r\n";
        return false;
    }

    // A radius of zero or below draws nothing: the user hears why. NaN fails too.
    bool positiveRadius(double r, const char* figure)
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

    // A copy command copies the selection: without one it copies nothing, and says so.
    static bool selectionToCopy(const CDraw* d, int keyword)
    {
        if (!d || !d->vs.empty())
            return true;
        out += CString(toskKeyword(keyword)) + " copies the selection, and nothing is selected: select the figures "
                                               "to copy first.\r\n";
        return false;
    }

    // A number the figures can take: finite and within the single-precision range that
    // the views and exports draw with; the drawing holds it as the double it is.
    static bool usable(double f) { return std::isfinite(f) && std::fabs(f) <= double(FLT_MAX); }

    // Runs a complete command's action on the drawing, unless a value is not a usable
    // number (one beyond the single-precision range): the drawing stays as it was.
    template <typename F>
    void act(const std::vector<double>& v, F&& action)
    {
        if (!toskTarget.drawing)
            return;
        bool finite = true;
        for (double f : v)
            finite = finite && usable(f);
        for (const CVector& p : pvec)
            finite = finite && usable(p.x) && usable(p.y) && usable(p.z);
        if (!finite) {
            out += "A number is too large: the command was not run.\r\n";
            return;
        }
        // A command that runs out of memory leaves the drawing as it was before it.
        toskTarget.drawing->whole(action);
    }

    // Whether a token starts a command of the language.
    static bool isCommand(int token)
    {
        return token >= TK_DELETE && token < TK_MODEL && token != TK_TEXT && token != TK_UNUSED && token != NUMBER &&
               token != OTHER;
    }

    void command()
    {
        const int keyword = peek();
        if (!isCommand(keyword))
            fail(kCommandName);
        beginArg(kCommandName);
        next();
        m_depth = 2;
        CDraw* d = toskTarget.drawing;
        // Each command is one step of the undo history, whatever it makes or changes.
        const CUndoStep step(d);
        bool repaint = true;
        std::vector<double> v;  // the numeric arguments in text order
        auto numbers = [&](std::initializer_list<const char*> wants) {
            for (const char* want : wants)
                v.push_back(numberArg(want));
        };
        switch (keyword) {
        case TK_DELETE:
            numbers({"the number of the figure to delete"});
            act(v, [&] { d->deleteFigure(toInt(v[0])); });
            break;
        case TK_LINE:
            pointList();
            act(v, [&] { d->AddLine(pvec); });
            break;
        case TK_RECT:
            pointArg("a corner such as <0,0>");
            pointArg("the opposite corner, such as <10,10>");
            act(v, [&] { d->AddRectangle(pvec[0], pvec[1]); });
            break;
        case TK_CIRCLE:
            pointArg("a centre point such as <0,0>");
            numbers({"a radius"});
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
            pointArg("a centre point such as <0,0>");
            numbers({"a radius"});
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
            act(fvec, [&] { d->AddSpline2(pvec, std::vector<float>(fvec.begin(), fvec.end()), false, nullptr); });
            break;
        case TK_MOVE:
            pointArg("the displacement, a point such as <10,0>");
            act(v, [&] { d->Move(nullptr, pvec[0]); });
            break;
        case TK_MOVETO:
            pointArg("the point to move to, such as <10,0>");
            act(v, [&] { d->MoveTo(nullptr, pvec[0]); });
            break;
        case TK_MOVENODE:
            pointArg("the displacement, a point such as <10,0>");
            numbers({"the number of the node"});
            act(v, [&] { d->Move(nullptr, toInt(v[0]), pvec[0]); });
            break;
        case TK_MOVENODETO:
            pointArg("the point to move the node to, such as <10,0>");
            numbers({"the number of the node"});
            act(v, [&] { d->MoveTo(nullptr, toInt(v[0]), pvec[0]); });
            break;
        case TK_ROTATE:
        case TK_SCALE: {
            // Degrees or a factor, then the axis; about the given centre or the figures' own.
            const bool turn = keyword == TK_ROTATE;
            const bool ownCentre = centreAndTwo(v, turn ? "the angle in degrees" : "the scale factor");
            act(v, [&] {
                if (ownCentre)
                    turn ? d->rotate(float(v[0]), axis(v[1])) : d->scale(float(v[0]), axis(v[1]));
                else
                    turn ? d->rotate(float(v[0]), axis(v[1]), pvec[0]) : d->scale(float(v[0]), axis(v[1]), pvec[0]);
            });
            break;
        }
        case TK_SCALE2:
            // The selection itself, by one factor on every axis about its centre, as
            // the verb's help tells.
            numbers({"the scale factor"});
            act(v, [&] { d->scale(float(v[0]), 0); });
            break;
        case TK_OFFSET:
            numbers({"the offset distance"});
            act(v, [&] { d->Offset(float(v[0])); });
            break;
        case TK_BREAKCURVE:
            numbers({"the first distance along the curve", "the second distance along the curve"});
            act(v, [&] { d->AddBreak(float(v[0]), float(v[1])); });
            break;
        case TK_ANGCOPY:
        case TK_POLARCOPY: {
            pointArg("the centre of the copies, such as <0,0>");
            numbers({"the angle between the copies in degrees", "the number of copies", "the number of levels",
                     "the distance between the levels"});
            const bool align = keyword == TK_POLARCOPY;
            if (selectionToCopy(d, keyword))
                act(v, [&] {
                    madeOrRefused(
                        d->copyRSparam2(nullptr, v[0], toInt(v[1]), toInt(v[2]), toInt(v[3]), align, pvec[0]));
                });
            break;
        }
        case TK_ARRAYCOPY:
            numbers({"the number of rows", "the row spacing", "the number of columns", "the column spacing",
                     "the number of levels", "the level spacing"});
            // A direction of more than one place at no distance would put its copies on
            // top of the figures they copy.
            if ((toInt(v[0]) > 1 && v[1] == 0) || (toInt(v[2]) > 1 && v[3] == 0) || (toInt(v[4]) > 1 && v[5] == 0)) {
                out += "The offset is zero: no copies were made on top of the figures.\r\n";
                break;
            }
            if (selectionToCopy(d, keyword))
                act(v, [&] {
                    madeOrRefused(
                        d->pastearray(nullptr, true, toInt(v[0]), toInt(v[2]), v[1], v[3], toInt(v[4]), v[5]));
                });
            break;
        case TK_LOOKAT:
            pointArg("the camera's point, such as <0,0,100>");
            pointArg("the point it looks at, such as <0,0>");
            repaint = false;
            break;
        case TK_ROTATECAM:
        case TK_SWIVEL: {
            numbers({"the axis, a number", "the angle in degrees"});
            const bool swivel = keyword == TK_SWIVEL;
            act(v, [&] { d->rotatecam(toInt(v[0]), float(v[1]), swivel); });
            break;
        }
        case TK_MOVECAM:
            pointArg("the displacement of the camera, a point such as <10,0>");
            act(v, [&] { d->translatecam(pvec[0]); });
            break;
        case TK_ZOOM:
            numbers({"a zoom ratio (a number)"});
            act(v, [&] { d->setzoomrat(v[0], nullptr); });
            break;
        case TK_HELP:
            help();
            repaint = false;
            break;
        default:
            fail(kCommandName);
        }
        if (repaint && toskTarget.drawing && toskTarget.repaint)
            toskTarget.repaint();
        pvec.clear();
        vf.clear();
        if (keyword == TK_SPLINE2)
            fvec.clear();
    }

    int m_look = 0;
    double m_lookValue = 0;
    bool m_hasLook = false;
    int m_depth = 0;
    std::size_t m_lookStart = 0, m_lookEnd = 0;  // the looked-at token's place in the input
    std::size_t m_consumed = 0;                  // the end of the last token taken
    std::size_t m_arg = 0, m_prevArg = 0;        // where the current and the previous argument began
    const char* m_want = kCommandName;           // what the current argument must be
    const char* m_number = nullptr;              // what the number being read is, inside an argument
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
