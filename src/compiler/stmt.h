// The Quendel statement tree (`Stmt`) with `ColorTarget` and `ReuOp`.
// A program is an ordered list of statements; block statements own their bodies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "compiler/expr.h"
#include "compiler/token.h"

namespace quendel {

using Bytes = std::vector<std::uint8_t>;

enum class ColorTarget : std::uint8_t { Text, Border, Bg };
enum class ReuOp : std::uint8_t { Stash, Fetch, Swap };

std::string_view color_target_name(ColorTarget t);
std::string_view reu_op_name(ReuOp op);

struct Stmt;
using StmtList = std::vector<Stmt>;

// A field of a record type: (field name, type).
struct TypeField { std::string name; VarType type; QD_POSITIONAL(TypeField, name, type) };
// A sub or fn parameter: (name, optional type).
struct Param { std::string name; std::optional<VarType> type; QD_POSITIONAL(Param, name, type) };
// One `case` of a select: (value, body).
struct SelectCase { Expr value; StmtList body; QD_POSITIONAL(SelectCase, value, body) };

namespace stmt {
struct KoalaLoad { Bytes bitmap; Bytes screen; Bytes colors; std::uint8_t background = 0; QD_NAMED(KoalaLoad, bitmap, screen, colors, background) };
struct KoalaShow { QD_UNIT(KoalaShow) };
struct KoalaHide { QD_UNIT(KoalaHide) };
struct MapLoad {
    std::uint8_t width = 0, height = 0, flags = 0;
    std::array<std::uint8_t, 3> bg{};  // background colour, multicolour 1, multicolour 2
    Bytes chars;
    std::optional<Bytes> colors;
    QD_NAMED(MapLoad, width, height, flags, bg, chars, colors)
};
struct MapDraw { Expr x, y; QD_NAMED(MapDraw, x, y) };
struct MapSet { Expr x, y, tile; QD_NAMED(MapSet, x, y, tile) };
struct MapSetColor { Expr x, y, color; QD_NAMED(MapSetColor, x, y, color) };
struct VarDecl { std::string name; std::optional<VarType> vtype; Expr expr; QD_NAMED(VarDecl, name, vtype, expr) };
struct Assign { std::string name; Expr value; QD_POSITIONAL(Assign, name, value) };
struct ArraySet { std::string name; Expr index; Expr value; QD_POSITIONAL(ArraySet, name, index, value) };
struct TypeDef { std::string name; std::vector<TypeField> fields; QD_NAMED(TypeDef, name, fields) };
struct StructSet {
    std::string arr;
    Expr idx;
    std::uint16_t field_offset = 0;
    FieldKind field_kind = FieldKind::Int;
    std::uint16_t elem_size = 0;
    Expr expr;
    QD_NAMED(StructSet, arr, idx, field_offset, field_kind, elem_size, expr)
};
struct Print { std::vector<Expr> args; bool no_newline = false; QD_NAMED(Print, args, no_newline) };
struct PrintAt { Expr col, row; std::vector<Expr> args; QD_NAMED(PrintAt, col, row, args) };
struct If { Expr condition; StmtList then_body; std::optional<StmtList> else_body; QD_POSITIONAL(If, condition, then_body, else_body) };
// count 0: no count; 1-255: the number of passes.
struct Loop { std::uint8_t count = 0; StmtList body; QD_POSITIONAL(Loop, count, body) };
struct ForLoop { std::string var; Expr from, to; std::optional<Expr> step; StmtList body; QD_NAMED(ForLoop, var, from, to, step, body) };
struct WhileLoop { Expr condition; StmtList body; QD_POSITIONAL(WhileLoop, condition, body) };
struct Break { QD_UNIT(Break) };
struct Continue { QD_UNIT(Continue) };
struct Select { Expr expr; std::vector<SelectCase> cases; std::optional<StmtList> else_body; QD_NAMED(Select, expr, cases, else_body) };
struct Cls { bool fast = false; QD_NAMED(Cls, fast) };
struct Graphics { bool on = false, multi = false, block = false, dbuf = false; QD_NAMED(Graphics, on, multi, block, dbuf) };
struct Flip { QD_UNIT(Flip) };
struct Display { bool on = false; QD_NAMED(Display, on) };
struct Sys { std::uint16_t addr = 0; std::optional<Expr> arg; QD_NAMED(Sys, addr, arg) };
struct WaitKey { QD_UNIT(WaitKey) };
struct WaitGetch { QD_UNIT(WaitGetch) };
struct IrqExit { QD_UNIT(IrqExit) };
struct SidVolume { Expr volume; QD_POSITIONAL(SidVolume, volume) };
struct SidStop { QD_UNIT(SidStop) };
struct AsmBytes { Bytes bytes; QD_POSITIONAL(AsmBytes, bytes) };
struct IntToStr { std::string var; std::uint16_t addr = 0; QD_NAMED(IntToStr, var, addr) };
struct Color { ColorTarget target = ColorTarget::Text; Expr expr; QD_NAMED(Color, target, expr) };
struct SubDef { std::string name; std::vector<Param> params; StmtList body; QD_POSITIONAL(SubDef, name, params, body) };
struct FnDef { std::string name; std::vector<Param> params; std::optional<VarType> result_type; StmtList body; QD_POSITIONAL(FnDef, name, params, result_type, body) };
struct Call { std::string name; std::vector<Expr> args; LineNo line = 0; QD_POSITIONAL(Call, name, args, line) };
struct Return { std::optional<Expr> value; QD_POSITIONAL(Return, value) };
struct Const { std::string name; Expr value; QD_POSITIONAL(Const, name, value) };
struct Label { std::string name; QD_POSITIONAL(Label, name) };
struct Goto { std::string label; LineNo line = 0; QD_POSITIONAL(Goto, label, line) };
struct Poke { Expr address, value; QD_POSITIONAL(Poke, address, value) };
struct Plot { Expr x, y; QD_POSITIONAL(Plot, x, y) };
struct Plot4 { Expr x, y; QD_POSITIONAL(Plot4, x, y) };
struct Plot4Erase { Expr x, y; QD_POSITIONAL(Plot4Erase, x, y) };
struct Circle { Expr x, y, radius; QD_NAMED(Circle, x, y, radius) };
struct Circle4 { Expr x, y, radius; QD_NAMED(Circle4, x, y, radius) };
struct Line { Expr x1, y1, x2, y2; QD_NAMED(Line, x1, y1, x2, y2) };
struct LineErase { Expr x1, y1, x2, y2; QD_NAMED(LineErase, x1, y1, x2, y2) };
struct LineXor { Expr x1, y1, x2, y2; QD_NAMED(LineXor, x1, y1, x2, y2) };
struct Gcls { QD_UNIT(Gcls) };
struct Bye { QD_UNIT(Bye) };
// `path` as written in the source; `data` the whole file.
struct Incbin { std::string path; Bytes data; std::optional<std::uint16_t> address; QD_NAMED(Incbin, path, data, address) };
struct LoadSid { std::uint16_t load_addr = 0, init_addr = 0, play_addr = 0; Bytes data; QD_NAMED(LoadSid, load_addr, init_addr, play_addr, data) };
// Every value is a Number.
struct Data { std::vector<Expr> values; QD_POSITIONAL(Data, values) };
struct Read { std::string variable; QD_POSITIONAL(Read, variable) };
struct Load { std::string filename; std::optional<Expr> addr; QD_NAMED(Load, filename, addr) };
struct Input { std::optional<std::string> prompt; std::string var; QD_NAMED(Input, prompt, var) };
struct Fill { Expr addr, len, val; QD_NAMED(Fill, addr, len, val) };
struct Memcopy { Expr src, dst, len; QD_NAMED(Memcopy, src, dst, len) };
struct DrawMem { Expr src, dst, width, height, stride; QD_NAMED(DrawMem, src, dst, width, height, stride) };
struct Irq { Expr handler; std::optional<Expr> line; QD_NAMED(Irq, handler, line) };
// `addr` and `len` are both present or both absent.
struct Save { std::string filename; std::optional<Expr> addr, len; QD_NAMED(Save, filename, addr, len) };
struct Cursor { Expr x, y; QD_NAMED(Cursor, x, y) };
// `until_line` is where the condition stands, for the messages about it; the text form and the
// tree walks see the body and the condition only.
struct RepeatLoop {
    StmtList body;
    Expr condition;
    LineNo until_line = 0;
    QD_POSITIONAL(RepeatLoop, body, condition)
};
struct PlotErase { Expr x, y; QD_POSITIONAL(PlotErase, x, y) };
struct PlotXor { Expr x, y; QD_POSITIONAL(PlotXor, x, y) };
struct Paint { Expr x, y; QD_POSITIONAL(Paint, x, y) };
struct Rect { Expr x1, y1, x2, y2; QD_POSITIONAL(Rect, x1, y1, x2, y2) };
struct RectErase { Expr x1, y1, x2, y2; QD_POSITIONAL(RectErase, x1, y1, x2, y2) };
struct RectXor { Expr x1, y1, x2, y2; QD_POSITIONAL(RectXor, x1, y1, x2, y2) };
struct SpriteExpandX { Expr id; bool on = false; QD_NAMED(SpriteExpandX, id, on) };
struct SpriteExpandY { Expr id; bool on = false; QD_NAMED(SpriteExpandY, id, on) };
struct SpritePriority { Expr id; bool on = false; QD_NAMED(SpritePriority, id, on) };
struct Reu { ReuOp op = ReuOp::Stash; Expr c64_addr, reu_bank, reu_addr, length; QD_NAMED(Reu, op, c64_addr, reu_bank, reu_addr, length) };
struct Wait { bool raster_target = false; Expr value; QD_NAMED(Wait, raster_target, value) };
struct Delay { Expr frames; QD_POSITIONAL(Delay, frames) };
struct Sound { Expr channel, freq, duration; QD_NAMED(Sound, channel, freq, duration) };
struct Sprite { Expr id, x, y; std::optional<Expr> data_addr; QD_NAMED(Sprite, id, x, y, data_addr) };
struct SpriteOn { Expr id; QD_NAMED(SpriteOn, id) };
struct SpriteOff { Expr id; QD_NAMED(SpriteOff, id) };
struct SpriteColor { Expr id, color; QD_NAMED(SpriteColor, id, color) };
struct SpriteMulticolor { Expr id; bool on = false; QD_NAMED(SpriteMulticolor, id, on) };
struct SpriteDef { std::uint8_t id = 0; Bytes bytes; QD_NAMED(SpriteDef, id, bytes) };
struct Poke16 { Expr address, value; QD_POSITIONAL(Poke16, address, value) };
struct Inc { std::string variable; QD_POSITIONAL(Inc, variable) };
struct Dec { std::string variable; QD_POSITIONAL(Dec, variable) };
struct Screen { Expr col, row, char_expr; std::optional<Expr> color_expr; QD_NAMED(Screen, col, row, char_expr, color_expr) };
struct ColorScreen { Expr col, row, color; QD_NAMED(ColorScreen, col, row, color) };
struct Open { Expr channel, device, secondary; std::optional<std::string> filename; QD_NAMED(Open, channel, device, secondary, filename) };
struct Close { Expr channel; QD_POSITIONAL(Close, channel) };
struct PrintHash { Expr channel; std::vector<Expr> args; QD_NAMED(PrintHash, channel, args) };
// The text between the braces of an inline assembly block, as written.
struct AsmSource { std::string source; QD_POSITIONAL(AsmSource, source) };
struct Nmi { Expr handler; QD_NAMED(Nmi, handler) };
struct NmiExit { QD_UNIT(NmiExit) };
struct CiaTimer { Expr period, handler; QD_NAMED(CiaTimer, period, handler) };
struct ScrollX { Expr amount; QD_POSITIONAL(ScrollX, amount) };
struct ScrollXMode { Expr value; bool wide = false; QD_NAMED(ScrollXMode, value, wide) };
struct ScrollY { Expr amount; QD_POSITIONAL(ScrollY, amount) };
struct ScrollRowLeft { Expr row; QD_POSITIONAL(ScrollRowLeft, row) };
struct Speed { Expr value; QD_POSITIONAL(Speed, value) };
struct Badlines { bool on = false; QD_POSITIONAL(Badlines, on) };
struct FillScreen { Expr value; QD_POSITIONAL(FillScreen, value) };
struct FillColor { Expr value; QD_POSITIONAL(FillColor, value) };
struct Gosub { std::string label; LineNo line = 0; QD_POSITIONAL(Gosub, label, line) };
struct SpriteFrame { Expr id, addr; std::optional<Expr> frame; QD_NAMED(SpriteFrame, id, addr, frame) };
struct Chardef { std::uint8_t id = 0; Bytes bytes; QD_NAMED(Chardef, id, bytes) };
struct CharsetBase { std::uint16_t address = 0; QD_POSITIONAL(CharsetBase, address) };
struct Mplot { Expr x, y, color; QD_NAMED(Mplot, x, y, color) };
struct MusicPlay { Expr argument; QD_POSITIONAL(MusicPlay, argument) };
struct MusicStop { QD_UNIT(MusicStop) };
struct MusicPause { QD_UNIT(MusicPause) };
struct MusicResume { QD_UNIT(MusicResume) };
struct OnErrGoto { std::string label; LineNo line = 0; QD_POSITIONAL(OnErrGoto, label, line) };
struct Lowercase { QD_UNIT(Lowercase) };
struct Uppercase { QD_UNIT(Uppercase) };
}  // namespace stmt

// The 116 statement variants; the variant index is the kind number 0-115.
using StmtNode = std::variant<
    stmt::KoalaLoad, stmt::KoalaShow, stmt::KoalaHide, stmt::MapLoad, stmt::MapDraw, stmt::MapSet,
    stmt::MapSetColor, stmt::VarDecl, stmt::Assign, stmt::ArraySet, stmt::TypeDef, stmt::StructSet,
    stmt::Print, stmt::PrintAt, stmt::If, stmt::Loop, stmt::ForLoop, stmt::WhileLoop, stmt::Break,
    stmt::Continue, stmt::Select, stmt::Cls, stmt::Graphics, stmt::Flip, stmt::Display, stmt::Sys,
    stmt::WaitKey, stmt::WaitGetch, stmt::IrqExit, stmt::SidVolume, stmt::SidStop, stmt::AsmBytes,
    stmt::IntToStr, stmt::Color, stmt::SubDef, stmt::FnDef, stmt::Call, stmt::Return, stmt::Const,
    stmt::Label, stmt::Goto, stmt::Poke, stmt::Plot, stmt::Plot4, stmt::Plot4Erase, stmt::Circle,
    stmt::Circle4, stmt::Line, stmt::LineErase, stmt::LineXor, stmt::Gcls, stmt::Bye, stmt::Incbin,
    stmt::LoadSid, stmt::Data, stmt::Read, stmt::Load, stmt::Input, stmt::Fill, stmt::Memcopy,
    stmt::DrawMem, stmt::Irq, stmt::Save, stmt::Cursor, stmt::RepeatLoop, stmt::PlotErase,
    stmt::PlotXor, stmt::Paint, stmt::Rect, stmt::RectErase, stmt::RectXor, stmt::SpriteExpandX,
    stmt::SpriteExpandY, stmt::SpritePriority, stmt::Reu, stmt::Wait, stmt::Delay, stmt::Sound,
    stmt::Sprite, stmt::SpriteOn, stmt::SpriteOff, stmt::SpriteColor, stmt::SpriteMulticolor,
    stmt::SpriteDef, stmt::Poke16, stmt::Inc, stmt::Dec, stmt::Screen, stmt::ColorScreen, stmt::Open,
    stmt::Close, stmt::PrintHash, stmt::AsmSource, stmt::Nmi, stmt::NmiExit, stmt::CiaTimer,
    stmt::ScrollX, stmt::ScrollXMode, stmt::ScrollY, stmt::ScrollRowLeft, stmt::Speed, stmt::Badlines,
    stmt::FillScreen, stmt::FillColor, stmt::Gosub, stmt::SpriteFrame, stmt::Chardef,
    stmt::CharsetBase, stmt::Mplot, stmt::MusicPlay, stmt::MusicStop, stmt::MusicPause,
    stmt::MusicResume, stmt::OnErrGoto, stmt::Lowercase, stmt::Uppercase>;
static_assert(std::variant_size_v<StmtNode> == 116);

// One statement node. It owns everything below it: copying copies the subtree.
struct Stmt : TaggedNode<StmtNode> {
    using TaggedNode::TaggedNode;
    // The variant name ("VarDecl", "ForLoop", ...); kind() is the kind number 0-115.
    std::string_view name() const;
};

// The text form of a statement: the variant name, then " { field: value, ... }" for a
// record with named fields or "(value, ...)" for one with positional fields.
std::string to_text(const Stmt& s);

}  // namespace quendel
