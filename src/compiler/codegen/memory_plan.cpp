// The memory plan settled before any code is emitted: zero-page work areas for the runtime
// routines the program uses, the DATA bytes, arrays in high memory, sub and fn parameters,
// placed INCBIN files, the SID tune and the fn result pair.
#include <algorithm>

#include "compiler/codegen/codegen.h"
#include "compiler/codegen/tree_walk.h"

namespace quendel {

namespace {

struct Features {
    bool plot_or_line = false, bitmap = false, circle = false, line = false, rect = false, mplot = false;
    bool strn = false, mouse = false, data = false, plot4 = false, circle4 = false, paint = false;
};

Features find_features(const StmtList& stmts) {
    Features f;
    walk_tree(
        stmts,
        [&f](const Stmt& s) {
            if (s.is<stmt::Plot>() || s.is<stmt::PlotErase>() || s.is<stmt::PlotXor>() || s.is<stmt::Circle>() ||
                s.is<stmt::Paint>() || s.is<stmt::Rect>() || s.is<stmt::RectErase>() || s.is<stmt::RectXor>() ||
                s.is<stmt::Line>() || s.is<stmt::LineErase>() || s.is<stmt::LineXor>()) {
                f.plot_or_line = true;
            }
            if (auto g = s.as<stmt::Graphics>(); (g && g->on && !g->block) || s.is<stmt::Flip>() || s.is<stmt::Gcls>()) {
                f.bitmap = true;
            }
            f.circle |= s.is<stmt::Circle>();
            f.line |= s.is<stmt::Line>() || s.is<stmt::LineErase>() || s.is<stmt::LineXor>();
            f.rect |= s.is<stmt::Rect>() || s.is<stmt::RectErase>() || s.is<stmt::RectXor>();
            f.mplot |= s.is<stmt::Mplot>();
            f.data |= s.is<stmt::Data>() || s.is<stmt::Read>();
            f.plot4 |= s.is<stmt::Plot4>() || s.is<stmt::Plot4Erase>() || s.is<stmt::Circle4>();
            f.circle4 |= s.is<stmt::Circle4>();
            f.paint |= s.is<stmt::Paint>();
        },
        [&f](const Expr& e) {
            f.strn |= e.is<expr::StrN>();
            f.mouse |= e.is<expr::MouseX>() || e.is<expr::MouseXHi>() || e.is<expr::MouseY>();
        });
    return f;
}

}  // namespace

void CodeGen::pre_scan(const StmtList& stmts) {
    const Features f = find_features(stmts);
    if (f.plot_or_line) plot_zp = alloc_zp(6);
    if (f.plot_or_line || f.bitmap) {
        bitmap_page_zp = alloc_zp(2);
        screen_page_zp = static_cast<uint8_t>(*bitmap_page_zp + 1);
    }
    if (f.circle) circle_zp = alloc_zp(24);
    if (f.line) line_zp = alloc_zp(15);
    if (f.rect) rect_zp = alloc_zp(9);
    if (f.mplot) mplot_zp = alloc_zp(7);
    if (f.strn) {
        strn_zp = alloc_zp(3);
        strn_tmp_zp = static_cast<uint8_t>(*strn_zp + 2);
    }
    if (f.mouse) mouse_zp = alloc_zp(8);
    if (f.data) {
        data_ptr_zp = alloc_zp(2);
        walk_tree(
            stmts,
            [this](const Stmt& s) {
                if (auto d = s.as<stmt::Data>()) {
                    for (const Expr& item : d->values) {
                        if (auto n = item.as<expr::Number>()) data_bytes.push_back(static_cast<uint8_t>(n->value & 0xFF));
                    }
                }
            },
            [](const Expr&) {});
    }
    if (f.plot4) plot4_zp = 0xFB;
    if (f.circle4) circle4_zp = alloc_zp(7);
    if (f.paint) {
        paint_zp = alloc_zp(2);
        paint_stack_addr = high_ptr;
        high_ptr = static_cast<uint16_t>(high_ptr + 512);
    }
}

void CodeGen::declare(const StmtList& stmts) {
    auto declare_params = [this](const std::string& name, const std::vector<Param>& declared) {
        std::vector<SubParam> params;
        for (const Param& p : declared) params.push_back(SubParam{alloc_zp(2), p.type, p.name});
        sub_params[name] = std::move(params);
    };
    // Which subs and fns each body calls, for the calls that must keep a recursive body's bytes.
    auto note_callees = [this](const std::string& name, const StmtList& body) {
        std::set<std::string>& called = callees[name];
        walk_tree(
            body,
            [&called](const Stmt& s) {
                if (auto c = s.as<stmt::Call>()) called.insert(c->name);
            },
            [&called](const Expr& e) {
                if (auto c = e.as<expr::FnCall>()) called.insert(c->name);
            });
    };
    for (const Stmt& s : stmts) {
        current_line = line_of(s);
        if (auto v = s.as<stmt::VarDecl>()) {
            if (!v->vtype || !(*v->vtype == VarType::Array || *v->vtype == VarType::WordArray)) continue;
            const bool word = *v->vtype == VarType::WordArray;
            uint32_t size = 0;
            if (auto n = v->expr.as<expr::Number>()) {
                const uint32_t count = static_cast<uint16_t>(n->value);
                size = word ? count * 2 : count;
            }
            // Arrays lie in the free RAM from $C000 up to the I/O area at $D000.
            array_addrs[v->name] = high_ptr;
            if (word) word_arrays.insert(v->name);
            if (uint32_t{high_ptr} + size > kHighMemoryEnd) {
                error("array '" + v->name + "' needs " + std::to_string(size) + " bytes but only " +
                      std::to_string(kHighMemoryEnd - std::min<uint32_t>(high_ptr, kHighMemoryEnd)) +
                      " bytes are free up to $CFFF");
                continue;  // placed with no bytes and no known size: its indexes are not checked
            }
            array_sizes[v->name] = size;
            high_ptr = static_cast<uint16_t>(high_ptr + size);
        } else if (auto sub = s.as<stmt::SubDef>()) {
            declare_params(sub->name, sub->params);
            note_callees(sub->name, sub->body);
        } else if (auto fn = s.as<stmt::FnDef>()) {
            declare_params(fn->name, fn->params);
            note_callees(fn->name, fn->body);
        } else if (auto inc = s.as<stmt::Incbin>()) {
            if (inc->address) incbins.push_back(PlacedIncbin{inc->path, *inc->address, inc->data, line_of(s)});
        } else if (auto tune = s.as<stmt::LoadSid>()) {
            sid = SidTune{tune->data, tune->load_addr, line_of(s)};
            sid_init_addr = tune->init_addr;
            sid_play_addr = tune->play_addr;
        }
    }
    for (const Stmt& s : stmts) {
        auto fn = s.as<stmt::FnDef>();
        if (!fn || !fn->result_type) continue;
        current_line = line_of(s);
        if (*fn->result_type == VarType::Word || *fn->result_type == VarType::Float) {
            if (!fn_return_zp) fn_return_zp = alloc_zp(2);
            fn_return_types[fn->name] = *fn->result_type;
        }
    }
    current_line = 0;
}

}  // namespace quendel
