#pragma once

#include "tests/e2e/OutputLines.h"

#include <map>
#include <sstream>
#include <string>

// A DURV function "dump" that writes every ball of the process as "id x y z" (12 significant
// digits), and the lines it wrote, by id, as printed.
inline const char *const BallDumpFunction =
    "define dump\n"
    "  d_b = ball_head\n"
    "  loop while d_b # null\n"
    "    d_s = out(string(b_id(d_b)) + ' ' + string(b_x(d_b)) + ' ' + "
    "string(b_y(d_b)) + ' ' + string(b_z(d_b)))\n"
    "    d_b = b_next(d_b)\n"
    "  end_loop\n"
    "end\n";

inline std::map<int, std::string> DumpedBalls(const Lines &lines, int occurrence = 0) {
    std::map<int, std::string> balls;
    for (const std::string &line : AnswerAt(lines, "Grn3D>dump", occurrence)) {
        std::istringstream fields(line);
        int id;
        if (fields >> id)
            balls[id] = line.substr(line.find(' ') + 1);
    }
    return balls;
}
