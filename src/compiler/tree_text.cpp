// The text forms of the syntax trees and the names of their enumerations.
#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "compiler/expr.h"
#include "compiler/stmt.h"

namespace quendel {

std::string_view binary_op_name(BinaryOp op) {
    static constexpr std::array<std::string_view, 16> kNames = {
        "Add", "Sub", "Mul", "Div", "Mod", "Eq", "NotEq", "Lt", "Gt", "LtEq", "GtEq", "And", "Or", "Xor", "Shl", "Shr"};
    return kNames[static_cast<std::size_t>(op)];
}

std::string_view field_kind_name(FieldKind kind) {
    static constexpr std::array<std::string_view, 3> kNames = {"Int", "Word", "Float"};
    return kNames[static_cast<std::size_t>(kind)];
}

std::string_view color_target_name(ColorTarget t) {
    static constexpr std::array<std::string_view, 3> kNames = {"Text", "Border", "Bg"};
    return kNames[static_cast<std::size_t>(t)];
}

std::string_view reu_op_name(ReuOp op) {
    static constexpr std::array<std::string_view, 3> kNames = {"Stash", "Fetch", "Swap"};
    return kNames[static_cast<std::size_t>(op)];
}

std::string var_type_text(const VarType& type) {
    static constexpr std::array<std::string_view, 7> kNames = {"Int", "Str", "Float", "Word", "Array", "WordArray", "StructArray"};
    std::string out(kNames[type.kind]);
    if (type.kind == VarType::StructArray) out += "(" + quote_escaped(type.struct_name) + ")";
    return out;
}

namespace {

class TextWriter {
public:
    std::string out;

    void put(const std::string& s) { out += quote_escaped(s); }
    void put(bool b) { out += b ? "true" : "false"; }
    void put(std::uint8_t v) { out += std::to_string(v); }
    void put(std::uint16_t v) { out += std::to_string(v); }
    void put(std::int16_t v) { out += std::to_string(v); }
    void put(std::uint32_t v) { out += std::to_string(v); }
    void put(BinaryOp op) { out += binary_op_name(op); }
    void put(FieldKind k) { out += field_kind_name(k); }
    void put(ColorTarget t) { out += color_target_name(t); }
    void put(ReuOp op) { out += reu_op_name(op); }
    void put(const VarType& t) { out += var_type_text(t); }
    void put(const Expr& e) { std::visit([this](const auto& n) { record(n); }, e.node); }
    void put(const Stmt& s) { std::visit([this](const auto& n) { record(n); }, s.node); }
    template <class T> void put(const Box<T>& b) { put(b.get()); }
    template <class T> void put(const std::optional<T>& o) {
        if (!o) {
            out += "None";
            return;
        }
        out += "Some(";
        put(*o);
        out += ")";
    }
    template <class T> void put(const std::vector<T>& list) { sequence(list); }
    template <class T, std::size_t N> void put(const std::array<T, N>& list) { sequence(list); }
    // Helper records (TypeField, Param, SelectCase) print as tuples.
    template <class T>
        requires requires(const T& t) { t.tie(); T::kName; }
    void put(const T& r) {
        if constexpr (std::is_same_v<T, TypeField> || std::is_same_v<T, Param> || std::is_same_v<T, SelectCase>) {
            out += "(";
            fields(r, false);
            out += ")";
        } else {
            record(r);
        }
    }

    template <class T> void record(const T& r) {
        out += T::kName;
        if constexpr (std::tuple_size_v<decltype(r.tie())> == 0) {
            return;
        } else if constexpr (T::kNamed) {
            out += " { ";
            fields(r, true);
            out += " }";
        } else {
            out += "(";
            fields(r, false);
            out += ")";
        }
    }

private:
    template <class L> void sequence(const L& list) {
        out += "[";
        bool first = true;
        for (const auto& item : list) {
            if (!first) out += ", ";
            first = false;
            put(item);
        }
        out += "]";
    }

    template <class T> void fields(const T& r, bool named) {
        std::string_view names = T::kFieldList;
        std::size_t index = 0;
        std::apply(
            [&](const auto&... field) {
                ((write_field(field, named, names, index)), ...);
            },
            r.tie());
    }

    template <class F> void write_field(const F& field, bool named, std::string_view& names, std::size_t& index) {
        if (index++ > 0) out += ", ";
        std::size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        if (named) {
            out += name;
            out += ": ";
        }
        put(field);
    }
};

}  // namespace

std::string to_text(const Expr& e) {
    TextWriter w;
    w.put(e);
    return std::move(w.out);
}

std::string to_text(const Stmt& s) {
    TextWriter w;
    w.put(s);
    return std::move(w.out);
}

std::string_view Expr::name() const {
    return std::visit([](const auto& n) { return std::decay_t<decltype(n)>::kName; }, node);
}

std::string_view Stmt::name() const {
    return std::visit([](const auto& n) { return std::decay_t<decltype(n)>::kName; }, node);
}

}  // namespace quendel
