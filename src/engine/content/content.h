// Content: authored YAML under one content root, read into registered C++ types.
//
// Contract:
// - Game code registers its types on a TypeRegistry (type_registry.h) by explicit calls.
// - Assets (assets.h) loads files of one content root once by path; paths never leave the root.
// - Scenes and templates (scene_builder.h) build objects inside one creation batch; no hook of a
//   build runs unless the whole file (with what it references) is free of errors.
// - Every error names file, line, column and field (ContentError::ToString); a file with any
//   error is not used at all. ValidateContent (validate.h) checks a whole content tree.
#pragma once

#include "engine/content/assets.h"
#include "engine/content/load_context.h"
#include "engine/content/scene_builder.h"
#include "engine/content/type_registry.h"
#include "engine/content/validate.h"
