// The code generator as the compile entry uses it: `CodeGen` with `generate`,
// `collect_errors` and `build_metadata`, and the `CodegenMetadata` record they hand on.
#pragma once

#include "compiler/codegen/codegen.h"
#include "compiler/codegen/metadata.h"
