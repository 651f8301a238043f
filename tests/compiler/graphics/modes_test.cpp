// Display modes, double buffering, screen clearing and Koala pictures run on the test machine:
// the VIC-II and CIA 2 registers they leave, the memory they prepare, and the picture the VIC-II
// would show, compared with a Koala file decoded on the host.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../codegen_expr/run_program.h"
#include "bitmap_model.h"
#include "vic_picture.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;

struct Registers {
    uint8_t d011, d016, d018, bank;
};

Registers registers(const Ran& r) {
    const auto& m = *r.machine;
    return {uint8_t(m.peek(0xD011) & 0x7F), uint8_t(m.peek(0xD016) & 0x1F), uint8_t(m.peek(0xD018) & 0xFE),
            uint8_t(m.peek(0xDD00) & 0x03)};
}

bool all(const Ran& r, uint16_t address, size_t length, uint8_t value) {
    return r.machine->peek(address, length) == Bytes(length, value);
}

TEST(Modes, HiresAndMulticolourBitmapsStayBlankUntilDisplayOn) {
    Ran hires = run("graphics on\n");
    Registers reg = registers(hires);
    EXPECT_EQ(reg.d011, 0x2B);  // bitmap on, display enable clear, 25 rows, scroll 3
    EXPECT_EQ(reg.d016 & 0x10, 0);
    EXPECT_EQ(reg.d018, 0x18);  // matrix $0400, bitmap $2000
    EXPECT_EQ(reg.bank, 0x03);  // left as it was
    EXPECT_EQ(hires.machine->peek(0x02), 0x20);  // draw base: bitmap page and matrix page
    EXPECT_EQ(hires.machine->peek(0x03), 0x04);
    const c64sim::Picture blank = c64sim::vic_picture(*hires.machine);
    EXPECT_EQ(blank.colours, std::vector<uint8_t>(blank.colours.size(), hires.machine->peek(0xD020) & 0x0F));

    Ran multi = run("graphics on multi\ndisplay on\n");
    reg = registers(multi);
    EXPECT_EQ(reg.d011, 0x3B);
    EXPECT_EQ(reg.d016 & 0x10, 0x10);
    EXPECT_EQ(reg.d018, 0x18);

    Ran off = run("graphics on multi\ndisplay on\ndisplay off\ngraphics off\n");
    reg = registers(off);
    EXPECT_EQ(reg.d011, 0x1B);
    EXPECT_EQ(reg.d016 & 0x18, 0x08);
    EXPECT_EQ(reg.d018, 0x14);
    EXPECT_EQ(reg.bank, 0x03);
}

TEST(Modes, BlockModeInstallsTheQuarterBlockCharacters) {
    Ran r = run("graphics block\ngcls\n", {{0x2800, Bytes(0x800, 0xEE)}, {0x07F8, Bytes(8, 0x55)}});
    Registers reg = registers(r);
    EXPECT_EQ(reg.d011, 0x0B);
    EXPECT_EQ(reg.d016 & 0x18, 0x08);
    EXPECT_EQ(reg.d018, 0x1A);  // matrix $0400, characters $2800
    EXPECT_EQ(reg.bank, 0x03);
    EXPECT_EQ(r.machine->peek(0xD015), 0x00);
    for (int c = 0; c < 16; ++c) {
        for (int row = 0; row < 8; ++row) {
            const bool top = row < 4;
            const uint8_t want = uint8_t(((c & (top ? 8 : 2)) ? 0xF0 : 0) | ((c & (top ? 4 : 1)) ? 0x0F : 0));
            EXPECT_EQ(r.machine->peek(uint16_t(0x2800 + c * 8 + row)), want) << "character " << c << " row " << row;
        }
    }
    EXPECT_TRUE(all(r, 0x2880, 0x780, 0x00));
    EXPECT_TRUE(all(r, 0x0400, 0x400, 0x00));  // sprite pointers included
    EXPECT_TRUE(all(r, 0xD800, 0x400, 0x01));

    // With the display on, block (3, 1) shows as a white 4x4 square at pixels 12-15, 4-7.
    Ran shown = run("graphics block\ngcls\nplot4 3, 1\ndisplay on\n");
    const c64sim::Picture window = c64sim::display_window(c64sim::vic_picture(*shown.machine));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            const bool lit = x >= 12 && x < 16 && y >= 4 && y < 8;
            EXPECT_EQ(window.at(x, y), lit ? 1 : shown.machine->peek(0xD021) & 0x0F) << x << "," << y;
        }
    }
}

TEST(Modes, DoubleBufferingDrawsIntoTheHiddenBufferAndFlipSwaps) {
    // plot_zp $02-$07, then the page pair: bitmap page $08, matrix page $09.
    Ran r = run("graphics on double\nplot 0, 0\n",
                {{0x2000, Bytes(0x2000, 0xFF)}, {0x6000, Bytes(0x2000, 0xFF)}, {0x0400, Bytes(0x400, 0x77)},
                 {0x4400, Bytes(0x400, 0x77)}});
    Registers reg = registers(r);
    EXPECT_EQ(reg.d011, 0x2B);
    EXPECT_EQ(reg.d018, 0x18);
    EXPECT_EQ(reg.bank, 0x03);  // buffer A shown
    EXPECT_TRUE(all(r, 0x2000, 0x2000, 0x00));
    EXPECT_TRUE(all(r, 0x0400, 0x400, 0x10));
    EXPECT_EQ(r.machine->peek(0x6000), 0x80);  // drawn into B
    EXPECT_TRUE(all(r, 0x6001, 0x1FFF, 0x00));
    EXPECT_TRUE(all(r, 0x4400, 0x400, 0x10));
    EXPECT_EQ(r.machine->peek(0x08), 0x60);
    EXPECT_EQ(r.machine->peek(0x09), 0x44);

    Ran once = run("graphics on double\nplot 0, 0\nflip\nplot 1, 0\n");
    EXPECT_EQ(registers(once).bank, 0x02);  // B shown, $6000 in bank 1
    EXPECT_EQ(registers(once).d018, 0x18);
    EXPECT_EQ(once.machine->peek(0x08), 0x20);
    EXPECT_EQ(once.machine->peek(0x09), 0x04);
    EXPECT_EQ(once.machine->peek(0x2000), 0x40);
    EXPECT_EQ(once.machine->peek(0x6000), 0x80);

    Ran twice = run("graphics on double\nflip\nflip\n");
    EXPECT_EQ(registers(twice).bank, 0x03);
    EXPECT_EQ(twice.machine->peek(0x02), 0x60);  // without drawing the page pair is at $02
    EXPECT_EQ(twice.machine->peek(0x03), 0x44);

    // gcls clears the buffer drawn into, never the one shown.
    Ran cleared = run("graphics on double\nplot 0, 0\nflip\nplot 0, 0\nflip\ngcls\n");
    EXPECT_EQ(cleared.machine->peek(0x2000), 0x80);
    EXPECT_TRUE(all(cleared, 0x6000, 0x2000, 0x00));

    // The picture shows the buffer in front: B's pixel after one flip.
    Ran shown = run("graphics on double\nplot 0, 0\nflip\ndisplay on\n");
    const c64sim::Picture window = c64sim::display_window(c64sim::vic_picture(*shown.machine));
    EXPECT_EQ(window.at(0, 0), 1);
    EXPECT_EQ(window.at(1, 0), 0);
}

TEST(Modes, GclsClearsTheBitmapAndFillsTheMatrix) {
    Ran r = run("graphics on\ngcls\n", {{0x2000, Bytes(0x2000, 0xFF)}, {0x0400, Bytes(0x400, 0x33)}});
    EXPECT_TRUE(all(r, 0x2000, 0x2000, 0x00));
    EXPECT_TRUE(all(r, 0x0400, 0x400, 0x10));  // white on black, sprite pointers included
}

TEST(ModeBytes, StatementsEmitTheirRegisterSequences) {
    // graphics on: draw base $20/$04 at $02/$03, display off, $D018 = $18, hires, bitmap on.
    EXPECT_EQ(code_of("graphics on\n"),
              (Bytes{0xD8, 0xA9, 0x20, 0x85, 0x02, 0xA9, 0x04, 0x85, 0x03,                    // prologue
                     0xA9, 0x20, 0x85, 0x02, 0xA9, 0x04, 0x85, 0x03,                          // draw base
                     0xAD, 0x11, 0xD0, 0x29, 0xEF, 0x8D, 0x11, 0xD0, 0xA9, 0x18, 0x8D, 0x18, 0xD0,  //
                     0xAD, 0x16, 0xD0, 0x29, 0xEF, 0x8D, 0x16, 0xD0, 0xAD, 0x11, 0xD0, 0x09, 0x20, 0x8D, 0x11,
                     0xD0, 0x60}));
    EXPECT_EQ(code_of("display on\ndisplay off\n"),
              (Bytes{0xD8, 0xAD, 0x11, 0xD0, 0x09, 0x10, 0x8D, 0x11, 0xD0, 0xAD, 0x11, 0xD0, 0x29, 0xEF, 0x8D, 0x11,
                     0xD0, 0x60}));
    const size_t prologue = 9, end = 1;
    EXPECT_EQ(code_of("graphics off\n").size(), 1 + 43 + end);
    EXPECT_EQ(code_of("graphics block\n").size(), 1 + 228 + end);
    EXPECT_EQ(code_of("graphics on double\n").size(), prologue + 39 + 4 * 27 + 8 + end);
    EXPECT_EQ(code_of("flip\n").size(), prologue + 52 + end);
    EXPECT_EQ(code_of("gcls\n").size(), prologue + 54 + end);
    EXPECT_EQ(code_of("graphics block\ngcls\n").size(), prologue + 228 + 38 + end);  // gcls reserves the page pair
}

// ---- Koala pictures

// A Koala file: load address $6000, bitmap, screen colours, colour RAM, background.
Bytes koala_file() {
    Bytes file = {0x00, 0x60};
    for (int i = 0; i < 8000; ++i) file.push_back(uint8_t((i * 37) ^ (i >> 3)));
    for (int i = 0; i < 1000; ++i) file.push_back(uint8_t((i * 7) & 0xFF));
    for (int i = 0; i < 1000; ++i) file.push_back(uint8_t(0xF0 | ((i * 3) & 0x0F)));  // high nibble unused
    file.push_back(0x1B);  // background: colour 11
    return file;
}

// The picture a Koala file holds, decoded on the host: pair 00 background, 01 the screen byte's
// high nibble, 10 its low nibble, 11 the colour-RAM value; each pair two pixels wide.
c64sim::Picture decode_koala(const Bytes& file) {
    c64sim::Picture p;
    p.width = 320;
    p.height = 200;
    const uint8_t* bitmap = &file[2];
    const uint8_t* screen = &file[2 + 8000];
    const uint8_t* colours = &file[2 + 9000];
    const uint8_t background = file[2 + 10000] & 0x0F;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int cell = (y / 8) * 40 + x / 8;
            const int pair = (bitmap[cell * 8 + (y & 7)] >> (6 - 2 * ((x & 7) / 2))) & 3;
            const uint8_t choices[4] = {background, uint8_t(screen[cell] >> 4), uint8_t(screen[cell] & 0x0F),
                                        uint8_t(colours[cell] & 0x0F)};
            p.colours.push_back(choices[pair]);
        }
    }
    return p;
}

TEST(Koala, ShowDisplaysThePictureOfTheFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quendel-koala-show";
    std::filesystem::create_directories(dir);
    const Bytes file = koala_file();
    std::ofstream(dir / "pic.kla", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const std::string source = "koala load \"pic.kla\"\nkoala show\n";
    auto out = quendel::compile(source, quendel::CompileOptions{}, (dir / "show.qd").string());
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    c64sim::Machine m;
    m.load_prg(out.prg);
    m.start_at(*m.sys_address());
    ASSERT_EQ(m.run(5'000'000).reason, c64sim::StopReason::Rts);
    EXPECT_EQ(m.peek(0xD021) & 0x0F, 0x0B);
    EXPECT_EQ(m.peek(0xD011) & 0x30, 0x30);
    EXPECT_EQ(m.peek(0xD016) & 0x10, 0x10);
    const c64sim::Picture shown = c64sim::display_window(c64sim::vic_picture(m));
    const c64sim::Picture want = decode_koala(file);
    size_t differences = 0;
    for (size_t i = 0; i < want.colours.size(); ++i) differences += shown.colours[i] != want.colours[i];
    EXPECT_EQ(differences, 0u);

    // Koala hide returns to the text screen over the picture's colours.
    m.load_prg(quendel::compile("koala hide\n", quendel::CompileOptions{}).prg);
    m.start_at(*m.sys_address());
    ASSERT_EQ(m.run(100'000).reason, c64sim::StopReason::Rts);
    EXPECT_EQ(m.peek(0xD011) & 0x20, 0);
    EXPECT_EQ(m.peek(0xD016) & 0x10, 0);
    EXPECT_EQ(m.peek(0xD018) & 0xFE, 0x14);
    EXPECT_EQ(m.peek(0x0401), file[2 + 8001]);
}

TEST(Koala, ShowWithoutLoadIsAnError) {
    EXPECT_EQ(errors_of("koala show\n"), (std::vector<std::string>{"koala show requires koala load"}));
}

// ---- The demo picture

TEST(Demo, LinesCirclesAndAFilledShapeRenderToAPicture) {
    const std::string source =
        "graphics on\ngcls\n"
        "rect 0, 0, 319, 199\n"
        "var i\nfor i = 0 to 12\nline 10, 190, 10 + i * 18, 20\nnext\n"
        "circle 230, 90, 60\ncircle 230, 90, 40\ncircle 230, 90, 20\n"
        "rect 40, 130, 120, 180\nline 40, 130, 120, 180\npaint 100, 140\n"
        "circle 300, 20, 35\n"
        "display on\n";
    Ran r = run(source);
    const c64sim::Picture picture = c64sim::vic_picture(*r.machine);
    const std::filesystem::path folder = QUENDEL_TEST_ARTEFACTS;
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(c64sim::write_png(picture, (folder / "graphics-demo.png").string(), &error)) << error;
    // The picture is the bitmap: white where a pixel is set, black elsewhere.
    const c64sim::Picture window = c64sim::display_window(picture);
    graphics_model::Bitmap drawn;
    drawn.bytes = r.machine->peek(0x2000, 8000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(window.at(x, y), drawn.get(x, y) ? 1 : 0) << x << "," << y;
    EXPECT_TRUE(drawn.get(100, 140));  // inside the filled triangle
    EXPECT_FALSE(drawn.get(60, 170));  // the other half of the rectangle stays clear
}

}  // namespace
