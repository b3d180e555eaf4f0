/*
 * Builds one tile of the match list: a board thumbnail kept as simple shapes, with seven labels
 * beside it. A tile without a match identifier is the new-game tile, which shows a title and a
 * frame and opens a new match instead of an existing one. For a match, refreshData clears the
 * shapes, reads the record from GameCenter into discs and counts, then fills the texts.
 * setGameStatus must run before setScoreData each time, because the second reads the label
 * visibility and status text left by the first. draw turns the stored shapes into coloured
 * triangles every time the tile is drawn.
 */
#include "scenes/matches/MiniPreview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "app/Localization.h"
#include "core/MoveRecord.h"
#include "engine/base/Color4B.h"
#include "engine/runtime/Director.h"
#include "engine/base/Log.h"
#include "engine/render/PrimitiveTriangles.h"
#include "engine/render/Renderer.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/menu/MainMenu.h"

namespace {

// Thumbnail geometry: eight cells of 18 points, discs of radius 7 drawn as 16-sided polygons
// turned by 30 degrees.
constexpr float kCell = 18.0f;
// Eight cells of 18 points; a change to kCell has to be matched here, as the grid takes its
// spacing from one and its length from the other.
constexpr float kBoardSide = 144.0f;
// A disc 14 points across leaves 2 points free on each side of its 18-point cell.
constexpr float kCheckerRadius = 7.0f;
constexpr float kCheckerAngle = 0.5235988f;
constexpr unsigned kCheckerSegments = 16;

// Text placement beside the thumbnail.
constexpr float kTitleX = 174.0f;
constexpr float kTitleY = 79.0f;
// Only a starting place: layoutScore moves this label by the measured width of the title as soon
// as a score is filled in.
constexpr float kOwnCountX = 351.0f;
constexpr float kStatusX = 177.0f;
constexpr float kStatusY = 35.0f;

// The outcome code the new-game tile shows.
constexpr int kNewGameOutcome = 10;

// The black-side colours tint text only, while the white-side ones also fill discs.
// recolorWhiteDiscs tells the discs apart by their red part, so a white-side colour must never
// have red 0; both here have 255.
const engine::Color3B kModernBlackSide{0, 0, 0};
const engine::Color3B kModernWhiteSide{255, 0, 0};
const engine::Color3B kClassicBlackSide{142, 200, 154};
const engine::Color3B kClassicWhiteSide{255, 255, 255};

// The length in bytes of the UTF-8 sequence that starts with this byte; a byte that cannot
// start one counts as a character of its own, so damaged text is cut without reading past it.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else if (lead >= 0xE0) {
        // Bytes 0xF5 to 0xFF also get here, having failed the first test, and count as one
        // character like the stray bytes below 0xC2.
        length = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC2) {
        length = 2;
    }
    // A sequence cut off by the end of the text counts as a single byte, so the position a caller
    // moves to is never beyond the end.
    if (at + length > text.size()) {
        return 1;
    }
    // Each following byte must have the form 10xxxxxx. In C3 A9 the second byte passes and the
    // length is 2; in C3 41 it does not, so C3 stands alone and 41 is read as the next character.
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// The name as shown: its first `limit` characters followed by "..." when it is longer.
std::string shortenedName(std::string_view name, std::size_t limit) {
    std::size_t bytes = 0;
    std::size_t characters = 0;
    // Every step moves on by at least one byte and never past the end, so the loop ends even on
    // damaged text and the cut falls between characters.
    while (bytes < name.size() && characters < limit) {
        bytes += sequenceLength(name, bytes);
        ++characters;
    }
    // Reaching the end means that nothing was left out. With a limit of 4, "Anna" stays whole and
    // "Annas" becomes "Anna..."; the dots come on top of the limit.
    if (bytes >= name.size()) {
        return std::string(name);
    }
    return std::string(name.substr(0, bytes)) + "...";
}

void setLeftAligned(engine::Label& label) {
    label.setAnchorPoint({0.0f, 0.5f});
    label.setHorizontalAlignment(engine::TextHAlignment::left);
}

float widthOf(const engine::Label& label) {
    return label.getBoundingBox().size.width;
}

std::string text(const char* key) {
    return Localization::getString(key);
}

// The rim of a circle, made once for every circle of its size in every tile: the discs of all
// thumbnails share one.
const std::vector<engine::Vec2>& sharedRim(float radius, float angle, unsigned segments) {
    struct Rim {
        float radius;
        float angle;
        unsigned segments;
        std::vector<engine::Vec2> offsets;
    };
    // A handful of sizes at most; a thumbnail of other shapes makes the others afresh.
    static std::vector<Rim> rims;
    // Holds the latest rim that found no place among the kept ones. The next such rim overwrites
    // it, so a caller must finish with the returned reference before asking again, as draw does.
    static std::vector<engine::Vec2> uncached;
    constexpr std::size_t kKeptRims = 8;
    for (const Rim& rim : rims) {
        // Exact float comparison is enough here, because discs of the same kind pass the very same
        // constants and no computed values.
        if (rim.radius == radius && rim.angle == angle && rim.segments == segments) {
            return rim.offsets;
        }
    }
    if (rims.size() < kKeptRims) {
        // Room for every kept rim at once, so that a rim handed out never moves.
        rims.reserve(kKeptRims);
        rims.push_back(
            {radius, angle, segments, engine::triangles::circleRim(radius, angle, segments)});
        return rims.back().offsets;
    }
    uncached = engine::triangles::circleRim(radius, angle, segments);
    return uncached;
}

}  // namespace

engine::RefPtr<MiniPreview> MiniPreview::create(const char* matchId) {
    engine::RefPtr<MiniPreview> tile = engine::makeRef<MiniPreview>();
    // A tile whose labels could not all be made is dropped here, so the methods that use the
    // labels without a null check can count on all seven.
    if (!tile->initWithMatchID(matchId)) {
        return nullptr;
    }
    return tile;
}

bool MiniPreview::initWithMatchID(const char* matchId) {
    // A null identifier leaves matchId_ empty, and that alone marks the new-game tile in every
    // later method.
    if (matchId != nullptr) {
        matchId_ = matchId;
    }
    classic_ = MainMenu::getCurrentSkin() == MainMenu::skin_classic;
    if (!makeLabels()) {
        engine::log("MiniPreview: the tile's fonts cannot be used");
        return false;
    }
    applyThemeStyle();
    // The new-game tile has no record to wait for, so its text is set at once. A match tile keeps
    // empty labels until refreshData, setEnemyName or a theme change fills them.
    if (!matchId_) {
        setGameStatus();
    }
    return true;
}

bool MiniPreview::makeLabels() {
    std::array<engine::RefPtr<engine::Label>*, 7> labels{
        &titleLabel_,  &ownCountLabel_,   &enemyCountLabel_,   &compareLabel_,
        &statusLabel_, &enemyScoreLabel_, &statusCompareLabel_};
    // The array holds the addresses of the members, so each label made is stored in the tile
    // itself. The font and size given here last only until applyThemeStyle sets those of the
    // theme.
    for (engine::RefPtr<engine::Label>* label : labels) {
        *label = engine::Label::createWithTTF("", "HelveticaNeue.ttf", 22.0f);
        if (!*label) {
            return false;
        }
        addChild(*label, 1);
    }
    for (engine::Label* label : {titleLabel_.get(), ownCountLabel_.get(), enemyCountLabel_.get(),
                                 statusLabel_.get(), enemyScoreLabel_.get()}) {
        // With the anchor at the left edge, position plus width is the right end of the text,
        // which layoutScore relies on. The two comparison labels are left out and keep the anchor
        // they were made with.
        setLeftAligned(*label);
    }
    titleLabel_->setPosition(kTitleX, kTitleY);
    ownCountLabel_->setPosition(kOwnCountX, kTitleY);
    statusLabel_->setPosition(kStatusX, kStatusY);
    return true;
}

// Colours, fonts and the frame picture of the theme in use.
void MiniPreview::applyThemeStyle() {
    blackSideColor_ = classic_ ? kClassicBlackSide : kModernBlackSide;
    whiteSideColor_ = classic_ ? kClassicWhiteSide : kModernWhiteSide;

    const char* bigFont = classic_ ? "HelveticaNeue.ttf" : "HelveticaNeueUltraLight.ttf";
    const float bigSize = classic_ ? 48.0f : 60.0f;
    const char* smallFont = classic_ ? "HelveticaNeueBold.ttf" : "HelveticaNeue.ttf";
    const float smallSize = classic_ ? 24.0f : 22.0f;
    for (engine::Label* label :
         {titleLabel_.get(), ownCountLabel_.get(), enemyCountLabel_.get(), compareLabel_.get()}) {
        label->setFontName(bigFont);
        label->setFontSize(bigSize);
    }
    for (engine::Label* label :
         {statusLabel_.get(), enemyScoreLabel_.get(), statusCompareLabel_.get()}) {
        label->setFontName(smallFont);
        label->setFontSize(smallSize);
    }
    // The new-game tile's single line stands out in the classic theme.
    if (classic_ && !matchId_) {
        titleLabel_->setFontName("HelveticaNeueBold.ttf");
    }
    // This colour lasts on the new-game tile; on a match tile fillScoreLabels paints the title in
    // the colour of a side.
    titleLabel_->setColor(classic_ ? engine::Color3B::white() : engine::Color3B::black());
    replaceBoxSprite();
}

void MiniPreview::replaceBoxSprite() {
    // The frame differs by theme and by kind of tile, so the old sprite has to leave the tile
    // first or both would be drawn.
    if (boxSprite_) {
        boxSprite_->removeFromParent();
        boxSprite_ = nullptr;
    }
    const char* frame = nullptr;
    if (classic_) {
        frame = matchId_ ? "classic_gamefield_box.png" : "classic_newgame_box.png";
    } else {
        frame = matchId_ ? "modern_gamefield_box.png" : "modern_newgame_box.png";
    }
    boxSprite_ = engine::Sprite::createWithSpriteFrameName(frame);
    // Without a sprite the tile simply goes without a frame. The order -1 puts the frame below the
    // labels, which were added at 1.
    if (boxSprite_) {
        boxSprite_->setPosition(kBoardSide / 2.0f, kBoardSide / 2.0f);
        addChild(boxSprite_, -1);
    }
}

void MiniPreview::refreshData() {
    // When the service has no data for the match, the tile keeps the picture and texts it already
    // shows.
    if (!matchId_ || !GameCenter::getMatchData(matchId_->c_str())) {
        return;
    }
    // initData only adds shapes, so the old ones must go first or discs of two positions would lie
    // on each other. The counts it reads have to be in place before setScoreData shows them.
    clearData();
    initData();
    setGameStatus();
    setScoreData();
}

bool MiniPreview::initData() {
    std::optional<std::string> record;
    if (matchId_) {
        record = GameCenter::getMatchData(matchId_->c_str());
    }
    std::optional<reversi::BoardSummary> summary;
    if (record) {
        summary = reversi::getArrByData(record->c_str());
    }
    if (!summary) {
        // No position to show: the modern thumbnail keeps its outline.
        if (!classic_) {
            const engine::Color3B black = engine::Color3B::black();
            appendLine({144.0f, 0.0f}, {144.0f, 144.25f}, black);
            appendLine({0.0f, 144.0f}, {144.25f, 144.0f}, black);
            appendLine({0.0f, 0.0f}, {0.0f, 144.25f}, black);
            appendLine({0.0f, 0.0f}, {144.25f, 0.0f}, black);
        }
        // The counts and the side to move keep their former values in this case; refreshData goes
        // on to the texts whatever the result.
        return false;
    }
    if (!classic_) {
        appendGrid();
    }
    for (const reversi::ReversiChecker& checker : summary->checkers) {
        appendChecker(checker.x, checker.y, checker.black);
    }
    blackCount_ = static_cast<std::uint8_t>(summary->blackCount);
    whiteCount_ = static_cast<std::uint8_t>(summary->whiteCount);
    blackToMove_ = summary->blackToMove ? 1 : 0;
    return true;
}

void MiniPreview::appendGrid() {
    const engine::Color3B black = engine::Color3B::black();
    // Nine lines each way, at 0, 18 and so on up to 144, enclose the eight cells and draw the
    // outer border as well.
    for (int step = 0; step <= 8; ++step) {
        const float v = kCell * static_cast<float>(step);
        appendLine({v, 0.0f}, {v, kBoardSide}, black);
        appendLine({-1.0f, v}, {kBoardSide, v}, black);
    }
}

void MiniPreview::clearData() {
    rects_.clear();
    lines_.clear();
    points_.clear();
    circles_.clear();
    engine::Director::getInstance()->requestRedraw();
}

int MiniPreview::outcome() const {
    // The code is asked for afresh on every call and never stored, so the texts follow the
    // service. The new-game value equals GameCenter::outcome_no_match.
    return matchId_ ? GameCenter::getYourOutcomeStatus(matchId_->c_str()) : kNewGameOutcome;
}

void MiniPreview::setGameStatus() {
    const int code = outcome();
    // The title starts as GAME_OVER and is overwritten only by states marked inTitle. A won match
    // thus reads GAME_OVER above with YOU_WIN in the status line, while a running one has SCORE as
    // its title.
    titleLabel_->setString(text("GAME_OVER"));

    struct StateText {
        const char* key;
        bool inTitle;
    };
    StateText state{"UNKNOWN", false};
    switch (code) {
        case 0:
            state = {"SCORE", true};
            break;
        case 1:
            state = {"YOU_QUIT", false};
            break;
        case 2:
            state = {"YOU_WIN", false};
            break;
        case 3:
            state = {"YOU_LOSE", false};
            break;
        case 4:
            state = {"YOU_DRAW", false};
            break;
        case 5:
            state = {"TIME_IS_UP", false};
            break;
        case 6:
            state = {"AUTO_MATCH", true};
            break;
        case 7:
            state = {"INVITATION_TITLE", true};
            break;
        case 9:
            state = {"DECLINED_TITLE", true};
            break;
        case kNewGameOutcome:
            state = {"NEW_GAME", true};
            break;
        default:
            break;
    }
    (state.inTitle ? titleLabel_ : statusLabel_)->setString(text(state.key));

    for (engine::Label* label :
         {ownCountLabel_.get(), enemyCountLabel_.get(), compareLabel_.get(), statusLabel_.get(),
          enemyScoreLabel_.get(), statusCompareLabel_.get()}) {
        // Everything but the title is hidden first, so labels shown for an earlier outcome do not
        // linger when the match changes state.
        label->setVisible(false);
    }
    switch (code) {
        case 0:
        case 6:
            statusLabel_->setVisible(true);
            ownCountLabel_->setVisible(true);
            enemyCountLabel_->setVisible(true);
            compareLabel_->setVisible(true);
            break;
        case 7:
        case 8:
        case 9:
            statusLabel_->setVisible(true);
            break;
        case kNewGameOutcome:
            break;
        default:
            // Outcomes 1 to 5, and codes not listed, put the score in the status line. Making
            // enemyScoreLabel_ visible is also the signal by which fillScoreLabels picks the
            // wording for an ended match.
            statusLabel_->setVisible(true);
            enemyScoreLabel_->setVisible(true);
            statusCompareLabel_->setVisible(true);
            break;
    }
}

void MiniPreview::setScoreData() {
    // The new-game tile has no score to show.
    if (!matchId_) {
        return;
    }
    const bool blackToMove = blackToMove_ != 0;
    // The local player is black when black is to move on their turn, or white is to move on the
    // opponent's. With white to move (false) and not your turn (false) the two are equal, so the
    // local side is black.
    if (blackToMove == GameCenter::isYourTurn(matchId_->c_str())) {
        setRedTurn();
    } else {
        setBlackTurn();
    }
}

void MiniPreview::setRedTurn() {
    fillScoreLabels(true);
}

void MiniPreview::setBlackTurn() {
    fillScoreLabels(false);
}

void MiniPreview::fillScoreLabels(bool localIsBlack) {
    const engine::Color3B ownColor = localIsBlack ? blackSideColor_ : whiteSideColor_;
    const engine::Color3B enemyColor = localIsBlack ? whiteSideColor_ : blackSideColor_;
    const int ownCount = localIsBlack ? blackCount_ : whiteCount_;
    const int enemyCount = localIsBlack ? whiteCount_ : blackCount_;
    const std::string enemyName = getEnemyName();

    for (engine::Label* label : {statusLabel_.get(), ownCountLabel_.get(), titleLabel_.get(),
                                 compareLabel_.get(), statusCompareLabel_.get()}) {
        label->setColor(ownColor);
    }
    ownCountLabel_->setString(std::to_string(ownCount));
    const char* comparison = ownCount > enemyCount ? ">" : ownCount < enemyCount ? "<" : "=";
    compareLabel_->setString(comparison);
    statusCompareLabel_->setString(comparison);
    enemyScoreLabel_->setString(std::to_string(enemyCount) + " " + enemyName);
    enemyScoreLabel_->setColor(enemyColor);
    enemyCountLabel_->setString(std::to_string(enemyCount));
    enemyCountLabel_->setColor(enemyColor);

    const int code = outcome();
    // The own count is appended to the text setGameStatus has just written. Filling the score
    // twice without calling setGameStatus in between would show the count twice, as in "<outcome>
    // 40 40".
    if (enemyScoreLabel_->isVisible()) {
        // An ended match reads "<outcome> <own count> <comparison> <enemy count> <name>".
        statusLabel_->setString(statusLabel_->getString() + " " + std::to_string(ownCount));
    } else if (code == 8 || code == 9) {
        statusLabel_->setString(enemyName);
    } else if (GameCenter::isYourTurn(matchId_->c_str())) {
        statusLabel_->setString(text(code == 7 ? "INVITATION_MESSAGE" : "YOUR_TURN"));
    } else {
        statusLabel_->setString(text("THEIR_TURN") + " (" + enemyName + ")");
        statusLabel_->setColor(enemyColor);
        // Title and status take the colour of the side to move: the own colour set above on your
        // turn, the opponent's here.
        titleLabel_->setColor(enemyColor);
    }
    // Comes last because the places depend on the widths of the texts just set.
    layoutScore();
}

void MiniPreview::layoutScore() {
    // The 190 is the title's left edge at 174 plus a gap of 16. A title 80 wide puts the own count
    // at 270; if that is 30 wide it ends at 300, with the comparison at 316 and the enemy count at
    // 336.
    ownCountLabel_->setPosition(widthOf(*titleLabel_) + 190.0f, kTitleY);
    const float ownEnd = ownCountLabel_->getPositionX() + widthOf(*ownCountLabel_);
    compareLabel_->setPosition(ownEnd + 16.0f, kTitleY);
    enemyCountLabel_->setPosition(ownEnd + 36.0f, kTitleY);
    const float statusEnd = statusLabel_->getPositionX() + widthOf(*statusLabel_);
    // The offsets add up to 11 points after the status text, and to 24 for the enemy score below.
    // A status text 100 wide ends at 277, which gives 288 and 301.
    statusCompareLabel_->setPosition(statusEnd - 10.0f - 174.0f + 195.0f, kStatusY);
    enemyScoreLabel_->setPosition(statusEnd - 10.0f + 13.0f - 174.0f + 195.0f, kStatusY);
}

void MiniPreview::setEnemyName(const char* name) {
    if (name == nullptr) {
        enemyName_.reset();
        return;
    }
    enemyName_ = shortenedName(name, enemyNameLimit);
    // The status text is rebuilt before the score is filled, so that the own count is appended to
    // a fresh text. On the new-game tile setScoreData returns at once and the name is only stored.
    setGameStatus();
    setScoreData();
}

std::string MiniPreview::getEnemyName() const {
    return enemyName_ ? *enemyName_ : text("ANON_NAME");
}

const char* MiniPreview::getMatchID() const {
    // The pointer belongs to the tile and must not be used after the tile is gone.
    return matchId_ ? matchId_->c_str() : nullptr;
}

bool MiniPreview::isEqualMatchID(const char* matchId) const {
    // Compares the characters, not the pointers. The new-game tile equals no identifier, null
    // included.
    return matchId_ && matchId != nullptr && *matchId_ == matchId;
}

bool MiniPreview::isEnded() const {
    // The new-game tile reports code 10, which is not among the open outcomes, so the identifier
    // is tested first to keep that tile from counting as an ended match.
    return matchId_ && GameCenter::outcomeHasEnded(outcome());
}

bool MiniPreview::isInvited() const {
    return matchId_ && outcome() == GameCenter::outcome_invitation_received;
}

void MiniPreview::openMatch() {
    if (matchId_) {
        GameCenter::openMatch(matchId_->c_str());
    } else {
        GameCenter::joinMatch();
    }
}

void MiniPreview::appendLine(engine::Vec2 from, engine::Vec2 to, engine::Color3B color) {
    lines_.push_back({from, to, color});
    engine::Director::getInstance()->requestRedraw();
}

void MiniPreview::appendPoint(engine::Vec2 point, engine::Color3B color) {
    points_.push_back({point, color});
    engine::Director::getInstance()->requestRedraw();
}

void MiniPreview::appendRect(engine::Vec2 corner1, engine::Vec2 corner2, engine::Color3B color,
                             bool solid) {
    rects_.push_back({corner1, corner2, color, solid});
    engine::Director::getInstance()->requestRedraw();
}

void MiniPreview::appendCircle(engine::Vec2 centre, float radius, float angle, unsigned segments,
                               engine::Color3B color, bool solid) {
    circles_.push_back({centre, radius, angle, segments, color, solid});
    engine::Director::getInstance()->requestRedraw();
}

void MiniPreview::appendChecker(float x, float y, bool black) {
    // Row 0 is the top row of the board, so it is drawn highest.
    const engine::Vec2 centre{kCell * x + kCell / 2.0f, kCell * (7.0f - y) + kCell / 2.0f};
    // Black discs are plain black in both themes and do not use blackSideColor_; their red part of
    // 0 is how recolorWhiteDiscs recognises them.
    const engine::Color3B color = black ? engine::Color3B::black() : whiteSideColor_;
    appendCircle(centre, kCheckerRadius, kCheckerAngle, kCheckerSegments, color, true);
}

void MiniPreview::setClassicSkin() {
    classic_ = true;
    // Sets the side colours first, since both the score labels and the discs take their colours
    // from them below.
    applyThemeStyle();
    setGameStatus();
    if (matchId_) {
        setScoreData();
    }
    lines_.clear();
    // The classic thumbnail has no drawn grid, so the lines are just dropped; the redraw requested
    // by this call covers that change too.
    recolorWhiteDiscs();
}

void MiniPreview::setIOS7Skin() {
    classic_ = false;
    applyThemeStyle();
    setGameStatus();
    if (matchId_) {
        setScoreData();
        // Clearing before the grid is added keeps lines from piling up when the theme is set
        // again.
        lines_.clear();
        appendGrid();
    }
    recolorWhiteDiscs();
}

void MiniPreview::releaseTextPictures() {
    for (engine::Label* label :
         {titleLabel_.get(), ownCountLabel_.get(), enemyCountLabel_.get(), compareLabel_.get(),
          statusLabel_.get(), enemyScoreLabel_.get(), statusCompareLabel_.get()}) {
        label->releaseTexture();
    }
}

void MiniPreview::recolorWhiteDiscs() {
    // Every disc but the black ones takes the theme's colour of the other side.
    for (DebugCircle& circle : circles_) {
        if (circle.color.r != 0) {
            circle.color = whiteSideColor_;
        }
    }
    engine::Director::getInstance()->requestRedraw();
}

void MiniPreview::draw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
    // Grid lines are one point wide, but never thinner than one pixel: on a screen smaller
    // than the design size a thinner line would fall between the pixels and vanish.
    const float pixelsPerPoint =
        std::min(std::hypot(transform.a, transform.b), std::hypot(transform.c, transform.d));
    // At half a pixel per point the line becomes 2 points wide, which is one pixel; at 2 pixels
    // per point it stays 1 point wide. A scale of 0 would divide by zero, so it gets the plain
    // width.
    const float lineWidth = pixelsPerPoint > 0.0f ? std::max(1.0f, 1.0f / pixelsPerPoint) : 1.0f;

    // The triangles are made as the tile is drawn, into lists that every tile shares, so a tile
    // keeps only its few primitives; every disc of every tile shares one rim.
    static std::vector<engine::Vec2> points;
    static std::vector<engine::Color4B> colors;
    // The lists are emptied but stay shared by all tiles, so one draw must not run inside or
    // alongside another.
    points.clear();
    colors.clear();
    auto paint = [](engine::Color3B color) {
        // Only the entries added by resize get the colour; earlier ones keep theirs. With 6 points
        // coloured and 48 new ones, entries 6 to 53 are filled. It must therefore run after each
        // shape, before the next is appended.
        colors.resize(points.size(), engine::Color4B(color, 255));
    };
    for (const DebugRect& rect : rects_) {
        if (rect.solid) {
            engine::triangles::appendSolidRect(points, rect.corner1, rect.corner2);
        } else {
            engine::triangles::appendRectOutline(points, rect.corner1, rect.corner2, lineWidth);
        }
        paint(rect.color);
    }
    for (const DebugLine& line : lines_) {
        engine::triangles::appendLine(points, line.from, line.to, lineWidth);
        paint(line.color);
    }
    for (const DebugPoint& point : points_) {
        engine::triangles::appendPoint(points, point.point, lineWidth);
        paint(point.color);
    }
    // Discs come last so that they cover the lines of the grid.
    for (const DebugCircle& circle : circles_) {
        const std::vector<engine::Vec2>& rim =
            sharedRim(circle.radius, circle.angle, circle.segments);
        if (circle.solid) {
            engine::triangles::appendSolidCircle(points, circle.centre, rim);
        } else {
            engine::triangles::appendCircleOutline(points, circle.centre, rim, false, lineWidth);
        }
        paint(circle.color);
    }
    if (!points.empty()) {
        // All shapes go out as one batch with one colour per point. The two pointers lead into the
        // shared lists, whose contents the next tile drawn replaces.
        renderer.addColoredTriangles(engine::BlendMode::normal, transform, points.data(),
                                     colors.data(), points.size());
    }
}
