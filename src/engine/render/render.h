// Render module (so far: materials).
//
// Contract:
// - A `Material` (material.h) is a shared asset: every renderer that references it draws with its
//   current parameters, so writing a parameter changes it for all of them.
#pragma once

#include "engine/render/material.h"
