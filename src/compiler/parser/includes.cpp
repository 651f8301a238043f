// Include files: the include steps of the program loop and of the declaration pre-scan.
#include "compiler/parser/includes.h"

#include <algorithm>

#include "compiler/assets/asset_file.h"
#include "compiler/lexer.h"
#include "compiler/parser/parser.h"

namespace quendel {

namespace {

bool valid_utf8(const std::string& text) {
    std::u32string decoded = decode_utf8(text);
    std::string again;
    again.reserve(text.size());
    for (char32_t c : decoded) append_utf8(again, c);
    return again == text;
}

std::optional<std::filesystem::path> parent_of(const std::filesystem::path& path) {
    std::filesystem::path parent = path.parent_path();
    if (parent.empty()) return std::nullopt;
    return parent;
}

}  // namespace

std::filesystem::path include_path_from_source(const std::string& written) {
    std::string p = written;
    std::replace(p.begin(), p.end(), '\\', '/');
    return std::filesystem::path(p);
}

SourceRead read_source_file(const std::filesystem::path& path) {
    FileRead file = read_capped_file(path, kMaxSourceTextBytes);
    if (!file.bytes) return {std::nullopt, file.error};
    std::string text(file.bytes->begin(), file.bytes->end());
    if (!valid_utf8(text)) return {std::nullopt, "stream did not contain valid UTF-8"};
    return {std::move(text), {}};
}

std::string IncludeContext::identity(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    if (ec) canonical = std::filesystem::absolute(path, ec).lexically_normal();
    return canonical.string();
}

bool IncludeContext::is_active(const std::string& id) const {
    return std::find(active.begin(), active.end(), id) != active.end();
}

const SourceRead& IncludeContext::read(const std::filesystem::path& path) {
    std::string key = path.string();
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, read_source_file(path)).first;
    return it->second;
}

void Parser::include_file(const std::string& written, LineNo include_line, StmtList& out) {
    std::filesystem::path path = resolve_asset_path(written);
    std::string id = IncludeContext::identity(path);
    auto fail = [&](const std::string& why) {
        errors.push_back("line " + std::to_string(include_line) + ": include '" + path.string() + "': " + why);
    };
    if (includes->is_active(id)) return fail("include cycle (the file is already being included)");
    if (includes->depth >= kMaxIncludeDepth)
        return fail("includes nested deeper than " + std::to_string(kMaxIncludeDepth) + " files");
    if (includes->files_parsed >= kMaxIncludeFiles)
        return fail("more than " + std::to_string(kMaxIncludeFiles) + " include files");
    const SourceRead& source = includes->read(path);
    if (!source.text) return fail(source.error);
    ++includes->files_parsed;

    Lexer lexer(*source.text);
    std::vector<Token> toks = tokenize(lexer);
    errors.insert(errors.end(), lexer.errors.begin(), lexer.errors.end());

    Parser child = Parser::for_include(std::move(toks), constants, parent_of(path));
    child.declared = declared;
    child.arrays = arrays;
    child.includes = includes;
    includes->active.push_back(id);
    ++includes->depth;
    StmtList statements = child.parse_program();
    --includes->depth;
    includes->active.pop_back();

    statement_lines.insert(statement_lines.end(), child.statement_lines.begin(), child.statement_lines.end());
    for (auto& [name, value] : child.constants) constants[name] = value;
    declared.insert(child.declared.begin(), child.declared.end());
    for (auto& [name, dims] : child.arrays) arrays[name] = std::move(dims);
    errors.insert(errors.end(), std::make_move_iterator(child.errors.begin()), std::make_move_iterator(child.errors.end()));
    for (auto& s : statements) out.push_back(std::move(s));
}

void Parser::prescan_include(const std::string& written) {
    if (written.find('\0') != std::string::npos) return;  // refused when the include is parsed
    std::filesystem::path path = resolve_asset_path(written);
    std::string id = IncludeContext::identity(path);
    if (includes->is_active(id) || includes->depth >= kMaxIncludeDepth) return;
    if (includes->prescan_visits >= kMaxIncludeFiles * 16) return;
    ++includes->prescan_visits;
    const SourceRead& source = includes->read(path);
    if (!source.text) return;
    Lexer lexer(*source.text);
    Parser child = Parser::for_include(tokenize(lexer), {}, parent_of(path));
    child.includes = includes;
    includes->active.push_back(id);
    ++includes->depth;
    child.prescan_declarations();
    --includes->depth;
    includes->active.pop_back();
    declared.insert(child.declared.begin(), child.declared.end());
}

}  // namespace quendel
