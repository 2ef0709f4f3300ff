/*
 * Seeds a part's opacity here, where PartsData is a complete type.
 */
#include "live2d/context/contexts.h"

#include "live2d/model/model_impl.h"

namespace live2d {

PartsDataContext::PartsDataContext(PartsData* part) : opacity(part->visible ? 1.0f : 0.0f), part(part) {}

}  // namespace live2d
