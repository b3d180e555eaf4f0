#include "core/Arc4RandomBitSource.h"

#include <stdlib.h>
#ifdef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace reversi {

std::uint32_t Arc4RandomBitSource::nextWord() {
#ifdef __EMSCRIPTEN__
    std::uint32_t word = 0;
    // crypto.getRandomValues does not fail; were it to, the coin falls on 0 and play goes on.
    if (::getentropy(&word, sizeof word) != 0) {
        word = 0;
    }
    return word;
#else
    return ::arc4random();
#endif
}

namespace {

RandomBitSource* installedSource = nullptr;

}  // namespace

RandomBitSource& RandomBitSource::shared() {
    static Arc4RandomBitSource platformSource;
    return installedSource != nullptr ? *installedSource : platformSource;
}

void RandomBitSource::install(RandomBitSource* source) {
    installedSource = source;
}

}  // namespace reversi
