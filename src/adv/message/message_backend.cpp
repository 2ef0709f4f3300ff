/*
 * Keeps the installed backend's pointer without owning it, null until one is set.
 */
#include "adv/message/message_backend.h"

#include <algorithm>

#include "adv/page/page_record.h"
#include "app/shell/screen_geometry.h"

namespace {
MessageBackend* g_backend = nullptr;
}

int MessageBackend::TextAreaHeight(const PageRecord& record) const {
  // Tops 450 and 420 on a 600-high screen give 180.
  return std::max(1, ScreenHeight - std::min(record.textTop, record.nameTop));
}

MessageBackend* GetMessageBackend() { return g_backend; }
void SetMessageBackend(MessageBackend* backend) { g_backend = backend; }
