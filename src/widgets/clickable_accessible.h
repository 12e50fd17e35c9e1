#pragma once

namespace zok {

// Screen readers learn that a ClickableLabel is a button, and can press it.
// Once per program, before the first window.
void registerClickableAccessibility();

} // namespace zok
