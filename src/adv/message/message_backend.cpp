#include "adv/message/message_backend.h"

namespace {
MessageBackend* g_backend = nullptr;
}

MessageBackend* GetMessageBackend() { return g_backend; }
void SetMessageBackend(MessageBackend* backend) { g_backend = backend; }
