// The listing of a program with calls, results and every built-in function reassembles
// (through acme) to the very bytes of the program.
#include "../codegen_expr/run_program.h"

namespace {

TEST(CallsListing, ReassemblesToTheSameBytes) {
    const std::string source =
        "var a = 3\nvar s = \"42\"\nvar w: word = 1000\n"
        "var r = add(a, 4)\nw = wide(w)\ncall show(s)\nsys 65490, 13\n"
        "r = sin(a) + cos(a) + peek(w) + peek16(49152) + rnd() + rnd(7) + abs(a) + sgn(a)\n"
        "r = min(a, 2) + max(a, 2) + clamp(a, 1, 2) + val(s) + len(s) + asc(s) + val(\"9\")\n"
        "r = joy(1) + joy(2) + inkey() + turbo() + reudet() + mouse_btn() + sprhit() + sprbghit()\n"
        "r = sprite_x(a) + sprite_y(1) + box_hit(1, 2, 3, 4, 5, 6, 7, a) + map_tile(1, 2) + map_color(a, 1)\n"
        "fn add(x, y)\nreturn x + y\nend\n"
        "fn wide(v: word): word\nreturn v + 1\nend\n"
        "sub show(t: string)\nprint t\nend\n";
    quendel_test::expect_listing_reassembles(source);
}

}  // namespace
