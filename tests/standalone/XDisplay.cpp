/*
 * Drives a desktop through the xdotool and import command-line tools, which run as child
 * processes: it finds, moves and waits for windows, presses the mouse and keys, and takes
 * screenshots. Every call goes through run, which starts the tool, waits on it with a limit of
 * 20000 and returns what it printed. Window calls first turn a name into an id with an anchored,
 * escaped pattern, then read the geometry lines. The waiting calls look again every 200 ms until
 * the window appears or goes, or the time runs out.
 */
#include "XDisplay.h"

#include "ChildProcess.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace xdisplay
{
namespace
{
std::string run (const std::vector<std::string>& args)
{
    // args[0] is the program and the rest are its arguments, so args must hold at least one entry.
    ChildProcess p (args[0], std::vector<std::string> (args.begin() + 1, args.end()));
    p.wait (20000);
    return p.output();
}

// A regular expression matching `name` exactly.
std::string exactly (const std::string& name)
{
    std::string pattern = "^";
    for (char c : name)
    {
        // Each regex metacharacter gets a backslash, so "A.B" becomes "^A\.B$" and does not match
        // "AxB".
        if (std::string (".[]()*+?^$\\|{}").find (c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

std::string windowId (const std::string& name)
{
    std::istringstream ids (run ({ "xdotool", "search", "--onlyvisible", "--name", exactly (name) }));
    std::string id;
    // When several visible windows match, only the first id printed is used; when none matches, id
    // stays empty.
    ids >> id;
    return id;
}

std::optional<Geometry> find (const std::string& name)
{
    const auto id = windowId (name);
    if (id.empty())
        return std::nullopt;
    std::istringstream shell (run ({ "xdotool", "getwindowgeometry", "--shell", id }));
    Geometry g;
    for (std::string line; std::getline (shell, line);)
    {
        const auto eq = line.find ('=');
        if (eq == std::string::npos)
            continue;
        const auto key = line.substr (0, eq);
        // A line "WIDTH=640" gives key "WIDTH" and value 640. Lines without '=' and other keys are
        // skipped, and fields that never appear stay 0.
        const int value = std::atoi (line.c_str() + eq + 1);
        if (key == "X")
            g.x = value;
        else if (key == "Y")
            g.y = value;
        else if (key == "WIDTH")
            g.width = value;
        else if (key == "HEIGHT")
            g.height = value;
    }
    return g;
}

void pause (int ms)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}
} // namespace

std::optional<Geometry> waitForWindow (const std::string& name, int timeoutMs)
{
    // waited counts pauses, not elapsed time, so the time each find takes comes on top. A
    // timeoutMs of 1000 allows five looks, and 0 allows none.
    for (int waited = 0; waited < timeoutMs; waited += 200)
    {
        if (auto g = find (name))
            return g;
        pause (200);
    }
    return std::nullopt;
}

bool waitUntilGone (const std::string& name, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 200)
    {
        if (! find (name))
            return true;
        pause (200);
    }
    return false;
}

bool moveWindow (const std::string& name, int x, int y)
{
    const auto id = windowId (name);
    if (id.empty())
        return false;
    run ({ "xdotool", "windowmove", id, std::to_string (x), std::to_string (y) });
    return true;
}

void click (int x, int y)
{
    // The press and the release are separate runs with a 150 ms gap between them, and 300 ms
    // follow before the next action.
    run ({ "xdotool", "mousemove", std::to_string (x), std::to_string (y), "mousedown", "1" });
    pause (150);
    run ({ "xdotool", "mouseup", "1" });
    pause (300);
}

void type (const std::string& text)
{
    run ({ "xdotool", "type", "--delay", "30", text });
}

void key (const std::string& keys)
{
    run ({ "xdotool", "key", keys });
    pause (200);
}

juce::Image screenshot (const juce::File& file)
{
    // If the file cannot be read, loadFrom returns an invalid image.
    run ({ "import", "-window", "root", file.getFullPathName().toStdString() });
    return juce::ImageFileFormat::loadFrom (file);
}
} // namespace xdisplay
