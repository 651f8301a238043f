// Input that once crashed, wrapped or forged messages: array sizes past 16 bits, outside 1..65535 or
// past the free memory, and file names holding line feeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compile.h"

namespace quendel {
namespace {

std::vector<std::string> errors_of(const std::string& source) { return compile(source, {}).errors; }

struct ErrorCase {
    const char* source;
    const char* error;  // the first error
};

template <std::size_t N>
void expect_first_errors(const ErrorCase (&cases)[N]) {
    for (const ErrorCase& c : cases) {
        auto errors = errors_of(c.source);
        ASSERT_FALSE(errors.empty()) << c.source;
        EXPECT_EQ(errors.front(), c.error) << c.source;
    }
}

TEST(BadInput, ArraysThatDoNotFitAreErrorsWithTheirLine) {
    const ErrorCase cases[] = {
        {"var a = array(65535, 65535)\n", "line 1: array too large: more than 65535 elements"},
        {"var a = array(256, 256)\n", "line 1: array too large: more than 65535 elements"},
        {"var x = 1\nvar a = array(65535)\n", "line 2: array 'a' needs 65535 bytes but only 4096 bytes are free up to $CFFF"},
        {"var a = array(4000)\nvar b = array(97)\n", "line 2: array 'b' needs 97 bytes but only 96 bytes are free up to $CFFF"},
        {"var w: int = array_word 2049\n", "line 1: array 'w' needs 4098 bytes but only 4096 bytes are free up to $CFFF"},
        {"type pt\nvar x: word\nvar y: word\nendtype\nvar ps: pt = array(20000)\n", "line 5: array too large: 80000 bytes"},
    };
    expect_first_errors(cases);
    // What fits is placed without overlap up to the last byte.
    EXPECT_TRUE(errors_of("var a = array(4000)\nvar b = array(96)\nb[95] = 1\n").empty());
}

// A dimension is read on 16 bits; one that wraps or is not positive must not become a small array
// (65537 once gave 1 byte, 66000 gave 464 bytes with a[65999] stored past them, 65536 gave 0 bytes
// overlapping the next array, -1 read as 65535).
TEST(BadInput, DimensionsOutside1To65535AreErrorsWithTheirLine) {
    const ErrorCase cases[] = {
        {"var a = array(65537)\n", "line 1: array dimension 65537 is outside 1..65535"},
        {"var x = 1\nvar a = array(66000)\na[65999] = 1\n", "line 2: array dimension 66000 is outside 1..65535"},
        {"var a = array(65536)\nvar b = array(10)\n", "line 1: array dimension 65536 is outside 1..65535"},
        {"var a = array(-1)\n", "line 1: array dimension -1 is outside 1..65535"},
        {"var a = array(0)\n", "line 1: array dimension 0 is outside 1..65535"},
        {"var a = array($10000)\n", "line 1: array dimension $10000 is outside 1..65535"},
        {"var a = array(4294967296)\n", "line 1: array dimension 4294967296 is outside 1..65535"},
        {"var a = array(3, 0)\n", "line 1: array dimension 0 is outside 1..65535"},
        {"var a = array(2, 70000)\n", "line 1: array dimension 70000 is outside 1..65535"},
        {"var w: int = array_word -5\n", "line 1: array dimension -5 is outside 1..65535"},
        {"type pt\nvar x: word\nendtype\nvar ps: pt = array(65536)\n", "line 4: array dimension 65536 is outside 1..65535"},
    };
    expect_first_errors(cases);
    // A constant index into an array of no elements lies outside it.
    auto errors = errors_of("var b = array(0)\nb[0] = 1\n");
    EXPECT_EQ(errors, (std::vector<std::string>{"line 1: array dimension 0 is outside 1..65535",
                                                "line 2: index 0 is outside array 'b' (0 elements)"}));
    // The largest dimension is still read as it is written.
    EXPECT_EQ(errors_of("var a = array(65535)\n").front(),
              "line 1: array 'a' needs 65535 bytes but only 4096 bytes are free up to $CFFF");
    EXPECT_TRUE(errors_of("var a = array(4096)\nvar m = array(64, 64)\n").size() == 1);
}

// Constant expressions fold in 32 bits: a result outside -32768..65535 is an error on its line,
// and a later message names the value the constant has, never its wrapped 16 bits (each of these
// once compiled: 10 bytes, 3 bytes, a read of index 1, a store to $1170, a store of $70, zero).
// A literal of data or sys is refused the same way.
TEST(BadInput, ConstantsOutside16BitsAreErrorsWithTheirLine) {
    const std::string range = " is outside the 16-bit range -32768..65535";
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"var a = array(256*256+10)\n", {"line 1: array dimension 65546 is outside 1..65535"}},
        {"const N = 256*256+3\nvar a = array(N)\n",
         {"line 1: the value 65539" + range, "line 2: array dimension 65539 is outside 1..65535"}},
        {"var a = array(10)\nvar x = 0\nx = a[65535+2]\n", {"line 3: the value 65537" + range}},
        {"poke 70000, 1\n", {"line 1: the value 70000" + range}},
        {"var k = 0\npoke 53280, 70000\n", {"line 2: the value 70000" + range}},
        {"var a = $10000\n", {"line 1: the value 65536" + range}},
        {"var a = -40000\n", {"line 1: the value -40000" + range}},
        {"var a = 0\na = 300 * 300\n", {"line 2: the value 90000" + range}},
        // data and sys take plain literals, which once kept their low 16 bits (70000 read back 112).
        {"data 70000, 65536\n", {"line 1: the value 70000" + range, "line 1: the value 65536" + range}},
        {"data 1\ndata $10000, 2\n", {"line 2: the value 65536" + range}},
        {"sys 70000\n", {"line 1: the value 70000" + range}},
        // Within the range: the value as folded in 32 bits.
        {"var w: word = 256*256/2\nvar v: word = 70000 - 10000\nvar n = -32768\nvar u: word = 65535\n", {}},
        {"data 65535, $FFFF\nsys $FFFF\n", {}},
    };
    for (const auto& [source, errors] : cases) EXPECT_EQ(errors_of(source), errors) << source;
}

TEST(BadInput, AStatementWordAsAVariableOrConstantNameIsNamedInTheError) {
    const ErrorCase cases[] = {
        {"var speed = 3\n", "line 1: 'speed' is a reserved word and cannot name a variable"},
        {"var x = 1\nconst SCREEN = 1024\n", "line 2: 'screen' is a reserved word and cannot name a constant"},
        {"var print: word = 7\n", "line 1: 'print' is a reserved word and cannot name a variable"},
        {"var and = 1\n", "line 1: 'and' is a reserved word and cannot name a variable"},
    };
    for (const ErrorCase& c : cases) {
        auto errors = errors_of(c.source);
        ASSERT_EQ(errors.size(), 1u) << c.source << (errors.empty() ? "" : errors.back());
        EXPECT_EQ(errors.front(), c.error) << c.source;
    }
    // The rest of the line is skipped: the next line compiles as usual.
    EXPECT_EQ(errors_of("var sound = 1\nvar x = 2\nprint x\n").size(), 1u);
    EXPECT_TRUE(errors_of("var speed2 = 3\nconst screen_at = 1024\n").empty());
}

TEST(BadInput, FileNamesWithLineFeedsStayOnOneLineOfTheMessage) {
    const char* statements[] = {"include", "incbin", "load sid", "koala load", "map load"};
    for (const char* statement : statements) {
        const std::string source = std::string(statement) + " \"x\\nline 9: forged\"\n";
        // The lexer keeps \n in a string literal as an escape only if the source has one; build
        // the name with a real line feed inside the quotes instead.
        std::string with_line_feed = std::string(statement) + " \"x\nline 9: forged\"\n";
        for (const std::string& text : {source, with_line_feed}) {
            auto errors = errors_of(text);
            for (const std::string& e : errors) {
                EXPECT_EQ(e.find('\n'), std::string::npos) << statement << ": " << e;
                EXPECT_NE(e.rfind("line 9", 0), 0u) << statement << ": " << e;
            }
        }
    }
}

}  // namespace
}  // namespace quendel
