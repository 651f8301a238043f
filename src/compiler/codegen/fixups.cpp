// Reference fix-ups once the whole image exists, and the generator's error texts in their
// fixed order.
#include "compiler/codegen/codegen.h"

namespace quendel {

void CodeGen::resolve_refs() {
    auto patch_refs = [this](const std::vector<CodeRef>& refs, const std::map<std::string, uint16_t>& table) {
        for (const CodeRef& ref : refs) {
            auto target = table.find(ref.name);
            if (target != table.end()) patch_u16(ref.pos, target->second);
        }
    };
    auto patch_split = [this](uint32_t lo_pos, uint32_t hi_pos, uint16_t address) {
        if (lo_pos < code.size()) code[lo_pos] = static_cast<uint8_t>(address & 0xFF);
        if (hi_pos < code.size()) code[hi_pos] = static_cast<uint8_t>(address >> 8);
    };
    patch_refs(call_refs, subs);
    patch_refs(goto_refs, labels);
    patch_refs(gosub_refs, labels);
    for (const auto* handlers : {&irq_handler_refs, &nmi_handler_refs}) {
        for (const HandlerRef& ref : *handlers) {
            auto target = subs.find(ref.name);
            if (target != subs.end()) patch_split(ref.lo_pos, ref.hi_pos, target->second);
        }
    }
    for (const OnErrRef& ref : onerr_refs) {
        auto target = labels.find(ref.name);
        if (target != labels.end()) patch_split(ref.lo_pos, ref.hi_pos, target->second);
    }
}

std::vector<std::string> CodeGen::collect_errors() const {
    std::vector<std::string> errors;
    for (const CodeRef& ref : call_refs) {
        if (subs.count(ref.name)) continue;
        // A variable's name standing alone is most often a print item behind a ';'.
        const std::string message =
            vars.count(ref.name)
                ? "'" + ref.name + "' is a variable, not a subroutine: a ';' ends a statement, and print items are "
                                   "separated by ','"
                : "Undefined subroutine: " + ref.name;
        errors.push_back(at_line(ref.line, message));
    }
    for (const auto* refs : {&goto_refs, &gosub_refs}) {
        for (const CodeRef& ref : *refs) {
            if (!labels.count(ref.name)) errors.push_back(at_line(ref.line, "Undefined label: " + ref.name));
        }
    }
    for (const OnErrRef& ref : onerr_refs) {
        if (!labels.count(ref.name)) errors.push_back(at_line(ref.line, "onerr goto: Undefined label: " + ref.name));
    }
    // An interrupt handler that names no sub would point the vector at $0000.
    for (const auto* handlers : {&irq_handler_refs, &nmi_handler_refs}) {
        for (const HandlerRef& ref : *handlers) {
            if (!subs.count(ref.name)) {
                errors.push_back(at_line(ref.line, "interrupt handler: Undefined subroutine: " + ref.name));
            }
        }
    }
    if (fatal_error) errors.push_back(*fatal_error);
    errors.insert(errors.end(), diagnostics.begin(), diagnostics.end());
    return errors;
}

}  // namespace quendel
