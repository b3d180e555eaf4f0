// The real desktop program in a real X window (Xvfb), clicked with xdotool like a person would:
// from the launch screen through the first move of a one-player game, with a screenshot.
// GoogleTest before Xlib, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/TemporaryFolder.h"

extern char** environ;

namespace {

// The window shows the design resolution one to one: 640 x 1136 points, origin bottom-left.
constexpr int windowWidth = 640;
constexpr int windowHeight = 1136;

struct Colour {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The full path of a program on the PATH, or empty.
std::string findProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end - start);
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

// A child process with its output on a pipe (when asked for).
struct Child {
    pid_t pid = -1;
    int output = -1;
};

Child spawn(const std::vector<std::string>& command,
            const std::vector<std::string>& extraEnvironment, bool captureOutput,
            int keepOpenAs = -1, int keepOpenFd = -1) {
    int pipeEnds[2] = {-1, -1};
    if (captureOutput && pipe(pipeEnds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    }
    if (keepOpenFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, keepOpenFd, keepOpenAs);
    }
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = extraEnvironment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    Child child;
    if (posix_spawn(&child.pid, arguments[0].c_str(), &actions, nullptr, argv.data(),
                    envp.data()) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput) {
        close(pipeEnds[1]);
        child.output = pipeEnds[0];
    }
    return child;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// One line, without waiting for the writer to close its end.
std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

int waitFor(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

class RealWindow : public testing::Test {
  protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);
        xvfb_ = findProgram("Xvfb");
        xdotool_ = findProgram("xdotool");
        if (xvfb_.empty() || xdotool_.empty()) {
            GTEST_SKIP() << "Xvfb and xdotool are needed for the real-window test";
        }
        ASSERT_FALSE(folder_.path().empty());

        // Xvfb picks a free display and writes its number when it is ready to take clients.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        Child server =
            spawn({xvfb_, "-displayfd", "3", "-screen", "0", "1280x1600x24", "-nolisten", "tcp"},
                  {}, false, 3, ready[1]);
        close(ready[1]);
        ASSERT_GT(server.pid, 0);
        serverPid_ = server.pid;
        const std::string number = readLine(ready[0]);
        close(ready[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
        x11_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(x11_, nullptr);
    }

    void TearDown() override {
        if (gamePid_ > 0) {
            kill(gamePid_, SIGTERM);
            gameStatus_ = waitFor(gamePid_);
        }
        if (x11_ != nullptr) {
            XCloseDisplay(x11_);
        }
        if (serverPid_ > 0) {
            kill(serverPid_, SIGTERM);
            waitFor(serverPid_);
        }
    }

    std::vector<std::string> displayEnvironment() const {
        // In a sanitizer build the window system's own libraries (D-Bus, the X drivers that
        // SDL loads and unloads) keep allocations to the end; the program's own code is
        // checked for leaks by the headless runs, which share everything but the window.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        std::string asanOptions = "ASAN_OPTIONS=";
        if (sanitizer != nullptr && sanitizer[0] != '\0') {
            asanOptions += sanitizer;
            asanOptions += ':';
        }
        asanOptions += "detect_leaks=0";
        return {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy",
                "REVERSI_RESOURCES_DIR=" + std::string(REVERSI_RESOURCES_DIR), asanOptions};
    }

    // Runs xdotool and returns what it printed.
    std::string xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{xdotool_};
        command.insert(command.end(), arguments.begin(), arguments.end());
        Child tool = spawn(command, displayEnvironment(), true);
        if (tool.pid <= 0) {
            return {};
        }
        std::string output = readAll(tool.output);
        close(tool.output);
        waitFor(tool.pid);
        return output;
    }

    // A click at a design point of the window, held as briefly as a finger would.
    void click(float x, float y) {
        xdotool({"mousemove", "--window", windowId_, std::to_string(static_cast<int>(x)),
                 std::to_string(windowHeight - static_cast<int>(y)), "mousedown", "1", "sleep",
                 "0.08", "mouseup", "1"});
    }

    Colour pixel(float x, float y) {
        const Window window = std::stoul(windowId_);
        XImage* image = XGetImage(x11_, window, static_cast<int>(x),
                                  windowHeight - 1 - static_cast<int>(y), 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return {};
        }
        const unsigned long value = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
                static_cast<int>(value & 0xff)};
    }

    // Waits for what a player would see, looking again whenever the X server has news or a
    // twentieth of a second has passed; false after `seconds`.
    bool waitUntil(const std::function<bool()>& seen, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        pollfd connection{ConnectionNumber(x11_), POLLIN, 0};
        while (std::chrono::steady_clock::now() < deadline) {
            if (seen()) {
                return true;
            }
            poll(&connection, 1, 50);
            while (XPending(x11_) > 0) {
                XEvent ignored;
                XNextEvent(x11_, &ignored);
            }
        }
        return seen();
    }

    // Waits until `seen` has held for `hold` seconds in a row: the screen has settled.
    bool waitUntilSettled(const std::function<bool()>& seen, double hold, double seconds) {
        std::optional<std::chrono::steady_clock::time_point> since;
        const auto held = std::chrono::milliseconds(static_cast<int>(hold * 1000));
        return waitUntil(
            [&] {
                if (!seen()) {
                    since.reset();
                    return false;
                }
                const auto now = std::chrono::steady_clock::now();
                if (!since) {
                    since = now;
                }
                return now - *since >= held;
            },
            seconds);
    }

    // Key presses as a person types them, to the window that has the focus.
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> arguments{"key", "--delay", "30"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        xdotool(arguments);
    }

    // The discs on the modern board, each looked at a little right of its cell's centre,
    // where neither the hint, the last-move dot nor the cursor's frame is drawn.
    int discsOnBoard() {
        const Window window = std::stoul(windowId_);
        // The board's cells in window pixels (y down): the layer sits 50 points lower.
        const int left = 26 + 29 - 38;
        const int top = windowHeight - (568 + 293 - 50);
        XImage* image = XGetImage(x11_, window, left, top, 76 * 8, 76 * 8, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return -1;
        }
        int discs = 0;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                const unsigned long value = XGetPixel(image, 38 + 76 * x + 20, 29 + 76 * y);
                if (((value >> 16) & 0xff) < 80 || ((value >> 8) & 0xff) < 80) {
                    ++discs;  // black, or red
                }
            }
        }
        XDestroyImage(image);
        return discs;
    }

    // The keyboard's cursor, a blue frame on the modern board, is shown: the side to move may
    // play.
    bool cursorShown() {
        const Window window = std::stoul(windowId_);
        const int left = 26 + 29 - 38;
        const int top = windowHeight - (568 + 293 - 50);
        XImage* image = XGetImage(x11_, window, left, top, 76 * 8, 76 * 8, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return false;
        }
        bool found = false;
        for (int y = 0; y < 76 * 8 && !found; y += 2) {
            for (int x = 0; x < 76 * 8 && !found; x += 2) {
                const unsigned long value = XGetPixel(image, x, y);
                found = ((value >> 16) & 0xff) < 40 && ((value >> 8) & 0xff) > 80 &&
                        ((value >> 8) & 0xff) < 140 && (value & 0xff) > 200;
            }
        }
        XDestroyImage(image);
        return found;
    }

    bool saveScreenshot(const std::filesystem::path& file) {
        const Window window = std::stoul(windowId_);
        XImage* image =
            XGetImage(x11_, window, 0, 0, windowWidth, windowHeight, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return false;
        }
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, windowWidth, windowHeight, 24, SDL_PIXELFORMAT_RGB24);
        bool saved = false;
        if (surface != nullptr) {
            auto* rows = static_cast<unsigned char*>(surface->pixels);
            for (int y = 0; y < windowHeight; ++y) {
                for (int x = 0; x < windowWidth; ++x) {
                    const unsigned long value = XGetPixel(image, x, y);
                    unsigned char* at = rows + y * surface->pitch + x * 3;
                    at[0] = static_cast<unsigned char>((value >> 16) & 0xff);
                    at[1] = static_cast<unsigned char>((value >> 8) & 0xff);
                    at[2] = static_cast<unsigned char>(value & 0xff);
                }
            }
            saved = IMG_SavePNG(surface, file.c_str()) == 0;
            SDL_FreeSurface(surface);
        }
        XDestroyImage(image);
        return saved;
    }

    TemporaryFolder folder_;
    std::string xvfb_;
    std::string xdotool_;
    std::string display_;
    Display* x11_ = nullptr;
    pid_t serverPid_ = -1;
    pid_t gamePid_ = -1;
    int gameStatus_ = -1;
    std::string windowId_;
};

TEST_F(RealWindow, LaunchToTheFirstMoveOfAOnePlayerGameByClicks) {
    Child game = spawn(
        {REVERSI_PROGRAM, "--data-dir", folder_.path().string(), "--seed", "3", "--lang", "en"},
        displayEnvironment(), false);
    ASSERT_GT(game.pid, 0);
    gamePid_ = game.pid;

    windowId_ = xdotool({"search", "--sync", "--onlyvisible", "--name", "^Reversi$"});
    windowId_ = windowId_.substr(0, windowId_.find('\n'));
    ASSERT_FALSE(windowId_.empty()) << "no game window";
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(x11_, std::stoul(windowId_), &attributes), 0);
    ASSERT_EQ(attributes.width, windowWidth);
    ASSERT_EQ(attributes.height, windowHeight);

    // The menu: the grey header at the top, white below it, after the launch screen.
    auto menuShown = [this] {
        const Colour header = pixel(20, 1100);
        const Colour page = pixel(20, 300);
        return header.r > 200 && header.r < 250 && page.r == 255 && page.g == 255;
    };
    // The menu cross-fades in over 0.5 s and takes no touch before it has settled.
    ASSERT_TRUE(waitUntilSettled(menuShown, 0.7, 10)) << "the main menu did not appear";

    // "One player": the colour choice darkens the screen.
    click(320, 568 + 108);
    auto windowOpen = [this] { return pixel(20, 300).r < 180; };
    if (!waitUntil(windowOpen, 5)) {
        saveScreenshot(REVERSI_WINDOW_SHOT);
        FAIL() << "the colour choice did not open; the screen is in " << REVERSI_WINDOW_SHOT;
    }
    // It pops in over 0.36 s.
    ASSERT_TRUE(waitUntilSettled([this] { return pixel(20, 300).r < 160; }, 0.3, 3));

    // "Black", the right caption of the window, which stands one point right of the centre of
    // the game layer; outside the lesson that layer sits 50 points lower.
    click(321 + 125, 568 - 50 - 143 + 44);
    if (!waitUntil([this] { return pixel(20, 300).r == 255; }, 5)) {
        saveScreenshot(REVERSI_WINDOW_SHOT);
        FAIL() << "the colour choice did not close; the screen is in " << REVERSI_WINDOW_SHOT;
    }

    // Black's first move on cell 44 (x 5, y 4): its disc appears there. The point is off the
    // centre of the cell, where the legal move's marker pulses.
    const float cellX = 26 + 29 + 76 * 5 + 20;
    const float cellY = 568 + 293 - 50 - 29 - 76 * 4;
    const Colour before = pixel(cellX, cellY);
    ASSERT_GT(before.r, 200) << "the cell is not empty";
    click(cellX, cellY);
    ASSERT_TRUE(waitUntil([&] { return pixel(cellX, cellY).r < 80; }, 5))
        << "the move was not made";
    // The bracketed disc of cell 36 turns from red to black.
    ASSERT_TRUE(waitUntil([&] { return pixel(cellX - 76, cellY).r < 80; }, 5))
        << "the bracketed disc did not turn over";

    const std::filesystem::path shot = std::filesystem::path(REVERSI_WINDOW_SHOT);
    EXPECT_TRUE(saveScreenshot(shot)) << "no screenshot at " << shot;

    kill(gamePid_, SIGTERM);
    gameStatus_ = waitFor(gamePid_);
    gamePid_ = -1;
    EXPECT_EQ(gameStatus_, 0) << "the program did not end cleanly on a close request";
}

TEST_F(RealWindow, AWholeTwoPlayerGameByKeyPresses) {
    Child game = spawn({REVERSI_PROGRAM, "--data-dir", folder_.path().string(), "--seed", "3",
                        "--lang", "en", "--pace", "fast"},
                       displayEnvironment(), false);
    ASSERT_GT(game.pid, 0);
    gamePid_ = game.pid;
    windowId_ = xdotool({"search", "--sync", "--onlyvisible", "--name", "^Reversi$"});
    windowId_ = windowId_.substr(0, windowId_.find('\n'));
    ASSERT_FALSE(windowId_.empty()) << "no game window";
    xdotool({"windowfocus", "--sync", windowId_});

    auto menuShown = [this] {
        const Colour header = pixel(20, 1100);
        return header.r > 200 && header.r < 250 && pixel(20, 300).r == 255;
    };
    ASSERT_TRUE(waitUntilSettled(menuShown, 0.7, 10)) << "the main menu did not appear";
    // "Two players", the second item; the game opens on its white page with four discs.
    click(320, 568 + 108 - 119);
    ASSERT_TRUE(waitUntilSettled([this] { return discsOnBoard() == 4; }, 0.6, 5))
        << "the two-player game did not open";

    // Black and red take turns from the keyboard: the first arrow brings the cursor, Return
    // plays there, and the cursor comes back for the next side. A side without a move, and
    // the end, open a window: Escape gives it its safe answer (OK; Menu after the result).
    keys({"Right"});
    int discs = 4;
    int moves = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (std::chrono::steady_clock::now() < deadline) {
        if (menuShown()) {
            break;
        }
        waitUntil([&] { return cursorShown() || pixel(20, 300).r < 200 || menuShown(); }, 5);
        if (pixel(20, 300).r < 200) {
            waitUntilSettled([this] { return pixel(20, 300).r < 160; }, 0.3, 2);
            keys({"Escape"});
            waitUntil([this] { return pixel(20, 300).r == 255; }, 3);
            continue;
        }
        keys({"Return"});
        // The move lands: its disc is there once the window has drawn it.
        if (waitUntil([&] { return discsOnBoard() > discs || pixel(20, 300).r < 200; }, 3)) {
            const int now = discsOnBoard();
            if (now > discs) {
                discs = now;
                ++moves;
            }
        }
    }
    if (!menuShown()) {
        saveScreenshot(REVERSI_WINDOW_SHOT);
        FAIL() << "the game did not end in the menu after " << moves << " moves, " << discs
               << " discs; the screen is in " << REVERSI_WINDOW_SHOT;
    }
    // A whole game: every move of it made with Return (an end before the board is full needs
    // a side wiped out or both sides stuck, which comes late).
    EXPECT_GT(moves, 20);
    EXPECT_GE(discs, 20);
}

}  // namespace
