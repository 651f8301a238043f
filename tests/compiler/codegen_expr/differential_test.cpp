// Differential test of the code generator: random well-typed programs (byte, word and 8.8
// fixed-point expressions with every operator, integers beside fixed-point values, fixed-point
// expressions printed whole, fn calls with arguments nested in expressions, recursion, byte and
// word arrays with computed indexes, for loops over the ends of each type's range, if, while and
// select; half of them with a raster or CIA timer interrupt handler computing expressions of its
// own meanwhile) are compiled and run on the test machine; a small evaluator here computes what they
// must print. Each run checks seeds 1-300; QUENDEL_DIFF_SEED=first and QUENDEL_DIFF_COUNT=n run
// others (for example QUENDEL_DIFF_SEED=301 QUENDEL_DIFF_COUNT=10000 with
// --gtest_filter='Differential.*'). A failing seed prints its program.
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

using namespace quendel_test;

// ---- Expressions: a tree that writes itself as Quendel and that the evaluator reads.
enum class K { Num, Var, FLit, Bin, Not, Min, Max, Clamp, Abs, Int, BArr, WArr, Call };
enum class T { Byte, Word, Float };

struct E {
    K k;
    std::string op;     // Bin operator, Var or Call name
    unsigned v = 0;     // Num value, FLit bits
    std::vector<std::shared_ptr<E>> a;
};
using P = std::shared_ptr<E>;

bool folds_outside_16_bits(const P& e);

// An operation on two numbers whose value lies outside 16 bits would not compile: its left
// operand stands in for it.
P mk(K k, std::string op = "", unsigned v = 0, std::vector<P> a = {}) {
    P e = std::make_shared<E>(E{k, std::move(op), v, std::move(a)});
    return k == K::Bin && folds_outside_16_bits(e) ? e->a[0] : e;
}

std::string text(const P& e) {
    switch (e->k) {
    case K::Num: return std::to_string(e->v);
    case K::Var: return e->op;
    case K::FLit: {
        static const char* fractions[] = {".0", ".25", ".5", ".75"};
        return std::to_string(e->v >> 8) + fractions[(e->v & 0xFF) / 64];
    }
    case K::Bin: return "(" + text(e->a[0]) + " " + e->op + " " + text(e->a[1]) + ")";
    case K::Not: return "(not " + text(e->a[0]) + ")";
    case K::Min: return "min(" + text(e->a[0]) + ", " + text(e->a[1]) + ")";
    case K::Max: return "max(" + text(e->a[0]) + ", " + text(e->a[1]) + ")";
    case K::Clamp: return "clamp(" + text(e->a[0]) + ", " + text(e->a[1]) + ", " + text(e->a[2]) + ")";
    case K::Abs: return "abs(" + text(e->a[0]) + ")";
    case K::Int: return "int(" + text(e->a[0]) + ")";
    case K::BArr: return "ba[" + text(e->a[0]) + "]";
    case K::WArr: return "wa[" + text(e->a[0]) + "]";
    case K::Call: {
        std::string s = e->op + "(";
        for (size_t i = 0; i < e->a.size(); ++i) s += (i ? ", " : "") + text(e->a[i]);
        return s + ")";
    }
    }
    return "";
}

// ---- The parser's constant folding: an operation on two numbers becomes a number, computed on
// the numbers' values in 32 bits (division truncates toward zero); the bit operations and shifts
// of values within 16 bits work on their 16-bit patterns (shift counts taken mod 16); comparisons
// are not folded. A folded value outside -32768..65535 is a compile error, so the generator
// never builds one. The evaluator reads the folded tree, the program shows the source.
std::optional<long long> fold_pair(const std::string& op, long long l, long long r) {
    const unsigned lv = static_cast<unsigned>(l) & 0xFFFF, rv = static_cast<unsigned>(r) & 0xFFFF;
    if (op == "+") return l + r;
    if (op == "-") return l - r;
    if (op == "*") return l * r;
    if (op == "/") return r == 0 ? std::nullopt : std::optional(l / r);
    if (op == "mod") return r == 0 ? std::nullopt : std::optional(l % r);
    if (op == "and") return lv & rv;
    if (op == "or") return lv | rv;
    if (op == "xor") return lv ^ rv;
    if (op == "shl") return (lv << (rv & 15)) & 0xFFFF;
    if (op == "shr") return lv >> (rv & 15);
    return std::nullopt;
}

// The value of a tree of numbers and foldable operations; nothing for any other tree.
std::optional<long long> constant_value(const P& e) {
    if (e->k == K::Num) return e->v;
    if (e->k != K::Bin) return std::nullopt;
    auto l = constant_value(e->a[0]);
    auto r = l ? constant_value(e->a[1]) : std::nullopt;
    return r ? fold_pair(e->op, *l, *r) : std::nullopt;
}

bool folds_outside_16_bits(const P& e) {
    auto v = constant_value(e);
    return v && (*v < -32768 || *v > 65535);
}

P folded(const P& e) {
    if (auto v = constant_value(e)) return mk(K::Num, "", static_cast<unsigned>(*v) & 0xFFFF);
    auto copy = std::make_shared<E>(*e);
    for (P& child : copy->a) child = folded(child);
    return copy;
}

// A constant given to a byte must fit one (-128..255), or the compile refuses it: a constant
// expression that folds past that stands as its low byte.
P fitting_byte(P e) {
    auto v = constant_value(e);
    if (v && (*v < -128 || *v > 255)) return mk(K::Num, "", static_cast<unsigned>(*v) & 0xFF);
    return e;
}

// ---- The evaluator: the value rules of the language for these shapes, on folded trees.
struct Fn {
    std::vector<std::pair<std::string, T>> params;
    T result = T::Byte;
    P body;          // the value returned
    P base_case;     // recursive fns: returned when the first parameter is 0
};

struct World {
    std::map<std::string, unsigned> vars;  // bytes, words, 8.8 bits
    std::map<std::string, T> types;
    unsigned ba[8] = {}, wa[8] = {};
    std::map<std::string, Fn> fns;
};

struct Eval {
    World& w;
    std::vector<std::map<std::string, unsigned>> frames;

    T type_of(const std::string& name) const { return w.types.at(name); }
    unsigned var(const std::string& name) const {
        if (!frames.empty()) {
            auto f = frames.back().find(name);
            if (f != frames.back().end()) return f->second;
        }
        return w.vars.at(name);
    }
    bool is_word(const P& e) const {
        switch (e->k) {
        case K::Num: return e->v >= 256;
        case K::Var: return type_of(e->op) != T::Byte;
        case K::FLit:
        case K::WArr: return true;
        case K::Bin: return is_word(e->a[0]) || is_word(e->a[1]);
        case K::Call: return w.fns.at(e->op).result != T::Byte;
        default: return is_fixed(e) || is_word_helper(e);
        }
    }
    // min, max or clamp with a word argument compares and gives 16 bits.
    bool is_word_helper(const P& e) const {
        if (e->k != K::Min && e->k != K::Max && e->k != K::Clamp) return false;
        for (const P& arg : e->a) {
            if (is_word(arg)) return true;
        }
        return false;
    }
    bool is_fixed(const P& e) const {
        switch (e->k) {
        case K::FLit: return true;
        case K::Var: return type_of(e->op) == T::Float;
        case K::Call: return w.fns.at(e->op).result == T::Float;
        case K::Bin: return !is_compare(e->op) && (is_fixed(e->a[0]) || is_fixed(e->a[1]));
        case K::Min:
        case K::Max:
        case K::Clamp:
        case K::Abs:
            // With an 8.8 argument these give an 8.8 value.
            for (const P& arg : e->a) {
                if (is_fixed(arg)) return true;
            }
            return false;
        default: return false;
        }
    }

    // An argument of min, max or clamp beside 8.8 values: an integer as whole units, unwrapped.
    unsigned whole_units(const P& e) { return is_fixed(e) ? wd(e) : to_word(e) << 8; }

    // min, max and clamp of word values (a byte argument as a word store takes it).
    unsigned word_helper(const P& e) {
        switch (e->k) {
        case K::Min: {
            const unsigned y = to_word(e->a[1]), x = to_word(e->a[0]);
            return x < y ? x : y;
        }
        case K::Max: {
            const unsigned y = to_word(e->a[1]), x = to_word(e->a[0]);
            return x >= y ? x : y;
        }
        default: {
            const unsigned lo = to_word(e->a[1]), hi = to_word(e->a[2]);
            unsigned x = to_word(e->a[0]);
            if (x < lo) x = lo;
            if (x >= hi) x = hi;
            return x;
        }
        }
    }

    // min, max, clamp and abs of 8.8 values.
    unsigned fixed_helper(const P& e) {
        switch (e->k) {
        case K::Min: {
            const unsigned y = whole_units(e->a[1]), x = whole_units(e->a[0]);
            return (x < y ? x : y) & 0xFFFF;
        }
        case K::Max: {
            const unsigned y = whole_units(e->a[1]), x = whole_units(e->a[0]);
            return (x >= y ? x : y) & 0xFFFF;
        }
        case K::Clamp: {
            const unsigned lo = whole_units(e->a[1]), hi = whole_units(e->a[2]);
            unsigned x = whole_units(e->a[0]);
            if (x < lo) x = lo;
            if (x >= hi) x = hi;
            return x & 0xFFFF;
        }
        default: {  // Abs: bit 15 is the sign
            const unsigned x = wd(e->a[0]);
            return x & 0x8000 ? (0x10000 - x) & 0xFFFF : x;
        }
        }
    }

    unsigned call(const P& e) {
        const Fn& f = w.fns.at(e->op);
        std::map<std::string, unsigned> frame;
        for (size_t i = 0; i < f.params.size(); ++i) {
            const T t = f.params[i].second;
            frame[f.params[i].first] = t == T::Byte ? b(e->a[i]) : t == T::Word ? to_word(e->a[i]) : as_float(e->a[i]);
        }
        frames.push_back(frame);
        unsigned r = f.base_case && frame[f.params[0].first] == 0 ? b(f.base_case)
                     : f.result == T::Byte                      ? b(f.body)
                     : f.result == T::Word                      ? to_word(f.body)
                                                                : as_float(f.body);
        frames.pop_back();
        return r;
    }

    // A value stored into a word: 16 bits when the expression has them, else its byte; an 8.8
    // value gives its integer part.
    unsigned to_word(const P& e) { return is_word(e) && !is_fixed(e) ? wd(e) : b(e); }

    // A value stored into a float: 8.8 bits; a constant below 256 as whole units, a larger one
    // as its bits; any other integer value as whole units of its low byte.
    unsigned as_float(const P& e) {
        if (is_fixed(e)) return wd(e);
        if (e->k == K::Num) return e->v < 256 ? e->v << 8 : e->v & 0xFFFF;
        return (to_word(e) & 0xFF) << 8;
    }

    // An integer beside an 8.8 value counts as that many whole units (wrapped to 16 bits).
    unsigned as_fixed(const P& e) { return is_fixed(e) ? wd(e) : (to_word(e) << 8) & 0xFFFF; }

    unsigned compare(const std::string& op, const P& l, const P& r) {
        const bool wide = is_word(l) || is_word(r);
        const bool mixed = is_fixed(l) != is_fixed(r);
        // Beside an 8.8 value an integer compares as its whole value, past 255 too.
        const unsigned x = mixed ? (is_fixed(l) ? wd(l) : to_word(l) << 8) : wide ? wd(l) : b(l);
        const unsigned y = mixed ? (is_fixed(r) ? wd(r) : to_word(r) << 8) : wide ? wd(r) : b(r);
        if (op == "==") return x == y;
        if (op == "!=") return x != y;
        if (op == "<") return x < y;
        if (op == ">") return x > y;
        if (op == "<=") return x <= y;
        return x >= y;
    }
    static bool is_compare(const std::string& op) {
        return op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=";
    }

    // The 8-bit value; an 8.8 value's is its integer part.
    unsigned b(const P& e) {
        if (is_fixed(e)) return (wd(e) >> 8) & 0xFF;
        if (is_word_helper(e)) return word_helper(e) & 0xFF;
        switch (e->k) {
        case K::Num: return e->v & 0xFF;
        case K::Var: return var(e->op) & 0xFF;
        case K::FLit: return e->v >> 8;
        case K::Not: return b(e->a[0]) == 0 ? 1 : 0;
        case K::Min: {
            unsigned x = b(e->a[1]), y = b(e->a[0]);  // b first, then a
            return y < x ? y : x;
        }
        case K::Max: {
            unsigned x = b(e->a[1]), y = b(e->a[0]);
            return y >= x ? y : x;
        }
        case K::Clamp: {
            unsigned lo = b(e->a[1]), hi = b(e->a[2]), x = b(e->a[0]);
            if (x < lo) x = lo;
            if (x >= hi) x = hi;
            return x;
        }
        case K::Abs: {
            unsigned x = b(e->a[0]);
            return x < 128 ? x : (256 - x) & 0xFF;
        }
        case K::Int: return (wd(e->a[0]) >> 8) & 0xFF;
        case K::BArr: return w.ba[b(e->a[0]) & 7];
        case K::WArr: return 0;  // not generated in 8-bit arithmetic
        case K::Call: return call(e) & 0xFF;
        case K::Bin: {
            const std::string& op = e->op;
            if (is_compare(op)) return compare(op, e->a[0], e->a[1]);
            unsigned x = b(e->a[0]), y = b(e->a[1]);
            if (op == "+") return (x + y) & 0xFF;
            if (op == "-") return (x - y) & 0xFF;
            if (op == "*") return (x * y) & 0xFF;
            if (op == "/") return y == 0 ? 255 : x / y;
            if (op == "mod") return y == 0 ? x : x % y;
            if (op == "and") return x & y;
            if (op == "or") return x | y;
            if (op == "xor") return x ^ y;
            if (e->a[1]->k == K::Num) y = e->a[1]->v;  // a constant count counts in full
            if (op == "shl") return y >= 8 ? 0 : (x << y) & 0xFF;
            if (op == "shr") return y >= 8 ? 0 : x >> y;
        }
        }
        return 0;
    }

    // The 16-bit (or 8.8) value.
    unsigned wd(const P& e) {
        switch (e->k) {
        case K::Num: return e->v & 0xFFFF;
        case K::FLit: return e->v;
        case K::Var: return var(e->op);
        case K::WArr: return w.wa[b(e->a[0]) & 7];
        case K::Call: return w.fns.at(e->op).result == T::Byte ? call(e) & 0xFF : call(e);
        case K::Bin: break;
        default: return is_fixed(e) ? fixed_helper(e) : is_word_helper(e) ? word_helper(e) : b(e);
        }
        const std::string& op = e->op;
        if (is_compare(op)) return compare(op, e->a[0], e->a[1]);
        const P& l = e->a[0];
        const P& r = e->a[1];
        if (op == "shl" || op == "shr") {
            const unsigned x = wd(l), n = r->k == K::Num ? r->v : b(r);
            if (n >= 16) return 0;
            return op == "shl" ? (x << n) & 0xFFFF : x >> n;
        }
        if (op == "*") {
            const bool fl = is_fixed(l), fr = is_fixed(r);
            if (fl && fr) return ((uint64_t(wd(l)) * wd(r)) & 0xFFFFFF) >> 8;
            if (fl) return (wd(l) * to_word(r)) & 0xFFFF;
            if (fr) return (to_word(l) * wd(r)) & 0xFFFF;
            return (wd(l) * wd(r)) & 0xFFFF;
        }
        if (op == "/" && is_fixed(r)) {
            // An 8.8 quotient; an integer dividend counts as the 8.8 value of itself.
            const uint64_t dividend = uint64_t(is_fixed(l) ? wd(l) : wd(l) << 8) << 8, divisor = wd(r);
            return divisor == 0 ? 0xFFFF : static_cast<unsigned>(dividend / divisor) & 0xFFFF;
        }
        const bool mixed = is_fixed(l) != is_fixed(r);
        if (mixed && op == "mod" && is_fixed(l)) {
            // By n whole units; n of 256 or more is past every 8.8 value and, like 0, leaves it.
            const unsigned x = wd(l), n = to_word(r);
            return n == 0 || n >= 256 ? x : x % (n << 8);
        }
        // An 8.8 value divided by an integer is already an 8.8 quotient.
        const bool scale = mixed && op != "/";
        const unsigned x = scale ? as_fixed(l) : wd(l), y = scale ? as_fixed(r) : wd(r);
        if (op == "+") return (x + y) & 0xFFFF;
        if (op == "-") return (x - y) & 0xFFFF;
        if (op == "/") return y == 0 ? 0xFFFF : x / y;
        if (op == "mod") return y == 0 ? x : x % y;
        if (op == "and") return x & y;
        if (op == "or") return x | y;
        return x ^ y;  // xor
    }
};

std::string fixed_text(unsigned bits) {
    const unsigned hundredths = ((bits & 0xFF) * 100) >> 8;
    return std::to_string(bits >> 8) + "." + std::to_string(hundredths / 10) + std::to_string(hundredths % 10);
}

// ---- The program generator.
class Gen {
public:
    explicit Gen(uint32_t seed) : rng_(seed) {}

    std::string source;
    std::string expected;

    void build();

private:
    std::mt19937 rng_;
    World world_;
    std::vector<std::string> scope_;  // parameter names visible in a fn body (empty in main)
    std::map<std::string, T> scope_types_;
    static constexpr int kMaxNestedCalls = 3;
    int calls_open_ = 0;
    int indexes_open_ = 0;
    int declared_ = 0;  // untyped declarations so far: u0, u1, ...

    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
    bool chance(unsigned percent) { return pick(100) < percent; }
    template <class C> const auto& one(const C& c) { return c[pick(static_cast<unsigned>(std::size(c)))]; }

    std::vector<std::string> names(T t) const {
        std::vector<std::string> out;
        if (!scope_.empty()) {
            for (const auto& n : scope_) {
                if (scope_types_.at(n) == t) out.push_back(n);
            }
            return out;
        }
        for (const auto& [n, type] : world_.types) {
            if (type == t && n.size() == 2) out.push_back(n);  // b0.., w0.., f0..
        }
        return out;
    }

    P num8() {
        static const unsigned edges[] = {0, 1, 2, 7, 8, 15, 16, 127, 128, 200, 254, 255};
        return mk(K::Num, "", chance(50) ? one(edges) : pick(256));
    }
    // A computed index; elements inside indexes nest at most three deep.
    P index() {
        ++indexes_open_;
        P i = mk(K::Bin, "and", 0, {indexes_open_ > 3 ? num8() : byte(1), mk(K::Num, "", 7)});
        --indexes_open_;
        return i;
    }

    P byte_leaf() {
        auto vars = names(T::Byte);
        switch (pick(scope_.empty() ? 5 : 3)) {
        case 0: return num8();
        case 3: return mk(K::BArr, "", 0, {index()});
        case 4: return mk(K::Int, "", 0, {mk(K::Var, one(names(T::Float)))});
        default: return vars.empty() ? num8() : mk(K::Var, one(vars));
        }
    }

    P byte(int depth) {
        if (depth <= 0 || chance(25)) return byte_leaf();
        static const char* ops[] = {"+",  "-",  "*",  "/",  "mod", "==", "!=", "<",
                                    ">",  "<=", ">=", "and", "or", "xor", "shl", "shr"};
        switch (pick(10)) {
        case 0: return mk(K::Not, "", 0, {byte(depth - 1)});
        case 1: return mk(chance(50) ? K::Min : K::Max, "", 0, {byte(depth - 1), byte(depth - 1)});
        case 2: return mk(K::Clamp, "", 0, {byte(depth - 1), byte(depth - 1), byte(depth - 1)});
        case 3: return mk(K::Abs, "", 0, {byte(depth - 1)});
        case 4:
            if (scope_.empty()) return call_byte(depth);
            [[fallthrough]];
        case 5: {
            static const char* compares[] = {"==", "!=", "<", ">", "<=", ">="};
            if (scope_.empty() && chance(20)) {
                // Two 8.8 values compare by their bits; int() takes the integer part of any of them.
                if (chance(40)) return mk(K::Int, "", 0, {fixed(depth - 1)});
                if (chance(40)) {
                    // An integer compares with an 8.8 value as that many whole units.
                    P n = integer_leaf();
                    P f = fixed(depth - 1);
                    return chance(50) ? mk(K::Bin, one(compares), 0, {f, n}) : mk(K::Bin, one(compares), 0, {n, f});
                }
                return mk(K::Bin, one(compares), 0, {fixed(depth - 1), fixed(depth - 1)});
            }
            if (chance(50)) return mk(K::Bin, one(compares), 0, {word(depth - 1), word(depth - 1)});
            [[fallthrough]];
        }
        default: return mk(K::Bin, one(ops), 0, {byte(depth - 1), byte(depth - 1)});
        }
    }

    // Calls nest at most three deep in one statement, as written programs do; deeper nesting
    // runs out of scratch bytes or of the 6502 stack that keeps them across the calls.
    template <class Build> P nested_call(Build build) {
        ++calls_open_;
        P call = build();
        --calls_open_;
        return call;
    }

    P call_byte(int depth) {
        if (calls_open_ >= kMaxNestedCalls) return byte_leaf();
        if (chance(40)) return nested_call([&] { return mk(K::Call, "rec", 0, {index(), byte(depth - 1)}); });
        return nested_call([&] { return mk(K::Call, "fb", 0, {byte(depth - 1), byte(depth - 1)}); });
    }

    P word_leaf() {
        auto vars = names(T::Word);
        static const unsigned edges[] = {256, 300, 1000, 4096, 32767, 32768, 65534, 65535};
        switch (pick(scope_.empty() ? 5 : 3)) {
        case 0: return mk(K::Num, "", chance(50) ? one(edges) : pick(65536));
        case 1: return byte_leaf();
        case 3: return mk(K::WArr, "", 0, {index()});
        case 4:
            if (calls_open_ < kMaxNestedCalls) {
                // A word or byte parameter keeps an 8.8 argument's integer part.
                return nested_call([&] {
                    return mk(K::Call, "fw", 0, {chance(15) ? fixed(1) : word(1), chance(15) ? fixed(1) : byte(1)});
                });
            }
            return mk(K::Num, "", pick(65536));
        default: return vars.empty() ? mk(K::Num, "", pick(65536)) : mk(K::Var, one(vars));
        }
    }

    P word(int depth) {
        if (depth <= 0 || chance(20)) return word_leaf();
        static const char* ops[] = {"+", "-", "*", "/", "mod", "and", "or", "xor", "shl", "shr"};
        const std::string op = one(ops);
        if (op == "shl" || op == "shr") {
            P count = chance(50) ? mk(K::Num, "", pick(18)) : byte_leaf();
            return mk(K::Bin, op, 0, {word(depth - 1), count});
        }
        if (chance(15)) {
            // min, max and clamp with a word argument, a byte one beside it now and then.
            auto arg = [&] { return chance(25) ? byte(depth - 1) : word(depth - 1); };
            switch (pick(3)) {
            case 0: return mk(K::Min, "", 0, {word(depth - 1), arg()});
            case 1: return mk(K::Max, "", 0, {arg(), word(depth - 1)});
            default: return mk(K::Clamp, "", 0, {arg(), arg(), word(depth - 1)});
            }
        }
        return mk(K::Bin, op, 0, {word(depth - 1), chance(30) ? byte(depth - 1) : word(depth - 1)});
    }

    // A byte or, less often, a word operand beside an 8.8 value.
    P integer_leaf() { return chance(70) ? byte_leaf() : word_leaf(); }

    P fixed_leaf() {
        if (chance(40)) return mk(K::FLit, "", pick(1024) * 64);
        return mk(K::Var, one(names(T::Float)));
    }

    P fixed(int depth) {
        if (depth <= 0 || chance(25)) return fixed_leaf();
        switch (pick(17)) {
        case 16:
            // A fn with a float result; its float parameter takes an integer as whole units.
            if (scope_.empty() && calls_open_ < kMaxNestedCalls) {
                return nested_call([&] {
                    return mk(K::Call, "ff", 0, {chance(30) ? integer_leaf() : fixed(depth - 1), byte_leaf()});
                });
            }
            return fixed_leaf();
        case 14: {
            // min, max, clamp and abs with 8.8 values; an integer argument counts as whole units.
            auto arg = [&] { return chance(30) ? integer_leaf() : fixed(depth - 1); };
            switch (pick(4)) {
            case 0: return mk(K::Min, "", 0, {fixed(depth - 1), arg()});
            case 1: return mk(K::Max, "", 0, {arg(), fixed(depth - 1)});
            case 2: return mk(K::Clamp, "", 0, {arg(), fixed(depth - 1), arg()});
            default: return mk(K::Abs, "", 0, {fixed(depth - 1)});
            }
        }
        case 15: {
            // clamp with 8.8 bounds around any argument.
            auto arg = [&] { return chance(50) ? integer_leaf() : fixed(depth - 1); };
            return mk(K::Clamp, "", 0, {fixed(depth - 1), arg(), arg()});
        }
        case 11:
        case 12: {
            // An integer beside an 8.8 value, on either side.
            static const char* mixed[] = {"+", "-", "*", "mod", "and", "or", "xor"};
            P n = integer_leaf();
            P f = fixed(depth - 1);
            return chance(50) ? mk(K::Bin, one(mixed), 0, {f, n}) : mk(K::Bin, one(mixed), 0, {n, f});
        }
        case 9: return mk(K::Bin, "/", 0, {fixed(depth - 1), fixed(depth - 1)});
        case 10: return mk(K::Bin, "/", 0, {byte_leaf(), fixed(depth - 1)});
        case 6: {
            static const char* logic[] = {"and", "or", "xor"};
            return mk(K::Bin, one(logic), 0, {fixed(depth - 1), fixed(depth - 1)});
        }
        case 7: return mk(K::Bin, chance(50) ? "shl" : "shr", 0, {fixed(depth - 1), mk(K::Num, "", pick(10))});
        case 8: return mk(K::Bin, "mod", 0, {fixed(depth - 1), byte_leaf()});
        case 0: return mk(K::Bin, "+", 0, {fixed(depth - 1), fixed(depth - 1)});
        case 1: return mk(K::Bin, "-", 0, {fixed(depth - 1), fixed(depth - 1)});
        case 2: return mk(K::Bin, "*", 0, {fixed(depth - 1), fixed(depth - 1)});
        case 3: return mk(K::Bin, "*", 0, {fixed(depth - 1), byte_leaf()});
        case 4: return mk(K::Bin, "*", 0, {byte_leaf(), fixed(depth - 1)});
        default: return mk(K::Bin, "/", 0, {fixed(depth - 1), byte_leaf()});
        }
    }

    void line(const std::string& s) { source += s + "\n"; }
    void print_value(unsigned v, bool fixed = false) {
        expected += (fixed ? fixed_text(v) : std::to_string(v)) + "\n";
    }

    void define_fns();
    std::string interrupt_handler();
    void statement();
    void for_loop();
    void if_else();
    void while_loop();
    void select();
};

void Gen::define_fns() {
    // fn fb(x, y): a byte of its two byte parameters.
    scope_ = {"x", "y"};
    scope_types_ = {{"x", T::Byte}, {"y", T::Byte}};
    P fb_body = byte(2);
    // fn fw(p: word, q): word.
    scope_ = {"p", "q"};
    scope_types_ = {{"p", T::Word}, {"q", T::Byte}};
    P fw_body = word(2);
    // fn ff(v: float, m): float, an 8.8 value of its parameters.
    scope_ = {"v", "m"};
    scope_types_ = {{"v", T::Float}, {"m", T::Byte}};
    P ff_body = fixed(2);
    // fn rec(n, k): recursive, its parameters read around the inner call.
    scope_ = {"n", "k"};
    scope_types_ = {{"n", T::Byte}, {"k", T::Byte}};
    P inner = mk(K::Call, "rec", 0, {mk(K::Bin, "-", 0, {mk(K::Var, "n"), mk(K::Num, "", 1)}), byte(1)});
    static const char* joins[] = {"+", "-", "xor", "or"};
    P body = chance(50) ? mk(K::Bin, one(joins), 0, {inner, byte(1)}) : mk(K::Bin, one(joins), 0, {byte(1), inner});
    P base_case = byte(1);
    scope_.clear();
    for (const auto& [n, t] : std::vector<std::pair<std::string, T>>{
             {"x", T::Byte}, {"y", T::Byte}, {"p", T::Word}, {"q", T::Byte}, {"n", T::Byte}, {"k", T::Byte},
             {"v", T::Float}, {"m", T::Byte}}) {
        world_.types[n] = t;
    }
    world_.fns["fb"] = Fn{{{"x", T::Byte}, {"y", T::Byte}}, T::Byte, folded(fb_body), nullptr};
    world_.fns["fw"] = Fn{{{"p", T::Word}, {"q", T::Byte}}, T::Word, folded(fw_body), nullptr};
    world_.fns["ff"] = Fn{{{"v", T::Float}, {"m", T::Byte}}, T::Float, folded(ff_body), nullptr};
    world_.fns["rec"] = Fn{{{"n", T::Byte}, {"k", T::Byte}}, T::Byte, folded(body), folded(base_case)};
    line("fn fb(x, y)\nreturn " + text(fb_body) + "\nend");
    line("fn fw(p: word, q): word\nreturn " + text(fw_body) + "\nend");
    line("fn ff(v: float, m): float\nreturn " + text(ff_body) + "\nend");
    line("fn rec(n, k)\nif n == 0 then\nreturn " + text(base_case) + "\nend\nreturn " + text(body) + "\nend");
}

// A handler that computes byte, word and 8.8 expressions of its own variables while the main
// program runs, on a CIA timer period of a few thousand cycles or once a frame on a raster line.
// It changes nothing the main program reads, so the main program must print what it would print
// without it. Returns the handler's source; the statement that installs it goes into the main part.
std::string Gen::interrupt_handler() {
    scope_ = {"hby", "hwd", "hfx"};
    scope_types_ = {{"hby", T::Byte}, {"hwd", T::Word}, {"hfx", T::Float}};
    const bool timer = chance(50);
    std::string body = "sub on_tick\nhby = " + text(fitting_byte(byte(3))) + "\nhwd = " + text(word(3)) + "\nhfx = " +
                       text(fixed(2)) + "\nhnt = hnt + 1\n";
    body += timer ? "hak = peek($dc0d)\n" : "poke $d019, 1\n";
    body += "irq_exit\nend\n";
    scope_.clear();
    scope_types_.clear();
    line("var hby = 0\nvar hwd: word = 0\nvar hfx: float = 0\nvar hnt: word = 0\nvar hak = 0");
    line(timer ? "cia_timer " + std::to_string(2000 + pick(2000)) + ", on_tick"
               : "irq on_tick, " + std::to_string(20 + pick(230)));
    return body;
}

void Gen::for_loop() {
    Eval ev{world_, {}};
    const bool word_loop = chance(40);
    const unsigned top = word_loop ? 65535 : 255;
    // Both ends near one edge of the range, counting up or down.
    const bool high = chance(50);
    auto near = [&](unsigned span) { return high ? top - pick(span) : pick(span); };
    unsigned from = near(8), to = near(8);
    static const int steps[] = {1, 1, 2, 3, 5, -1, -2, -3};
    int step = one(steps);
    const bool down = from > to || (from == to && step < 0);
    if (down && step > 0) step = -step;
    if (!down && step < 0) step = -step;
    if (word_loop && chance(30)) {
        // A longer word loop across the ends of a page.
        from = high ? 65535 - 300 - pick(50) : pick(50);
        to = high ? 65535 : 300 + pick(50);
        step = step < 0 ? -step : step;
        if (high == false && chance(50)) std::swap(from, to), step = -step;
        if (high && chance(50)) std::swap(from, to), step = -step;
    }
    const std::string v = word_loop ? "lw" : "lb";
    const bool plain = step == 1 && chance(50);
    line("cnt = 0\nsum = 0\nfor " + v + " = " + std::to_string(from) + " to " + std::to_string(to) +
         (plain ? "" : " step " + std::to_string(step)) + "\ncnt = cnt + 1\nsum = sum + " + v + "\nnext");
    line("print cnt\nprint sum\nprint " + v);
    long long value = from;
    unsigned cnt = 0, sum = 0;
    while (step > 0 ? value <= static_cast<long long>(to) : value >= static_cast<long long>(to)) {
        cnt = (cnt + 1) & 0xFFFF;
        sum = (sum + static_cast<unsigned>(value)) & 0xFF;
        value += step;
        if (value > top || value < 0) break;
    }
    print_value(cnt);
    print_value(sum);
    print_value(static_cast<unsigned>(value) & top);
    world_.vars[v] = static_cast<unsigned>(value) & top;
}

// Any value but 0 selects the first body.
void Gen::if_else() {
    Eval ev{world_, {}};
    const std::string v = one(names(T::Byte));
    P cond = byte(2), then_value = fitting_byte(byte(2)), else_value = fitting_byte(byte(2));
    const unsigned value = ev.b(folded(cond)) != 0 ? ev.b(folded(then_value)) : ev.b(folded(else_value));
    line("if " + text(cond) + " then\n" + v + " = " + text(then_value) + "\nelse\n" + v + " = " +
         text(else_value) + "\nend\nprint " + v);
    world_.vars[v] = value;
    print_value(value);
}

// A while loop over lb whose body adds a value that may read lb to the word cnt.
void Gen::while_loop() {
    const unsigned passes = pick(10);
    P added = byte(2);
    line("lb = 0\ncnt = 0\nwhile lb < " + std::to_string(passes) + "\nlb = lb + 1\ncnt = cnt + " + text(added) +
         "\nend\nprint cnt");
    const P step = folded(mk(K::Bin, "+", 0, {mk(K::Var, "cnt"), added}));
    world_.vars["lb"] = 0;
    world_.vars["cnt"] = 0;
    for (unsigned i = 0; i < passes; ++i) {
        Eval ev{world_, {}};
        world_.vars["lb"] = i + 1;
        world_.vars["cnt"] = ev.to_word(step);
    }
    print_value(world_.vars["cnt"]);
}

// The first case whose value equals the subject runs; the case values are computed in turn.
void Gen::select() {
    Eval ev{world_, {}};
    const std::string v = one(names(T::Byte));
    P subject = byte(1);
    std::string text_of = "select " + text(subject) + "\n";
    const unsigned s = ev.b(folded(subject));
    std::optional<unsigned> value;
    for (int i = 0; i < 3; ++i) {
        P case_value = chance(50) ? num8() : byte_leaf();
        P body = fitting_byte(byte(1));
        text_of += "case " + text(case_value) + "\n" + v + " = " + text(body) + "\n";
        if (!value && ev.b(folded(case_value)) == s) value = ev.b(folded(body));
    }
    P fallback = fitting_byte(byte(1));
    text_of += "else\n" + v + " = " + text(fallback) + "\nend\nprint " + v;
    if (!value) value = ev.b(folded(fallback));
    line(text_of);
    world_.vars[v] = *value;
    print_value(*value);
}

void Gen::statement() {
    Eval ev{world_, {}};
    switch (pick(13)) {
    case 12: {
        // An untyped declaration from an 8.8 expression declares a float.
        const std::string v = "u" + std::to_string(declared_++);
        P e = fixed(2);
        const unsigned value = ev.wd(folded(e));
        line("var " + v + " = " + text(e));
        world_.types[v] = T::Float;
        world_.vars[v] = value;
        line("print " + v);
        print_value(value, true);
        break;
    }
    case 9: if_else(); break;
    case 10: while_loop(); break;
    case 11: select(); break;
    case 0: {
        const std::string v = one(names(T::Byte));
        // A byte variable keeps the integer part of an 8.8 value.
        P e = fitting_byte(chance(20) ? fixed(2) : byte(3));
        const unsigned value = ev.b(folded(e));
        line(v + " = " + text(e));
        world_.vars[v] = value;
        break;
    }
    case 1: {
        const std::string v = one(names(T::Word));
        // A word variable keeps the integer part of an 8.8 value, as a byte variable does.
        P e = chance(20) ? fixed(2) : word(3);
        const unsigned value = ev.to_word(folded(e));
        line(v + " = " + text(e));
        world_.vars[v] = value;
        break;
    }
    case 2: {
        const std::string v = one(names(T::Float));
        P e = fixed(2);
        const unsigned value = ev.wd(folded(e));
        if (chance(30)) {
            // Any 8.8 expression prints with its decimals, as a variable does.
            line("print " + text(e));
            print_value(value, true);
            break;
        }
        line(v + " = " + text(e));
        world_.vars[v] = value;
        line("print " + v);
        print_value(value, true);
        break;
    }
    case 3: {
        P i = index(), e = fitting_byte(byte(2));
        // The value is evaluated before the index.
        const unsigned value = ev.b(folded(e)), at = ev.b(folded(i)) & 7;
        line("ba[" + text(i) + "] = " + text(e));
        world_.ba[at] = value;
        break;
    }
    case 4: {
        P i = index(), e = word(2);
        const unsigned value = ev.to_word(folded(e)), at = ev.b(folded(i)) & 7;
        line("wa[" + text(i) + "] = " + text(e));
        world_.wa[at] = value;
        break;
    }
    case 5:
    case 6: {
        P e = pick(2) ? byte(3) : word(3);
        line("print " + text(e));
        const P f = folded(e);
        if (f->k == K::Num && f->v > 255) {
            expected += std::to_string(static_cast<int16_t>(f->v)) + "\n";  // a number prints as written
        } else {
            print_value(ev.is_word(f) ? ev.wd(f) : ev.b(f));
        }
        break;
    }
    case 7: for_loop(); break;
    default: {
        const std::string v = one(names(T::Byte));
        P e = call_byte(3);
        const unsigned value = ev.b(folded(e));
        line(v + " = " + text(e));
        world_.vars[v] = value;
        line("print " + v);
        print_value(value);
    }
    }
}

void Gen::build() {
    for (int i = 0; i < 4; ++i) {
        const std::string n = "b" + std::to_string(i);
        world_.types[n] = T::Byte;
        world_.vars[n] = pick(256);
        line("var " + n + " = " + std::to_string(world_.vars[n]));
    }
    for (int i = 0; i < 3; ++i) {
        const std::string n = "w" + std::to_string(i);
        world_.types[n] = T::Word;
        world_.vars[n] = pick(65536);
        line("var " + n + ": word = " + std::to_string(world_.vars[n]));
    }
    for (int i = 0; i < 2; ++i) {
        const std::string n = "f" + std::to_string(i);
        world_.types[n] = T::Float;
        world_.vars[n] = pick(1024) * 64;
        line("var " + n + ": float = " + text(mk(K::FLit, "", world_.vars[n])));
    }
    line("var lb = 0\nvar lw: word = 0\nvar cnt: word = 0\nvar sum = 0");
    world_.types["lb"] = T::Byte;
    world_.types["lw"] = T::Word;
    world_.types["cnt"] = T::Word;
    world_.types["sum"] = T::Byte;
    world_.vars["lb"] = world_.vars["lw"] = 0;
    line("var ba = array(8)\nvar wa: int = array_word 8");
    for (unsigned i = 0; i < 8; ++i) {
        world_.ba[i] = pick(256);
        world_.wa[i] = pick(65536);
        line("ba[" + std::to_string(i) + "] = " + std::to_string(world_.ba[i]));
        line("wa[" + std::to_string(i) + "] = " + std::to_string(world_.wa[i]));
    }
    // The fns are defined after the main program in the source; their bodies are drawn first.
    std::string main_part;
    std::swap(main_part, source);
    define_fns();
    std::string fns;
    std::swap(fns, source);
    source = main_part;
    if (chance(50)) fns += interrupt_handler();
    const unsigned statements = 10 + pick(10);
    for (unsigned i = 0; i < statements; ++i) statement();
    for (const char* v : {"b0", "b1", "b2", "b3", "w0", "w1", "w2"}) {
        line(std::string("print ") + v);
        print_value(world_.vars[v]);
    }
    source += fns;
}

uint32_t env_number(const char* name, uint32_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : fallback;
}

TEST(Differential, RandomProgramsPrintWhatTheEvaluatorComputes) {
    const uint32_t first = env_number("QUENDEL_DIFF_SEED", 1);
    const uint32_t count = env_number("QUENDEL_DIFF_COUNT", 300);
    int failures = 0;
    for (uint32_t seed = first; seed < first + count && failures < 3; ++seed) {
        Gen gen(seed);
        gen.build();
        auto out = quendel::compile(gen.source, quendel::CompileOptions{});
        if (!out.errors.empty()) {
            ADD_FAILURE() << "seed " << seed << ": " << out.errors.front() << "\n" << gen.source;
            ++failures;
            continue;
        }
        c64sim::Machine m;
        m.load_prg(out.prg);
        m.start_at(*m.sys_address());
        c64sim::Stop stop = m.run(50'000'000);
        if (stop.reason != c64sim::StopReason::Rts || m.output_text() != gen.expected) {
            ADD_FAILURE() << "seed " << seed << " (QUENDEL_DIFF_SEED=" << seed << " QUENDEL_DIFF_COUNT=1): "
                          << stop.message << "\nprogram:\n"
                          << gen.source << "\nexpected:\n"
                          << gen.expected << "\nprinted:\n"
                          << m.output_text();
            ++failures;
        }
    }
}

// The listings of the first random programs reassemble, with acme, to the bytes that ran.
TEST(Differential, ListingsOfRandomProgramsReassemble) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        Gen gen(seed);
        gen.build();
        SCOPED_TRACE("seed " + std::to_string(seed));
        expect_listing_reassembles(gen.source);
    }
}

}  // namespace
