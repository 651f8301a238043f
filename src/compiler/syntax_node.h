// Field description of syntax-tree records. Every record of the expression and statement
// trees names itself and its fields with one of these macros, so that generic code (the
// text form, tree walks) can reach the fields without per-record code:
//   kName        the record's variant name, e.g. "VarDecl"
//   kNamed       true when the text form shows field names ("Print { args: [], ... }"),
//                false when it shows values by position ("Assign(\"x\", Number(1))")
//   kFieldList   the field names as written, separated by ", "
//   tie()        a tuple of references to the fields, in order
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

namespace quendel {

// True when T is one of the alternatives of the variant V.
template <class T, class V>
struct is_alternative_of : std::false_type {};
template <class T, class... Ts>
struct is_alternative_of<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};

// A syntax-tree node: one of the records of the variant `Variant`, built from any of them.
template <class Variant>
struct TaggedNode {
    Variant node;

    template <class T>
        requires is_alternative_of<std::remove_cvref_t<T>, Variant>::value
    TaggedNode(T&& alternative) : node(std::forward<T>(alternative)) {}

    // The kind number: the position of the record in the variant.
    std::size_t kind() const { return node.index(); }
    template <class T> bool is() const { return std::holds_alternative<T>(node); }
    template <class T> const T* as() const { return std::get_if<T>(&node); }
    template <class T> T* as() { return std::get_if<T>(&node); }
};

}  // namespace quendel

#define QD_FIELDS_IMPL(NAME, NAMED, ...)                                  \
    static constexpr std::string_view kName = #NAME;                      \
    static constexpr bool kNamed = NAMED;                                 \
    static constexpr std::string_view kFieldList = #__VA_ARGS__;          \
    auto tie() const { return std::tie(__VA_ARGS__); }                    \
    auto tie() { return std::tie(__VA_ARGS__); }

// A record whose text form names its fields.
#define QD_NAMED(NAME, ...) QD_FIELDS_IMPL(NAME, true, __VA_ARGS__)
// A record whose text form lists its field values by position.
#define QD_POSITIONAL(NAME, ...) QD_FIELDS_IMPL(NAME, false, __VA_ARGS__)
// A record without fields.
#define QD_UNIT(NAME)                                                     \
    static constexpr std::string_view kName = #NAME;                      \
    static constexpr bool kNamed = false;                                 \
    static constexpr std::string_view kFieldList = "";                    \
    auto tie() const { return std::tuple<>(); }                           \
    auto tie() { return std::tuple<>(); }
