// The interpreter's runs as the console and the view make them: the echo, the
// messages, the prompt and the "Parser" message; and its stack machine of value
// objects.
#include "ScriptFixture.h"

#include "figure/Observer.h"
#include "figures/Line.h"
#include "platform/StdioFile.h"
#include "script/Parser.h"
#include "script/Verb.h"

#include <QTemporaryDir>

#include <fstream>
#include <memory>

using namespace script;

namespace {

// A host on the fixture's drawing that counts what the interpreter asks of the view.
struct CountingHost : CParserHost {
    // The drawing is borrowed, not owned, so a host is only good for as long as the drawing it was
    // built on.
    explicit CountingHost(CDraw* d) : d(d) {}
    CDraw* drawing() override { return d; }
    void setChange() override { ++changes; }
    void repaint() override { ++repaints; }
    CDraw* d;
    int changes = 0;
    int repaints = 0;
};

// Records every "Parser" message with copies of its two texts.
struct ParserWatcher : CObserver {
    // data[0] is read as the input text and data[1] as the output text. A message with null data
    // is recorded by name alone, so inputs and outputs can be shorter than messages.
    void SendNotify(CString message, void** data) override
    {
        messages.push_back(message.c_str());
        if (data) {
            inputs.push_back(static_cast<CString*>(data[0])->c_str());
            outputs.push_back(static_cast<CString*>(data[1])->c_str());
        }
    }
    std::vector<std::string> messages, inputs, outputs;
};

// The parser, console and watcher live for the whole test, while each SetUp gives the parser a new
// host. A loop that calls SetUp again therefore gets zeroed host counters but has to clear the
// watcher itself.
class InterpreterTest : public ScriptTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the host is built on its drawing.
        ScriptTest::SetUp();
        auto h = std::make_unique<CountingHost>(draw.get());
        // The parser takes ownership of the host below, so the plain pointer is kept beforehand to
        // read the counters later.
        host = h.get();
        parser.setHost(std::move(h));
        // SetUp also runs inside the loops on the same parser; the check keeps the watcher from
        // being registered again.
        if (parser.observers.empty())
            parser.RegisterInterest(&watcher);
    }
    // Runs text as the console does; the output and the input afterwards.
    std::pair<std::string, std::string> fromConsole(const std::string& text, const std::string& output = "")
    {
        // execute rewrites both strings in place, so it works on local copies. The pair returns
        // the output first and the input second.
        CString input(text), out(output);
        parser.execute(input, out, &console);
        return {out.c_str(), input.c_str()};
    }

    CParser parser;
    CountingHost* host = nullptr;
    CParseConsole console;
    ParserWatcher watcher;
};

TEST_F(InterpreterTest, ConsoleRunsEchoTheCommandAndItsMessages)
{
    const std::string lineHelp = " Display a multiline object \r\n\r\n"
                                 " line point point [point...]  \r\n\r\n"
                                 " example 1: Draw a multiline from (0,0) to (150,0) then (500,0) \r\n\r\n"
                                 " line <0,0> <150,150> <500,0>  \r\n\r\n";
    struct Case {
        std::string text;
        std::string output;
        int figures;
    };
    // The output is the echoed text and a line break, followed, if there are messages, by the
    // messages and one more line break. The empty text thus gives a lone "\r\n", and "help line"
    // ends in three breaks: two from the help text and one that closes the run.
    const std::vector<Case> cases = {
        {"line <0,0> <1,1>", "line <0,0> <1,1>\r\n", 1},
        {"help line", "help line\r\n" + lineHelp + "\r\n", 0},
        {"hello", "hello\r\nsyntax error at 'hello': a command name such as line, circle, arc\r\n", 0},
        {"line <0,0> <1,1> hello", "line <0,0> <1,1> hello\r\nsyntax error at 'hello': a command name such as line, circle, arc\r\n", 1},
        {"", "\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        TearDown();
        SetUp();
        watcher.messages.clear();
        watcher.inputs.clear();
        watcher.outputs.clear();
        // Set before the run, so that finding it empty afterwards shows that the run cleared it.
        console.com = "Command: ";
        const auto [output, input] = fromConsole(c.text);
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(input, "Command: ");
        EXPECT_EQ(int(draw->fig.size()), c.figures);
        // The drawing is marked changed once per run, even when the text is empty, wrong or only
        // asks for help.
        EXPECT_EQ(host->changes, 1);
        // The console's prompt is taken: it shows what the run hands back.
        EXPECT_EQ(console.com, "");
        EXPECT_EQ(parser.getInput(), "Command: ");
        EXPECT_EQ(parser.getOutput(), c.output.c_str());
        // Stops here on a mismatch, since the next lines index the first recorded texts.
        ASSERT_EQ(watcher.messages, std::vector<std::string>{"Parser"});
        // The observer already sees the prompt in place of the command, and the complete output:
        // it is told after the run has finished.
        EXPECT_EQ(watcher.inputs[0], "Command: ");
        EXPECT_EQ(watcher.outputs[0], c.output);
    }
}

TEST_F(InterpreterTest, ThePromptItselfRunsNothingAndStillTellsTheObservers)
{
    // Input equal to the prompt is not treated as a command: the output passed in comes back
    // without an echo, and the drawing is not marked.
    const auto [output, input] = fromConsole("Command: ", "Command Cancelled");
    EXPECT_EQ(output, "Command Cancelled");
    EXPECT_EQ(input, "Command: ");
    EXPECT_EQ(host->changes, 0);
    EXPECT_EQ(console.com, "Command: ");
    EXPECT_EQ(watcher.messages, std::vector<std::string>{"Parser"});
    EXPECT_EQ(watcher.outputs, std::vector<std::string>{"Command Cancelled"});
}

TEST_F(InterpreterTest, ARunWithoutConsoleMarksTheDrawingAndTellsNobody)
{
    // Starts from false so that the check below shows the run itself switched it on.
    draw->candraw = false;
    CString input = "end command";
    CString output;
    parser.execute(input, output, nullptr);
    EXPECT_EQ(output, "end command\r\nsyntax error at 'end': a command name such as line, circle, arc\r\n");
    EXPECT_EQ(input, "Command: ");
    EXPECT_TRUE(draw->candraw);
    EXPECT_EQ(host->changes, 1);
    // The watcher is registered with this parser, so its silence comes from the null console.
    EXPECT_TRUE(watcher.messages.empty());

    // Without a host nothing is drawn, and the run still answers.
    CParser alone;
    input = "line <0,0> <1,1>";
    output = "";
    alone.execute(input, output, nullptr);
    EXPECT_EQ(output, "line <0,0> <1,1>\r\n");
    EXPECT_TRUE(draw->fig.empty());
}

TEST_F(InterpreterTest, ACommandRepaintsTheViewOnlyWhenItChangesSomething)
{
    // Both runs share one host and its counter adds up, so the zero is checked before the second
    // run.
    fromConsole("help");
    EXPECT_EQ(host->repaints, 0);
    fromConsole("line <0,0> <1,1> zoom 2 lookat <0,0> <1,1>");
    // One repaint each for line and zoom, none for lookat.
    EXPECT_EQ(host->repaints, 2);
}

TEST_F(InterpreterTest, AFileRunsAllItsLinesAndKeepsTheLastRunsMessages)
{
    fromConsole("hello");  // leaves "syntax error" in the run's messages
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = (dir.path() + "/commands.txt").toStdString();
    {
        // Binary mode keeps the mixed "\r\n" and "\n" endings as written, and the inner block
        // closes the stream, so the whole text is on disk before it is read.
        std::ofstream f(path, std::ios::binary);
        f << "line <0,0> <1,1>\r\nrect <2,2> <3,3>\n\ncircle <0,0> 5\nqline <0,0> <1,1>\n";
    }
    CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
    CString output;
    parser.executeFile(file, output);
    // The line, the rectangle and the circle; the blank line does no harm and qline only prints.
    EXPECT_EQ(draw->fig.size(), 3u);
    // The file's lines are not echoed. Its messages are appended directly to those left by the
    // "hello" run, hence "arcI", and one line break closes the whole.
    EXPECT_EQ(output, "syntax error at 'hello': a command name such as line, circle, arcI am drawing a qline\r\n\r\n");
    // The file run tells nobody.
    EXPECT_EQ(watcher.messages.size(), 1u);
}

// ---- the stack machine --------------------------------------------------------------------

TEST(ValueObjectTest, WhichObjectsAreLegal)
{
    struct Case {
        std::string text;
        bool legal;
        float value;
    };
    // Leading blanks, a sign and trailing letters are accepted. A written zero is not: it gets the
    // same marker value as text without a number.
    for (const Case& c : std::vector<Case>{{"2.5", true, 2.5f},
                                           {"  -3", true, -3},
                                           {"+4x", true, 4},
                                           {"0", false, CParserFloat::kMarker},
                                           {"abc", false, CParserFloat::kMarker},
                                           {"", false, CParserFloat::kMarker}}) {
        SCOPED_TRACE(c.text);
        const CParserFloat f{CString(c.text)};
        EXPECT_EQ(f.isLegal(), c.legal);
        EXPECT_EQ(f.value, c.value);
        EXPECT_EQ(f.getType(), CParserObject::FLOAT);
    }
    const CParserVar var{CString("x")};
    EXPECT_FALSE(var.isLegal());
    EXPECT_EQ(var.getType(), CParserObject::VAR);
    // The text alone does not make a chamfer: the base verb stays illegal and hands out no verb.
    const CParserVerb verb{CString("chamfer")};
    EXPECT_FALSE(verb.isLegal());
    EXPECT_EQ(verb.getVerb('A'), nullptr);

    // A chamfer's verb makes a new chamfer.
    const CChamfer chamfer{CString("c")};
    EXPECT_TRUE(chamfer.isLegal());
    // The caller takes ownership of the verb that getVerb returns.
    std::unique_ptr<CParserVerb> made(chamfer.getVerb('A'));
    ASSERT_NE(dynamic_cast<CChamfer*>(made.get()), nullptr);
    EXPECT_EQ(made->value, CParserVerb::CHAMFER);

    CParser parser;
    EXPECT_EQ(parser.tokenize("chamfer"), nullptr);
    // Zero yields no object, matching its illegal value above.
    EXPECT_EQ(parser.tokenize("0"), nullptr);
    CParserObject* number = parser.tokenize("1.5");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getType(), CParserObject::FLOAT);
    EXPECT_EQ(static_cast<CParserFloat*>(number)->value, 1.5f);

    CParserFloat a{CString("1")}, b{CString("2")}, c{CString("3")};
    CMultVar group(&a, &b);
    EXPECT_EQ(group.getType(), CParserObject::MULTVAR);
    // The group holds the very pointers it was given, in order, and add appends at the end.
    EXPECT_EQ(group.getVector(), (std::vector<CParserObject*>{&a, &b}));
    group.add(&c);
    EXPECT_EQ(group.getVector(), (std::vector<CParserObject*>{&a, &b, &c}));
}

TEST(ValueObjectTest, TheStackFoldsIntoVerbs)
{
    // Objects by letter: v a verb, x y z variables, n a number, g a group of x and y.
    struct Objects {
        CVerb v{CString("v")};
        CChamfer w{CString("w")};
        CParserVar x{CString("x")}, y{CString("y")}, z{CString("z")};
        CParserFloat n{CString("7")};
        CMultVar g{&x, &y};
        CParserObject* of(char c)
        {
            switch (c) {
            case 'v': return &v;
            case 'w': return &w;
            case 'x': return &x;
            case 'y': return &y;
            case 'z': return &z;
            case 'n': return &n;
            default: return &g;
            }
        }
    };
    struct Case {
        std::string stack;    // bottom first
        std::string actions;  // actionList afterwards
        std::string left;     // stk afterwards, bottom first ('m' a new group)
        std::string verbArgs; // the arguments of v afterwards ('m' a new group)
        std::string group;    // the elements of the group left on top, if any
    };
    // In "vxy" the two variables end up in one new group, which becomes v's argument. "zg" makes a
    // new group with z in front, while "gz" appends z to g itself, so g stays on the stack. In
    // "xn" the number leaves the stack and x remains. "nv" runs v without arguments, since n lies
    // beneath it. "wv" lists v first because the top of the stack is taken first.
    const std::vector<Case> cases = {
        {"vn", "v", "", "n", ""},
        {"xn", "", "x", "", ""},
        {"vxy", "v", "", "m", "xy"},
        {"zg", "", "m", "", "zxy"},
        {"gz", "", "g", "", "xyz"},
        {"vg", "v", "", "g", ""},
        {"nv", "v", "n", "", ""},
        {"n", "", "n", "", ""},
        {"wv", "vw", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stack: \"" + c.stack + "\"");
        // Fresh objects for each case, because Execute changes them: verbs gain arguments and g
        // can grow. They are declared before the parser, so they outlive its pointers to them.
        Objects o;
        CParser parser;
        CLine line;
        parser.figure = &line;
        for (char ch : c.stack)
            parser.stk.push_back(o.of(ch));
        parser.Execute();
        auto name = [&](CParserObject* p) {
            for (char ch : std::string("vwxyzng"))
                if (o.of(ch) == p)
                    return ch;
            // An address that matches none of the known objects must be a group that Execute made.
            return 'm';
        };
        auto names = [&](const std::vector<CParserObject*>& list) {
            std::string s;
            for (CParserObject* p : list)
                s += name(p);
            return s;
        };
        EXPECT_EQ(names(parser.actionList), c.actions);
        EXPECT_EQ(names(parser.stk), c.left);
        EXPECT_EQ(names(o.v.args), c.verbArgs);
        if (!c.group.empty()) {
            // "zg" and "gz" leave their group on the stack; "vxy" empties the stack, so its group
            // is found as v's last argument.
            CParserObject* g = !parser.stk.empty() ? parser.stk.back() : o.v.args.back();
            ASSERT_EQ(g->getType(), CParserObject::MULTVAR);
            EXPECT_EQ(names(static_cast<CMultVar*>(g)->getVector()), c.group);
        }
        // Every verb that ran was handed the interpreter's figure.
        for (CParserObject* p : parser.actionList)
            EXPECT_EQ(dynamic_cast<CVerb*>(p)->figure, &line);
    }
}

}  // namespace
