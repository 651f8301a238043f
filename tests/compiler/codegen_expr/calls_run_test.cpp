// Programs whose calls, built-in functions, word elements and for loops once gave wrong values:
// each is compiled and run on the test machine, and its printed output is compared.
#include "run_program.h"

namespace {

using namespace quendel_test;

struct Printed {
    const char* name;
    const char* source;
    const char* output;
};

void expect_prints(const Printed& c, uint64_t budget = 20'000'000) {
    Ran r = run(c.source, {}, budget);
    EXPECT_EQ(r.text(), c.output) << c.name << "\n" << c.source;
}

TEST(CallsRun, ACallInsideAnExpressionKeepsTheValuesAlreadyComputed) {
    const Printed cases[] = {
        {"scratch byte of the product", "var r = 0\nvar a = 4\nfn f(x)\nreturn x + 1\nend\nr = (a + 1) * f(2)\nprint r\n",
         "15\n"},
        {"left operand of a sum", "var a = 10\nfn double(x)\nreturn x * 2\nend\nprint a + double(3)\n", "16\n"},
        {"both sides call", "fn f(x)\nreturn x + 1\nend\nprint f(1) * 10 + f(4)\n", "25\n"},
        {"16-bit comparison around a call", "var w: word = 300\nfn f(x)\nreturn x\nend\nprint w > f(7) + 250\n", "1\n"},
        {"word result inside a word sum",
         "var w: word = 1000\nfn g(x: word): word\nreturn x * 100\nend\nvar s: word = w - g(3) + g(2)\nprint s\n", "900\n"},
        {"print items around a call", "var a = 7\nfn f(x)\nreturn x + 1\nend\nprint a, \" \", f(a), \" \", a * f(1)\n",
         "7 8 14\n"},
    };
    for (const Printed& c : cases) expect_prints(c);
}

TEST(CallsRun, NestedAndRecursiveCallsKeepTheirParameters) {
    const Printed cases[] = {
        {"nested call of one fn", "fn f(a, b)\nreturn a * b\nend\nprint f(2, f(3, 4))\n", "24\n"},
        {"nested call in the first argument", "fn f(a, b)\nreturn a - b\nend\nprint f(f(9, 2), 3)\n", "4\n"},
        {"three levels", "fn f(a, b)\nreturn a + b\nend\nprint f(1, f(2, f(3, 4)))\n", "10\n"},
        {"factorial", "fn fact(n)\nif n < 2 then\nreturn 1\nend\nreturn n * fact(n - 1)\nend\nprint fact(5)\n", "120\n"},
        {"parameter read after the recursive call",
         "fn s(n)\nif n == 0 then\nreturn 0\nend\nreturn s(n - 1) + n\nend\nprint s(10)\n", "55\n"},
        {"mutual recursion",
         "fn ev(n)\nif n == 0 then\nreturn 1\nend\nreturn od(n - 1)\nend\n"
         "fn od(n)\nif n == 0 then\nreturn 0\nend\nreturn ev(n - 1)\nend\nprint ev(9), od(9), ev(10)\n",
         "011\n"},
        {"word parameters and result",
         "fn fib(n: word): word\nif n < 2 then\nreturn n\nend\nreturn fib(n - 1) + fib(n - 2)\nend\nprint fib(15)\n",
         "610\n"},
        {"recursion inside a for loop over a parameter",
         "var total = 0\nsub walk(d, k)\nfor k = 1 to d + 1\ntotal = total + 1\nif d > 0 then\nwalk(d - 1, 0)\nend\nnext\n"
         "end\nwalk(2, 0)\nprint total\n",
         "15\n"},
        {"a later argument reads the parameter that the first one replaces",
         "fn r(n, k)\nif n == 0 then\nreturn k\nend\nreturn r(n - 1, n + k)\nend\nprint r(3, 0)\n", "6\n"},
        {"arguments exchanged in the recursive call",
         "fn f(a, b)\nif a == 0 then\nreturn b\nend\nreturn f(b - 1, a)\nend\nprint f(3, 7)\n", "4\n"},
        {"a word parameter read by the byte argument after it",
         "fn h(p: word, q): word\nif q == 0 then\nreturn p\nend\nreturn h(p / 2, q - 1 + (p and 1))\nend\n"
         "print h(12, 2)\n",
         "3\n"},
        {"a sub called as a statement inside a recursive fn",
         "var c = 0\nsub bump(x)\nc = c + x\nend\nfn f(n)\nif n == 0 then\nreturn 0\nend\nbump(n)\nreturn f(n - 1) + n\nend\n"
         "print f(4), \" \", c\n",
         "10 10\n"},
    };
    for (const Printed& c : cases) expect_prints(c);
}

// f(1 + (1 + ... (ten) ... + f(...))) nested `levels` deep: each call keeps on the 6502 stack
// the ten bytes of every sum around it, so at the deepest of n calls the stack holds
// 10 * (0 + 1 + ... + (n - 1)) bytes and the return address.
std::string nested_calls(int levels) {
    if (levels == 0) return "1";
    std::string open, close;
    for (int i = 0; i < 10; ++i) open += "1 + (", close += ")";
    return "f(" + open + nested_calls(levels - 1) + close + ")";
}

TEST(CallsRun, NestedCallsFitTheStackOrAreAnError) {
    const std::string fn = "fn f(x)\nreturn x + 1\nend\n";
    expect_prints({"six levels (152 bytes)", (fn + "print " + nested_calls(6) + "\n").c_str(), "67\n"});
    EXPECT_EQ(errors_of(fn + "var r = 0\nr = " + nested_calls(7) + "\n"),
              std::vector<std::string>{"line 5: calls nested too deeply: the values they keep take 212 bytes of the "
                                       "6502 stack, more than the 160 a program can use; split the statement"});
    // What the called fn keeps for its own calls counts too: six levels of a fn whose body keeps
    // ten bytes around its call of g take 152 + 10 + 2 bytes.
    std::string sums = "g(x)";
    for (int i = 0; i < 10; ++i) sums = "1 + (" + sums + ")";
    const std::string deeper = "fn g(x)\nreturn x\nend\nfn f(x)\nreturn " + sums + "\nend\n";
    EXPECT_EQ(errors_of(deeper + "var r = 0\nr = " + nested_calls(6) + "\n"),
              std::vector<std::string>{"line 8: calls nested too deeply: the values they keep take 164 bytes of the "
                                       "6502 stack, more than the 160 a program can use; split the statement"});
}

// A string parameter receives the text of every kind of text argument; a number is refused.
TEST(CallsRun, StringParametersReceiveTexts) {
    const std::string show = "sub show(p: string)\n  print \"[\", p, \"]\"\nend\n";
    expect_prints({"text functions",
                   (show + "var k = 42\nvar s = \"HI\"\nshow(str$(5))\nshow(chr$(67))\nshow(hex(171))\n"
                           "show(bin(5))\nshow(str$(k))\nshow(s)\nshow(\"LIT\")\n")
                       .c_str(),
                   "[005]\n[C]\n[AB]\n[00000101]\n[042]\n[HI]\n[LIT]\n"});
    const std::string takes = ": the string parameter 'p' takes a text in quotes, a string variable, str$(), chr$(), "
                              "hex() or bin()";
    EXPECT_EQ(errors_of(show + "var k = 1\nshow(k + 1)\nshow(k)\n"),
              (std::vector<std::string>{"line 5" + takes, "line 6" + takes}));
}

TEST(CallsRun, MinMaxAndClampLeaveTheFlagsOfTheirResult) {
    const Printed cases[] = {
        {"shift count from min", "var x = 5\nvar a = 0\nvar b = 5\nprint x shl min(a, b)\n", "5\n"},
        {"shift count from max", "var x = 5\nvar a = 0\nvar b = 0\nprint x shr max(a, b)\n", "5\n"},
        {"shift count from clamp", "var x = 5\nvar a = 0\nprint x shl clamp(a, 0, 9)\n", "5\n"},
        {"word shift count from min", "var w: word = 700\nvar a = 0\nvar b = 3\nvar r: word = w shl min(a, b)\nprint r\n",
         "700\n"},
    };
    for (const Printed& c : cases) expect_prints(c);
    // wait 0 returns at once; wait min(a, b) with a result of 0 too (not after 256 raster lines).
    Ran plain = run("var a = 0\nwait a\n");
    Ran from_min = run("var a = 0\nvar b = 5\nwait min(a, b)\n");
    EXPECT_LT(from_min.machine->cycles(), plain.machine->cycles() + 200);
}

TEST(CallsRun, WordArrayElementsPrintAllSixteenBits) {
    const Printed cases[] = {
        {"constant index", "var w: int = array_word 5\nw[3] = 700\nprint w[3]\n", "700\n"},
        {"computed index", "var w: int = array_word 5\nvar i = 2\nw[i + 1] = 65535\nprint w[i + 1]\n", "65535\n"},
        {"in a sum", "var w: int = array_word 5\nw[1] = 700\nvar x = w[1] + 1\nprint x\n", "701\n"},
        {"typed declaration", "var w: int = array_word 5\nw[4] = 1234\nvar x: word = w[4] + 1\nprint x\n", "1235\n"},
        // A byte expression keeps its 8-bit value in a word element, as in a word variable.
        {"byte expression stored",
         "var b = 253\nvar w: int = array_word 3\nvar i = 1\nw[i] = (b shl 3) shr 8\nw[0] = b + 3\nvar v: word = b + 3\n"
         "w[2] = b + 300\nprint w[i], \" \", w[0], \" \", v, \" \", w[2]\n",
         "0 0 0 553\n"},
    };
    for (const Printed& c : cases) expect_prints(c);
}

TEST(FixedPointRun, AComparisonIsAnIntegerBesideFixedPointValues) {
    const Printed cases[] = {
        {"divisor with a fixed-point comparison",
         "var f: float = 2.5\nvar w: word = 1000\nvar r: word = w / ((f > 1.0) + 299)\nprint r\n", "3\n"},
        {"comparison times a fixed-point value",
         "var f: float = 2.5\nvar g: float = 0.0\ng = (f > 1.0) * 2.5\nprint g\n", "2.50\n"},
        {"untyped variable from a comparison", "var f: float = 2.5\nvar x = (f > 1.5)\nprint x\n", "1\n"},
        {"fixed-point divisors",
         "var f: float = 2.5\nvar g: float = 0.5\nvar b = 10\nvar r: float = 0.0\nr = f / g\nprint r\nr = f / 0.25\nprint r\n"
         "r = b / f\nprint r\nr = 7.5 / 2.5\nprint r\nr = f / 0.0\nprint r\n",
         "5.00\n10.00\n4.00\n3.00\n255.99\n"},
    };
    for (const Printed& c : cases) expect_prints(c);
}

TEST(ShiftsRun, ConstantCountsPast255ShiftEveryBitOut) {
    // 2 shl 12 folds to 8192, whose low byte is 0.
    expect_prints({"byte and word", "var x = 200\nvar w: word = 700\nvar y = x shr (2 shl 12)\nprint y, \" \", "
                                    "w shr (2 shl 12), \" \", x shl 256, \" \", x shr 7\n",
                   "0 0 0 1\n"});
}

TEST(ForLoopsRun, LoopsEndAsWrittenAtBothEndsOfTheirRange) {
    const Printed cases[] = {
        {"byte up to 255", "var i = 0\nvar n: word = 0\nfor i = 250 to 255\nn = n + 1\nnext\nprint n\n", "6\n"},
        {"byte step past 255", "var i = 0\nvar n = 0\nfor i = 250 to 255 step 10\nn = n + 1\nnext\nprint n, \" \", i\n",
         "1 4\n"},
        {"byte whole range", "var i = 0\nvar n: word = 0\nfor i = 0 to 255\nn = n + 1\nnext\nprint n\n", "256\n"},
        {"byte down to 0", "var i = 0\nvar n: word = 0\nfor i = 255 to 0 step -1\nn = n + 1\nnext\nprint n\n", "256\n"},
        {"byte down past 0", "var i = 0\nvar n = 0\nfor i = 5 to 0 step -2\nn = n + 1\nnext\nprint n\n", "3\n"},
        {"byte step in a variable", "var i = 0\nvar s = 100\nvar n = 0\nfor i = 0 to 255 step s\nn = n + 1\nnext\nprint n\n",
         "3\n"},
        {"word up to 65535",
         "var i: word = 0\nvar n = 0\nfor i = 65530 to 65535\nn = n + 1\nnext\nprint n, \" \", i\n", "6 0\n"},
        {"word step past 65535",
         "var i: word = 0\nvar n = 0\nfor i = 65000 to 65535 step 300\nn = n + 1\nnext\nprint n\n", "2\n"},
        {"word across a page", "var i: word = 0\nvar n: word = 0\nfor i = 200 to 1000\nn = n + 1\nnext\nprint n\n",
         "801\n"},
        {"word down to 0", "var i: word = 0\nvar n: word = 0\nfor i = 300 to 0 step -1\nn = n + 1\nnext\nprint n\n",
         "301\n"},
        {"word down past 0", "var i: word = 0\nvar n = 0\nfor i = 5 to 0 step -3\nn = n + 1\nnext\nprint n\n",
         "2\n"},
        {"word limit in a variable",
         "var i: word = 0\nvar t: word = 1000\nvar n: word = 0\nfor i = 1 to t\nn = n + 1\nnext\nprint n\n",
         "1000\n"},
    };
    for (const Printed& c : cases) expect_prints(c, 50'000'000);
}

TEST(ForLoopsRun, BoundsTheVariableCannotHoldAreErrors) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"var i = 0\nvar n = 0\nfor i = 1 to 300\nn = n + 1\nnext\n",
         "line 3: for-loop: 'to' (300) does not fit the byte variable 'i' (0 to 255); declare it 'var i: word'"},
        {"var i = 0\nfor i = 256 to 300\nnext\n",
         "line 2: for-loop: 'from' (256) does not fit the byte variable 'i' (0 to 255); declare it 'var i: word'"},
        {"var i = 0\nvar w: word = 500\nfor i = 0 to w\nnext\n",
         "line 3: for-loop: 'to' is a 16-bit value for the byte variable 'i' (0 to 255); declare it 'var i: word'"},
        {"var i = 0\nfor i = 0 to 10 step 300\nnext\n", "line 2: for-loop: the step does not fit the byte variable 'i' (-255 to 255)"},
        {"var f: float = 1.5\nfor f = 1 to 3\nnext\n",
         "line 2: for-loop: 'f' is a float variable; a for loop counts a byte or a word variable"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errors_of(c.source), std::vector<std::string>{c.error}) << c.source;
    }
}

}  // namespace
