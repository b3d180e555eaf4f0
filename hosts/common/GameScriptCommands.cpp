/*
 * Adds four commands to a headless script runner and builds the JSON line by which a script sees
 * the result. The state is put together by small writers that append in turn to one JsonWriter, so
 * each key must be followed by its value and the order of the calls is the order in the output.
 * Nothing is cached here: scenes, store and network service are asked again on every call. The
 * message windows of the game and the menu are first reduced to one WindowView, which a single
 * writer then turns into JSON. A command that returns false has put its reason or usage in error.
 */
#include "hosts/common/GameScriptCommands.h"

#include <cmath>
#include <ostream>
#include <vector>

#include "app/General.h"
#include "app/LaunchScene.h"
#include "app/PlatformCalls.h"
#include "engine/input/TextInput.h"
#include "engine/resources/PictureSets.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/runtime/ScriptRunner.h"
#include "hosts/common/JsonWriter.h"
#include "hosts/common/OnlinePlay.h"
#include "scenes/game/BoardGeometry.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/MiniPreview.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/matches/online/NetworkMatchService.h"
#include "scenes/menu/MainMenu.h"
#include "widgets/MyLabel.h"
#include "widgets/TouchableSprite.h"

namespace {

// What a message window shows, whichever scene owns it.
struct WindowView {
    // The pointers are borrowed from the scene and null where it has no such part, so a view is
    // only good for the call that built it. A default view stands for no window at all.
    TouchableSprite* window = nullptr;
    engine::Label* title = nullptr;
    MyLabel* text = nullptr;
    engine::Label* caption1 = nullptr;
    engine::Label* caption2 = nullptr;
    TouchableSprite* button1 = nullptr;
    TouchableSprite* button2 = nullptr;
    // The menu's online windows: which one, the field typed into and the choices offered.
    const char* kind = nullptr;
    // Set only while the field is visible, so null covers a hidden field as well as a missing one.
    const TextField* field = nullptr;
    // Holds just the choices that are visible and enabled, in slot order.
    std::vector<const TouchableSprite*> choices;
};

// The null test comes first because two nulls would compare equal and report a game when no scene
// is running.
bool isGameShown() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running != nullptr && running == ReversiGame::getSharedScene();
}

// The menu is a child of its scene and not the scene itself, hence the look at its parent. A menu
// that exists while another scene runs does not count.
bool isMenuShown() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    MainMenu* menu = MainMenu::sharedInstance();
    return running != nullptr && menu != nullptr && menu->getParent() == running;
}

// Gives "none" both when no scene is running and when the running one is none of the three known
// kinds.
const char* sceneName() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == nullptr) {
        return "none";
    }
    if (LaunchScene::isLaunchScene(running)) {
        return "launch";
    }
    if (isGameShown()) {
        return "game";
    }
    if (isMenuShown()) {
        return "menu";
    }
    return "none";
}

// Takes the middle in the node's own coordinates, (50, 20) for a node of 100 by 40, and converts
// it to world space so that nested nodes come out in the same space as top-level ones. The node
// must not be null.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// The text a label shows, or nothing when it is hidden.
void labelText(JsonWriter& json, const engine::Label* label) {
    if (label == nullptr || !label->isVisible()) {
        json.null();
    } else {
        json.value(label->getString());
    }
}

// Joins the lines with line breaks. A missing line still gets its break, so the later ones keep
// their line number: "A", missing, "C" gives "A", an empty line and "C". A visible label without
// lines gives an empty string, not null.
void multiLineText(JsonWriter& json, const MyLabel* label) {
    if (label == nullptr || !label->isVisible()) {
        json.null();
        return;
    }
    std::string text;
    for (std::size_t i = 0; i < label->getLineCount(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        if (const engine::Label* line = label->getLine(i)) {
            text += line->getString();
        }
    }
    json.value(text);
}

// Writes the key and the whole array, keeping the board's own order of cells.
void cellList(JsonWriter& json, const char* name, const reversi::Board::DiscList& cells) {
    json.key(name).beginArray();
    for (const int cell : cells) {
        json.value(cell);
    }
    json.endArray();
}

// The game scene names its window, its title and its buttons; the text is the window's
// multi-line label, and each caption is the label its button was moved onto.
WindowView gameWindow(const ReversiGame& game) {
    WindowView view;
    view.window = game.messageWindow();
    view.title = game.windowTitle();
    view.button1 = game.windowButton(1);
    view.button2 = game.windowButton(2);
    // Without a window there are no children to search, so text and captions stay null.
    if (view.window == nullptr) {
        return view;
    }
    for (const auto& child : view.window->getChildren()) {
        // The first multi-line label among the children is taken and later ones are ignored.
        if (auto* text = dynamic_cast<MyLabel*>(child.get());
            text != nullptr && view.text == nullptr) {
            view.text = text;
        }
        auto* label = dynamic_cast<engine::Label*>(child.get());
        // The title is left out here so that it can never be mistaken for a caption, wherever it
        // is placed.
        if (label == nullptr || label == view.title) {
            continue;
        }
        // A label counts as a caption when its position equals that of the button. If a layout
        // change moves one without the other, the caption is reported as null. The first match is
        // kept for each button.
        if (view.button1 != nullptr && view.caption1 == nullptr &&
            label->getPosition() == view.button1->getPosition()) {
            view.caption1 = label;
        } else if (view.button2 != nullptr && view.caption2 == nullptr &&
                   label->getPosition() == view.button2->getPosition()) {
            view.caption2 = label;
        }
    }
    return view;
}

// The menu hands out each part by a getter, so no search through the children is needed. The kind
// stays null for a window that is not one of the online ones.
WindowView menuWindow(const MainMenu& menu) {
    WindowView view;
    view.window = menu.messageWindow();
    view.title = menu.windowTitle();
    view.text = menu.windowText();
    view.caption1 = menu.windowCaption1();
    view.caption2 = menu.windowCaption2();
    view.button1 = menu.windowButton1();
    view.button2 = menu.windowButton2();
    switch (menu.onlineWindow()) {
        case MainMenu::OnlineWindow::name:
            view.kind = "name";
            break;
        case MainMenu::OnlineWindow::choices:
            view.kind = "choices";
            break;
        case MainMenu::OnlineWindow::invite:
            view.kind = "invite";
            break;
        case MainMenu::OnlineWindow::link:
            view.kind = "link";
            break;
        // Listed instead of a default label, so that a compiler which checks enum switches can
        // point here when a new kind is added.
        case MainMenu::OnlineWindow::none:
            break;
    }
    const TextField* field = menu.windowTextField();
    if (field != nullptr && field->isVisible()) {
        view.field = field;
    }
    // Skipped slots leave no gap: if slot 0 is disabled, slot 1 becomes the first entry. An index
    // in the output is therefore not a slot number.
    for (std::size_t i = 0; i < 3; ++i) {
        const TouchableSprite* choice = menu.windowChoice(i);
        if (choice != nullptr && choice->isVisible() && !choice->isDisabled()) {
            view.choices.push_back(choice);
        }
    }
    return view;
}

// Writes the same keys in the same order whether the window is open or closed, so a script can
// read any of them without testing for its presence. A key added to one branch belongs in the
// other too.
void window(JsonWriter& json, const WindowView& view) {
    // Open while it takes touches: shown and at least half-way faded in.
    const bool open = view.window != nullptr && view.window->isVisible() &&
                      view.window->getOpacity() >= TouchableSprite::touchableOpacity;
    json.key("window").beginObject();
    json.key("open").value(open);
    // The rest of the view may still point at texts and buttons of a closed window, and none of
    // that is reported.
    if (!open) {
        json.key("title").null().key("text").null().key("caption1").null().key("caption2").null();
        json.key("buttons").beginArray().endArray();
        json.key("kind").null().key("field").null();
        json.key("choices").beginArray().endArray();
        json.endObject();
        return;
    }
    json.key("title");
    labelText(json, view.title);
    json.key("text");
    multiLineText(json, view.text);
    json.key("caption1");
    labelText(json, view.caption1);
    json.key("caption2");
    labelText(json, view.caption2);
    json.key("buttons").beginArray();
    // Only enabled buttons are listed, without a number. A single entry can thus be the second
    // button, and a script has to tell them apart by position.
    for (TouchableSprite* button : {view.button1, view.button2}) {
        if (button == nullptr || button->isDisabled()) {
            continue;
        }
        const engine::Vec2 centre = centreOf(button);
        json.beginObject().key("x").value(static_cast<double>(centre.x));
        json.key("y").value(static_cast<double>(centre.y)).endObject();
    }
    json.endArray();
    json.key("kind");
    // The key has already been written, so exactly one of the two calls must follow. The same
    // pattern is used for the other values that may be null.
    view.kind != nullptr ? json.value(view.kind) : json.null();
    json.key("field");
    if (view.field == nullptr) {
        json.null();
    } else {
        const engine::Vec2 centre = centreOf(view.field);
        json.beginObject();
        json.key("text").value(view.field->getText());
        json.key("focused").value(view.field->isFocused());
        json.key("x").value(static_cast<double>(centre.x));
        json.key("y").value(static_cast<double>(centre.y));
        json.endObject();
    }
    json.key("choices").beginArray();
    for (const TouchableSprite* choice : view.choices) {
        const engine::Vec2 centre = centreOf(choice);
        json.beginObject().key("x").value(static_cast<double>(centre.x));
        json.key("y").value(static_cast<double>(centre.y)).endObject();
    }
    json.endArray();
    json.endObject();
}

// Turns the menu's numeric location into the word that scripts compare with; a location without a
// case here reads "unknown".
const char* pageName(int location) {
    switch (location) {
        case MainMenu::menu_main:
            return "main";
        case MainMenu::menu_matches:
            return "matches";
        case MainMenu::menu_themes:
            return "themes";
        case MainMenu::menu_settings:
            return "settings";
        default:
            return "unknown";
    }
}

// The match page's tiles in the order shown: the new-game tile first (no id), then the
// matches, each with the texts of its title and status line and where to tap it.
void matchList(JsonWriter& json) {
    json.key("matches").beginArray();
    RollMenu* list = RollMenu::existingInstance();
    // Without a list the array is simply empty, not null, so a reader can loop over it either way.
    if (list != nullptr) {
        for (const auto& tile : list->getTiles()) {
            json.beginObject();
            json.key("id");
            tile->getMatchID() != nullptr ? json.value(tile->getMatchID()) : json.null();
            json.key("title");
            labelText(json, tile->getTitleLabel());
            json.key("status");
            labelText(json, tile->getStatusLabel());
            // The middle of the tile's board picture, where a finger opens it.
            const engine::Vec2 centre = tile->convertToWorldSpace({72, 72});
            json.key("x").value(static_cast<double>(centre.x));
            json.key("y").value(static_cast<double>(centre.y));
            json.endObject();
        }
    }
    json.endArray();
}

// Where a button of the panel is, in design points, and whether it takes a tap.
// A button's centre and whether it takes touches, or null.
void buttonValue(JsonWriter& json, const TouchableSprite* sprite) {
    // A missing sprite gives null, while a disabled one is still written, with enabled set to
    // false. This differs from the window's lists, which drop disabled buttons.
    if (sprite == nullptr) {
        json.null();
        return;
    }
    const engine::Vec2 centre = centreOf(sprite);
    json.beginObject();
    json.key("x").value(static_cast<double>(centre.x));
    json.key("y").value(static_cast<double>(centre.y));
    json.key("enabled").value(!sprite->isDisabled());
    json.endObject();
}

// For use inside an object. Array elements take no key, so the menu's lists call buttonValue
// directly.
void button(JsonWriter& json, const char* name, const TouchableSprite* sprite) {
    json.key(name);
    buttonValue(json, sprite);
}

// The caller passes the game scene whenever one exists, even if another scene is running. The
// board can therefore be present while "scene" names something else; only a null scene gives null.
void game(JsonWriter& json, const ReversiGame* scene) {
    json.key("game");
    if (scene == nullptr) {
        json.null();
        return;
    }
    const reversi::Board& board = scene->board();
    json.beginObject();
    cellList(json, "discs", board.discs());
    cellList(json, "blackDiscs", board.blackDiscs());
    cellList(json, "whiteDiscs", board.whiteDiscs());
    json.key("variantArr").beginArray();
    for (const int cell : board.variantArr()) {
        json.value(cell);
    }
    json.endArray();
    json.key("blackToMove").value(board.blackToMove());
    json.key("yourTurn").value(scene->yourTurn());
    json.key("inputEnabled").value(scene->inputEnabled());
    json.key("moveInProgress").value(scene->moveInProgress());
    json.key("gameOver").value(scene->gameOver());
    json.key("cpuLevel").value(scene->cpuLevel());
    json.key("indicator").beginObject();
    // Unlike the scores below, which go through labelText, the indicator's text is written even
    // while the label is hidden. Without a label both keys are still there, as null.
    if (const engine::Label* indicator = scene->scoreIndicator()) {
        json.key("text").value(indicator->getString());
        json.key("rotation").value(static_cast<double>(indicator->getRotation()));
    } else {
        json.key("text").null().key("rotation").null();
    }
    json.endObject();
    json.key("myScore");
    labelText(json, scene->myScore());
    json.key("enemyScore");
    labelText(json, scene->enemyScore());
    // The lesson's hint on show or coming in; null when there is none.
    json.key("lessonText");
    if (scene->lessonText().empty()) {
        json.null();
    } else {
        json.value(scene->lessonText());
    }
    // Where a finger touches the cells: the grid's top-left corner and the cell's pitch.
    const BoardGeometry::Point corner =
        BoardGeometry::touchGridCorner(scene->boardLeft(), scene->boardTop());
    json.key("touchGrid").beginObject();
    json.key("left").value(static_cast<double>(corner.x));
    json.key("top").value(static_cast<double>(corner.y));
    json.key("pitch").value(BoardGeometry::kCellPitch);
    json.endObject();
    button(json, "menuButton", scene->menuButton());
    button(json, "undoButton", scene->undoButton());
    // The cues: the last placed disc, the status line's text, the keyboard's cursor.
    const auto cellOrNull = [&json](const char* name, int cell) {
        json.key(name);
        // A negative number means that there is no such cell. Cell 0 is a real one, so the test
        // must include it.
        cell >= 0 ? json.value(cell) : json.null();
    };
    cellOrNull("lastMove", scene->lastMove());
    json.key("status");
    // An empty status line is reported as null, as the lesson's hint is.
    scene->statusText().empty() ? json.null() : json.value(scene->statusText());
    cellOrNull("cursor", scene->cursor());
    json.endObject();
}

// The menu's controls where a finger would press them, whichever page and theme is shown.
void menuControls(JsonWriter& json, const MainMenu* menu) {
    json.key("menu");
    if (menu == nullptr) {
        json.null();
        return;
    }
    json.beginObject();
    // The page comes from the menu's static location, not from the object passed in.
    json.key("page").value(pageName(MainMenu::getCurrentLocation()));
    json.key("items").beginArray();
    const auto& buttons = menu->menuButtons();
    // Always writes four entries, so an index stays tied to its item: with two buttons the result
    // is two values followed by two nulls.
    for (std::size_t i = 0; i < 4; ++i) {
        buttonValue(json, i < buttons.size() ? buttons[i].get() : nullptr);
    }
    json.endArray();
    button(json, "back", menu->backButton());
    button(json, "classicTheme", menu->classicThemeButton());
    button(json, "modernTheme", menu->modernThemeButton());
    button(json, "gear", menu->settingsButton());
    button(json, "online", menu->onlineButton());
    json.key("notice");
    labelText(json, menu->matchNotice());
    // The settings page's rows, top to bottom: sound, pace, hints, last-move mark, theme.
    json.key("settings").beginArray();
    // The index is cast to a Row, so the rows must be numbered from 0 without gaps and in the
    // order shown. Without a settings page every entry is null and the array keeps its length.
    for (std::size_t i = 0; i < SettingsPage::rowCount; ++i) {
        const SettingsPage* page = menu->settingsPage();
        buttonValue(json,
                    page != nullptr ? page->rowButton(static_cast<SettingsPage::Row>(i)) : nullptr);
    }
    json.endArray();
    json.endObject();
}

// Reports the settings and records as PlatformCalls gives them, independent of which scene is
// shown.
void store(JsonWriter& json) {
    json.key("store").beginObject();
    json.key("cpuLevel").value(PlatformCalls::getCpuLevel());
    json.key("classicTheme").value(PlatformCalls::isClassicSkin());
    json.key("settings").beginObject();
    json.key("sound").value(PlatformCalls::isSoundOn());
    json.key("pace").value(PlatformCalls::isFastPace() ? "fast" : "normal");
    json.key("hints").value(PlatformCalls::areMoveHintsShown());
    json.key("lastMoveMark").value(PlatformCalls::isLastMoveMarkShown());
    json.endObject();
    // The records are written as hex because raw bytes need not be valid text in a JSON string.
    json.key("cpuData").value(JsonWriter::hex(PlatformCalls::getCpuData()));
    json.key("profyData").value(JsonWriter::hex(PlatformCalls::getProfyData()));
    json.key("twolayersData").value(JsonWriter::hex(PlatformCalls::getTwoPlayersData()));
    // The records above are the game's; true while one of them has not reached the store.
    json.key("unsaved").value(PlatformCalls::hasUnsavedRecords());
    json.endObject();
}

// The network service's view, or null when the run plays offline. Never the player's token.
void online(JsonWriter& json) {
    json.key("online");
    const NetworkMatchService* service = OnlinePlay::service();
    if (service == nullptr) {
        json.null();
        return;
    }
    // One snapshot serves the whole object, so the name, the queue length and the list of matches
    // belong together.
    const NetworkMatchService::Snapshot snapshot = service->snapshot();
    json.beginObject();
    json.key("connected").value(snapshot.connected);
    json.key("player");
    snapshot.playerName.empty() ? json.null() : json.value(snapshot.playerName);
    json.key("queuedMoves").value(snapshot.queuedMoves);
    json.key("matches").beginArray();
    for (const NetworkMatchService::MatchSummary& match : snapshot.matches) {
        json.beginObject();
        json.key("id").value(match.id);
        json.key("outcome").value(match.outcome);
        json.key("yourTurn").value(match.yourTurn);
        json.key("moveCount").value(match.moveCount);
        // The record is not part of the snapshot but is fetched from GameCenter by the match's id.
        // A match without data is treated as an empty record, not as null.
        json.key("record").value(
            JsonWriter::hex(GameCenter::getMatchData(match.id.c_str()).value_or(std::string())));
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

// `online WHAT [TEXT]`: the match service's online commands, as the way-in screens give them.
bool onlineCommand(const std::vector<std::string>& arguments, engine::ScriptRunner::Context&,
                   std::string& error) {
    const std::string usage =
        "usage: online register NAME | invite NAME | link | code CODE | quick | accept ID | "
        "decline ID | open ID | quit ID | remove ID";
    // Tested before the service, so that a bare `online` shows the usage in an offline run too,
    // and before the first argument is read.
    if (arguments.empty()) {
        error = usage;
        return false;
    }
    // Stops here when offline, so none of the GameCenter calls below is made without a service.
    if (OnlinePlay::service() == nullptr) {
        error = "online: this run plays offline (start it with --server URL)";
        return false;
    }
    const std::string& what = arguments[0];
    std::string text;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // Joins the remaining words with single spaces, so that a name may have several: `invite
        // Blue Fox` gives the text "Blue Fox".
        text += (i > 1 ? " " : "") + arguments[i];
    }
    const bool needsText = what != "link" && what != "quick";
    // The two sides are equal in just the two wrong cases. `quit` alone needs a text and has none,
    // true and true; `link now` needs none but has one, false and false. An unknown word passes if
    // it has a text and is turned away at the end of the chain.
    if (needsText == text.empty()) {
        error = usage;
        return false;
    }
    if (what == "register") {
        GameCenter::registerPlayer(text);
    } else if (what == "invite") {
        GameCenter::inviteByName(text);
    } else if (what == "link") {
        GameCenter::createInvitationLink();
    } else if (what == "code") {
        GameCenter::acceptInvitationCode(text);
    } else if (what == "quick") {
        GameCenter::quickMatch();
    } else if (what == "accept") {
        GameCenter::acceptInvitation(text.c_str());
    } else if (what == "decline") {
        GameCenter::declineInvitation(text.c_str());
    } else if (what == "open") {
        // A result of 0 is taken to mean that there is no match with this id.
        if (GameCenter::openMatch(text.c_str()) == 0) {
            error = "online: no match " + text;
            return false;
        }
    } else if (what == "quit") {
        GameCenter::youQuit(text.c_str());
    } else if (what == "remove") {
        GameCenter::youDelete(text.c_str());
    } else {
        error = usage;
        return false;
    }
    // Apart from `open`, no result is looked at, so true means that the request was made, not that
    // it succeeded. A script learns the outcome from a later `state`.
    return true;
}

bool tapCell(const std::vector<std::string>& arguments, engine::ScriptRunner::Context& context,
             std::string& error) {
    double number = 0;
    // The count is tested first, as arguments[0] must exist before it is parsed. The number
    // arrives as a double, so the comparison with its floor refuses 12.5, and the range refuses -1
    // and 64. What passes is a whole number that the cast to int below keeps exactly.
    if (arguments.size() != 1 || !engine::ScriptRunner::parseNumber(arguments[0], number) ||
        number != std::floor(number) || number < 0 || number > 63) {
        error = "usage: cell N (a cell index from 0 to 63)";
        return false;
    }
    ReversiGame* scene = ReversiGame::sharedInstance();
    // The game scene can exist without being the one that runs. Both tests are needed, or the
    // touch would go to whatever other scene is on show.
    if (scene == nullptr || !isGameShown()) {
        error = "cell: the game scene is not shown";
        return false;
    }
    // The centre of the cell in the scene's own touch grid.
    const BoardGeometry::Point centre =
        BoardGeometry::touchCentre(static_cast<int>(number), scene->boardLeft(), scene->boardTop());
    const engine::Vec2 point(centre.x, centre.y);
    // Press and release fall on the same point with a frame after each, so the scene gets to run
    // with the finger down before it is lifted. The board is not checked afterwards: true means
    // that the tap was made, not that a disc was placed.
    context.session.touchDown(point);
    context.session.stepFrame();
    context.session.touchUp(point);
    context.session.stepFrame();
    return true;
}

}  // namespace

// Builds the object from the top on every call; each helper closes what it opens, so that the
// final endObject matches the first beginObject.
std::string GameScriptCommands::stateJson() {
    JsonWriter json;
    json.beginObject();
    json.key("scene").value(sceneName());
    json.key("mode").value(static_cast<int>(MainMenu::getReversiLocation()));
    json.key("skin").value(MainMenu::getCurrentSkin());
    json.key("location").value(MainMenu::getCurrentLocation());
    // This key exists only while the launch scene is running. Other parts that are absent are
    // written as null or empty instead.
    if (const LaunchScene* launch =
            LaunchScene::inScene(engine::Director::getInstance()->getRunningScene())) {
        json.key("splash").value(launch->splashFile());
    }
    json.key("design").beginObject();
    json.key("width").value(static_cast<double>(General::windowSize.width));
    json.key("height").value(static_cast<double>(General::windowSize.height));
    json.endObject();
    json.key("pictureSet").value(engine::PictureSets::chosen());
    const ReversiGame* scene = ReversiGame::sharedInstance();
    game(json, scene);
    menuControls(json, MainMenu::sharedInstance());
    // The game's window is reported only while its scene is running. Otherwise the menu is asked
    // if it exists, and with neither an empty view yields a closed window, so the "window" key is
    // always there.
    if (isGameShown() && scene != nullptr) {
        window(json, gameWindow(*scene));
    } else if (const MainMenu* menu = MainMenu::sharedInstance()) {
        window(json, menuWindow(*menu));
    } else {
        window(json, WindowView{});
    }
    matchList(json);
    json.key("clipboard").value(engine::TextInput::lastCopiedText());
    store(json);
    online(json);
    json.endObject();
    return json.text();
}

// The handlers keep no state of their own between calls; what they need comes from their
// arguments, the context and the shared objects.
void GameScriptCommands::registerCommands(engine::ScriptRunner& runner) {
    runner.registerCommand("cell", tapCell);
    runner.registerCommand("online", onlineCommand);
    runner.registerCommand("state", [](const std::vector<std::string>& arguments,
                                       engine::ScriptRunner::Context& context, std::string& error) {
        if (!arguments.empty()) {
            error = "usage: state";
            return false;
        }
        // Flushed at once so that a program reading the output through a pipe gets the line before
        // the script goes on, not when the buffer fills.
        context.out << stateJson() << '\n';
        context.out.flush();
        return true;
    });
    // The host's web page opener, as the menu's links reach it: no control of the game sends
    // an address of its own choosing, so tests of the opener's checks come through here.
    runner.registerCommand("open", [](const std::vector<std::string>& arguments,
                                      engine::ScriptRunner::Context&, std::string& error) {
        if (arguments.size() != 1) {
            error = "usage: open ADDRESS";
            return false;
        }
        // The address is handed on as given, and true says only that the opener was called.
        PlatformCalls::OpenURL(arguments[0].c_str());
        return true;
    });
}
