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

    // Graphics modes, double buffering and screen clearing (graphics_statements.cpp).
    void operator()(const stmt::Graphics& s);
    void operator()(const stmt::Display& s);
    void operator()(const stmt::Flip& s);
    void operator()(const stmt::Gcls& s);

    // Drawing (drawing_statements.cpp).
    void operator()(const stmt::Plot& s);
    void operator()(const stmt::PlotErase& s);
    void operator()(const stmt::PlotXor& s);
    void operator()(const stmt::Paint& s);
    void operator()(const stmt::Circle& s);
    void operator()(const stmt::Line& s);
    void operator()(const stmt::LineErase& s);
    void operator()(const stmt::LineXor& s);
    void operator()(const stmt::Rect& s);
    void operator()(const stmt::RectErase& s);
    void operator()(const stmt::RectXor& s);
    void operator()(const stmt::Circle4& s);
    void operator()(const stmt::Plot4& s);
    void operator()(const stmt::Plot4Erase& s);
    void operator()(const stmt::Mplot& s);

    // Array and structure element stores (array_statements.cpp).
    void operator()(const stmt::ArraySet& s);
    void operator()(const stmt::StructSet& s);

    // Memory statements (memory_statements.cpp).
    void operator()(const stmt::Poke& s);
    void operator()(const stmt::Poke16& s);
    void operator()(const stmt::Inc& s);
    void operator()(const stmt::Dec& s);
    void operator()(const stmt::Read& s);
    void operator()(const stmt::Fill& s);
    void operator()(const stmt::Memcopy& s);
    void operator()(const stmt::DrawMem& s);
    void operator()(const stmt::IntToStr& s);

    // Screen memory and character sets (screen_statements.cpp).
    void operator()(const stmt::Screen& s);
    void operator()(const stmt::ColorScreen& s);
    void operator()(const stmt::FillScreen& s);
    void operator()(const stmt::FillColor& s);
    void operator()(const stmt::Chardef& s);
    void operator()(const stmt::CharsetBase& s);

    // Smooth scrolling (scroll_statements.cpp).
    void operator()(const stmt::ScrollX& s);
    void operator()(const stmt::ScrollXMode& s);
    void operator()(const stmt::ScrollY& s);
    void operator()(const stmt::ScrollRowLeft& s);

    // Files through the KERNAL (file_statements.cpp).
    void operator()(const stmt::Open& s);
    void operator()(const stmt::Close& s);
    void operator()(const stmt::PrintHash& s);
    void operator()(const stmt::Load& s);
    void operator()(const stmt::Save& s);

    // Interrupt handlers (interrupt_statements.cpp).
    void operator()(const stmt::Irq& s);
    void operator()(const stmt::CiaTimer& s);
    void operator()(const stmt::Nmi& s);
    void operator()(const stmt::IrqExit& s);
    void operator()(const stmt::NmiExit& s);

    // REU transfers (reu_statements.cpp).
    void operator()(const stmt::Reu& s);

    // Tile maps (tilemap_statements.cpp).
    void operator()(const stmt::MapLoad& s);
    void operator()(const stmt::MapDraw& s);
    void operator()(const stmt::MapSet& s);
    void operator()(const stmt::MapSetColor& s);

    // Keyboard, input and timing (input_statements.cpp).
    void operator()(const stmt::WaitKey& s);
    void operator()(const stmt::WaitGetch& s);
    void operator()(const stmt::Input& s);
    void operator()(const stmt::Wait& s);
    void operator()(const stmt::Delay& s);
    void operator()(const stmt::Speed& s);
    void operator()(const stmt::Badlines& s);

    // Sprites (sprite_statements.cpp).
    void operator()(const stmt::Sprite& s);
    void operator()(const stmt::SpriteOn& s);
    void operator()(const stmt::SpriteOff& s);
    void operator()(const stmt::SpriteColor& s);
    void operator()(const stmt::SpriteMulticolor& s);
    void operator()(const stmt::SpriteExpandX& s);
    void operator()(const stmt::SpriteExpandY& s);
    void operator()(const stmt::SpritePriority& s);
    void operator()(const stmt::SpriteDef& s);
    void operator()(const stmt::SpriteFrame& s);

    // Sound and music (sound_statements.cpp).
    void operator()(const stmt::Sound& s);
    void operator()(const stmt::SidVolume& s);
    void operator()(const stmt::SidStop& s);
    void operator()(const stmt::MusicPlay& s);
    void operator()(const stmt::MusicStop& s);
    void operator()(const stmt::MusicPause& s);
    void operator()(const stmt::MusicResume& s);

    template <class Kind>
    void operator()(const Kind&) {
        not_supported(Kind::kName);
    }

private:
    void not_supported(std::string_view kind);
};

// The entry of a sub that is an interrupt handler, and its way out before every RTS or KERNAL
// exit (handler_frames.cpp); nothing for any other sub.
void emit_handler_entry(CodeGen& g, const std::string& sub);
void emit_handler_leave(CodeGen& g);

// Stores value into one field of an element of array (array_statements.cpp).
void gen_element_store(CodeGen& g, const std::string& array, const Expr& index, uint16_t field_offset,
                       FieldKind kind, uint16_t elem_size, const Expr& value);
// Fills `pages` whole pages from page * 256 with value (memory_statements.cpp).
void emit_fill_pages(CodeGen& g, uint8_t page, uint8_t pages, uint8_t value);
// Copies length bytes (at least 256) through the fixed pointers $50/$51 and $52/$53.
void emit_copy_loop(CodeGen& g, uint16_t source, uint16_t destination, uint16_t length);

}  // namespace quendel
