// Calls of subs and fns. Parameters live in fixed zero-page pairs and every statement's scratch
// bytes start at $50, so a call saves on the 6502 stack what it would otherwise overwrite: the
// scratch bytes that the enclosing expression still holds, and, when the callee can come back
// into the body that calls it (recursion, direct or through other subs), that body's parameters
// and the hidden bytes of the loops around the call. Arguments are evaluated before any of them
// is stored when a later argument calls something or reads a parameter that an earlier one would
// overwrite, so a nested or recursive call of the same function sees the values it was given.
#include <algorithm>

#include "compiler/codegen/expressions.h"
#include "compiler/codegen/tree_walk.h"

namespace quendel {

namespace {

// True when a call of `callee` from the body `body` can run that body again: both lie on one
// cycle of calls (or the body calls itself).
bool reaches(const CodeGen& g, const std::string& callee, const std::string& body) {
    if (callee == body) return true;
    auto a = g.call_cycle.find(callee);
    auto b = g.call_cycle.find(body);
    return a != g.call_cycle.end() && b != g.call_cycle.end() && a->second == b->second;
}

bool is_two_byte(const std::optional<VarType>& type) {
    return type && (*type == VarType::Word || *type == VarType::Float || *type == VarType::Str);
}

// The zero-page bytes that must hold the same values after the call of `callee` as before it.
std::vector<uint8_t> bytes_to_keep(const CodeGen& g, uint8_t live_end, const std::string& callee) {
    std::vector<uint8_t> keep;
    for (unsigned b = kTempZpStart; b < live_end; ++b) keep.push_back(static_cast<uint8_t>(b));
    if (!g.current_body || !reaches(g, callee, *g.current_body)) return keep;
    auto params = g.sub_params.find(*g.current_body);
    if (params != g.sub_params.end()) {
        for (const SubParam& p : params->second) {
            keep.push_back(p.zp);
            if (is_two_byte(p.type)) keep.push_back(static_cast<uint8_t>(p.zp + 1));
        }
    }
    keep.insert(keep.end(), g.loop_bytes.begin(), g.loop_bytes.end());
    return keep;
}

// The value of one argument into the pair or byte at p.
void store_argument(CodeGen& g, const SubParam& param, const Expr& arg, uint8_t p) {
    const auto kind = param.type ? std::optional(param.type->kind) : std::nullopt;
    auto var = arg.as<expr::Var>();
    auto str_source = var && declared_kind(g, var->name) == VarType::Str ? lookup_var(g, var->name) : std::nullopt;
    if (kind == VarType::Str && str_source) {
        const uint8_t v = *str_source;
        g.emit_bytes({0xA5, v, 0x85, p, 0xA5, uint8_t(v + 1), 0x85, uint8_t(p + 1)});
    } else if (auto text = arg.as<expr::StringLit>(); kind == VarType::Str && text) {
        // A literal passes a copy of its text, so the callee's element stores leave the program's.
        store_string_literal(g, p, text->text, param.name);
    } else if (kind == VarType::Str) {
        // A text function passes the address of its text, written into the call's own buffer.
        if (!store_text_function(g, p, arg)) {
            g.error("the string parameter '" + param.name +
                    "' takes a text in quotes, a string variable, str$(), chr$(), hex() or bin()");
        }
    } else if (kind == VarType::Word) {
        gen_integer_value(g, p, arg);
    } else if (kind == VarType::Float) {
        gen_fixed_value(g, p, arg);
    } else {
        gen_expr(g, arg);
        g.emit_bytes({0x85, p});
    }
}

// True when a later argument must be evaluated before the earlier ones are stored: it calls
// something, or it reads a variable whose bytes an earlier parameter occupies.
bool needs_staging(const CodeGen& g, const std::vector<SubParam>& params, const std::vector<Expr>& args, size_t n) {
    std::set<uint8_t> written;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            bool clash = false;
            TreeWalk walk([](const Stmt&) {}, [&](const Expr& x) {
                if (x.is<expr::FnCall>()) clash = true;
                if (auto v = x.as<expr::Var>()) {
                    auto zp = lookup_var(g, v->name);
                    if (zp && (written.count(*zp) || written.count(uint8_t(*zp + 1)))) clash = true;
                }
            });
            walk.field(args[i]);
            if (clash) return true;
        }
        written.insert(params[i].zp);
        if (is_two_byte(params[i].type)) written.insert(static_cast<uint8_t>(params[i].zp + 1));
    }
    return false;
}

}  // namespace

bool contains_call(const Expr& e) {
    bool found = false;
    TreeWalk walk([](const Stmt&) {}, [&found](const Expr& x) { found = found || x.is<expr::FnCall>(); });
    walk.field(e);
    return found;
}

void gen_call(CodeGen& g, const std::string& name, const std::vector<Expr>& args, LineNo line, bool keep_a) {
    const uint8_t live_end = g.temp_zp;
    const std::vector<uint8_t> keep = bytes_to_keep(g, live_end, name);
    for (uint8_t b : keep) g.emit_bytes({0xA5, b, 0x48});  // LDA b; PHA
    g.stack_kept += static_cast<unsigned>(keep.size());

    auto params = g.sub_params.find(name);
    if (params != g.sub_params.end()) {
        const size_t n = std::min(args.size(), params->second.size());
        if (!needs_staging(g, params->second, args, n)) {
            for (size_t i = 0; i < n; ++i) store_argument(g, params->second[i], args[i], params->second[i].zp);
        } else {
            std::vector<uint8_t> slots;
            for (size_t i = 0; i < n; ++i) {
                const uint8_t slot = g.take_temp(is_two_byte(params->second[i].type) ? 2 : 1);
                store_argument(g, params->second[i], args[i], slot);
                slots.push_back(slot);
            }
            for (size_t i = 0; i < n; ++i) {
                const uint8_t p = params->second[i].zp;
                g.emit_bytes({0xA5, slots[i], 0x85, p});
                if (is_two_byte(params->second[i].type)) {
                    g.emit_bytes({0xA5, uint8_t(slots[i] + 1), 0x85, uint8_t(p + 1)});
                }
            }
        }
    }
    g.call_depths.push_back(CodeGen::CallDepth{g.current_body, name, g.stack_kept, g.current_line});
    g.stack_kept -= static_cast<unsigned>(keep.size());
    g.emit_byte(0x20);
    auto known = g.subs.find(name);
    if (known != g.subs.end()) {
        g.emit_u16(known->second);
    } else {
        g.call_refs.push_back(CodeRef{name, g.code_pos(), line});
        g.emit_u16(0);
    }

    // An 8-bit result leaves with N and Z following A, as every other value does.
    if (keep.empty()) {
        if (keep_a) g.emit_bytes({0x09, 0x00});  // ORA #$00
        return;
    }
    if (keep_a) g.emit_byte(0xA8);  // TAY
    for (auto b = keep.rbegin(); b != keep.rend(); ++b) g.emit_bytes({0x68, 0x85, *b});  // PLA; STA b
    if (keep_a) g.emit_byte(0x98);  // TYA
}

// The strongly connected groups of the call graph, found once for the whole program (Tarjan's
// method, with an explicit stack so that chains thousands of calls long need no deep recursion).
void CodeGen::find_call_cycles() {
    std::map<std::string, unsigned> index, low;
    std::vector<std::string> stack;
    std::set<std::string> on_stack;
    unsigned next = 0;
    struct Frame {
        std::string name;
        std::set<std::string>::const_iterator at, end;
    };
    static const std::set<std::string> kNone;
    auto calls_of = [this](const std::string& name) -> const std::set<std::string>& {
        auto found = callees.find(name);
        return found == callees.end() ? kNone : found->second;
    };
    for (const auto& [root, unused] : callees) {
        if (index.count(root)) continue;
        std::vector<Frame> open;
        auto enter = [&](const std::string& name) {
            index[name] = low[name] = next++;
            stack.push_back(name);
            on_stack.insert(name);
            const auto& calls = calls_of(name);
            open.push_back(Frame{name, calls.begin(), calls.end()});
        };
        enter(root);
        while (!open.empty()) {
            Frame& top = open.back();
            if (top.at != top.end) {
                const std::string& callee = *top.at++;
                if (!index.count(callee)) {
                    enter(callee);
                } else if (on_stack.count(callee)) {
                    low[top.name] = std::min(low[top.name], index[callee]);
                }
                continue;
            }
            const std::string name = top.name;
            open.pop_back();
            if (!open.empty()) low[open.back().name] = std::min(low[open.back().name], low[name]);
            if (low[name] != index[name]) continue;
            for (bool done = false; !done;) {
                done = stack.back() == name;
                call_cycle[stack.back()] = name;
                on_stack.erase(stack.back());
                stack.pop_back();
            }
        }
    }
}

// The main program is entered from BASIC with part of the stack page in use, and interrupts
// need room on it too; the calls of one statement may keep this many bytes at the deepest point.
constexpr unsigned kCallStackBytes = 160;

void CodeGen::check_call_stack() {
    // The most stack a call of each sub or fn takes: its deepest call site plus the JSR, plus what
    // that callee takes. A recursive cycle counts once (its depth depends on run-time values).
    // Worked out depth first with a list of open bodies, however long the chains of calls are.
    std::map<std::string, std::vector<const CallDepth*>> sites_in;
    for (const CallDepth& site : call_depths) {
        if (site.body) sites_in[*site.body].push_back(&site);
    }
    std::map<std::string, unsigned> need;
    auto need_of = [&](const std::string& root) -> unsigned {
        struct Open {
            std::string name;
            size_t next = 0;
            unsigned deepest = 0;
        };
        std::vector<Open> open{{root}};
        std::set<std::string> on_path{root};
        while (!need.count(root)) {
            const size_t top = open.size() - 1;
            const std::vector<const CallDepth*>& sites = sites_in[open[top].name];
            if (open[top].next == sites.size()) {
                need[open[top].name] = open[top].deepest;
                on_path.erase(open[top].name);
                open.pop_back();
                continue;
            }
            const CallDepth& site = *sites[open[top].next];
            auto known = need.find(site.callee);
            if (known == need.end() && !on_path.count(site.callee)) {
                on_path.insert(site.callee);
                open.push_back(Open{site.callee});
                continue;
            }
            const unsigned below = known == need.end() ? 0 : known->second;
            open[top].deepest = std::max(open[top].deepest, site.kept + 2 + below);
            ++open[top].next;
        }
        return need[root];
    };
    std::set<LineNo> reported;
    for (const CallDepth& site : call_depths) {
        if (site.body) continue;
        const unsigned bytes = site.kept + 2 + need_of(site.callee);
        if (bytes <= kCallStackBytes || !reported.insert(site.line).second) continue;
        diagnostics.push_back(at_line(site.line, "calls nested too deeply: the values they keep take " +
                                                     std::to_string(bytes) + " bytes of the 6502 stack, more than the " +
                                                     std::to_string(kCallStackBytes) +
                                                     " a program can use; split the statement"));
    }
}

}  // namespace quendel
