// The headless build is driven by a script given as "--script FILE":
//
//     # comment
//     0 trace states.txt        setup lines (frame 0) run before start-up
//     0 clock manual 1          a manual clock, moved 1 ms per idle call
//     3 screenshot shot.bmp     after the 3rd idle call
//     5 quit                    after the 5th idle call
//
// Each line is "<frame> <command> [arguments]": it runs after idle call
// <frame> has returned, or before start-up for frame 0. Lines of one frame
// run in file order. Commands:
//
//     trace FILE            write trace lines (screen states, window changes) to FILE
//     instance NAME         single-instance lock name (default "headless")
//     instance-scope SCOPE  the lock name is SCOPE/NAME: games of one scope
//                           meet, games of two scopes never do (each test
//                           process of the end-to-end tests is a scope)
//     clock manual [MS]     manual clock advanced MS ms per idle call (default 0)
//     clock advance MS      move the manual clock
//     mounts FILE           mount table for the CD-ROM lookup
//     bpp N                 bit count the display reports (default 16)
//     format 565|555        pixel layout the display reports (default 565)
//     lose                  the display surface is lost (as after a device reset)
//     refresh wait|none     a present waits for the display's refresh (default),
//                           or returns at once and the platform paces presents
//                           to 60 Hz on the clock
//     refresh free          presents are not paced at all (the benchmarks: a
//                           frame's work, never the wait for the display)
//     trace-time            write the millisecond tick to the trace ("tick N")
//     quit                  post a quit message
//     close                 the main window's close request
//     signal                send SIGTERM to the process itself
//     throw exception|other throw a std::exception or an int out of the idle
//                           call (an exception escaping a frame)
//     screenshot FILE       write the last presented frame as a 24-bit BMP
//     activate              the application regains the foreground
//     paint                 the view is asked to repaint
//     key CODE down|up      press or release the key of scan code CODE (1..255,
//                           platform/Input.h: 30 is A, 28 Enter, 200 Up)
//     mouse move DX DY      move the mouse; the system cursor follows
//     mouse at X Y          put the system cursor at (X, Y); the device sees
//                           the difference as motion
//     mouse left|right down|up   press or release a button
//     input fail            the program loses the foreground for a moment:
//                           the next read of each device fails, then it is
//                           acquired again
//     input unavailable     (frame 0) the input devices cannot be created
//     sound fail STEP       sound devices opened later refuse a set-up step:
//                           open, cooperative, primary, format; none ends it
//     sound record FILE     keep the mixed sound, as time passes on the
//                           clock, in a 22050 Hz 16-bit stereo WAVE file
//     net loss PCT          drop PCT percent of the network datagrams received
//     user [NAME]           the login name the program is given (none: no name)
//     deadline N            post a quit after idle call N (counted from the
//                           start), whatever the script waits for
//     wait state N          hold the script until screen state N is current (the
//                           last "state" trace line names it)
//     wait trace TEXT       hold the script until a trace line holding TEXT (the
//                           rest of the line) was written since the last wait
//                           was met (or the start)
//
// A wait line ends a segment of the script: the lines after it count their
// frames from the idle call at which its condition was met (0: that call),
// and it begins once every line before it ran and its own frame came. The
// lines of a segment run in frame order, in file order within a frame.
//
// Keys and buttons stay as set until changed; the program sees them when it
// polls. Motion adds up until the next read of the mouse. The cursor stays
// on the desktop, (0, 0) to the display's width and height less one.
//
// Other modules of the headless back end add their own commands (input,
// sound) through HandleModuleCommand in HeadlessInternal.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::headless {

struct ScriptLine {
  std::uint64_t frame = 0;
  std::vector<std::string> words;  // words[0] is the command
  int lineNumber = 0;
};

// Parses script text; malformed lines are reported in errors and skipped.
std::vector<ScriptLine> ParseScript(const std::string& text, std::vector<std::string>& errors);

}  // namespace plat::headless
