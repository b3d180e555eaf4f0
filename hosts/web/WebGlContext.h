#pragma once

#include <functional>

// The canvas's WebGL 1 context. A phone may take it away (a tab in the background, memory
// pressure) and give it back later with nothing left in it; the page is told both times.
namespace WebGlContext {

// Makes the context on `canvasSelector` and makes it current; false (with a log line) when
// the browser cannot draw.
bool create(const char* canvasSelector);

// `lost` runs when the context goes (the browser is asked to give it back), `restored` once
// it is back and current again, ready for a new drawing device.
void watch(const char* canvasSelector, std::function<void()> lost, std::function<void()> restored);

}  // namespace WebGlContext
