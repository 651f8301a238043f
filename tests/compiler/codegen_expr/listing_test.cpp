// The listing of a program that uses every form of this code (inline strings included)
// reassembles with acme to the same bytes.
#include "run_program.h"

namespace {

TEST(ExpressionListing, ReassemblesToTheSameBytes) {
    const char* source =
        "var a = 3\nvar w: word = 600\nvar f: float = 2.5\nvar s = \"HELLO\"\n"
        "for a = 1 to 5\nprint a, \" \", w / a, \" \", f * 1.5\nnext\n"
        "for a = 5 to 0 step -1\nif a == 2 then\ncontinue\nelse\nw = w shl 1\nend\nnext\n"
        "loop 3\nwhile a < 9\na = a + 1\nend\nend\n"
        "repeat\na = a - 1\nuntil a == 0\n"
        "select w\ncase 1: print s\nelse\nprint dec(a, 3), spc(2), tab(9)\nend\n"
        "cls fast\ncolor border 6\ncursor 1, 2\nprint at 3, 4, \"X\"\nlowercase\nprint \"Lower\"\n"
        "var big = array_word(200)\nvar k: word = 150\nbig[k] = w\nw = big[k + 1]\nshow(\"HI\")\n"
        "sub show(p: string)\nprint p\nend\n";
    quendel_test::expect_listing_reassembles(source);
}

}  // namespace
