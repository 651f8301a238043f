// Expression code: typing questions and variable lookup, the 8-bit evaluator, the 16-bit and
// 8.8 fixed-point evaluators, element addressing, and the print emitters with the PETSCII mapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/codegen/codegen.h"

namespace quendel {

// Gives back, when it ends, the scratch bytes taken while it lived. A value's code leaves its
// result in A or in a pair its caller took, so the temporaries of the nodes inside it are dead
// once it ends and the next operand may use the same bytes.
class ScratchScope {
public:
    explicit ScratchScope(CodeGen& g) : g_(g), start_(g.temp_zp) {}
    ~ScratchScope() { g_.temp_zp = start_; }
    ScratchScope(const ScratchScope&) = delete;
    ScratchScope& operator=(const ScratchScope&) = delete;

private:
    CodeGen& g_;
    uint8_t start_;
};

// ---- Typing and variable lookup (typing.cpp)
bool is_string_expr(const CodeGen& g, const Expr& e);
bool is_fixed_expr(const CodeGen& g, const Expr& e);
bool is_word_expr(const CodeGen& g, const Expr& e);
// True when a condition holds by all 16 bits of its value (a word or 8.8 value, no comparison).
bool has_wide_truth(const CodeGen& g, const Expr& e);
// min, max or clamp with a word argument: it compares and gives 16 bits.
bool is_word_helper(const CodeGen& g, const Expr& e);
bool has_fixed_literal(const Expr& e);
// The declared type of a variable, when it has one.
std::optional<VarType::Kind> declared_kind(const CodeGen& g, const std::string& name);
// True for a variable declared Word or Float (it uses both of its bytes).
bool is_16bit_var(const CodeGen& g, const std::string& name);
std::optional<uint8_t> lookup_var(const CodeGen& g, const std::string& name);
// The zero page of a variable declared Word (not Float), when the expression is one.
std::optional<uint8_t> word_var(const CodeGen& g, const Expr& e);
// True when the expression is a variable declared Word (not Float).
bool is_word_var(const CodeGen& g, const Expr& e);
// Low and high byte of a 16-bit value.
constexpr uint8_t lo8(unsigned v) { return static_cast<uint8_t>(v & 0xFF); }
constexpr uint8_t hi8(unsigned v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }
// The variable's zero-page pair, reserved on first use.
uint8_t var_zp(CodeGen& g, const std::string& name);
Expr clone_expr(const Expr& e);

// ---- Small emit helpers shared by the expression and statement code (expressions.cpp)
// JMP $0000; returns the operand position.
uint32_t emit_jmp_placeholder(CodeGen& g);
// Patches a JMP operand with the current address.
void land_here(CodeGen& g, uint32_t operand_pos);
// JMP to a known address.
void emit_jmp(CodeGen& g, uint16_t target);

// ---- Value code
// A constant given where a byte is taken (a byte variable's or element's value, a poked value, a
// character of a string) is an error unless it fits one: its low byte alone would be another value.
void refuse_wide_byte(CodeGen& g, const Expr& e);
// Leaves the 8-bit value of e in A.
void gen_expr(CodeGen& g, const Expr& e);
// Leaves the 16-bit (or 8.8) value of e in lo/lo+1 when it knows the shape; false (and no
// code) otherwise.
bool gen_word_expr(CodeGen& g, uint8_t lo, const Expr& e);
// Leaves the 16-bit (or 8.8) value of e in lo and hi.
void gen_expr16(CodeGen& g, const Expr& e, uint8_t lo, uint8_t hi);
// An operand of an operation with an 8.8 value, as 8.8 bits in lo and hi: an integer counts as
// that many whole units (its low byte becomes the integer part, the fraction is 0). `above`, when
// given, receives the byte above the pair (an integer's high byte, 0 for an 8.8 value), so that
// comparisons see integers past 255 whole.
void gen_fixed_operand(CodeGen& g, const Expr& e, uint8_t lo, uint8_t hi, std::optional<uint8_t> above = {});
// A word's value into the pair p, p+1: a fixed-point value gives its integer part, as int() does;
// anything else as gen_word_or_byte.
void gen_integer_value(CodeGen& g, uint8_t p, const Expr& e);
// A float's value into the pair p, p+1 (fraction, integer part): a constant below 256 is n.0, a
// fixed-point expression its 8.8 bits, another 16-bit value its bits, a byte value n.0.
void gen_fixed_value(CodeGen& g, uint8_t p, const Expr& e);
// The value of e into the pair p, p+1: gen_word_expr, else the 8-bit value with a zero high byte.
void gen_word_or_byte(CodeGen& g, uint8_t p, const Expr& e);
// The argument passing and JSR of a sub or fn call (the result is in A or in the result pair),
// keeping the caller's scratch bytes and, in a recursive body, its parameters (calls.cpp).
// keep_a: the result is an 8-bit value in A, with N and Z following it.
void gen_call(CodeGen& g, const std::string& name, const std::vector<Expr>& args, LineNo line,
              bool keep_a = false);
// True when a sub or fn call occurs anywhere in e.
bool contains_call(const Expr& e);
// Built-in function kinds (builtin_functions.cpp).
void gen_builtin_expr(CodeGen& g, const Expr& e);
// Leaves base + y * width + x in a three-byte scratch pointer p, p+1 (p+2 counts rows); returns p.
uint8_t emit_map_cell_address(CodeGen& g, uint16_t base, uint8_t width, const Expr& x, const Expr& y);
// Leaves in p/p+1 and Y a pointer and offset that address one field of an array element.
void gen_element_address(CodeGen& g, const std::string& array, const Expr& index, uint16_t field_offset,
                         uint16_t elem_size, uint8_t p);
// True for an array of more than 256 bytes: an index known only at run time reaches its elements
// through a 16-bit address (gen_element_address), not through Y from the base.
bool is_large_array(const CodeGen& g, const std::string& name);
// The base address of an array ($C000 for an unknown name).
uint16_t array_base(const CodeGen& g, const std::string& name);
// A constant index whose field (width bytes at offset in elements of elem_size bytes) lies
// outside the declared array is a generation error.
void check_constant_index(CodeGen& g, const std::string& array, uint16_t index, uint16_t elem_size,
                          uint16_t field_offset, uint16_t width);

// ---- Print code (print.cpp)
uint8_t ascii_to_petscii(char32_t ch, bool lowercase);
// Each character of the UTF-8 text as LDA #c, JSR $FFD2.
void emit_print_literal(CodeGen& g, std::string_view text);
void emit_print_zstring(CodeGen& g, uint8_t zp);
void emit_print_byte(CodeGen& g, uint8_t src);
void emit_print_digit(CodeGen& g, uint8_t value, uint8_t divisor, uint8_t flag);
void emit_print_word(CodeGen& g, uint8_t src);
void emit_print_fixed(CodeGen& g, uint8_t src);
void gen_print_item(CodeGen& g, const Expr& e);
// JMP over the text, the text in PETSCII, 00; returns the text's address.
uint16_t emit_inline_string(CodeGen& g, std::string_view text);
// JMP over `size` zero bytes recorded as the data segment `name`; returns their address.
uint16_t emit_inline_buffer(CodeGen& g, uint16_t size, const std::string& name);

// ---- String values (variables.cpp)
// True when a text of `length` characters can be stored (zero-terminated, read through Y: at most
// 255); otherwise a generation error on the statement's line.
bool stored_text_fits(CodeGen& g, size_t length);
// A text in quotes copied, at every run of the statement, into a buffer of its own that holds the
// longest text the string variable (or parameter) `name` is given, and the buffer's address into
// z, z+1: an element store into the variable never changes the program's own text. A text longer
// than 255 characters is refused.
void store_string_literal(CodeGen& g, uint8_t z, const std::string& text, const std::string& name);
// A constant index outside the characters a string variable has room for is refused; a read may
// also take the terminator behind them.
void check_string_index(CodeGen& g, const std::string& name, uint16_t index, bool write);
// The text of str$(), chr$(), hex() or bin() into a buffer of the statement's own and its address
// into z, z+1; false (and no code) for any other value.
bool store_text_function(CodeGen& g, uint8_t z, const Expr& value);
// A zero-page pair pointing at the text of a string variable, a literal or a text function (the
// last two through scratch bytes); nullopt, with no code, for a value that is no text.
std::optional<uint8_t> string_pointer(CodeGen& g, const Expr& value);
// == or != of two texts, character by character: 1 or 0 in A.
void gen_string_compare(CodeGen& g, const expr::BinOp& b);

}  // namespace quendel
