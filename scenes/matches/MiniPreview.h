#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color3B.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/base/Vec2.h"

// One tile of the match list: a 144 × 144 thumbnail of a match's board drawn with primitive
// shapes over a frame picture, with the disc counts, the opponent's name and the match's state
// beside it. A tile without a match identifier is the new-game tile. The tile's origin is the
// bottom-left corner of its thumbnail.
class MiniPreview : public engine::Node {
  public:
    struct DebugRect {
        engine::Vec2 corner1;
        engine::Vec2 corner2;
        engine::Color3B color;
        bool solid = false;
    };
    struct DebugLine {
        engine::Vec2 from;
        engine::Vec2 to;
        engine::Color3B color;
    };
    struct DebugPoint {
        engine::Vec2 point;
        engine::Color3B color;
    };
    struct DebugCircle {
        engine::Vec2 centre;
        float radius = 0.0f;
        float angle = 0.0f;
        unsigned segments = 0;
        engine::Color3B color;
        bool solid = false;
    };

    // Names longer than this many characters are cut and end in "...".
    static constexpr std::size_t enemyNameLimit = 17;

    // A null identifier makes the new-game tile, which shows its state at once; a match tile
    // waits for refreshData. Null when the tile's labels cannot be made (missing fonts).
    static engine::RefPtr<MiniPreview> create(const char* matchId);
    bool initWithMatchID(const char* matchId);

    // Reads the match again from the service and shows it; nothing while it has no record.
    void refreshData();
    // Builds the thumbnail from the match's record; false when there is none.
    bool initData();
    void clearData();

    void setGameStatus();
    void setScoreData();
    // The local player holds black (setRedTurn) or the other colour (setBlackTurn).
    void setRedTurn();
    void setBlackTurn();

    // A null name only forgets the stored one.
    void setEnemyName(const char* name);
    std::string getEnemyName() const;
    // Null for the new-game tile.
    const char* getMatchID() const;
    bool isEqualMatchID(const char* matchId) const;
    bool isEnded() const;
    bool isInvited() const;
    // Opens the match in the game scene, or asks the service for a new one on the new-game tile.
    void openMatch();

    void appendLine(engine::Vec2 from, engine::Vec2 to, engine::Color3B color);
    void appendPoint(engine::Vec2 point, engine::Color3B color);
    void appendRect(engine::Vec2 corner1, engine::Vec2 corner2, engine::Color3B color, bool solid);
    void appendCircle(engine::Vec2 centre, float radius, float angle, unsigned segments,
                      engine::Color3B color, bool solid);
    // A disc of the thumbnail on column x, row y (row 0 at the top of the board).
    void appendChecker(float x, float y, bool black);

    void setClassicSkin();
    void setIOS7Skin();
    // The tile has left the screen: its texts let their pictures go until it is drawn again.
    void releaseTextPictures();

    // What the tile shows.
    bool isClassicSkin() const { return classic_; }
    engine::Color3B getBlackSideColor() const { return blackSideColor_; }
    engine::Color3B getWhiteSideColor() const { return whiteSideColor_; }
    int getBlackCount() const { return blackCount_; }
    int getWhiteCount() const { return whiteCount_; }
    bool isBlackToMove() const { return blackToMove_ != 0; }
    const std::vector<DebugRect>& getRects() const { return rects_; }
    const std::vector<DebugLine>& getLines() const { return lines_; }
    const std::vector<DebugPoint>& getPoints() const { return points_; }
    const std::vector<DebugCircle>& getCircles() const { return circles_; }
    engine::Label* getTitleLabel() const { return titleLabel_.get(); }
    engine::Label* getOwnCountLabel() const { return ownCountLabel_.get(); }
    engine::Label* getEnemyCountLabel() const { return enemyCountLabel_.get(); }
    engine::Label* getCompareLabel() const { return compareLabel_.get(); }
    engine::Label* getStatusLabel() const { return statusLabel_.get(); }
    engine::Label* getEnemyScoreLabel() const { return enemyScoreLabel_.get(); }
    engine::Label* getStatusCompareLabel() const { return statusCompareLabel_.get(); }
    engine::Sprite* getBoxSprite() const { return boxSprite_.get(); }

    // Draws the thumbnail from the primitive lists.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

  private:
    bool makeLabels();
    void applyThemeStyle();
    void replaceBoxSprite();
    void appendGrid();
    void fillScoreLabels(bool localIsBlack);
    void layoutScore();
    int outcome() const;
    void recolorWhiteDiscs();

    std::optional<std::string> matchId_;
    std::optional<std::string> enemyName_;
    std::uint8_t blackCount_ = 0;
    std::uint8_t whiteCount_ = 0;
    std::uint8_t blackToMove_ = 1;
    bool classic_ = false;
    engine::Color3B blackSideColor_;
    engine::Color3B whiteSideColor_;

    engine::RefPtr<engine::Label> titleLabel_;
    engine::RefPtr<engine::Label> ownCountLabel_;
    engine::RefPtr<engine::Label> enemyCountLabel_;
    engine::RefPtr<engine::Label> compareLabel_;
    engine::RefPtr<engine::Label> statusLabel_;
    engine::RefPtr<engine::Label> enemyScoreLabel_;
    engine::RefPtr<engine::Label> statusCompareLabel_;
    engine::RefPtr<engine::Sprite> boxSprite_;

    std::vector<DebugRect> rects_;
    std::vector<DebugLine> lines_;
    std::vector<DebugPoint> points_;
    std::vector<DebugCircle> circles_;
};
