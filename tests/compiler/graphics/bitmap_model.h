// Host models of the drawing routines: the same algorithms on a 320x200 hires bitmap (8000
// bytes in the C64's cell order), the 160x200 multicolour bitmap and the 80x50 quarter-block
// screen, for comparison with what the compiled program drew.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <utility>
#include <vector>

namespace graphics_model {

enum class Pen { Set, Erase, Xor };

struct Bitmap {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(8000, 0);

    static int offset(int x, int y) { return (y >> 3) * 320 + (x & 0x1F8) + (y & 7); }
    static uint8_t bit(int x) { return static_cast<uint8_t>(0x80 >> (x & 7)); }
    static bool on_screen(long x, long y) { return x >= 0 && x < 320 && y >= 0 && y < 200; }

    bool get(int x, int y) const { return bytes[offset(x, y)] & bit(x); }
    // Points off the bitmap are skipped.
    void plot(long x, long y, Pen pen = Pen::Set) {
        if (!on_screen(x, y)) return;
        uint8_t& b = bytes[offset(int(x), int(y))];
        switch (pen) {
            case Pen::Set: b |= bit(int(x)); break;
            case Pen::Erase: b &= uint8_t(~bit(int(x))); break;
            case Pen::Xor: b ^= bit(int(x)); break;
        }
    }

    // Bresenham: err = dx - dy; plot; stop at the end; e2 = 2 err; e2 + dy > 0: x step;
    // e2 - dx < 0: y step.
    void line(long x1, long y1, long x2, long y2, Pen pen = Pen::Set) {
        const long dx = std::labs(x2 - x1), dy = std::labs(y2 - y1);
        const long sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
        long err = dx - dy, x = x1, y = y1;
        for (;;) {
            plot(x, y, pen);
            if (x == x2 && y == y2) return;
            const long e2 = 2 * err;
            if (e2 + dy > 0) {
                err -= dy;
                x += sx;
            }
            if (e2 - dx < 0) {
                err += dx;
                y += sy;
            }
        }
    }

    // The octant walk of the circle routine, x coordinates in 16 bits, y in 8 bits.
    void circle(long cx, long cy, long r) {
        long x = r, y = 0, err = r;
        auto y_of = [&](long d, bool add) -> long {
            if (d >= 256) return 201;
            const long v = add ? cy + d : cy - d;
            return v < 0 || v > 255 ? 201 : v;
        };
        for (;;) {
            const long xs[4] = {(cx + x) & 0xFFFF, (cx - x) & 0xFFFF, (cx + y) & 0xFFFF, (cx - y) & 0xFFFF};
            const long ys[4] = {y_of(x, true), y_of(x, false), y_of(y, true), y_of(y, false)};
            const int order[8][2] = {{0, 2}, {0, 3}, {1, 3}, {1, 2}, {2, 0}, {2, 1}, {3, 1}, {3, 0}};
            for (const auto& [xi, yi] : order) plot(xs[xi], ys[yi]);
            if (y >= x) return;
            ++y;
            err -= y;
            if (err < 0) {
                --x;
                err += x;
            }
        }
    }

    void rect(long x1, long y1, long x2, long y2, Pen pen = Pen::Set) {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        for (long x = x1; x <= x2; ++x) plot(x, y1, pen);
        for (long x = x1; x <= x2; ++x) plot(x, y2, pen);
        for (long y = y1; y <= y2; ++y) plot(x1, y, pen);
        for (long y = y1; y <= y2; ++y) plot(x2, y, pen);
    }

    // The 4-connected area of clear pixels around (x, y).
    std::vector<std::pair<int, int>> area(int x, int y) const {
        std::vector<std::pair<int, int>> out;
        if (!on_screen(x, y) || get(x, y)) return out;
        std::vector<bool> seen(320 * 200, false);
        std::deque<std::pair<int, int>> todo{{x, y}};
        seen[y * 320 + x] = true;
        while (!todo.empty()) {
            auto [px, py] = todo.front();
            todo.pop_front();
            out.emplace_back(px, py);
            const int near[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
            for (const auto& [nx, ny] : near) {
                if (!on_screen(nx, ny) || seen[ny * 320 + nx] || get(nx, ny)) continue;
                seen[ny * 320 + nx] = true;
                todo.emplace_back(nx, ny);
            }
        }
        return out;
    }
    void fill(int x, int y) {
        for (auto [px, py] : area(x, y)) plot(px, py);
    }
};

// The multicolour bitmap: pair (x, y) of 160x200, colour 0-3.
inline void mplot(std::vector<uint8_t>& bitmap, int x, int y, int colour) {
    if (x < 0 || x >= 160 || y < 0 || y >= 200) return;
    const int shift = 2 * (3 - (x & 3));
    uint8_t& b = bitmap[(y >> 3) * 320 + (x >> 2) * 8 + (y & 7)];
    b = uint8_t((b & ~(3 << shift)) | ((colour & 3) << shift));
}

// The quarter-block screen: 1000 screen codes, 4-bit masks 8 TL, 4 TR, 2 BL, 1 BR.
struct Blocks {
    std::vector<uint8_t> cells = std::vector<uint8_t>(1000, 0);
    void plot(int x, int y, bool erase = false) {
        if (x < 0 || x >= 80 || y < 0 || y >= 50) return;
        const uint8_t mask = uint8_t(8 >> ((x & 1) + 2 * (y & 1)));
        uint8_t& c = cells[(y >> 1) * 40 + (x >> 1)];
        c = erase ? uint8_t(c & ~mask) : uint8_t(c | mask);
    }
    // The 8-bit midpoint circle of the routine, with its byte arithmetic.
    void circle(uint8_t cx, uint8_t cy, uint8_t r) {
        uint8_t x = r, y = 0, err = uint8_t(1 - r);
        for (;;) {
            const int steps[8][4] = {{1, 1, 0, 1}, {1, -1, 0, 1}, {-1, -1, 0, 1}, {-1, 1, 0, 1},
                                     {1, 1, 1, 0}, {1, -1, 1, 0}, {-1, -1, 1, 0}, {-1, 1, 1, 0}};
            for (const auto& s : steps) {
                const uint8_t dx = s[2] == 0 ? x : y, dy = s[3] == 1 ? y : x;
                const uint8_t px = uint8_t(cx + s[0] * dx), py = uint8_t(cy + s[1] * dy);
                if (px < 80 && py < 50) plot(px, py);
            }
            if (y >= x) return;
            ++y;
            if (int8_t(err) < 0) {
                err = uint8_t(uint8_t(y << 1) + 1 + err);
            } else {
                --x;
                err = uint8_t(uint8_t(uint8_t(y - x) << 1) + 1 + err);
            }
        }
    }
};

}  // namespace graphics_model
