// The Quendel expression tree (`Expr`) and the value types shared with the statement tree
// and the code generator: `BinaryOp`, `VarType`, `FieldKind`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "compiler/box.h"
#include "compiler/syntax_node.h"

namespace quendel {

enum class BinaryOp : std::uint8_t {
    Add, Sub, Mul, Div, Mod, Eq, NotEq, Lt, Gt, LtEq, GtEq, And, Or, Xor, Shl, Shr
};

// The type of a declared variable, parameter, function result or record field.
struct VarType {
    enum Kind : std::uint8_t { Int, Str, Float, Word, Array, WordArray, StructArray };
    Kind kind = Int;
    std::string struct_name;  // the record type's name, for StructArray only

    VarType() = default;
    VarType(Kind k) : kind(k) {}
    static VarType struct_array(std::string name) {
        VarType t(StructArray);
        t.struct_name = std::move(name);
        return t;
    }
    bool operator==(const VarType& o) const { return kind == o.kind && struct_name == o.struct_name; }
    bool operator==(Kind k) const { return kind == k && struct_name.empty(); }
};

// Access width of a record field: Int one byte, Word and Float two bytes.
enum class FieldKind : std::uint8_t { Int, Word, Float };

std::string_view binary_op_name(BinaryOp op);
std::string_view field_kind_name(FieldKind kind);
// "Int", "Str", ..., and StructArray("name") for a record array type.
std::string var_type_text(const VarType& type);

struct Expr;

namespace expr {
// `value` is the 16-bit pattern the code uses. `exact` keeps a constant's value when the pattern
// does not show it (a literal or folded result past 32767 or outside 16 bits), so that folding
// goes on in 32 bits and a value outside -32768..65535 can be reported as it is.
struct Number {
    std::int16_t value = 0;
    std::optional<std::int64_t> exact;
    std::int64_t as_written() const { return exact ? *exact : value; }
    QD_POSITIONAL(Number, value)
};
struct StringLit { std::string text; QD_POSITIONAL(StringLit, text) };
struct Var { std::string name; QD_POSITIONAL(Var, name) };
struct BinOp { Box<Expr> lhs; BinaryOp op; Box<Expr> rhs; QD_POSITIONAL(BinOp, lhs, op, rhs) };
struct Not { Box<Expr> operand; QD_POSITIONAL(Not, operand) };
struct Getch { QD_UNIT(Getch) };
struct Inkey { QD_UNIT(Inkey) };
struct Waitkey { QD_UNIT(Waitkey) };
struct ReuPresent { QD_UNIT(ReuPresent) };
struct Turbo { QD_UNIT(Turbo) };
struct Joy { std::uint8_t port = 2; QD_POSITIONAL(Joy, port) };
struct MouseX { QD_UNIT(MouseX) };
struct MouseXHi { QD_UNIT(MouseXHi) };
struct MouseY { QD_UNIT(MouseY) };
struct MouseBtn { QD_UNIT(MouseBtn) };
struct Sin { Box<Expr> angle; QD_POSITIONAL(Sin, angle) };
struct Cos { Box<Expr> angle; QD_POSITIONAL(Cos, angle) };
struct HexFmt { Box<Expr> value; QD_POSITIONAL(HexFmt, value) };
struct BinFmt { Box<Expr> value; QD_POSITIONAL(BinFmt, value) };
struct DecFmt { Box<Expr> value; Box<Expr> width; QD_POSITIONAL(DecFmt, value, width) };
struct Peek { Box<Expr> address; QD_POSITIONAL(Peek, address) };
struct Rnd { QD_UNIT(Rnd) };
struct RndN { Box<Expr> limit; QD_POSITIONAL(RndN, limit) };
struct Abs { Box<Expr> x; QD_POSITIONAL(Abs, x) };
struct Min { Box<Expr> a; Box<Expr> b; QD_POSITIONAL(Min, a, b) };
struct Max { Box<Expr> a; Box<Expr> b; QD_POSITIONAL(Max, a, b) };
struct Clamp { Box<Expr> x; Box<Expr> lo; Box<Expr> hi; QD_POSITIONAL(Clamp, x, lo, hi) };
struct Sgn { Box<Expr> x; QD_POSITIONAL(Sgn, x) };
// `index` is already the linear element index (multi-dimensional indexes are flattened).
struct ArrayGet { std::string name; Box<Expr> index; QD_POSITIONAL(ArrayGet, name, index) };
struct StructGet {
    std::string arr;
    Box<Expr> idx;
    std::uint16_t field_offset = 0;
    FieldKind field_kind = FieldKind::Int;
    std::uint16_t elem_size = 0;
    QD_NAMED(StructGet, arr, idx, field_offset, field_kind, elem_size)
};
struct ChrStr { Box<Expr> code; QD_POSITIONAL(ChrStr, code) };
struct StrN { Box<Expr> number; QD_POSITIONAL(StrN, number) };
struct SpriteHit { QD_UNIT(SpriteHit) };
struct SpriteBgHit { QD_UNIT(SpriteBgHit) };
struct SpriteX { Box<Expr> id; QD_POSITIONAL(SpriteX, id) };
struct SpriteY { Box<Expr> id; QD_POSITIONAL(SpriteY, id) };
// Exactly eight operands: left1, top1, right1, bottom1, left2, top2, right2, bottom2.
struct BoxHit { std::vector<Expr> operands; QD_POSITIONAL(BoxHit, operands) };
struct MapTile { Box<Expr> x; Box<Expr> y; QD_POSITIONAL(MapTile, x, y) };
struct MapColor { Box<Expr> x; Box<Expr> y; QD_POSITIONAL(MapColor, x, y) };
struct StrLen { Box<Expr> str; QD_POSITIONAL(StrLen, str) };
struct Asc { Box<Expr> str; QD_POSITIONAL(Asc, str) };
struct Peek16 { Box<Expr> address; QD_POSITIONAL(Peek16, address) };
struct Spc { Box<Expr> count; QD_POSITIONAL(Spc, count) };
struct Tab { Box<Expr> column; QD_POSITIONAL(Tab, column) };
struct Val { Box<Expr> str; QD_POSITIONAL(Val, str) };
struct FixedLit { std::uint16_t bits = 0; QD_POSITIONAL(FixedLit, bits) };
struct FixedToInt { Box<Expr> value; QD_POSITIONAL(FixedToInt, value) };
struct FnCall { std::string name; std::vector<Expr> args; QD_POSITIONAL(FnCall, name, args) };
}  // namespace expr

// The 48 expression variants; the variant index is the kind number 0-47.
using ExprNode = std::variant<
    expr::Number, expr::StringLit, expr::Var, expr::BinOp, expr::Not, expr::Getch, expr::Inkey,
    expr::Waitkey, expr::ReuPresent, expr::Turbo, expr::Joy, expr::MouseX, expr::MouseXHi,
    expr::MouseY, expr::MouseBtn, expr::Sin, expr::Cos, expr::HexFmt, expr::BinFmt, expr::DecFmt,
    expr::Peek, expr::Rnd, expr::RndN, expr::Abs, expr::Min, expr::Max, expr::Clamp, expr::Sgn,
    expr::ArrayGet, expr::StructGet, expr::ChrStr, expr::StrN, expr::SpriteHit, expr::SpriteBgHit,
    expr::SpriteX, expr::SpriteY, expr::BoxHit, expr::MapTile, expr::MapColor, expr::StrLen,
    expr::Asc, expr::Peek16, expr::Spc, expr::Tab, expr::Val, expr::FixedLit, expr::FixedToInt,
    expr::FnCall>;
static_assert(std::variant_size_v<ExprNode> == 48);

// One expression node. It owns its operands: copying copies the subtree.
struct Expr : TaggedNode<ExprNode> {
    using TaggedNode::TaggedNode;
    Expr() : TaggedNode(expr::Number{0, std::nullopt}) {}
    // The variant name ("Number", "BinOp", ...); kind() is the kind number 0-47.
    std::string_view name() const;
};

// Shorthands for building trees.
inline Expr make_number(std::int16_t v) { return expr::Number{v, std::nullopt}; }
// A constant of any size: its 16-bit pattern, and the value itself when the pattern does not show it.
inline Expr make_exact_number(std::int64_t v) {
    const auto pattern = static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
    return expr::Number{pattern, v == pattern ? std::nullopt : std::optional<std::int64_t>(v)};
}
// The constants a 16-bit value can stand for: signed or unsigned.
inline constexpr std::int64_t kMinConstant = -32768;
inline constexpr std::int64_t kMaxConstant = 65535;

// A constant given where a byte is taken must fit one: -128..255, a negative value standing for its
// two's complement. The message naming a constant that does not fit, or nothing (also for one
// outside 16 bits, which has its own message).
inline std::optional<std::string> outside_byte_range(const Expr& e) {
    const auto* n = e.as<expr::Number>();
    if (!n) return std::nullopt;
    const std::int64_t v = n->as_written();
    if ((v >= -128 && v <= 255) || v < kMinConstant || v > kMaxConstant) return std::nullopt;
    return "the value " + std::to_string(v) + " is outside the byte range -128..255";
}
inline Expr make_var(std::string name) { return expr::Var{std::move(name)}; }
inline Expr make_binop(Expr lhs, BinaryOp op, Expr rhs) {
    return expr::BinOp{Box<Expr>(std::move(lhs)), op, Box<Expr>(std::move(rhs))};
}

// The text form of an expression: Number(5), BinOp(Var("x"), Add, Number(1)),
// StructGet { arr: "p", idx: Number(0), field_offset: 1, field_kind: Word, elem_size: 3 }.
std::string to_text(const Expr& e);

}  // namespace quendel
