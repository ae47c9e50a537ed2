#pragma once

namespace engine {

// Has the C library's allocator hand memory that was freed back to the system
// instead of keeping it for later: call once, before the first picture is decoded
// and before any other thread starts.
void returnFreedMemoryPromptly();

} // namespace engine
