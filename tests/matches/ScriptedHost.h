#pragma once

#include <memory>
#include <utility>

#include "app/HostBridge.h"
#include "app/PlatformCalls.h"
#include "engine/runtime/Engine.h"
#include "engine/resources/FileUtils.h"
#include "hosts/desktop/DesktopHost.h"
#include "scenes/matches/GameCenter.h"
#include "tests/matches/ScriptedMatchService.h"

// Puts in place what the match list reads from outside the engine: the engine's in-memory
// settings store (nothing written outlives the process), the desktop host with the English
// string tables, and a match service that yields the matches it is given, which it returns.
inline ScriptedMatchService* installScriptedHost() {
    PlatformCalls::setStore(&engine::Engine::settings());
    HostBridge::install(DesktopHost::create(engine::FileUtils::defaultResourcesFolder(),
                                            LanguageChoice::Language::english));
    auto service = std::make_unique<ScriptedMatchService>();
    ScriptedMatchService* installed = service.get();
    GameCenter::installService(std::move(service));
    return installed;
}
