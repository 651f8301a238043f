// Statement dispatch: one emitter overload per statement kind. Each kind's emitter lives in
// the file of its group (program structure, inline assembly, pictures, ...); a kind without an
// emitter is reported as a generation error with its line instead of compiling to nothing.
#pragma once

#include "compiler/codegen/codegen.h"

namespace quendel {

struct StatementEmitter {
    CodeGen& g;

    // Subroutines, functions, calls and jumps (subroutines.cpp).
    void operator()(const stmt::SubDef& s);
    void operator()(const stmt::FnDef& s);
    void operator()(const stmt::Call& s);
    void operator()(const stmt::Return& s);
    void operator()(const stmt::Label& s);
    void operator()(const stmt::Goto& s);
    void operator()(const stmt::Gosub& s);
    void operator()(const stmt::OnErrGoto& s);
    void operator()(const stmt::Bye& s);
    void operator()(const stmt::Sys& s);
    void operator()(const stmt::Incbin& s);
    // Taken up by the parser or the memory plan; no code.
    void operator()(const stmt::TypeDef&) {}
    void operator()(const stmt::Const&) {}
    void operator()(const stmt::LoadSid&) {}
    void operator()(const stmt::Data&) {}

    // Inline assembly (inline_asm.cpp).
    void operator()(const stmt::AsmBytes& s);
    void operator()(const stmt::AsmSource& s);

    // Control flow (control_flow.cpp).
    void operator()(const stmt::If& s);
    void operator()(const stmt::Loop& s);
    void operator()(const stmt::WhileLoop& s);
    void operator()(const stmt::RepeatLoop& s);
    void operator()(const stmt::ForLoop& s);
    void operator()(const stmt::Break& s);
    void operator()(const stmt::Continue& s);
    void operator()(const stmt::Select& s);

    // Variable declarations and assignment (variables.cpp).
    void operator()(const stmt::VarDecl& s);
    void operator()(const stmt::Assign& s);

    // Text output (text_output.cpp).
    void operator()(const stmt::Print& s);
    void operator()(const stmt::PrintAt& s);
    void operator()(const stmt::Cursor& s);
    void operator()(const stmt::Cls& s);
    void operator()(const stmt::Color& s);
    void operator()(const stmt::Lowercase& s);
    void operator()(const stmt::Uppercase& s);

    // Koala pictures (koala_statements.cpp).
    void operator()(const stmt::KoalaLoad& s);
    void operator()(const stmt::KoalaShow& s);
    void operator()(const stmt::KoalaHide& s);

    template <class Kind>
    void operator()(const Kind&) {
        not_supported(Kind::kName);
    }

private:
    void not_supported(std::string_view kind);
};

}  // namespace quendel
