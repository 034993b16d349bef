/*
 * Describes the cover to reflection: its material is the one field.
 */
#include "engine/render/view_cover.h"

#include "platform/reflect.h"

namespace sw {

void ViewCover::describe(TypeBuilder<ViewCover>& t) { t.field("material", &ViewCover::material); }

}  // namespace sw
