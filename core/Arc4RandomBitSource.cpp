#include "core/Arc4RandomBitSource.h"

#include <stdlib.h>

namespace reversi {

std::uint32_t Arc4RandomBitSource::nextWord() {
    return ::arc4random();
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
