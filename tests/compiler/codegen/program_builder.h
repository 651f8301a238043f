// Small builders for statement lists used by the generator tests.
#pragma once

#include <string>
#include <vector>

#include "compiler/stmt.h"

namespace quendel_test {

using namespace quendel;

inline Stmt asm_bytes(std::vector<uint8_t> bytes) { return stmt::AsmBytes{std::move(bytes)}; }
inline Stmt nops(size_t n) { return asm_bytes(std::vector<uint8_t>(n, 0xEA)); }
inline Stmt sub(std::string name, StmtList body, std::vector<Param> params = {}) {
    return stmt::SubDef{std::move(name), std::move(params), std::move(body)};
}
inline Stmt call(std::string name, LineNo line) { return stmt::Call{std::move(name), {}, line}; }
inline Stmt label(std::string name) { return stmt::Label{std::move(name)}; }
inline Stmt go_to(std::string name, LineNo line) { return stmt::Goto{std::move(name), line}; }
inline Stmt go_sub(std::string name, LineNo line) { return stmt::Gosub{std::move(name), line}; }

template <class... S>
StmtList program(S&&... stmts) {
    StmtList list;
    (list.emplace_back(std::forward<S>(stmts)), ...);
    return list;
}

}  // namespace quendel_test
