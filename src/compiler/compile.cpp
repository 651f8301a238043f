// The compile entry: lexer, parser, generator and listing, in that order; every stage runs.
#include "compiler/compile.h"

#include <exception>
#include <filesystem>

#include "compiler/asm_listing/listing.h"
#include "compiler/codegen/codegen.h"
#include "compiler/lexer.h"
#include "compiler/parser/includes.h"
#include "compiler/parser/parser.h"
#include "compiler/token.h"

namespace quendel {

namespace {

// Names of files and texts inside messages keep a message on one line.
void escape_messages(std::vector<std::string>& errors) {
    for (std::string& e : errors) e = control_escaped(e);
}

}  // namespace

ParseOutput parse_source(std::string_view source, const CompileOptions& options,
                         const std::optional<std::string>& source_path) {
    ParseOutput out;
    Lexer lexer(source);
    std::vector<Token> tokens = tokenize(lexer);
    out.errors = std::move(lexer.errors);

    std::optional<std::filesystem::path> base_dir;
    if (source_path) base_dir = std::filesystem::path(*source_path).parent_path();
    Parser parser(std::move(tokens), base_dir);
    if (source_path) parser.includes->active.push_back(IncludeContext::identity(*source_path));
    parser.explicit_ = options.explicit_;
    out.statements = parser.parse_program();
    out.statement_lines = std::move(parser.statement_lines);
    out.errors.insert(out.errors.end(), std::make_move_iterator(parser.errors.begin()),
                      std::make_move_iterator(parser.errors.end()));
    escape_messages(out.errors);
    return out;
}

CompileOutput compile(std::string_view source, const CompileOptions& options,
                      const std::optional<std::string>& source_path) {
    CompileOutput out;
    const std::uint16_t origin = options.basic_stub ? kOriginWithStub : kOriginWithoutStub;

    ParseOutput front = parse_source(source, options, source_path);
    out.errors = std::move(front.errors);

    std::vector<std::uint8_t> code;
    try {
        CodeGen generator(origin);
        generator.stmt_lines = std::move(front.statement_lines);
        generator.stmt_line_index = 0;
        code = generator.generate(front.statements);
        std::vector<std::string> generator_errors = generator.collect_errors();
        escape_messages(generator_errors);
        out.errors.insert(out.errors.end(), generator_errors.begin(), generator_errors.end());
        out.metadata = generator.build_metadata();
        out.listing = write_listing(out.metadata, source_path);
    } catch (const std::exception& e) {
        // The caller runs on the application's main thread: an internal failure of the
        // generator becomes a failed compile, never an escaped exception.
        out.errors.push_back(std::string("internal compiler error: ") + e.what());
    }

    if (options.basic_stub) {
        out.prg.assign(std::begin(kBasicStubHeader), std::end(kBasicStubHeader));
    } else {
        out.prg = {kLoadAddress & 0xFF, kLoadAddress >> 8};
    }
    out.prg.insert(out.prg.end(), code.begin(), code.end());
    return out;
}

}  // namespace quendel
