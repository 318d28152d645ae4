#pragma once

#include "tests/e2e/OutputLines.h"

#include <map>
#include <sstream>
#include <string>

// A DURV function "dump" that writes every ball of the process as "id x y z" ("id x y" for the
// disks of grn2d, axes 2) with 12 significant digits, and the lines it wrote, by id, as printed
// after the program's prompt. `mastersOnly` leaves periodic images out: their flags are even and not
// 0, a master's are odd.
inline std::string BallDumpDefinition(int axes, bool mastersOnly = false) {
    std::string position = "string(b_x(d_b)) + ' ' + string(b_y(d_b))";
    if (axes == 3)
        position += " + ' ' + string(b_z(d_b))";
    const std::string write = "d_s = out(string(b_id(d_b)) + ' ' + " + position + ")\n";
    return "define dump\n"
           "  d_b = ball_head\n"
           "  loop while d_b # null\n" +
           (mastersOnly ? "    d_f = b_perflag(d_b)\n"
                          "    if d_f = 0 then\n"
                          "      " +
                              write +
                              "    else\n"
                              "      if d_f # 2 * int(d_f / 2) then\n"
                              "        " +
                              write +
                              "      end_if\n"
                              "    end_if\n"
                        : "    " + write) +
           "    d_b = b_next(d_b)\n"
           "  end_loop\n"
           "end\n";
}

inline const std::string BallDumpFunction = BallDumpDefinition(3);

inline std::map<int, std::string> DumpedBalls(const Lines &lines, int occurrence = 0,
                                              const std::string &prompt = "Grn3D>") {
    std::map<int, std::string> balls;
    for (const std::string &line : AnswerAt(lines, prompt + "dump", occurrence)) {
        std::istringstream fields(line);
        int id;
        if (fields >> id)
            balls[id] = line.substr(line.find(' ') + 1);
    }
    return balls;
}
