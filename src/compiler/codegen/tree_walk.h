// A read-only pre-order walk over syntax trees: every statement at any depth (a statement
// before the statements of its bodies, bodies in source order) and every expression at any
// depth (a node before its operands).
#pragma once

#include <optional>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "compiler/stmt.h"

namespace quendel {

template <class T> struct is_box : std::false_type {};
template <class T> struct is_box<Box<T>> : std::true_type {};
template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};
template <class T> struct is_vector : std::false_type {};
template <class T, class A> struct is_vector<std::vector<T, A>> : std::true_type {};

template <class OnStmt, class OnExpr>
class TreeWalk {
public:
    TreeWalk(OnStmt on_stmt, OnExpr on_expr) : on_stmt_(on_stmt), on_expr_(on_expr) {}

    // One template with exact type tests: plain overloads would let a Box<Expr> convert
    // implicitly into an Expr.
    template <class T> void field(const T& value) {
        if constexpr (std::is_same_v<T, Stmt>) {
            on_stmt_(value);
            std::visit([this](const auto& node) { fields(node); }, value.node);
        } else if constexpr (std::is_same_v<T, Expr>) {
            on_expr_(value);
            std::visit([this](const auto& node) { fields(node); }, value.node);
        } else if constexpr (std::is_same_v<T, SelectCase>) {
            field(value.value);
            field(value.body);
        } else if constexpr (is_box<T>::value) {
            field(value.get());
        } else if constexpr (is_optional<T>::value) {
            if (value) field(*value);
        } else if constexpr (is_vector<T>::value) {
            for (const auto& item : value) field(item);
        }
    }

private:
    OnStmt on_stmt_;
    OnExpr on_expr_;

    template <class Node> void fields(const Node& node) {
        std::apply([this](const auto&... f) { (field(f), ...); }, node.tie());
    }
};

// Calls on_stmt(const Stmt&) and on_expr(const Expr&) for everything in the list.
template <class OnStmt, class OnExpr>
void walk_tree(const StmtList& stmts, OnStmt on_stmt, OnExpr on_expr) {
    TreeWalk<OnStmt, OnExpr> walk(on_stmt, on_expr);
    walk.field(stmts);
}

}  // namespace quendel
