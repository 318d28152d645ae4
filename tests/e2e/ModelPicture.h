#pragma once

#include "tests/e2e/RunProgram.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <cstdint>
#include <map>
#include <string>

// A model drawn by a command file: the run and its 200 x 100 bitmap hardcopy. The caption is off,
// so that the plot window spans the picture.
struct ModelPicture {
    static constexpr std::uint32_t Background = 0xBFBFBF;
    static constexpr std::uint32_t Blue = 0x0000FF;
    static constexpr std::uint32_t Red = 0xFF0000;
    static constexpr std::uint32_t Green = 0x00FF00;
    static constexpr std::uint32_t Yellow = 0xFFFF00;

    // Runs the model's lines, then the view's, then the hardcopy.
    static ModelPicture Draw(const std::string &model, const std::string &view) {
        return DrawWith(model, view, {});
    }
    // The same with the files given in the working directory.
    static ModelPicture DrawWith(const std::string &model, const std::string &view,
                                 const std::map<std::string, std::string> &files) {
        return DrawIn(GRN3D_PATH, model, view, files);
    }
    // The same in grn2d.
    static ModelPicture Draw2D(const std::string &model, const std::string &view) {
        return DrawIn(GRN2D_PATH, model, view, {});
    }
    static ModelPicture DrawIn(const char *program, const std::string &model, const std::string &view,
                               const std::map<std::string, std::string> &files) {
        ModelPicture picture;
        picture.run = RunProgram({.program = program,
                                  .input = model + view +
                                           "plot set caption off\nset plot bmp size 200 100\n"
                                           "plot hardcopy file x.bmp\nquit\n",
                                  .files = files});
        picture.image = ReadBmp(picture.run.FileText("x.bmp"));
        return picture;
    }

    ProgramResult run;
    PixelImage image;
};
